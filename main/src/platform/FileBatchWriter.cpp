#include "platform/FileBatchWriter.h"

#include "platform/ParallelFor.h"

#include <functional>
#include <thread>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QVector>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Fewer files than this are written on one thread: threads cost more than they save.
constexpr int smallBatch = 16;

// The file a save through path changes: a link is followed to its target, as a save file does.
QString finalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

bool saveOne(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

#ifdef Q_OS_LINUX

// Files kept open until their flush: half of what the process may open, so that one flush
// serves a few hundred files and the rest of the program still finds free descriptors.
int chunkSize()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 512;
    return int(qBound<rlim_t>(16, limit.rlim_cur / 2, 4096));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

enum class Unnamed { Written, Unsupported, Failed };

// The bytes in a new file without a name in the target's folder, with the permissions of the
// file it replaces.
Unnamed writeUnnamed(const QByteArray& target, const QByteArray& bytes, int* fd)
{
    struct stat existing;
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(target.constData(), W_OK) != 0))
        return Unnamed::Failed;
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    *fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, exists ? 0600 : 0666);
    if (*fd < 0)
        return errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL ? Unnamed::Unsupported : Unnamed::Failed;
    if (writeAll(*fd, bytes) && (!exists || ::fchmod(*fd, existing.st_mode & 07777) == 0))
        return Unnamed::Written;
    ::close(*fd);
    *fd = -1;
    return Unnamed::Failed;
}

// Gives the unnamed file the target's name in one rename, through a unique name beside it.
bool replaceWithUnnamed(int fd, const QByteArray& target)
{
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temporary =
            target + ".kestrum-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.constData(), target.constData()) == 0)
            return true;
        ::unlink(temporary.constData());
        return false;
    }
    return false;
}

#endif

} // namespace

void FileBatchWriter::add(const QString& path, const QByteArray& bytes)
{
    m_items.append({path, bytes, QByteArray(), false});
}

void FileBatchWriter::addReplacing(const QString& path, const QByteArray& bytes, const QByteArray& expected)
{
    m_items.append({path, bytes, expected, true});
}

QStringList FileBatchWriter::commit(QStringList* changed)
{
    QStringList failed;
    const QList<Item> items = m_items;
    m_items.clear();
    // Another program's save since the plan was read (looked for in items start to end): the
    // items from start on are not replaced.
    const auto stopForChanged = [&](int start, int end) {
        QVector<bool> differs(end - start, false);
        parallelFor(end - start, [&](int k) {
            const Item& item = items.at(start + k);
            if (!item.checked)
                return;
            QFile file(finalTarget(item.path));
            differs[k] = !file.open(QIODevice::ReadOnly) || file.readAll() != item.expected;
        }, smallBatch);
        QStringList found;
        for (int k = 0; k < differs.size(); ++k) {
            if (differs.at(k))
                found.append(items.at(start + k).path);
        }
        if (found.isEmpty())
            return false;
        if (changed)
            *changed = found;
        for (int i = start; i < items.size(); ++i)
            failed.append(items.at(i).path);
        return true;
    };
#ifdef Q_OS_LINUX
    const int chunk = chunkSize();
    // A batch of several parts is checked whole first, so that a change found in a later part
    // seldom has earlier parts put back; one part is checked once, right before it is replaced.
    if (items.size() > chunk && stopForChanged(0, items.size()))
        return failed;
    struct Pending
    {
        int item;
        QByteArray target;
        int fd;
    };
    for (int start = 0; start < items.size(); start += chunk) {
        const int end = qMin(start + chunk, int(items.size()));
        // The new contents are written in a few threads: each file is its own.
        const int count = end - start;
        QVector<int> fds(count, -1);
        QVector<Unnamed> written(count, Unnamed::Failed);
        QVector<QByteArray> targets(count);
        parallelFor(count, [&](int k) {
            targets[k] = QFile::encodeName(finalTarget(items.at(start + k).path));
            written[k] = writeUnnamed(targets[k], items.at(start + k).bytes, &fds[k]);
        }, smallBatch);
        QVector<Pending> pending;
        QVector<int> unsupported;
        for (int k = 0; k < count; ++k) {
            const int i = start + k;
            switch (written[k]) {
            case Unnamed::Written:
                pending.append({i, targets[k], fds[k]});
                break;
            case Unnamed::Unsupported:
                unsupported.append(i);
                break;
            case Unnamed::Failed:
                failed.append(items.at(i).path);
                break;
            }
        }

        // One flush per file system; where that is refused, one per file.
        QHash<dev_t, bool> flushed;
        QVector<bool> durable(pending.size(), false);
        for (int p = 0; p < pending.size(); ++p) {
            struct stat info;
            if (::fstat(pending[p].fd, &info) != 0)
                continue;
            if (!flushed.contains(info.st_dev))
                flushed.insert(info.st_dev, ::syncfs(pending[p].fd) == 0);
            durable[p] = flushed.value(info.st_dev) || ::fdatasync(pending[p].fd) == 0;
        }

        // Checked again after the slow part, right before the first file of the part is replaced.
        if (stopForChanged(start, end)) {
            for (const Pending& open : qAsConst(pending))
                ::close(open.fd);
            failed.removeDuplicates();
            return failed;
        }
        // A file system without unnamed files: a save file of its own, flushed alone.
        for (int i : qAsConst(unsupported)) {
            if (!saveOne(items.at(i).path, items.at(i).bytes))
                failed.append(items.at(i).path);
        }

        QVector<bool> replaced(pending.size(), false);
        parallelFor(pending.size(), [&](int p) {
            replaced[p] = durable[p] && replaceWithUnnamed(pending[p].fd, pending[p].target);
            ::close(pending[p].fd);
        }, smallBatch);
        for (int p = 0; p < pending.size(); ++p) {
            const Item& item = items.at(pending[p].item);
            // Without a way to name the file (no /proc), a save file still does it safely.
            if (!replaced[p] && durable[p])
                replaced[p] = saveOne(item.path, item.bytes);
            if (!replaced[p])
                failed.append(item.path);
        }
    }
#else
    if (stopForChanged(0, items.size()))
        return failed;
    for (const Item& item : items) {
        if (!saveOne(item.path, item.bytes))
            failed.append(item.path);
    }
#endif
    return failed;
}
