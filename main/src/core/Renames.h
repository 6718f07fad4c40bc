#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

// Renames of module and source folders with the fix-ups the engine's build needs, and the include
// fix-up shared by renames and moves. Every rename happens on disk first; the files that name the
// old path are rewritten only after it succeeded. A file is rewritten only when its text decodes
// without loss; files left alone are named in a warning on the status line.

// Checks of names typed into a folder row; reason receives why a name is refused.
bool isValidFolderName(const QString& name, QString* reason = nullptr);
bool isValidModuleName(const QString& name, QString* reason = nullptr);

// One header that moved or changed its name: its include path before and after
// ("UI/Foo.h" -> "HUD/Foo.h", or "Foo.h" -> "Bar.h").
struct IncludeMove
{
    QString oldInclude;
    QString newInclude;
};

// The include fix-up of one file's lines. In each "#include" line, the first move whose generated
// header ("Foo.generated.h" for "UI/Foo.h") or else whose include path the line names has every
// occurrence replaced. A name counts only as a whole include path or as its last part: "Foo.h"
// matches "Foo.h" and "Sub/Foo.h", never "MyFoo.h". Returns true when some line named a move: the
// file is then written back, even when its text did not change.
bool rewriteIncludeLines(QStringList& lines, const QList<IncludeMove>& moves);

// The same over files on disk: call it after the header has moved, with the files listed after
// the move. Rewritten files are written in the "outputEncoding" setting (or in their own encoding
// when that one cannot hold their text). Returns the files that needed a change but were left
// alone (unreadable, not decodable without loss, or not writable); they are also named in a
// warning.
QStringList rewriteIncludes(const QStringList& files, const QString& oldInclude, const QString& newInclude);
// With warning set, the warning text is handed back instead of shown (empty when none).
QStringList rewriteIncludes(const QStringList& files, const QList<IncludeMove>& moves, QString* warning = nullptr);

// The module rename's text changes. Rule files: the old name wherever it stands as a whole word
// (not inside MyGameEditor or MyGameTarget). Sources: the
// module-name argument of IMPLEMENT_GAME_MODULE and IMPLEMENT_PRIMARY_GAME_MODULE lines, then
// "<Old>.h" in include lines, then the "<OLD>_API" macro. Both return true when the file is to be
// written back.
bool rewriteRuleFileLines(QStringList& lines, const QString& oldName, const QString& newName);
bool rewriteModuleSourceLines(QStringList& lines, const QString& oldName, const QString& newName);

// Renames the module folder Source/<old> to Source/<new>, then fixes rule files, sources, the
// module's main file names, class redirects in DefaultEngine.ini and the module's entry in the
// project descriptor. False, with nothing changed, when a source file is not writable, the new
// name is not a module name, or the folder cannot be renamed (it does not lie directly in Source,
// or the new one exists); reason then says why, when it is known. On success, the problems met on
// the way (files left alone) go to reason instead of a status-line warning.
bool renameModule(const QString& oldName, const QString& newName, QString* reason = nullptr);

// Renames a folder in place, then fixes the include lines that name its headers (also those in
// its sub-folders) in the .cpp and .h files below the search roots. includeDirOf gives the
// folder's include prefix ("UI/") for its current path (an empty argument) and for the path it
// is to get. False, with nothing changed, for an invalid name, a name a sibling has, a target
// that exists, an unwritable source file, or a rename the file system refuses; reason then says
// why, when it is known; on success it receives the problems met, as for renameModule.
bool renameSourceFolder(const QString& folderPath, const QString& newName,
                        const std::function<QString(const QString& path)>& includeDirOf, const QStringList& searchRoots,
                        QString* reason = nullptr);

// Every "*.cpp;*.h;*.cs" file below the project's Source folder that cannot be written.
QStringList unwritableSourceFiles();

// The check unwritableSourceFiles uses; tests replace it (as root every file is writable).
// An empty check restores the real one. Returns the previous check.
using WritableCheck = std::function<bool(const QString& path)>;
WritableCheck setWritableCheck(WritableCheck check);
