#pragma once

#include <functional>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Renames of module and source folders with the fix-ups the engine's build needs, and the include
// fix-up shared by renames and moves. A file is rewritten in its own encoding when that is known
// with confidence and its text decodes without loss; otherwise only byte for byte, in lines of
// plain ASCII (editBytesInPlace).

// Characters Windows refuses in file names (" < > | : * ? and controls); the projects are shared
// with Windows machines.
bool hasWindowsForbiddenCharacter(const QString& name);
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
// the move. A rewritten file changes only in the edited characters: it keeps its encoding, its
// byte-order mark and each line's end. Returns the files that needed a change but were left
// alone (unreadable, not decodable without loss, a new name their encoding cannot hold, or not
// writable); they are also named in a warning.
QStringList rewriteIncludes(const QStringList& files, const QString& oldInclude, const QString& newInclude);
// With warning set, the warning text is handed back instead of shown (empty when none).
QStringList rewriteIncludes(const QStringList& files, const QList<IncludeMove>& moves, QString* warning = nullptr);

// Line-based text changes kept for callers of the old text form (the renames themselves use the
// rule-file reader and the include resolution). Rule files: the old name wherever it stands as a
// whole word (not inside MyGameEditor or MyGameTarget). Sources: the
// module-name argument of IMPLEMENT_MODULE, IMPLEMENT_GAME_MODULE, IMPLEMENT_PRIMARY_GAME_MODULE
// and IMPLEMENT_APPLICATION where the build reads it (not in comments), only that name's
// characters; "<Old>.h" in include lines; the "<OLD>_API" macro. Both return true when the file
// is to be written back.
bool rewriteRuleFileLines(QStringList& lines, const QString& oldName, const QString& newName);
bool rewriteModuleSourceLines(QStringList& lines, const QString& oldName, const QString& newName);
// Sources of other modules: includes through the module's folder ("Old/Foo.h") and of its main
// header, by whole path parts.
bool rewriteModuleIncludeLines(QStringList& lines, const QString& oldName, const QString& newName);

// The outcome of a rename or move: done, or refused (nothing changed) or failed (everything put
// back) with the reason. The window says it: core asks no questions.
struct RenameOutcome
{
    bool done = false;
    // Not done: why (empty when there was nothing to do). Done: what the user should know
    // (files skipped).
    QString reason;
    // Refused because these files, which the rename would write or rename, cannot be written
    // (another program may hold them open).
    QStringList unwritable;
    // Done: what still names the old name and was not followed ("path:line: text"), for the
    // user to read; reason then says so.
    QStringList leftovers;
    // For each of leftovers, where the old name stands in it (start, length).
    QList<QPair<int, int>> leftoverNames;
};

// The renames below read the project's Source and Plugins folders once (in a pool of readers),
// plan every change, check it (no file to write or rename outside the project, through a link;
// every file to rewrite decodable with confidence or changed only in plain ASCII lines; every
// file to write or rename writable),
// then write all files in one batch and rename; a failing step undoes what was done, giving
// rewritten files back their modification times. Every include whose look-up the change can
// reach must find afterwards the file it found (moved along), as the compiler looks it up
// (IncludeFixer): it is rewritten to a path that does, or the change is refused naming the file,
// line and why. The work runs in a thread of its own; called on the GUI thread, the window keeps
// repainting and shows the progress while it waits.

// Renames the module whose folder (holding <name>.Build.cs) is given, wherever it lies below
// the project: the folder and its main files (<name>.cpp/.h/.Build.cs), the includes that find
// its files, the module's name in rule files where it names the module (string literals, and
// the class and constructor of its own rule file; never TargetType.Game or a comment), the
// IMPLEMENT_*MODULE module-name argument and "<OLD>_API" in its sources, the script package's
// redirect and class redirects in an existing DefaultEngine.ini (none is created) when the module
// declares reflected types, and the descriptor's module entry and other modules'
// AdditionalDependencies; the rule file's PCH literal, the module manager's calls and script
// paths in code, and the config sections of its classes in Config (RenameReferences). A module
// of a plugin is refused (its .uplugin is never written). What still names the old name
// afterwards is listed (RenameLeftovers) in every rename and move below.
RenameOutcome renameModuleFolder(const QString& moduleFolder, const QString& newName);
// Renames a folder with the include fix-ups of the files below it, anywhere in the project's
// Source and Plugins folders (and below extraRoots), all or nothing; rule-file include paths
// naming it follow. A module's Public, Internal, Private or Classes folder is refused: the build
// finds headers through them by their names; so are the folders the build or the engine finds by
// name beside a descriptor (Source, Plugins, Config, Content).
RenameOutcome renameFolderWithIncludes(const QString& folderPath, const QString& newName, const QStringList& extraRoots);
// Moves or renames files (from, to) with the include fix-ups of the moved files. what names the
// operation in messages. A header that declares reflected types or carries its module's export
// macro is not moved to another module.
RenameOutcome moveFilesFixingIncludes(const QList<QPair<QString, QString>>& moves, const QString& what,
                                      const QStringList& extraRoots);

// renameModuleFolder of Source/<old>, as a flag: false with nothing changed (or everything put
// back) when refused or failed; reason then says why. On success reason receives what the user
// should know (files skipped: pipes, devices, files over the source size).
bool renameModule(const QString& oldName, const QString& newName, QString* reason = nullptr);

// renameFolderWithIncludes as a flag, the search roots searched besides the project. includeDirOf
// is no longer needed (includes are resolved) but must be set.
bool renameSourceFolder(const QString& folderPath, const QString& newName,
                        const std::function<QString(const QString& path)>& includeDirOf, const QStringList& searchRoots,
                        QString* reason = nullptr);

// moveFilesFixingIncludes as a flag; the candidates' folders are searched besides the project
// (includeMoves is no longer needed: includes are resolved).
bool moveFilesWithIncludes(const QList<QPair<QString, QString>>& moves, const QList<IncludeMove>& includeMoves,
                           const QStringList& candidates, const QString& what, QString* reason);

// Every "*.cpp;*.h;*.cs" file below the project's Source folder that cannot be written. The
// renames check only the files they write or rename.
QStringList unwritableSourceFiles();

// Tests: called on the rename's worker once every file is read and the change is planned, right
// before the checks and the writes (another program's save lands there). Empty: none.
void setPlannedReadHook(std::function<void()> hook);

// The check of writability the renames use; tests replace it (as root every file is writable).
// An empty check restores the real one. Returns the previous check.
using WritableCheck = std::function<bool(const QString& path)>;
WritableCheck setWritableCheck(WritableCheck check);
