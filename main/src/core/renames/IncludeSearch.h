#pragma once

#include "core/renames/BuildIncludeSettings.h"
#include "core/renames/RenamesPaths.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

struct ModuleIncludeDir;
struct ProjectScan;
class PathMoves;

// Which folders each file's includes search, as the build tool sets up a module's compile, in
// the project as it is and as it will be after a change's moves, under each reading of the
// module's switches (BuildIncludeSettings). A quoted include first searches its file's own folder.
// Then, in this order, the module's rule-file PrivateIncludePaths and Private; then for the
// module itself and each module it depends on (and those their public lists pass on): the folder
// holding it (legacy parent include paths), its rule-file PublicIncludePaths, Classes, Public,
// its folder and every folder below Public (legacy public include paths), Internal. The switches
// of the module being compiled decide for every module it reaches. A plain rule-file literal is
// read from the Source folder holding the module.
//
// Today's includes are evidence: an include of a module's own file that a reading does not find
// but a folder the build searches under other switches does, shows that the build searches that
// folder for that module (the project builds today); it counts in every reading of that module
// (addEvidence).
class IncludeSearch
{
public:
    IncludeSearch(const ProjectScan& scan, const PathMoves& moves);

    // The readings a module's files are compiled under; one for a file outside every module.
    const QVector<int>& readingsOf(int module) const { return m_settings.readingsOf(module); }
    // Names the reading in a message where a module's switches can be read in several ways.
    QString readingNote(int module, int reading) const;

    // The folders an include in file searches, before or after the moves.
    QStringList roots(const QString& file, bool angle, bool after, int reading) const;
    // The folders every file of a module searches after its own folder.
    const QStringList& moduleRoots(int module, bool after, int reading) const
    {
        return m_moduleRoots[after ? 1 : 0].at(reading).at(module);
    }
    // The folders the build may search for a module's files under other switches than some of
    // its readings have (before the moves): where an include that a reading does not find may show
    // evidence.
    const QSet<RenamesPaths::Caseless>& unreadFolders(int module) const { return m_unread.at(module); }
    // The folders the build may search for a module's files under any switches, in order.
    const QStringList& widestRoots(int module) const
    {
        return m_moduleRoots[0].at(BuildIncludeSettings::LegacyPublic | BuildIncludeSettings::LegacyParent).at(module);
    }
    // Counts folders (paths before the moves, of unreadFolders) as searched by each module's files.
    void addEvidence(const QVector<QSet<QString>>& folders);

    // The other modules that can include the file as the project is: for a file below its
    // module's Public, Internal or Classes folder or a public rule-file include folder, or
    // directly in its module folder, those depending on that module directly or through public
    // dependencies.
    QVector<int> includersOf(const QString& file) const;
    const QString& moduleName(int module) const;
    // The module holding a path (index into the scan's modules), or -1.
    int moduleOf(const QString& path, bool after) const;

    // Each move, its paths before all moves and after all of them.
    const QList<QPair<QString, QString>>& netMoves() const { return m_netMoves; }

    // An edit of a rule file's text that keeps an include-path literal naming its folder.
    struct LiteralEdit
    {
        int at;     // position in the rule file's text
        int length;
        QString text;
    };
    // The folder a rule-file literal names after the moves, with the edits of its characters
    // that keep it naming its folder (a part naming a folder renamed in place takes the new
    // name); false when no such edit does (pathAfter: the folder it names then).
    bool includeDirAfter(int module, const ModuleIncludeDir& dir, QString* pathAfter, QList<LiteralEdit>* edits) const;

private:
    // A folder of a module's compile, before and after the moves, and the switches it needs.
    struct Folder
    {
        QString before;
        QString after;
        int needs = 0; // BuildIncludeSettings::Switch bits; 0: always searched
        int id = -1;   // the same for every folder of one path (before the moves)
    };
    // The id of the folders at a path.
    int idOf(const QString& before);
    // The folders a module's files search, in order, where the module's switches are reading.
    QVector<const Folder*> moduleFolders(int module, int reading) const;
    // The folders a module's files search, in order, where the module's switches are reading and
    // (with after) after the moves.
    QStringList moduleRootsOf(int module, bool after, int reading) const;
    // Works out moduleRoots of every module, or of one.
    void buildRoots(int only = -1);
    // The modules whose public folders a module's files search, in look-up order.
    QVector<int> reachedModules(int module) const;

    const ProjectScan& m_scan;
    const PathMoves& m_moves;
    BuildIncludeSettings m_settings;
    QList<QPair<QString, QString>> m_netMoves;
    QHash<QString, int> m_moduleByFolderAfter;
    QStringList m_folderAfter;          // per module
    QVector<QVector<Folder>> m_private; // per module: its own private folders
    QVector<QVector<Folder>> m_public;  // per module: what a compile reaching it searches
    QVector<QStringList> m_publicDirs;  // per module: its public rule-file folders (before)
    QVector<QVector<int>> m_reached;    // per module
    QHash<QString, int> m_folderIds;    // by path before the moves
    QVector<QSet<int>> m_evidence;      // per module: folders (ids) today's includes show searched
    QVector<QSet<RenamesPaths::Caseless>> m_unread;
    QVector<QVector<QStringList>> m_moduleRoots[2]; // per reading and module, before and after
    QVector<QVector<int>> m_dependents;             // per module: the modules that reach it
};
