/*
 * Works out, for each module of a scanned project, the ordered folders its includes search before
 * and after a set of path moves, under each reading of the module's build switches. The
 * constructor composes the moves into net before/after pairs, builds each module's private and
 * public folder lists with an id per before-path, collects the modules each compile reaches and
 * their dependents, caches the roots per side, reading and module through buildRoots, and finally
 * records the folders some reading skips. addEvidence later adds evidence ids for a module and
 * rebuilds only that module's roots. The other methods answer queries from these cached tables.
 */
#include "core/renames/IncludeSearch.h"

#include "core/renames/RenamesScan.h"

#include "core/renames/RenamesPaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <vector>

using RenamesPaths::nameOf;
using RenamesPaths::parentOf;
using RenamesPaths::under;

IncludeSearch::IncludeSearch(const ProjectScan& scan, const PathMoves& moves)
    : m_scan(scan)
    , m_moves(moves)
    , m_settings(scan)
{
    // Each move's paths as the project has them before all moves and after all of them.
    const auto& list = moves.list();
    // Maps a path through one move: the moved path itself becomes to, a path below it keeps its
    // tail after from, and any other path is unchanged; e.g. from "A/B", to "A/C" turns "A/B/x.h"
    // into "A/C/x.h".
    const auto through = [](const QString& path, const QString& from, const QString& to) {
        return path == from ? to : under(path, from) ? to + path.mid(from.size()) : path;
    };
    for (int k = 0; k < list.size(); ++k) {
        QString from = list.at(k).first;
        // Earlier moves are undone last to first, so from is the path before any move; later moves
        // are applied forward, so to is the final path. With moves (A -> B) then (B/x -> B/y), the
        // second becomes ("A/x", "B/y").
        for (int j = k - 1; j >= 0; --j)
            from = through(from, list.at(j).second, list.at(j).first);
        QString to = list.at(k).second;
        for (int j = k + 1; j < list.size(); ++j)
            to = through(to, list.at(j).first, list.at(j).second);
        m_netMoves.append({from, to});
    }
    const int count = scan.modules.size();
    m_private.resize(count);
    m_public.resize(count);
    m_publicDirs.resize(count);
    m_evidence.resize(count);
    // idOf may add an id, so every folder is made here in the constructor; later code only looks
    // ids up.
    const auto folder = [&](const QString& path, int needs) { return Folder{path, moves.forward(path), needs, idOf(path)}; };
    for (int i = 0; i < count; ++i) {
        const SourceModule& module = scan.modules.at(i);
        const QString after = moves.forward(module.folder);
        m_folderAfter.append(after);
        // When two modules end up at the same folder, the first keeps it.
        if (!m_moduleByFolderAfter.contains(after))
            m_moduleByFolderAfter.insert(after, i);
        QVector<Folder> publicDirs;
        for (const ModuleIncludeDir& dir : module.includeDirs) {
            // A rule-file folder needs no switch; its after path comes from includeDirAfter, whose
            // literal edits are not needed here.
            Folder ruleDir{dir.path, QString(), 0, idOf(dir.path)};
            QList<LiteralEdit> unused;
            includeDirAfter(i, dir, &ruleDir.after, &unused);
            (dir.literal.isPublic ? publicDirs : m_private[i]).append(ruleDir);
            if (dir.literal.isPublic)
                m_publicDirs[i].append(dir.path);
        }
        // The build tool's order: what the module alone searches, then what every compile that
        // reaches it searches.
        m_private[i].append(folder(module.folder + QStringLiteral("/Private"), 0));
        // The folder holding the module is searched only under LegacyParent, and the module folder
        // and those below Public only under LegacyPublic.
        m_public[i].append(folder(parentOf(module.folder), BuildIncludeSettings::LegacyParent));
        m_public[i] += publicDirs;
        m_public[i].append(folder(module.folder + QStringLiteral("/Classes"), 0));
        m_public[i].append(folder(module.folder + QStringLiteral("/Public"), 0));
        m_public[i].append(folder(module.folder, BuildIncludeSettings::LegacyPublic));
        for (const QString& below : BuildIncludeSettings::legacyPublicFolders(scan, module.folder))
            m_public[i].append(folder(below, BuildIncludeSettings::LegacyPublic));
        m_public[i].append(folder(module.folder + QStringLiteral("/Internal"), 0));
    }
    m_dependents.resize(count);
    // m_dependents is the inverse of m_reached: each module lists the modules whose compile
    // reaches it.
    for (int i = 0; i < count; ++i) {
        m_reached.append(reachedModules(i));
        for (const int reached : qAsConst(m_reached.last()))
            m_dependents[reached].append(i);
    }
    // buildRoots needs m_reached, which is only complete at this point.
    buildRoots();
    // What some reading of a module does not search.
    m_unread.resize(count);
    const int widest = BuildIncludeSettings::LegacyPublic | BuildIncludeSettings::LegacyParent;
    for (int i = 0; i < count; ++i) {
        // Counts how many readings search each folder; a folder of the widest set counted fewer
        // times than the module has readings is skipped by some reading. E.g. with readings {0,
        // LegacyPublic}, the module folder is counted once of two, so it is unread.
        std::vector<int> read(size_t(m_folderIds.size()), 0);
        for (const int reading : readingsOf(i)) {
            for (const Folder* searched : moduleFolders(i, reading))
                ++read[size_t(searched->id)];
        }
        for (const Folder* searched : moduleFolders(i, widest)) {
            if (read[size_t(searched->id)] < readingsOf(i).size())
                m_unread[i].insert({searched->before});
        }
    }
}

int IncludeSearch::idOf(const QString& before)
{
    const auto it = m_folderIds.constFind(before);
    // A new path gets the current size as its id, so ids stay dense from 0, which lets the vectors
    // indexed by id be sized to m_folderIds.size().
    return it != m_folderIds.constEnd() ? *it : *m_folderIds.insert(before, m_folderIds.size());
}

void IncludeSearch::buildRoots(int only)
{
    // Every file of a module searches the same folders after its own: worked out for each of
    // its readings, and the widest.
    const int count = m_scan.modules.size();
    const int widest = BuildIncludeSettings::LegacyPublic | BuildIncludeSettings::LegacyParent;
    for (int side = 0; side < 2; ++side) {
        // The first call fills both sides with widest + 1 readings of empty lists per module; only
        // the module's own readings and the widest are computed, the rest stay empty.
        if (m_moduleRoots[side].isEmpty())
            m_moduleRoots[side].fill(QVector<QStringList>(count), widest + 1);
        // With only below 0 every module is rebuilt, otherwise just that one.
        for (int i = only < 0 ? 0 : only; i < (only < 0 ? count : only + 1); ++i) {
            for (int r = 0; r <= widest; ++r) {
                if (r == widest || readingsOf(i).contains(r))
                    m_moduleRoots[side][r][i] = moduleRootsOf(i, side == 1, r);
            }
        }
    }
}

void IncludeSearch::addEvidence(const QVector<QSet<QString>>& folders)
{
    // A path that was never given an id is ignored; a module's roots are rebuilt only when it
    // gained a new id.
    for (int i = 0; i < folders.size() && i < m_evidence.size(); ++i) {
        bool added = false;
        for (const QString& folder : folders.at(i)) {
            // Only a folder the build might search can be shown searched.
            const int id = m_folderIds.value(folder, -1);
            if (id >= 0 && !m_evidence.at(i).contains(id)) {
                m_evidence[i].insert(id);
                added = true;
            }
        }
        if (added)
            buildRoots(i);
    }
}

bool IncludeSearch::includeDirAfter(int module, const ModuleIncludeDir& dir, QString* pathAfter,
                                   QList<LiteralEdit>* edits) const
{
    const RuleIncludePath& literal = dir.literal;
    const QString folderAfter = m_folderAfter.at(module);
    const QString followed = m_moves.forward(dir.path);
    edits->clear();
    // The literal's characters walked from its base: a part that names a folder renamed in its
    // place takes the new name.
    QString current = QDir::isAbsolutePath(literal.value) && literal.base == IncludeBase::SourceFolder
        ? QString()
        : includeDirPath(m_scan.modules.at(module).folder, QStringLiteral("."), literal.base);
    QStringList newPieces;
    for (const RuleIncludePiece& piece : literal.pieces) {
        QString value = piece.value;
        QList<LiteralEdit> mine;
        static const QRegularExpression part(QStringLiteral("[^/\\\\]+"));
        QRegularExpressionMatchIterator parts = part.globalMatch(piece.value);
        while (parts.hasNext()) {
            const QRegularExpressionMatch match = parts.next();
            const QString name = match.captured();
            if (name == QLatin1String("."))
                continue;
            current = name == QLatin1String("..") ? parentOf(current) : current + QLatin1Char('/') + name;
            // Only a net move of the walked path (case ignored) that keeps its parent and changes
            // the name yields an edit of that part. E.g. piece "../Foo/Bar" at text position 100
            // with Foo renamed to Baz gives an edit at 103, length 3.
            for (const auto& move : m_netMoves) {
                if (move.first.compare(current, Qt::CaseInsensitive) == 0 && parentOf(move.first) == parentOf(move.second)
                    && nameOf(move.second) != name)
                    mine.prepend({piece.valueStart + match.capturedStart(), name.size(), nameOf(move.second)});
            }
        }
        // Edits were prepended, so they apply from the last part back and earlier positions stay
        // valid when lengths change.
        for (const LiteralEdit& edit : qAsConst(mine))
            value.replace(edit.at - piece.valueStart, edit.length, edit.text);
        newPieces.append(value);
        *edits += mine;
    }
    // The edited literal is accepted only when it resolves from the module's new folder to where
    // the folder itself moves; otherwise the edits are dropped and pathAfter is where the unedited
    // literal will point.
    const QString asWritten = includeDirPath(folderAfter, newPieces.join(literal.separator), literal.base);
    if (asWritten == followed) {
        *pathAfter = followed;
        return true;
    }
    edits->clear();
    *pathAfter = includeDirPath(folderAfter, literal.value, literal.base);
    return false;
}

QString IncludeSearch::readingNote(int module, int reading) const
{
    // With fewer than two readings there is nothing to tell apart, so no note.
    if (readingsOf(module).size() < 2)
        return QString();
    return QStringLiteral("（ビルド設定 %1 のとき）").arg(BuildIncludeSettings::label(reading));
}

int IncludeSearch::moduleOf(const QString& path, bool after) const
{
    const QHash<QString, int>& folders = after ? m_moduleByFolderAfter : m_scan.moduleByFolder;
    // Walks ancestors from the path's parent upward, so the innermost module folder wins.
    for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder)) {
        const auto it = folders.constFind(folder);
        if (it != folders.constEnd())
            return *it;
    }
    return -1;
}

QStringList IncludeSearch::roots(const QString& file, bool angle, bool after, int reading) const
{
    QStringList roots;
    // A quoted include searches its file's folder first; an angle include does not. A file outside
    // every module gets only that folder.
    if (!angle)
        roots.append(parentOf(file));
    const int own = moduleOf(file, after);
    if (own >= 0)
        roots += m_moduleRoots[after ? 1 : 0].at(reading).at(own);
    return roots;
}

QVector<int> IncludeSearch::includersOf(const QString& file) const
{
    const int own = moduleOf(file, false);
    // A file outside modules, or of a module nothing reaches, has no includers.
    if (own < 0 || m_dependents.at(own).isEmpty())
        return {};
    const QString& folder = m_scan.modules.at(own).folder;
    bool reachable = false;
    for (const char* sub : {"/Public", "/Internal", "/Classes"})
        reachable = reachable || under(file, folder + QLatin1String(sub));
    for (const QString& dir : m_publicDirs.at(own))
        reachable = reachable || under(file, dir);
    // Only files directly in the module folder count there, not in its subfolders.
    reachable = reachable || parentOf(file) == folder;
    return reachable ? m_dependents.at(own) : QVector<int>();
}

const QString& IncludeSearch::moduleName(int module) const
{
    return m_scan.modules.at(module).name;
}

QVector<int> IncludeSearch::reachedModules(int own) const
{
    QVector<int> reached;
    // Breadth-first: the module's own dependencies, then only the public dependencies of each
    // reached module, each name once; unknown names are skipped.
    QSet<QString> seen{m_scan.modules.at(own).name};
    QStringList pending = m_scan.modules.at(own).dependencies;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const auto it = m_scan.moduleByName.constFind(name);
        if (it == m_scan.moduleByName.constEnd())
            continue;
        if (*it != own)
            reached.append(*it);
        pending += m_scan.modules.at(*it).publicDependencies;
    }
    return reached;
}

QVector<const IncludeSearch::Folder*> IncludeSearch::moduleFolders(int own, int reading) const
{
    QVector<const Folder*> found;
    std::vector<char> seen(size_t(m_folderIds.size()), 0); // the build adds each folder once, where it first comes
    const QSet<int>& evidence = m_evidence.at(own);
    const auto add = [&](const QVector<Folder>& folders) {
        for (const Folder& folder : folders) {
            // A folder needing a switch bit this reading lacks is skipped unless evidence shows
            // the build searches it. E.g. needs LegacyPublic, reading 0: skipped.
            if ((folder.needs & reading) != folder.needs && !evidence.contains(folder.id))
                continue;
            if (!seen[size_t(folder.id)]) {
                seen[size_t(folder.id)] = 1;
                // The pointers point into m_private and m_public, which are not changed after the
                // constructor.
                found.append(&folder);
            }
        }
    };
    // Own private folders first, then own public, then each reached module's public folders in
    // reach order.
    add(m_private.at(own));
    add(m_public.at(own));
    for (const int dep : m_reached.at(own))
        add(m_public.at(dep));
    return found;
}

QStringList IncludeSearch::moduleRootsOf(int own, bool after, int reading) const
{
    QStringList roots;
    for (const Folder* folder : moduleFolders(own, reading))
        roots.append(after ? folder->after : folder->before);
    return roots;
}
