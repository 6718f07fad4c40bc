#pragma once

#include <QByteArray>
#include <QString>

// The desktop's trash: an undoable delete. Results follow the codes the rest of the program shows.
class RecycleBin
{
public:
    enum Result : int
    {
        Moved = 0,
        PathVanished = 2, // the path was gone when the move was tried
        Failed = 5,       // anything else; the path stays where it was
    };

    // Moves a file or folder (a symbolic link itself, not its target) into the user's trash.
    // Never falls back to a permanent delete.
    static int moveToTrash(const QString& path);

    // The "Path" value of a trash record: the path's bytes as the file system names them, with
    // everything but unreserved URL characters and "/" percent-escaped, so the record stays one
    // line per key and unescaping gives the path back.
    static QByteArray recordPath(const QString& path);
};
