#pragma once

#include "platform/ParallelReader.h"

#include <atomic>
#include <mutex>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// A project's sources read once for a rename, and the include look-up as the compiler does it.

// A folder a module's rule file adds to the include look-up.
struct ModuleIncludeDir
{
    QString path;  // the folder it names
    QString value; // the literal as written
    bool fromModuleDirectory = false;
    bool isPublic = false;
};

// The project's modules: every *.Build.cs below the scanned folders.
struct SourceModule
{
    QString name;
    QString folder;
    QString ruleFile;
    QStringList dependencies;       // every module the rule file lets it see
    QStringList publicDependencies; // those it passes on to the modules that depend on it
    QVector<ModuleIncludeDir> includeDirs;
};

struct ProjectScan
{
    QString projectDir;
    QString realProjectDir; // canonical
    QStringList roots;
    QVector<ParallelReader::File> files;
    QVector<ParallelReader::Link> links;
    QVector<ParallelReader::Folder> folders;
    QStringList unreadableFolders;
    QHash<QString, int> fileIndex; // path -> index into files
    QVector<SourceModule> modules;
    QHash<QString, int> moduleByFolder;
    QHash<QString, int> moduleByName;

    // The module whose folder holds the path (the nearest), or null.
    const SourceModule* moduleOf(const QString& path) const;
    // An operation on a path outside the project folder (no project open) knows no boundary.
    void boundTo(const QString& primaryPath);
    // Whether a real (canonical) path lies inside the project.
    bool insideProject(const QString& realPath) const;
    // The link below the project folder through which path leaves the project; empty when none.
    QString linkLeadingOut(const QString& path) const;
};

// Reads every source below the project's Source and Plugins folders (and the extra roots) in
// one walk. Files that hold none of the needles keep no bytes (rule files and files named in
// keepNames always do).
ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done = nullptr, const QStringList& keepNames = QStringList());

// The folder a rule file's include-path literal names, for the module in moduleFolder; empty
// when the literal names none.
QString includeDirPath(const QString& moduleFolder, const QString& value, bool fromModuleDirectory);

// Ordered moves of files and folders, as a rename makes them: paths before and after.
class PathMoves
{
public:
    void add(const QString& from, const QString& to) { m_moves.append({from, to}); }
    QString forward(const QString& path) const;
    QString backward(const QString& path) const;
    bool isEmpty() const { return m_moves.isEmpty(); }
    const QList<QPair<QString, QString>>& list() const { return m_moves; }

private:
    QList<QPair<QString, QString>> m_moves;
};

// An include line's path ("Items/X.h" in #include "Items/X.h"): where it starts, its length and
// whether it is written with angle brackets. False for a line that is no include directive.
bool parseIncludeLine(const QString& line, int* start, int* length, bool* angle);

// Keeps every include finding what it found. Each include whose look-up the moves can change is
// looked up as the compiler does, in the project as it is and as it will be (the including
// file's folder; its module's rule-file PublicIncludePaths, Public, Private, Classes, rule-file
// PrivateIncludePaths, the module folder and the folder holding it; then, for the modules it
// depends on and those their public lists pass on, their public rule-file paths, Public, Classes
// and the folder holding them). It must find afterwards the file it found before (moved, if it
// moved), or nothing when it found nothing in the project (an engine header). Otherwise it gets
// the path that does (through the folder that found it, else the shortest), or it is named as a
// problem: the caller refuses the whole change.
//
// Rule-file include paths are modelled in the order the build adds them: a module's own
// PublicIncludePaths before its default Public and Classes folders, PrivateIncludePaths before
// Private; a plain literal is read from the Source folder holding the module.
class IncludeFixer
{
public:
    IncludeFixer(const ProjectScan& scan, const PathMoves& moves, const QStringList& movedFiles);

    // The lines of file (its path before the moves). Returns true when a line changed; includes
    // that cannot be kept finding their file are added to problems ("file:line: include: why").
    // readWhole false: the lines are a lossy reading, in which an include that matters must
    // stand in plain ASCII up to the end of its path.
    bool fix(const QString& file, QStringList& lines, QStringList* problems, bool readWhole = true) const;
    // Whether fix() may change or refuse something in a file with these bytes: false only when
    // every include line of a text read as single bytes keeps finding what it found. Spares
    // decoding files that merely name a moved folder's name.
    bool worthLooking(const QString& file, const QByteArray& bytes) const;
    // A rule file's include-path literals that name moved folders follow them.
    bool fixRuleFile(const QString& file, QStringList& lines, QStringList* problems) const;

    // The search folders for an include in file, before the moves.
    QStringList searchRoots(const QString& file, bool angle) const;
    // The file an include path finds from file today; empty when none.
    QString resolve(const QString& file, const QString& includePath, bool angle) const;

private:
    struct Roots
    {
        QStringList before;
        QStringList after;
        bool translated = false; // after is before moved along: look-ups through them keep their file
    };
    Roots rootsFor(const QString& file, const QString& newFile, bool angle) const;
    QStringList rootsOf(const QString& file, bool angle, bool after) const;
    // The folders every file of a module searches after its own folder.
    QStringList moduleRootsOf(int module, bool after) const;
    int moduleIndexOf(const QString& path, bool after) const;
    bool mayChange(const Roots& roots, const QString& path) const;
    QString lookUp(const QStringList& roots, const QString& path, bool after, int* index = nullptr) const;
    bool existsBefore(const QString& path) const;
    bool existsAfter(const QString& path) const;
    // The folder a rule-file literal names after the moves, and the literal that names it then
    // (empty when none can).
    QString includeDirAfter(int module, const ModuleIncludeDir& dir, QString* newValue) const;

    const ProjectScan& m_scan;
    const PathMoves& m_moves;
    QHash<QString, bool> m_moved;   // old path of each moved file
    QStringList m_movedComponents; // the last names of every moved path, before and after
    QList<QPair<QString, QString>> m_netMoves; // each move, its paths before and after all moves
    QHash<QString, int> m_moduleByFolderAfter;
    QStringList m_folderAfter;                // per module
    QVector<QStringList> m_publicDirs[2];     // per module, before and after
    QVector<QStringList> m_privateDirs[2];
    QVector<QStringList> m_moduleRoots[2];    // per module, before and after
    mutable QHash<QString, Roots> m_rootsCache[2]; // by folder, for quoted and angle includes
    mutable std::mutex m_rootsMutex;
    mutable QHash<QString, bool> m_statCache;
    mutable std::mutex m_statMutex; // fix() may run on several files at once
};

// The include path of a header as the build finds it from other files: the path below its
// module's Public, Private or Classes folder (or below the module folder); the file name
// alone outside any module.
QString includePathOfHeader(const QString& headerPath);
