#include "core/FolderListing.h"

#include "platform/FileReader.h"
#include "platform/ParallelReader.h"

#include <atomic>
#include <mutex>
#include <QFileInfo>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Rows handed to the window at a time: large enough that the window does few rounds of work,
// small enough that the first rows fill in at once.
constexpr int batchSize = 256;

FileReader::Result readResultOf(ParallelReader::Status status)
{
    switch (status) {
    case ParallelReader::Status::Ok:
        return FileReader::Result::Ok;
    case ParallelReader::Status::NotRegular:
        return FileReader::Result::NotRegular;
    case ParallelReader::Status::TooLarge:
        return FileReader::Result::TooLarge;
    default:
        return FileReader::Result::Unreadable;
    }
}
} // namespace

struct FolderListing::Job
{
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    QVector<Entry> pending;
    QFuture<void> future;
};

FolderListing::FolderListing(QObject* context, BatchHandler handler)
    : context(context)
    , handler(std::move(handler))
{
}

FolderListing::~FolderListing()
{
    cancel();
    for (const std::shared_ptr<Job>& job : qAsConst(running))
        job->future.waitForFinished();
}

void FolderListing::start(const QString& folder)
{
    cancel();
    // Jobs that ended are let go; a cancelled one still reading stays until it ends.
    QVector<std::shared_ptr<Job>> still;
    for (const std::shared_ptr<Job>& job : qAsConst(running)) {
        if (!job->future.isFinished())
            still.append(job);
    }
    running = still;

    auto job = std::make_shared<Job>();
    current = job;
    running.append(job);
    job->future = QtConcurrent::run([this, job, folder] {
        ParallelReader::Options options;
        options.roots = QStringList{folder};
        options.recursive = false;
        options.cancel = &job->cancel;
        options.onFileRead = [this, job](ParallelReader::File& file) {
            if (file.status == ParallelReader::Status::Cancelled)
                return;
            Entry entry;
            entry.name = file.name;
            // In UTC: local time takes the C library's time-zone lock, on which the readers
            // would queue for every file. The row converts it when it shows it.
            QDateTime modified =
                file.mtimeNs != 0 ? QDateTime::fromMSecsSinceEpoch(file.mtimeNs / 1000000, Qt::UTC) : QDateTime();
            // A file that could not be opened (no read permission) still has a time.
            if (!modified.isValid() && file.status == ParallelReader::Status::Unreadable)
                modified = QFileInfo(file.path).lastModified();
            entry.info = fileRowInfoOf(file.bytes, readResultOf(file.status), modified);
            file.bytes.clear();
            QVector<Entry> batch;
            {
                const std::lock_guard<std::mutex> lock(job->mutex);
                job->pending.append(std::move(entry));
                if (job->pending.size() < batchSize)
                    return;
                batch.swap(job->pending);
            }
            post(job, std::move(batch), false);
        };
        ParallelReader::read(options);
        QVector<Entry> rest;
        {
            const std::lock_guard<std::mutex> lock(job->mutex);
            rest.swap(job->pending);
        }
        post(job, std::move(rest), true);
    });
}

void FolderListing::post(const std::shared_ptr<Job>& job, QVector<Entry> batch, bool last)
{
    if (job->cancel)
        return;
    QMetaObject::invokeMethod(
        context,
        [this, job, batch = std::move(batch), last] {
            if (job != current || job->cancel)
                return;
            if (last)
                job->finished = true;
            handler(batch, last);
        },
        Qt::QueuedConnection);
}

void FolderListing::cancel()
{
    if (current)
        current->cancel = true;
    current.reset();
}

bool FolderListing::isRunning() const
{
    return current && !current->finished;
}
