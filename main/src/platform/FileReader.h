#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Whole-file reads with as few system calls as the platform allows: renames, listings and
// encoding detection read every source file of a project, and a file object's own checks
// cost more than the read itself. Only regular files are read: a link to a pipe would block
// the read forever and one to a device would never end.
class FileReader
{
public:
    // Larger files are no source files; they are never read whole.
    static constexpr qint64 maxTextFileSize = 64 * 1024 * 1024;

    enum class Result {
        Ok,
        Unreadable, // missing, a folder, or refused by the file system
        NotRegular, // a pipe, device or socket (also reached through a link)
        TooLarge,   // larger than the limit, or more than memory can hold
    };

    // The file's bytes, and its modification time in local time when asked for. Anything but
    // Ok leaves bytes empty; the time is still set for a file that is too large.
    static Result read(const QString& path, QByteArray* bytes, QDateTime* modified = nullptr,
                       qint64 limit = maxTextFileSize);
    // read() == Ok.
    static bool readAll(const QString& path, QByteArray* bytes, QDateTime* modified = nullptr);
    // What read() would give, without reading: Ok for a regular file within the limit.
    static Result check(const QString& path, qint64 limit = maxTextFileSize);
};
