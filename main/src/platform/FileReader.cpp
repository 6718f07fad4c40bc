/*
 * Reads whole regular files with few system calls. On Unix, check stats the path, and read opens
 * it without blocking, checks type and size on the open descriptor and reads into one buffer sized
 * from the file. Elsewhere, read calls check first and then reads through QFile. Both paths cap
 * the limit at what a QByteArray holds.
 */
#include "platform/FileReader.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// QByteArray holds at most this much.
constexpr qint64 kMaxArraySize = std::numeric_limits<int>::max() - 64;
}

FileReader::Result FileReader::check(const QString& path, qint64 limit)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    // stat follows links, so a link is judged by its target and a dangling one is Unreadable.
    if (native.isEmpty() || ::stat(native.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return Result::Unreadable;
    if (!S_ISREG(info.st_mode))
        return Result::NotRegular;
    // Example: a 70 MB file with the default 64 MB limit gives TooLarge; a limit above
    // kMaxArraySize is lowered to it first.
    return qint64(info.st_size) > qMin(limit, kMaxArraySize) ? Result::TooLarge : Result::Ok;
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return Result::Unreadable;
    if (!info.isFile())
        return Result::NotRegular;
    return info.size() > qMin(limit, kMaxArraySize) ? Result::TooLarge : Result::Ok;
#endif
}

bool FileReader::readAll(const QString& path, QByteArray* bytes, QDateTime* modified)
{
    return read(path, bytes, modified) == Result::Ok;
}

FileReader::Result FileReader::read(const QString& path, QByteArray* bytes, QDateTime* modified, qint64 limit)
{
    // Cleared first, so every return but Ok leaves bytes empty.
    bytes->clear();
    limit = qMin(limit, kMaxArraySize);
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return Result::Unreadable;
    // Without blocking: opening a pipe for reading would wait for a writer. The type is checked
    // on the open file, so nothing swapped in after a check is read.
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Result::Unreadable;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Result::Unreadable;
    }
    if (modified)
        *modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result::NotRegular;
    }
    if (qint64(info.st_size) > limit) {
        ::close(fd);
        return Result::TooLarge;
    }

    // One byte more than the size, so that a file read whole is known to end with the next read;
    // a file that grows meanwhile still comes whole, up to the limit.
    QByteArray data;
    try {
        data = QByteArray(int(qint64(info.st_size) + 1), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return Result::TooLarge;
    }
    qint64 size = 0;
    Result result = Result::Ok;
    while (true) {
        if (size == data.size()) {
            // A full buffer past the limit means the file grew beyond it; otherwise the buffer
            // doubles, capped at limit + 1. Example: a 10-byte file gets 11 bytes; if it grows,
            // they become 22, then 44, up to limit + 1.
            if (data.size() > limit) {
                result = Result::TooLarge;
                break;
            }
            try {
                data.resize(int(qMin(limit + 1, qint64(data.size()) * 2)));
            } catch (const std::bad_alloc&) {
                result = Result::TooLarge;
                break;
            }
        }
        const ssize_t got = ::read(fd, data.data() + size, size_t(data.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result = Result::Unreadable;
        // Zero is the end of the file. A failed read ends with Unreadable after the descriptor is
        // closed.
        if (got <= 0)
            break;
        size += got;
    }
    ::close(fd);
    // More than limit bytes arrive only when the file grew past the limit while it was read.
    if (result == Result::Ok && size > limit)
        result = Result::TooLarge;
    if (result != Result::Ok)
        return result;
    data.resize(int(size));
    *bytes = data;
    return Result::Ok;
#else
    const Result checked = check(path, limit);
    if (checked != Result::Ok)
        return checked;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Unreadable;
    if (modified)
        *modified = file.fileTime(QFileDevice::FileModificationTime);
    *bytes = file.read(limit + 1);
    // Reading limit + 1 bytes shows whether the file holds more than limit.
    if (bytes->size() > limit) {
        bytes->clear();
        return Result::TooLarge;
    }
    return Result::Ok;
#endif
}
