#include "platform/FileReader.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool FileReader::readAll(const QString& path, QByteArray* bytes, QDateTime* modified)
{
    bytes->clear();
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return false;
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    if (modified)
        *modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);

    // One byte more than the size, so that a file read whole is known to end with the next read;
    // a file that grows meanwhile, or has no size (a pipe), still comes whole.
    const qint64 maxSize = std::numeric_limits<int>::max() - 1;
    qint64 capacity = S_ISREG(info.st_mode) ? qint64(info.st_size) + 1 : 4096;
    if (capacity > maxSize) {
        ::close(fd);
        return false;
    }
    QByteArray data(int(capacity), Qt::Uninitialized);
    qint64 size = 0;
    bool ok = true;
    while (true) {
        if (size == data.size()) {
            if (data.size() >= maxSize) {
                ok = false;
                break;
            }
            data.resize(int(qMin(maxSize, qint64(data.size()) * 2)));
        }
        const ssize_t got = ::read(fd, data.data() + size, size_t(data.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        size += got;
    }
    ::close(fd);
    if (!ok)
        return false;
    data.resize(int(size));
    *bytes = data;
    return true;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (modified)
        *modified = file.fileTime(QFileDevice::FileModificationTime);
    *bytes = file.readAll();
    return true;
#endif
}
