#include "platform/RecycleBin.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The freedesktop trash, written here rather than through QFile::moveToTrash: Qt 5.15 loops
// forever when the info folder cannot take the record, writes names with "%" or a line feed
// unescaped, and falls back to a folder relative to the working directory.

namespace {

bool pathExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool statOf(const QString& path, struct stat* info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

// A trash folder with its two parts, made when missing.
bool prepareTrash(const QString& trash)
{
    for (const QString& part : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (!QFileInfo(part).isDir() && ::mkdir(QFile::encodeName(part).constData(), 0700) != 0)
            return false;
        if (!QFileInfo(part).isDir())
            return false;
    }
    return true;
}

// The highest folder above path on the same file system: where its own trash lies.
QString topFolderOf(const QString& path, dev_t device)
{
    QString top = QFileInfo(path).absolutePath();
    while (top != QLatin1String("/")) {
        const QString parent = QFileInfo(top).absolutePath();
        struct stat info;
        if (!statOf(parent, &info) || info.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int fail(const QString& why, const QString& path)
{
    qWarning().noquote() << "trash:" << why << path;
    return RecycleBin::Failed;
}

} // namespace

QByteArray RecycleBin::recordPath(const QString& path)
{
    // A URL path: "%", line feeds and everything else outside its characters are escaped.
    return QFile::encodeName(path).toPercentEncoding("/");
}

int RecycleBin::moveToTrash(const QString& path)
{
    if (!pathExists(path))
        return PathVanished;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat item;
    if (!statOf(absolute, &item))
        return PathVanished;

    // The home trash when it lies on the file's file system, else the file system's own one.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome) || !QDir().mkpath(dataHome))
        return fail(QStringLiteral("no data folder for the trash:"), dataHome);
    QString trash = dataHome + QStringLiteral("/Trash");
    QString recordedPath = absolute;
    struct stat home;
    if (!statOf(dataHome, &home))
        return fail(QStringLiteral("no data folder for the trash:"), dataHome);
    if (home.st_dev != item.st_dev) {
        const QString top = topFolderOf(absolute, item.st_dev);
        trash = QStringLiteral("%1/.Trash-%2").arg(top == QLatin1String("/") ? QString() : top).arg(::getuid());
        recordedPath = top == QLatin1String("/") ? absolute.mid(1) : absolute.mid(top.size() + 1);
    }
    // The trash must take both the file and its record before anything moves.
    if (!prepareTrash(trash))
        return fail(QStringLiteral("the trash folder cannot be used:"), trash);

    // The record is made first and exclusively: it reserves the name in the trash.
    const QFileInfo info(absolute);
    const QString name = info.fileName();
    const QString completeSuffix = info.completeSuffix();
    const QString base = completeSuffix.isEmpty() ? name : name.left(name.size() - completeSuffix.size() - 1);
    QString trashName;
    QString recordPath;
    int fd = -1;
    for (int n = 1; n < 10000 && fd < 0; ++n) {
        trashName = n == 1 ? name
                           : completeSuffix.isEmpty() ? QStringLiteral("%1.%2").arg(base).arg(n)
                                                      : QStringLiteral("%1.%2.%3").arg(base).arg(n).arg(completeSuffix);
        if (pathExists(trash + QStringLiteral("/files/") + trashName))
            continue;
        recordPath = trash + QStringLiteral("/info/") + trashName + QStringLiteral(".trashinfo");
        fd = ::open(QFile::encodeName(recordPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(QStringLiteral("the trash cannot take the record of"), absolute);
    }
    if (fd < 0)
        return fail(QStringLiteral("no free name in the trash for"), absolute);

    const QByteArray record = "[Trash Info]\nPath=" + RecycleBin::recordPath(recordedPath)
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n";
    const bool written = writeAll(fd, record) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(QFile::encodeName(recordPath).constData());
        return fail(QStringLiteral("the record could not be written for"), absolute);
    }
    if (::rename(QFile::encodeName(absolute).constData(),
                 QFile::encodeName(trash + QStringLiteral("/files/") + trashName).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(recordPath).constData());
        if (error == ENOENT)
            return PathVanished;
        return fail(QStringLiteral("could not move into the trash:"), absolute);
    }
    return Moved;
}
