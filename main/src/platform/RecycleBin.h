#pragma once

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
};
