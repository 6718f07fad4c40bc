#pragma once

#include "core/FileRowInfo.h"

#include <functional>
#include <memory>
#include <QString>
#include <QVector>

class QObject;

// Reads the files lying directly in a folder in a pool of readers and works out, on those
// readers, what each file row shows (time, encoding, lines). The results come in batches on the
// thread of a context object, so a window keeps answering while a large folder is read.
class FolderListing
{
public:
    struct Entry
    {
        QString name; // the file's name in the folder
        FileRowInfo info;
    };
    // Called on the context's thread for each batch; last is true for the final call of a
    // listing (whose batch may be empty).
    using BatchHandler = std::function<void(const QVector<Entry>& batch, bool last)>;

    // Batches are delivered to context's thread and dropped with it; the listing must not
    // outlive context.
    FolderListing(QObject* context, BatchHandler handler);
    // Stops reading and waits for the readers.
    ~FolderListing();

    // Starts reading the folder; a listing still running stops, and its batches no longer come.
    void start(const QString& folder);
    // Stops the running listing; no more batches come.
    void cancel();
    // True from start until the last batch was handed over (or cancel).
    bool isRunning() const;

private:
    struct Job;
    void post(const std::shared_ptr<Job>& job, QVector<Entry> batch, bool last);

    QObject* context;
    BatchHandler handler;
    std::shared_ptr<Job> current;
    QVector<std::shared_ptr<Job>> running; // jobs whose readers may still work
};
