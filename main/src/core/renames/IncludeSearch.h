#pragma once

#include "core/renames/BuildIncludeSettings.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

struct ModuleIncludeDir;
struct ProjectScan;
class PathMoves;

// Which folders each file's includes search, as the project's build does it, in the project as
// it is and as it will be after a change's moves, under each reading of the build settings
// (BuildIncludeSettings). A file searches its own folder (quoted includes), then its module's
// rule-file PublicIncludePaths, Public, Internal, Private and Classes, with legacy public include
// paths every folder below Public, rule-file PrivateIncludePaths, the module folder and, with
// legacy parent include paths, the folder holding it; then, for the modules it depends on and
// those their public lists pass on, their public rule-file paths, Public, Internal, Classes, the
// folders below Public and the folder holding them under the same switches. A plain rule-file
// literal is read from the Source folder holding the module.
class IncludeSearch
{
public:
    IncludeSearch(const ProjectScan& scan, const PathMoves& moves);

    int readingCount() const { return m_settings.readings().size(); }
    // Names the reading in a message where the settings can be read in several ways.
    QString readingNote(int reading) const;

    // The folders an include in file searches, before or after the moves.
    QStringList roots(const QString& file, bool angle, bool after, int reading) const;
    // The folders every file of a module searches after its own folder.
    const QStringList& moduleRoots(int module, bool after, int reading) const
    {
        return m_moduleRoots[after ? 1 : 0].at(reading).at(module);
    }
    // The other modules that can include the file as the project is: for a file below its
    // module's Public, Internal or Classes folder or a public rule-file include folder, those
    // depending on that module directly or through public dependencies.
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
    // The folders every file of a module searches after its own folder.
    QStringList moduleRootsOf(int module, bool after, int reading) const;
    // The modules whose public folders a module's files search, in look-up order.
    QVector<int> reachedModules(int module) const;

    const ProjectScan& m_scan;
    const PathMoves& m_moves;
    BuildIncludeSettings m_settings;
    QList<QPair<QString, QString>> m_netMoves;
    QHash<QString, int> m_moduleByFolderAfter;
    QStringList m_folderAfter;                      // per module
    QVector<QStringList> m_publicDirs[2];           // per module, before and after
    QVector<QStringList> m_privateDirs[2];
    QVector<QStringList> m_legacyDirs[2];           // the folders below Public, per module
    QVector<QVector<QStringList>> m_moduleRoots[2]; // per reading and module, before and after
    QVector<QVector<int>> m_dependents;             // per module: the modules that reach it
};
