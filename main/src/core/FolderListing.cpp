#include "core/FolderListing.h"

#include "platform/FileReader.h"
#include "platform/ParallelReader.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QFuture>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// The readers call the window once this many files wait; it then takes all that are read by
// then, so a busy window takes larger batches and a free one shows the first rows at once.
constexpr int wakeSize = 128;
// Rows handed to the window in one call, and how long one turn of its event loop may fill
// rows before the rest waits for the next turn.
constexpr int sliceSize = 256;
constexpr qint64 turnBudgetNs = 8 * 1000 * 1000;

// The entries a reader thread made since it last passed them on.
QVector<FolderListing::Entry>& staged()
{
    thread_local QVector<FolderListing::Entry> entries;
    return entries;
}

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
    QVector<Entry> pending;  // read, not yet taken by the window
    bool readDone = false;   // the readers are through: pending is all that is left
    bool woken = false;      // a call to the window is on its way
    QFuture<void> future;
    // The window's own: entries taken from pending, handed over from position next on.
    QVector<Entry> taken;
    int next = 0;
};

// Receives the readers' calls on the context's thread. They come with low priority, as the
// window's repaints do, so a listing whose calls follow each other never holds back a repaint.
class FolderListing::Waker : public QObject
{
public:
    struct Call : QEvent
    {
        explicit Call(std::shared_ptr<Job> job)
            : QEvent(type())
            , job(std::move(job))
        {
        }
        static QEvent::Type type()
        {
            static const auto registered = QEvent::Type(QEvent::registerEventType());
            return registered;
        }
        std::shared_ptr<Job> job;
    };

    Waker(QObject* context, FolderListing* listing)
        : QObject(context)
        , listing(listing)
    {
    }

    bool event(QEvent* event) override
    {
        if (event->type() != Call::type())
            return QObject::event(event);
        listing->deliver(static_cast<Call*>(event)->job);
        return true;
    }

    FolderListing* listing;
};

FolderListing::FolderListing(QObject* context, BatchHandler handler)
    : waker(new Waker(context, this))
    , handler(std::move(handler))
{
}

FolderListing::~FolderListing()
{
    cancel();
    for (const std::shared_ptr<Job>& job : qAsConst(running))
        job->future.waitForFinished();
    // Calls still on their way go with it.
    delete waker;
}

void FolderListing::start(const QString& folder, const QStringList& names)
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
    if (names.isEmpty()) {
        // Nothing to read: the listing ends on the next turn.
        job->readDone = true;
        job->woken = true;
        wake(job);
        return;
    }
    job->future = QtConcurrent::run([this, job, folder, names] {
        ParallelReader::Options options;
        options.roots = QStringList{folder};
        options.recursive = false;
        options.names = names;
        options.cancel = &job->cancel;
        options.onFileRead = [this, job](ParallelReader::File& file) {
            if (file.status == ParallelReader::Status::Cancelled
                || (file.status == ParallelReader::Status::Unreadable && file.error == ENOENT))
                return;
            Entry entry;
            entry.name = file.name;
            // In UTC: the row's text is made in local time once per second met.
            QDateTime modified =
                file.mtimeNs != 0 ? QDateTime::fromMSecsSinceEpoch(file.mtimeNs / 1000000, Qt::UTC) : QDateTime();
            // A file that could not be opened (no read permission) still has a time.
            if (!modified.isValid() && file.status == ParallelReader::Status::Unreadable)
                modified = QFileInfo(file.path).lastModified();
            entry.info = fileRowInfoOf(file.bytes, readResultOf(file.status), modified);
            entry.texts = fileRowTextsOf(entry.info);
            file.bytes.clear();
            staged().append(std::move(entry));
        };
        // Each reader passes on its files a group at a time: one lock per group, not per file.
        options.onGroupRead = [this, job] {
            QVector<Entry>& group = staged();
            if (group.isEmpty())
                return;
            bool call = false;
            {
                const std::lock_guard<std::mutex> lock(job->mutex);
                job->pending.append(group);
                call = !job->woken && job->pending.size() >= wakeSize;
                job->woken = job->woken || call;
            }
            group.clear();
            if (call)
                wake(job);
        };
        ParallelReader::read(options);
        bool call = false;
        {
            const std::lock_guard<std::mutex> lock(job->mutex);
            job->readDone = true;
            call = !job->woken;
            job->woken = true;
        }
        if (call)
            wake(job);
    });
}

void FolderListing::wake(const std::shared_ptr<Job>& job)
{
    if (job->cancel)
        return;
    QCoreApplication::postEvent(waker, new Waker::Call(job), Qt::LowEventPriority);
}

// On the context's thread: hands over what the readers found, in slices, for at most one
// budget per turn of the event loop; the rest comes on the next turn.
void FolderListing::deliverNow()
{
    if (current)
        deliver(current, true);
}

// whatever: takes what is read even when it is less than a batch.
void FolderListing::deliver(const std::shared_ptr<Job>& job, bool whatever)
{
    if (job != current || job->cancel)
        return;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (job->next >= job->taken.size()) {
            job->taken.clear();
            job->next = 0;
            bool last = false;
            {
                const std::lock_guard<std::mutex> lock(job->mutex);
                if (!job->readDone && job->pending.size() < (whatever ? 1 : wakeSize)) {
                    // Too few to be worth a turn: the readers call again when more are read.
                    job->woken = false;
                    return;
                }
                job->taken.swap(job->pending);
                last = job->taken.isEmpty();
            }
            whatever = false;
            if (last) {
                job->finished = true;
                handler(QVector<Entry>(), true);
                return;
            }
        }
        if (clock.nsecsElapsed() >= turnBudgetNs) {
            // Still woken: the readers leave the next call to this one.
            QCoreApplication::postEvent(waker, new Waker::Call(job), Qt::LowEventPriority);
            return;
        }
        const int count = qMin(sliceSize, job->taken.size() - job->next);
        QVector<Entry> slice;
        slice.reserve(count);
        for (int i = 0; i < count; ++i)
            slice.append(std::move(job->taken[job->next + i]));
        job->next += count;
        handler(slice, false);
        if (job != current || job->cancel)
            return;
    }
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
