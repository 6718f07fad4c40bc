#pragma once

#include "core/renames/IncludeSearch.h"
#include "core/renames/RenamesPaths.h"
#include "core/renames/RenamesRuleText.h"
#include "platform/ParallelReader.h"

#include <atomic>
#include <mutex>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// A project's sources read once for a rename, and the include look-up as the compiler does it.

// A folder a module's rule file adds to the include look-up.
struct ModuleIncludeDir
{
    QString path;            // the folder it names
    RuleIncludePath literal; // as written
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
    QList<RuleIncludePiece> unreadIncludeLiterals; // literals of include-path statements not understood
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
    QSet<QString> listedFolders;   // every folder the walk listed, as reached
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
    // Whether the walk would have found a file at path (its folder was listed and its name is of
    // a kind the walk keeps): a path it did not find is then not there, without asking the disk.
    bool wouldHaveFound(const QString& path) const;
};

// Reads every source below the project's Source and Plugins folders (and the extra roots) in
// one walk. Files that hold none of the needles keep no bytes (rule files and files named in
// keepNames always do).
ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done = nullptr, const QStringList& keepNames = QStringList());

// The folder a rule file's include-path literal names, for the module in moduleFolder; empty
// when the literal names none.
QString includeDirPath(const QString& moduleFolder, const QString& value, IncludeBase base);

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

// An include line's path ("Items/X.h" in #include "Items/X.h", also after a comment): where it
// starts, its length and whether it is written with angle brackets. False for a line that is no
// include directive.
bool parseIncludeLine(const QString& line, int* start, int* length, bool* angle);
// Whether the line is an include directive whose path follows on the next line ("#include \").
bool includeContinues(const QString& line);

// Keeps every include finding what it found. Each include whose look-up the moves can change is
// looked up as the compiler does (IncludeSearch gives the folders), in the project as it is and
// as it will be, under each reading of the project's build settings, compiled as part of its own
// module and, for a public header, of each module that can include it; names are compared as
// Windows does, ignoring case. It must find afterwards the file it found before (moved, if it
// moved), or nothing when it found nothing in the project (an engine header). Otherwise it gets
// the path that does under every reading (through the folder that found it, else the shortest),
// or it is named as a problem: the caller refuses the whole change.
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
    // A rule file's include-path literals that name moved folders follow them, character for
    // character; a literal that cannot (or is written in a form not understood) is a problem.
    bool fixRuleFile(const QString& file, QStringList& lines, QStringList* problems) const;

    // The search folders for an include in file, before the moves.
    QStringList searchRoots(const QString& file, bool angle) const;
    // The file an include path finds from file today; empty when none.
    QString resolve(const QString& file, const QString& includePath, bool angle) const;

private:
    // The folders an include searches under one reading of the build settings, compiled as part
    // of its own module or of one that includes the file.
    struct Roots
    {
        QStringList before;
        QStringList after;
        bool translated = false; // after is before moved along: look-ups through them keep their file
        int reading = 0;
        int includer = -1; // the including module, -1 for the file's own
        // Before and after: the roots (index) outside a moved path (index into the net moves)
        // that hold it, through which a candidate can enter it.
        QVector<QPair<int, int>> entering[2];
        QString shared; // names the folders where files of one folder share them; empty when not
    };
    // lookUp through a view; the includers' views of one folder share their results.
    QString viewLookUp(const Roots& view, const QString& path, bool after) const;
    // Each reading for the file's own module first (at the reading's index), then each reading
    // for each module that can include it.
    QVector<Roots> rootsFor(const QString& file, const QString& newFile, bool angle) const;
    Roots rootsOf(QStringList before, QStringList after) const;
    QString viewNote(const Roots& roots) const;
    // touched: whether the path names a moved name or climbs (touches(path)).
    bool mayChange(const Roots& roots, const QString& path, bool touched) const;
    bool touches(const QString& path) const;
    // The file found (its real name), or empty.
    QString lookUp(const QStringList& roots, const QString& path, bool after, int* index = nullptr) const;
    QString existsBefore(const QString& path) const;
    QString existsAfter(const QString& path) const;

    const ProjectScan& m_scan;
    const PathMoves& m_moves;
    IncludeSearch m_search;
    QHash<QString, bool> m_moved;   // old path of each moved file
    QStringList m_movedComponents; // the last names of every moved path, before and after, in lower case
    QHash<RenamesPaths::Caseless, QString> m_caselessBefore; // every scanned file by its path ignoring case
    QHash<RenamesPaths::Caseless, QString> m_caselessAfter;  // the same after the moves
    QVector<QVector<Roots>> m_moduleViews; // per reading and module: the folders after a file's own
    mutable QHash<QString, QVector<Roots>> m_rootsCache[2]; // by folder, for quoted and angle includes
    mutable std::mutex m_rootsMutex;
    mutable QHash<QString, QString> m_viewLookUps;
    mutable std::mutex m_viewLookUpMutex;
    mutable QHash<QString, bool> m_statCache;
    mutable std::mutex m_statMutex; // fix() may run on several files at once
};

// The links below the project's scanned folders that the moves would leave leading elsewhere than
// to what they lead to now ("link → what it is written to lead to"); links that lead nowhere
// are no one's concern.
QStringList linksLeftBehind(const ProjectScan& scan, const PathMoves& moves);

// The include path of a header as the build finds it from other files: the path below its
// module's Public, Private or Classes folder (or below the module folder); the file name
// alone outside any module.
QString includePathOfHeader(const QString& headerPath);
