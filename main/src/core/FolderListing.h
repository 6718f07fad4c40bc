#pragma once

#include "core/FileRowInfo.h"

#include <functional>
#include <memory>
#include <QString>
#include <QVector>

class QObject;

// Reads files lying directly in a folder in a pool of readers and works out, on those
// readers, what each file row shows (time, encoding, lines). The results come in batches on the
// thread of a context object, so a window keeps answering while a large folder is read.
class FolderListing
{
public:
    struct Entry
    {
        QString name; // the file's name in the folder
        FileRowInfo info;
        FileRowTexts texts; // what the row shows for info, made on the readers
    };
    // Called on the context's thread for each batch; last is true for the final call of a
    // listing (whose batch may be empty).
    using BatchHandler = std::function<void(const QVector<Entry>& batch, bool last)>;

    // Batches are delivered to context's thread and dropped with it; the listing must not
    // outlive context.
    FolderListing(QObject* context, BatchHandler handler);
    // Stops reading and waits for the readers.
    ~FolderListing();

    // Starts reading the named files of the folder, in their order (the rows' order, so the
    // first rows fill in first); a listing still running stops, and its batches no longer come.
    // A file gone meanwhile gives no entry.
    void start(const QString& folder, const QStringList& names);
    // Hands over at once, on the context's thread, what the readers have found so far (the
    // first rows, when they were started first), instead of on a later turn.
    void deliverNow();
    // Stops the running listing; no more batches come.
    void cancel();
    // True from start until the last batch was handed over (or cancel).
    bool isRunning() const;

private:
    struct Job;
    void wake(const std::shared_ptr<Job>& job);
    void deliver(const std::shared_ptr<Job>& job, bool whatever = false);

    class Waker;
    Waker* waker; // a child of the context
    BatchHandler handler;
    std::shared_ptr<Job> current;
    QVector<std::shared_ptr<Job>> running; // jobs whose readers may still work
};
