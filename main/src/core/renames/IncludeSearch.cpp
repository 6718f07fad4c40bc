#include "core/renames/IncludeSearch.h"

#include "core/renames/RenamesScan.h"

#include "core/renames/RenamesPaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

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
    const auto through = [](const QString& path, const QString& from, const QString& to) {
        return path == from ? to : under(path, from) ? to + path.mid(from.size()) : path;
    };
    for (int k = 0; k < list.size(); ++k) {
        QString from = list.at(k).first;
        for (int j = k - 1; j >= 0; --j)
            from = through(from, list.at(j).second, list.at(j).first);
        QString to = list.at(k).second;
        for (int j = k + 1; j < list.size(); ++j)
            to = through(to, list.at(j).first, list.at(j).second);
        m_netMoves.append({from, to});
    }
    const int count = scan.modules.size();
    for (int side = 0; side < 2; ++side) {
        m_publicDirs[side].resize(count);
        m_privateDirs[side].resize(count);
        m_legacyDirs[side].resize(count);
    }
    for (int i = 0; i < count; ++i) {
        const SourceModule& module = scan.modules.at(i);
        const QString after = moves.forward(module.folder);
        m_folderAfter.append(after);
        if (!m_moduleByFolderAfter.contains(after))
            m_moduleByFolderAfter.insert(after, i);
        for (const ModuleIncludeDir& dir : module.includeDirs) {
            QString dirAfter;
            QList<LiteralEdit> unused;
            includeDirAfter(i, dir, &dirAfter, &unused);
            (dir.literal.isPublic ? m_publicDirs : m_privateDirs)[0][i].append(dir.path);
            (dir.literal.isPublic ? m_publicDirs : m_privateDirs)[1][i].append(dirAfter);
        }
        m_legacyDirs[0][i] = BuildIncludeSettings::legacyPublicFolders(scan, module.folder);
        for (const QString& folder : qAsConst(m_legacyDirs[0][i]))
            m_legacyDirs[1][i].append(moves.forward(folder));
    }
    m_dependents.resize(count);
    for (int i = 0; i < count; ++i) {
        for (const int reached : reachedModules(i))
            m_dependents[reached].append(i);
    }
    // Every file of a module searches the same folders after its own.
    const int readings = m_settings.readings().size();
    for (int side = 0; side < 2; ++side) {
        m_moduleRoots[side].resize(readings);
        for (int r = 0; r < readings; ++r) {
            m_moduleRoots[side][r].reserve(count);
            for (int i = 0; i < count; ++i)
                m_moduleRoots[side][r].append(moduleRootsOf(i, side == 1, r));
        }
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
            for (const auto& move : m_netMoves) {
                if (move.first.compare(current, Qt::CaseInsensitive) == 0 && parentOf(move.first) == parentOf(move.second)
                    && nameOf(move.second) != name)
                    mine.prepend({piece.valueStart + match.capturedStart(), name.size(), nameOf(move.second)});
            }
        }
        for (const LiteralEdit& edit : qAsConst(mine))
            value.replace(edit.at - piece.valueStart, edit.length, edit.text);
        newPieces.append(value);
        *edits += mine;
    }
    const QString asWritten = includeDirPath(folderAfter, newPieces.join(literal.separator), literal.base);
    if (asWritten == followed) {
        *pathAfter = followed;
        return true;
    }
    edits->clear();
    *pathAfter = includeDirPath(folderAfter, literal.value, literal.base);
    return false;
}

QString IncludeSearch::readingNote(int reading) const
{
    if (m_settings.readings().size() < 2)
        return QString();
    return QStringLiteral("（ビルド設定 %1 のとき）").arg(m_settings.readings().at(reading).label);
}

int IncludeSearch::moduleOf(const QString& path, bool after) const
{
    const QHash<QString, int>& folders = after ? m_moduleByFolderAfter : m_scan.moduleByFolder;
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
    if (own < 0 || m_dependents.at(own).isEmpty())
        return {};
    const QString& folder = m_scan.modules.at(own).folder;
    bool reachable = false;
    for (const char* sub : {"/Public", "/Internal", "/Classes"})
        reachable = reachable || under(file, folder + QLatin1String(sub));
    for (const QString& dir : m_publicDirs[0].at(own))
        reachable = reachable || under(file, dir);
    return reachable ? m_dependents.at(own) : QVector<int>();
}

const QString& IncludeSearch::moduleName(int module) const
{
    return m_scan.modules.at(module).name;
}

QVector<int> IncludeSearch::reachedModules(int own) const
{
    QVector<int> reached;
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

QStringList IncludeSearch::moduleRootsOf(int own, bool after, int reading) const
{
    QStringList roots;
    const int side = after ? 1 : 0;
    const BuildIncludeSettings::Reading& settings = m_settings.readings().at(reading);
    const auto folderOf = [&](int i) { return after ? m_folderAfter.at(i) : m_scan.modules.at(i).folder; };
    const QString folder = folderOf(own);
    roots += m_publicDirs[side].at(own);
    for (const char* sub : {"/Public", "/Internal", "/Private", "/Classes"})
        roots.append(folder + QLatin1String(sub));
    if (settings.legacyPublic.at(own))
        roots += m_legacyDirs[side].at(own);
    roots += m_privateDirs[side].at(own);
    roots.append(folder);
    if (settings.parentFolder.at(own))
        roots.append(parentOf(folder));
    // The modules it depends on, and those their public lists pass on.
    for (const int dep : reachedModules(own)) {
        const QString depFolder = folderOf(dep);
        roots += m_publicDirs[side].at(dep);
        roots.append(depFolder + QStringLiteral("/Public"));
        roots.append(depFolder + QStringLiteral("/Internal"));
        roots.append(depFolder + QStringLiteral("/Classes"));
        if (settings.legacyPublic.at(dep))
            roots += m_legacyDirs[side].at(dep);
        const QString parent = parentOf(depFolder);
        if (settings.parentFolder.at(dep) && !roots.contains(parent))
            roots.append(parent);
    }
    return roots;
}

