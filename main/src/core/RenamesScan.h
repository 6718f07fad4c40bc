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

// The project's modules: every *.Build.cs below the scanned folders.
struct SourceModule
{
    QString name;
    QString folder;
    QString ruleFile;
    QStringList dependencies;       // every module the rule file lets it see
    QStringList publicDependencies; // those it passes on to the modules that depend on it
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
// one walk. Files that hold none of the needles keep no bytes (rule files always do).
ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done = nullptr);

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

// Fixes include lines for moved files: an include is rewritten only when, looked up as the
// compiler does (the including file's folder, its module's Public, Private and Classes folders,
// the module's own folder and the folder holding it, then the same of the modules it depends
// on), it finds a moved file today; it then gets the path that finds the file after the move.
class IncludeFixer
{
public:
    IncludeFixer(const ProjectScan& scan, const PathMoves& moves, const QStringList& movedFiles);

    // The lines of file (its path before the moves). Returns true when a line changed; includes
    // that found a moved file but cannot be written to find it after are added to unfixed.
    bool fix(const QString& file, QStringList& lines, QStringList* unfixed) const;

    // The search folders for an include in file, before the moves (after: mapped forward).
    QStringList searchRoots(const QString& file, bool angle) const;
    // The file an include path finds from file today; empty when none.
    QString resolve(const QString& file, const QString& includePath, bool angle) const;
    // The file names of the moved files, as needles for the scan.
    QStringList movedNames() const;

private:
    bool existsBefore(const QString& path) const;
    bool existsAfter(const QString& path) const;
    QString resolveAfter(const QString& newFile, const QStringList& rootsAfter, const QString& includePath) const;

    const ProjectScan& m_scan;
    const PathMoves& m_moves;
    QHash<QString, bool> m_moved;   // old path of each moved file
    QHash<QString, bool> m_names;   // their file names
    mutable QHash<QString, bool> m_statCache;
    mutable std::mutex m_statMutex; // fix() may run on several files at once
};

// The include path of a header as the build finds it from other files: the path below its
// module's Public, Private or Classes folder (or below the module folder); the file name
// alone outside any module.
QString includePathOfHeader(const QString& headerPath);
