#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Whole-file reads with as few system calls as the platform allows: renames, listings and
// encoding detection read every source file of a project, and a file object's own checks
// cost more than the read itself.
class FileReader
{
public:
    // The file's bytes, and its modification time in local time when asked for. False, with
    // bytes empty, when the path cannot be opened for reading or names a folder.
    static bool readAll(const QString& path, QByteArray* bytes, QDateTime* modified = nullptr);
};
