#pragma once

#include "core/renames/IncludeSearch.h"
#include "core/renames/RenamesPaths.h"
#include "core/renames/RenamesRuleText.h"
#include "platform/ParallelReader.h"
#include "platform/SharedMemo.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>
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
    QList<RuleIncludePiece> unfollowedIncludePaths; // include-path statements whose folders nothing tells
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
    // Whether the walk reads files of that name (not hidden, of a kind it keeps): in a folder it
    // listed (listedFolders), a path of that name it did not find is not there.
    static bool readsName(const QStringRef& name);
};

// What else keeps a file that holds none of a rename's needles: an include line whose path names
// one of names ignoring case (as Windows finds files), or whose path starts with an entry of a
// folder the build may search only under some switches (the include may show it searched).
struct IncludeNeedles
{
    QStringList names;        // in lower case
    QSet<QString> firstParts; // in lower case
};
// The IncludeNeedles of moving paths (from, to): their names, and the entries of the folders at
// and around them that the build searches only under legacy include paths (a module folder, the
// folder holding it, the folders below its Public).
IncludeNeedles includeNeedlesOf(const QList<QPair<QString, QString>>& moves);

// Reads every source below the project's Source and Plugins folders (and the extra roots) in
// one walk. Files that hold none of the needles or include needles keep no bytes (rule files and
// other C# files, and files named in keepNames always do).
ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done = nullptr, const QStringList& keepNames = QStringList(),
                        const IncludeNeedles& includeNeedles = IncludeNeedles());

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
// looked up as the compiler does (IncludeSearch gives the folders, with the evidence of today's
// includes), in the project as it is and as it will be, under each reading of the build settings,
// compiled as part of its own module and, for a public header, of each module that can include
// it; names are compared as Windows does, ignoring case. Where it found a file under a reading,
// it must find that file afterwards (moved, if it moved); where it found nothing, nothing or what
// it finds under another reading of its own module; where it found nothing in the project under
// every reading (an engine header), nothing in the project. Otherwise it gets the path that does
// under every reading (through the folder that found it, else the shortest), or it is named as a
// problem: the caller refuses the whole change.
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

    // The file an include path finds from file today (under the first reading that finds one);
    // empty when none.
    QString resolve(const QString& file, const QString& includePath, bool angle) const;
    // What it finds today under each reading of its module's switches (today's includes counted
    // as evidence): (reading, file or empty).
    QVector<QPair<int, QString>> resolveEach(const QString& file, const QString& includePath, bool angle) const;
    // Names a reading of the module holding file in messages (empty where it has one reading).
    QString readingNote(const QString& file, int reading) const;
    // Whether the include line of file (its path before the moves) finds a file afterwards, as
    // part of its own module under some reading.
    bool findsAfter(const QString& file, const QString& line) const;

private:
    // The folders an include searches under one reading of the build settings, compiled as part
    // of its own module or of one that includes the file.
    struct Roots
    {
        QStringList before;
        QStringList after;
        bool translated = false; // after is before moved along: look-ups through them keep their file
        int reading = 0;
        int module = -1;   // the module compiling it
        int includer = -1; // the including module, -1 for the file's own
        // Before and after: the roots (index) outside a moved path (index into the net moves)
        // that hold it, through which a candidate can enter it.
        QVector<QPair<int, int>> entering[2];
        QString shared; // names the folders where files of one folder share them; empty when not
    };
    // Counts the folders through which the includes of the files the scan read find files that
    // a reading of their module does not find (IncludeSearch::addEvidence).
    void gatherEvidence();
    // lookUp through a view; the includers' views of one folder share their results.
    QString viewLookUp(const Roots& view, const QString& path, bool after) const;
    // Each reading for the file's own module first, then each reading for each module that can
    // include it.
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
    // The scanned files of a name (ignoring case), before or after the moves.
    QVector<const QString*> scannedNamed(const QString& name, bool after) const;
    // The one of them at path (the one named exactly, else the first), or empty.
    static QString scannedAt(const QVector<const QString*>& named, const QString& path);
    // The same for root/path, without making the path.
    static QString scannedAt(const QVector<const QString*>& named, const QString& root, const QString& path);
    // Whether the walk listed a folder and so every folder below it: a file of a kind it reads
    // there is one it read (before or after the moves).
    bool walkedWhole(const QString& root, bool after) const;
    // A file the scan did not read (of another kind, hidden, in a folder it leaves out), before
    // or after the moves. scannedKind: the walk reads files of the path's name.
    QString existsUnscanned(const QString& path, bool after, bool scannedKind) const;

    const ProjectScan& m_scan;
    const PathMoves& m_moves;
    IncludeSearch m_search;
    QHash<QString, bool> m_moved;   // old path of each moved file
    bool m_linkless = false;        // no folder of the walk was reached through a link
    QStringList m_movedComponents; // the last names of every moved path, before and after, in lower case
    // The scanned files (index) by the hash of their names ignoring case, sorted, before and after
    // the moves, and their paths after the moves.
    std::vector<std::pair<uint, int>> m_namedBefore;
    std::vector<std::pair<uint, int>> m_namedAfter;
    QVector<QString> m_pathsAfter;
    QVector<QVector<Roots>> m_moduleViews; // per module and reading: the folders after a file's own
    QVector<QVector<QPair<QString, bool>>> m_includePaths; // per scanned file: its includes (path, angle)
    mutable QHash<QString, QVector<Roots>> m_rootsCache[2]; // by folder, for quoted and angle includes
    mutable std::mutex m_rootsMutex;
    // fix() runs on several files at once.
    mutable SharedMemo<QString, QString> m_viewLookUps;
    mutable SharedMemo<QString, bool> m_statCache;
};

// The links below the project's scanned folders that the moves would leave leading elsewhere than
// to what they lead to now ("link → what it is written to lead to"); links that lead nowhere
// are no one's concern.
QStringList linksLeftBehind(const ProjectScan& scan, const PathMoves& moves);

// The include path of a header as the build finds it from other files: the path below its
// module's Public, Private or Classes folder (or below the module folder); the file name
// alone outside any module.
QString includePathOfHeader(const QString& headerPath);
