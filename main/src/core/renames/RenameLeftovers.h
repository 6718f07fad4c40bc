#pragma once

#include <functional>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class PathMoves;
struct PlannedWrite;
struct ProjectScan;

// What still names the old name after a rename has planned its changes, in the text the build
// and the engine read: string literals of sources and rule files (not in comments, include lines
// only where they find no file afterwards, not the specifiers of reflection
// macros, which are labels for the editor, nor text for people: log and check messages,
// localized text, the game's name in IMPLEMENT_PRIMARY_GAME_MODULE), strings of the project's
// and its plugins' descriptors, and section names, keys and values of every ini below Config
// (redirect entries excepted: they name the old name on purpose). Package paths below /Game/
// and /Engine/ name content, never a module or a source folder. The rename follows what it knows
// the build needs; this is the list of the rest, for the user to read.
namespace RenameLeftovers {

struct OldNames
{
    QStringList words;     // names matched as whole identifiers (a module's name)
    // Names matched as whole parts of a path: a folder's name next to a separator ("Items/X",
    // not "Items" alone), a file's name ("X.h", "Items/X.h") also alone.
    QStringList pathParts;
};

// The old names a move of files leaves: a file's old name when it changes, else its folder and
// name ("Items/X.h").
OldNames ofMoves(const QList<QPair<QString, QString>>& moves);

// Looks once through the scanned files (as the plan will write them) and the project's
// descriptors and Config inis. Each place is "path:line: text", the path relative to the project
// as it will be after the moves; namesAt (when given) receives, for each, where the old name
// stands in it (start, length). includeFinds: whether an include line of a file (its path before
// the moves) finds a file afterwards; an include line naming an old name is listed where it finds
// none.
QStringList find(const ProjectScan& scan, const QList<PlannedWrite>& writes, const PathMoves& moves,
                 const OldNames& names, QList<QPair<int, int>>* namesAt = nullptr,
                 const std::function<bool(const QString& path, const QString& line)>& includeFinds = {});

// A place of find() shortened to about width characters for a box: its path (the middle
// folders cut when long), its line number and the part of its text around the old name, which
// stays whole. name is where the old name stands in the place (start, length).
QString excerpt(const QString& place, const QPair<int, int>& name, int width);

// A done rename's notes with the note of these leftovers added (when there are any).
QString withNote(const QString& notes, const QStringList& leftovers);

// The places where each literal of a code line (comments blanked, literals masked) stands:
// (start of its characters, length). A literal that does not close runs to the line's end.
QList<QPair<int, int>> literalSpans(const QString& codeLine);

} // namespace RenameLeftovers
