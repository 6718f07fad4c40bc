/*
 * Scans the project's source trees once and answers, for a planned list of folder and file moves,
 * which include lines and rule-file include literals must change and to what. scanProject reads
 * the files below Source, Plugins and the extra roots. It indexes them by path and builds a
 * SourceModule for each *.Build.cs, holding its dependencies and include folders. PathMoves
 * carries a path forward through the moves in order, or back in reverse. IncludeFixer joins the
 * two: for each module it works out the folders searched before and after the moves, resolves
 * every include on both sides, and rewrites the text when it would stop finding the same header.
 * Its existence and search-root caches are guarded by mutexes, so its const calls can share them.
 */
#include "core/RenamesScan.h"

#include "core/RenamesRuleText.h"
#include "core/SourceText.h"
#include "core/UProjectFileUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString kBuildCs = QStringLiteral(".Build.cs");

bool under(const QString& path, const QString& folder)
{
    // This is strictly below: "A/B" is under "A", but "A" itself and "AB/C" are not.
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The result is empty when there is no slash, or when the only slash is at index 0 ("/Foo").
    // Loops that walk upward therefore stop there.
    return slash <= 0 ? QString() : path.left(slash);
}

QString nameOf(const QString& path)
{
    // A path without a slash is returned whole, because lastIndexOf gives -1 and the mid starts at
    // 0.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "Foo" for "Foo.h": the name a header's generated header is made of.
QString headerBase(const QString& name)
{
    // "Foo.h" gives "Foo"; "Foo.hpp" gives an empty string. An empty base means no generated
    // header is followed.
    return name.endsWith(QLatin1String(".h")) ? name.chopped(2) : QString();
}

bool statExists(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    // This is true only for an existing entry that is not a directory. Both branches follow a link
    // to its target.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

} // namespace

const SourceModule* ProjectScan::moduleOf(const QString& path) const
{
    // Ancestors are tried nearest first, so a module folder nested in another module's folder wins
    // for its own files.
    for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder)) {
        const auto it = moduleByFolder.constFind(folder);
        if (it != moduleByFolder.constEnd())
            return &modules.at(*it);
    }
    return nullptr;
}

void ProjectScan::boundTo(const QString& primaryPath)
{
    // When the primary path is not strictly inside the project folder, realProjectDir is emptied.
    // insideProject is then false for every path, so every link counts as leading out.
    if (projectDir.isEmpty() || !under(QDir::cleanPath(primaryPath), projectDir))
        realProjectDir.clear();
}

bool ProjectScan::insideProject(const QString& realPath) const
{
    // realPath is compared as given, so it must already be canonical, like realProjectDir.
    return !realProjectDir.isEmpty() && (realPath == realProjectDir || under(realPath, realProjectDir));
}

QString ProjectScan::linkLeadingOut(const QString& path) const
{
    // The outermost link between the project folder and the path.
    QString found;
    // The walk goes upward while the path stays strictly below the project folder, and every
    // matching link overwrites found. The last one kept is therefore the link nearest the project
    // folder. The project folder itself is never checked.
    for (QString current = path; !current.isEmpty() && under(current, projectDir); current = parentOf(current)) {
        const QFileInfo info(current);
        if (info.isSymLink() && !insideProject(info.canonicalFilePath()))
            found = current;
    }
    return found;
}

QString includeDirPath(const QString& moduleFolder, const QString& value, bool fromModuleDirectory)
{
    QString written = value;
    // A doubled backslash, as written inside a C# literal, becomes one "/", and then any single
    // backslash does too. Example: "Private\\Helpers" becomes "Private/Helpers".
    written.replace(QLatin1String("\\\\"), QLatin1String("/")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (written.trimmed().isEmpty())
        return QString();
    if (QDir::isAbsolutePath(written))
        return QDir::cleanPath(written);
    QString base = moduleFolder;
    if (!fromModuleDirectory) {
        // The Source folder holding the module (its parent for a module elsewhere).
        base = parentOf(moduleFolder);
        // The search for a folder named Source starts at the module's parent. Example: module
        // /P/Plugins/X/Source/X with "X/Private" gives /P/Plugins/X/Source/X/Private. When no
        // ancestor is named Source, the base stays at the module's parent.
        for (QString folder = base; !folder.isEmpty(); folder = parentOf(folder)) {
            if (nameOf(folder) == QLatin1String("Source")) {
                base = folder;
                break;
            }
        }
    }
    // cleanPath also resolves ".." parts of the literal.
    return QDir::cleanPath(base + QLatin1Char('/') + written);
}

ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done, const QStringList& keepNames)
{
    ProjectScan scan;
    scan.projectDir = QDir::cleanPath(projectDir);
    if (!projectDir.isEmpty()) {
        scan.realProjectDir = QFileInfo(scan.projectDir).canonicalFilePath();
        scan.roots << scan.projectDir + QStringLiteral("/Source") << scan.projectDir + QStringLiteral("/Plugins");
    }
    for (const QString& root : extraRoots) {
        const QString clean = QDir::cleanPath(root);
        bool covered = false;
        for (const QString& known : qAsConst(scan.roots))
            covered = covered || clean == known || under(clean, known);
        if (!covered)
            scan.roots.append(clean);
    }

    ParallelReader::Options options;
    options.roots = scan.roots;
    options.suffixes = QStringList{QStringLiteral(".h"),   QStringLiteral(".hpp"), QStringLiteral(".hh"),
                                   QStringLiteral(".hxx"), QStringLiteral(".inl"), QStringLiteral(".inc"),
                                   QStringLiteral(".cpp"), QStringLiteral(".cc"),  QStringLiteral(".cxx"),
                                   QStringLiteral(".c"),   QStringLiteral(".cs")};
    // Build products of plugins are no sources.
    options.skipFolders = QStringList{QStringLiteral("Binaries"), QStringLiteral("Intermediate")};
    options.needles = needles;
    const QSet<QString> kept(keepNames.cbegin(), keepNames.cend());
    // Rule files, with their suffix matched in any case, and the file names in keepNames are
    // marked to be kept whole.
    options.keepWhole = [kept](const QString& name) {
        return name.endsWith(kBuildCs, Qt::CaseInsensitive) || kept.contains(name);
    };
    options.done = done;
    ParallelReader::Result result = ParallelReader::read(options);
    scan.files = std::move(result.files);
    scan.links = std::move(result.links);
    scan.folders = std::move(result.folders);
    scan.unreadableFolders = result.unreadableFolders;
    scan.fileIndex.reserve(scan.files.size());
    for (int i = 0; i < scan.files.size(); ++i) {
        const ParallelReader::File& file = scan.files.at(i);
        scan.fileIndex.insert(file.path, i);
        // Unlike the match above, this suffix test is case-sensitive. A file named just
        // ".Build.cs" gives no module.
        if (!file.name.endsWith(kBuildCs) || file.name.size() == kBuildCs.size())
            continue;
        SourceModule module;
        module.name = file.name.chopped(kBuildCs.size());
        module.folder = parentOf(file.path);
        module.ruleFile = file.path;
        // Rule files are plain text; a byte-order mark is no part of a name.
        const QString text = QString::fromUtf8(file.bytes);
        module.dependencies = ruleFileDependencies(text);
        QString publicOnly = text;
        // The public lists alone: the private ones are blanked out of a copy.
        for (const QString& member : {QStringLiteral("PrivateDependencyModuleNames"),
                                      QStringLiteral("PrivateIncludePathModuleNames")})
            publicOnly.replace(member, QString(member.size(), QLatin1Char('x')));
        module.publicDependencies = ruleFileDependencies(publicOnly);
        for (const RuleIncludePath& literal : ruleFileIncludePaths(text)) {
            const QString dir = includeDirPath(module.folder, literal.value, literal.fromModuleDirectory);
            if (!dir.isEmpty())
                module.includeDirs.append({dir, literal.value, literal.fromModuleDirectory, literal.isPublic});
        }
        // The first rule file read in a folder makes that folder's module; later ones there are
        // skipped. By name, the first module appended keeps the entry.
        if (scan.moduleByFolder.contains(module.folder))
            continue;
        scan.moduleByFolder.insert(module.folder, scan.modules.size());
        if (!scan.moduleByName.contains(module.name))
            scan.moduleByName.insert(module.name, scan.modules.size());
        scan.modules.append(module);
    }
    return scan;
}

// Each move applies to the result of the ones before it. Example: with moves A→B and then B/X→C,
// "A/X/f.h" becomes "B/X/f.h" and then "C/f.h".
QString PathMoves::forward(const QString& path) const
{
    QString p = path;
    for (const auto& move : m_moves) {
        if (p == move.first)
            p = move.second;
        else if (under(p, move.first))
            p = move.second + p.mid(move.first.size());
    }
    return p;
}

QString PathMoves::backward(const QString& path) const
{
    QString p = path;
    // The moves are undone last first, against their targets, which reverses forward for paths
    // that took part in the moves.
    for (int i = m_moves.size() - 1; i >= 0; --i) {
        const auto& move = m_moves.at(i);
        if (p == move.second)
            p = move.first;
        else if (under(p, move.second))
            p = move.first + p.mid(move.second.size());
    }
    return p;
}

// Leading spaces and spaces around "include" are allowed. Example: for #include "UI/Foo.h", start
// is 10 and length is 8. *angle may be set even when false is returned; start and length are set
// only on success, and an empty path counts as no include.
bool parseIncludeLine(const QString& line, int* start, int* length, bool* angle)
{
    int i = 0;
    const int n = line.size();
    while (i < n && line.at(i).isSpace())
        ++i;
    if (i >= n || line.at(i) != QLatin1Char('#'))
        return false;
    ++i;
    while (i < n && line.at(i).isSpace())
        ++i;
    if (!line.midRef(i).startsWith(QLatin1String("include")))
        return false;
    i += 7;
    while (i < n && line.at(i).isSpace())
        ++i;
    if (i >= n || (line.at(i) != QLatin1Char('"') && line.at(i) != QLatin1Char('<')))
        return false;
    *angle = line.at(i) == QLatin1Char('<');
    const int close = line.indexOf(*angle ? QLatin1Char('>') : QLatin1Char('"'), i + 1);
    if (close < 0)
        return false;
    *start = i + 1;
    *length = close - i - 1;
    return *length > 0;
}

namespace {

bool atOrUnder(const QString& path, const QString& folder)
{
    return path == folder || under(path, folder);
}

// Whether root + "/" + path (a path without "..") lies at or under folder, root lying outside it.
bool joinedUnder(const QString& root, const QString& path, const QString& folder)
{
    // Example: root /P/Source, folder /P/Source/Game/UI and path "Game/UI/Foo.h" give true, but
    // "Game/UIKit.h" gives false. A folder not strictly below the root gives false.
    if (!under(folder, root))
        return false;
    const QStringRef rest = folder.midRef(root.size() + 1);
    return path.startsWith(rest) && (path.size() == rest.size() || path.at(rest.size()) == QLatin1Char('/'));
}

// Whether name is one of the parts of a path ("Sub" in "A/Sub/X.h").
bool hasPart(const QString& path, const QString& name)
{
    // Every occurrence is tried, so "Sub" is found in "MySub/Sub/X.h" at its second occurrence. A
    // name matches only between slashes or at an end.
    for (int at = path.indexOf(name); at >= 0; at = path.indexOf(name, at + 1)) {
        const int end = at + name.size();
        if ((at == 0 || path.at(at - 1) == QLatin1Char('/')) && (end == path.size() || path.at(end) == QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

IncludeFixer::IncludeFixer(const ProjectScan& scan, const PathMoves& moves, const QStringList& movedFiles)
    : m_scan(scan)
    , m_moves(moves)
{
    for (const QString& file : movedFiles)
        m_moved.insert(file, true);
    // Each move's paths as the project has them before all moves and after all of them.
    const auto& list = moves.list();
    // This maps one path through one move, from the move's source to its target.
    const auto through = [](const QString& path, const QString& from, const QString& to) {
        return path == from ? to : under(path, from) ? to + path.mid(from.size()) : path;
    };
    // Each move's source is carried back through the earlier moves to the tree as scanned, and its
    // target forward through the later moves. Example: with moves A→B and then B→C, both entries
    // become A→C.
    for (int k = 0; k < list.size(); ++k) {
        QString from = list.at(k).first;
        for (int j = k - 1; j >= 0; --j)
            from = through(from, list.at(j).second, list.at(j).first);
        QString to = list.at(k).second;
        for (int j = k + 1; j < list.size(); ++j)
            to = through(to, list.at(j).first, list.at(j).second);
        m_netMoves.append({from, to});
    }
    // These are the last parts of both sides of every move, once each. mayChange uses them as a
    // quick filter before any look-up.
    for (const auto& move : moves.list()) {
        for (const QString& name : {nameOf(move.first), nameOf(move.second)}) {
            if (!m_movedComponents.contains(name))
                m_movedComponents.append(name);
        }
    }
    const int count = scan.modules.size();
    for (int side = 0; side < 2; ++side) {
        m_publicDirs[side].resize(count);
        m_privateDirs[side].resize(count);
    }
    for (int i = 0; i < count; ++i) {
        const SourceModule& module = scan.modules.at(i);
        const QString after = moves.forward(module.folder);
        m_folderAfter.append(after);
        if (!m_moduleByFolderAfter.contains(after))
            m_moduleByFolderAfter.insert(after, i);
        for (const ModuleIncludeDir& dir : module.includeDirs) {
            // includeDirAfter reads m_folderAfter for module i, so that entry must already be
            // appended. Side 0 holds the folders as scanned, and side 1 where they end up.
            QString unused;
            const QString dirAfter = includeDirAfter(i, dir, &unused);
            (dir.isPublic ? m_publicDirs : m_privateDirs)[0][i].append(dir.path);
            (dir.isPublic ? m_publicDirs : m_privateDirs)[1][i].append(dirAfter);
        }
    }
    // Every file of a module searches the same folders after its own.
    for (int side = 0; side < 2; ++side) {
        // This must run after every module's public folders are filled, because moduleRootsOf also
        // reads the public folders of dependencies.
        m_moduleRoots[side].reserve(count);
        for (int i = 0; i < count; ++i)
            m_moduleRoots[side].append(moduleRootsOf(i, side == 1));
    }
}

// followed is where the folder itself goes, and asWritten is what the unchanged literal names from
// the module's new place. Example: with Game/Private/Helpers renamed to Util and the literal
// Combine(ModuleDirectory, "Private/Helpers"), the base is /P/Source/Game and *newValue becomes
// "Private/Util". When the folder leaves the base, *newValue stays empty and the folder the old
// literal would name is returned.
QString IncludeFixer::includeDirAfter(int module, const ModuleIncludeDir& dir, QString* newValue) const
{
    const QString folderAfter = m_folderAfter.at(module);
    const QString followed = m_moves.forward(dir.path);
    const QString asWritten = includeDirPath(folderAfter, dir.value, dir.fromModuleDirectory);
    newValue->clear();
    if (asWritten == followed)
        return followed;
    // The literal must change to keep naming the folder: only the path part below its base.
    if (QDir::isAbsolutePath(dir.value)) {
        *newValue = followed;
        return followed;
    }
    const QString base = includeDirPath(folderAfter, QStringLiteral("."), dir.fromModuleDirectory);
    if (!under(followed, base))
        return asWritten;
    *newValue = followed.mid(base.size() + 1);
    return followed;
}

int IncludeFixer::moduleIndexOf(const QString& path, bool after) const
{
    // The nearest enclosing module folder wins. The map used is the one for paths before or after
    // the moves.
    const QHash<QString, int>& folders = after ? m_moduleByFolderAfter : m_scan.moduleByFolder;
    for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder)) {
        const auto it = folders.constFind(folder);
        if (it != folders.constEnd())
            return *it;
    }
    return -1;
}

QStringList IncludeFixer::searchRoots(const QString& file, bool angle) const
{
    return rootsOf(file, angle, false);
}

QStringList IncludeFixer::rootsOf(const QString& file, bool angle, bool after) const
{
    QStringList roots;
    // Only quoted includes search the including file's own folder first. A file in no module gets
    // only that folder, and an angle include in such a file gets no folders at all.
    if (!angle)
        roots.append(parentOf(file));
    const int own = moduleIndexOf(file, after);
    if (own >= 0)
        roots += m_moduleRoots[after ? 1 : 0].at(own);
    return roots;
}

QStringList IncludeFixer::moduleRootsOf(int own, bool after) const
{
    QStringList roots;
    const int side = after ? 1 : 0;
    const auto folderOf = [&](int i) { return after ? m_folderAfter.at(i) : m_scan.modules.at(i).folder; };
    const QString folder = folderOf(own);
    // The search order is the public include folders, then Public, Private and Classes, then the
    // private include folders, then the module folder and its parent.
    roots += m_publicDirs[side].at(own);
    for (const char* sub : {"/Public", "/Private", "/Classes"})
        roots.append(folder + QLatin1String(sub));
    roots += m_privateDirs[side].at(own);
    roots.append(folder);
    roots.append(parentOf(folder));
    // The modules it depends on, and those their public lists pass on.
    QSet<QString> seen{m_scan.modules.at(own).name};
    // Dependencies are taken breadth first, by name, from the scan, since names do not change with
    // folder moves. Each dependency adds its public folders, Public, Classes and its parent folder
    // once. Only its public dependencies are followed further. The seen set ends cycles and
    // repeats, and a name with no scanned module adds nothing.
    QStringList pending = m_scan.modules.at(own).dependencies;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const auto it = m_scan.moduleByName.constFind(name);
        if (it == m_scan.moduleByName.constEnd())
            continue;
        const QString depFolder = folderOf(*it);
        roots += m_publicDirs[side].at(*it);
        roots.append(depFolder + QStringLiteral("/Public"));
        roots.append(depFolder + QStringLiteral("/Classes"));
        const QString parent = parentOf(depFolder);
        if (!roots.contains(parent))
            roots.append(parent);
        pending += m_scan.modules.at(*it).publicDependencies;
    }
    return roots;
}

IncludeFixer::Roots IncludeFixer::rootsFor(const QString& file, const QString& newFile, bool angle) const
{
    // Files of one folder that stays where it is search the same folders: worked out once.
    const QString folder = parentOf(file);
    // The cache is used only when the file ends up in the folder its own folder moves to, so every
    // file of that folder shares one result per include kind. Roots are computed outside the lock;
    // a second computation for the same folder stores an equal result.
    const bool cached = parentOf(newFile) == m_moves.forward(folder);
    if (cached) {
        const std::lock_guard<std::mutex> lock(m_rootsMutex);
        const auto it = m_rootsCache[angle].constFind(folder);
        if (it != m_rootsCache[angle].constEnd())
            return *it;
    }
    Roots roots;
    roots.before = rootsOf(file, angle, false);
    roots.after = rootsOf(newFile, angle, true);
    // Roots count as translated only when they match one to one: each root after must be where its
    // root before moves to.
    roots.translated = roots.before.size() == roots.after.size();
    for (int i = 0; roots.translated && i < roots.before.size(); ++i) {
        const QString& before = roots.before.at(i);
        const QString& after = roots.after.at(i);
        roots.translated = m_moves.forward(before) == after;
        // A folder that stays where it is but becomes a moved one (Pub renamed to Public) holds
        // other files afterwards.
        for (const auto& move : m_netMoves)
            roots.translated = roots.translated && (!atOrUnder(after, move.second) || atOrUnder(before, move.first));
    }
    if (cached) {
        const std::lock_guard<std::mutex> lock(m_rootsMutex);
        m_rootsCache[angle].insert(folder, roots);
    }
    return roots;
}

bool IncludeFixer::mayChange(const Roots& roots, const QString& path) const
{
    // Without a one-to-one translation, every include is checked in full.
    if (!roots.translated)
        return true;
    // Through folders that moved along, a path finds what it found, unless a candidate enters a
    // moved path from outside it, before or after (the new place may hide another file). Only
    // the folders up to the one that finds it count. Checked without building the candidates:
    // this runs for every include of many files.
    bool named = false;
    for (const QString& name : m_movedComponents) {
        if (hasPart(path, name)) {
            named = true;
            break;
        }
    }
    const bool climbs = hasPart(path, QStringLiteral(".."));
    // An include that names no moved part and climbs with no ".." cannot be affected by the moves.
    if (!named && !climbs)
        return false;
    if (QDir::isAbsolutePath(path))
        return true;
    int found = -1;
    lookUp(roots.before, path, false, &found);
    // When nothing is found, every root takes part. Otherwise only the roots up to the one that
    // found the header are checked, on both sides.
    const int last = found < 0 ? roots.before.size() - 1 : found;
    for (int side = 0; side < 2; ++side) {
        const QStringList& list = side == 0 ? roots.before : roots.after;
        for (const auto& move : m_netMoves) {
            const QString& moved = side == 0 ? move.first : move.second;
            for (int i = 0; i <= last && i < list.size(); ++i) {
                const QString& root = list.at(i);
                if (atOrUnder(root, moved))
                    continue; // moves along
                if (climbs ? atOrUnder(QDir::cleanPath(root + QLatin1Char('/') + path), moved)
                           : joinedUnder(root, path, moved))
                    return true;
            }
        }
    }
    return false;
}

bool IncludeFixer::worthLooking(const QString& file, const QByteArray& bytes) const
{
    // Text with zero bytes may be UTF-16, and a moved file may need its own includes changed.
    if (bytes.contains('\0') || m_moved.contains(file) || m_moves.forward(file) != file)
        return true;
    Roots rootsByKind[2];
    bool known[2] = {false, false};
    // Each line holding "include" is decoded as Latin-1 and parsed. at then jumps to the line's
    // end, so one line is parsed once. Roots are taken with the file as its own new path, because
    // a moved file already returned true above.
    for (int at = bytes.indexOf("include"); at >= 0; at = bytes.indexOf("include", at + 1)) {
        int start = bytes.lastIndexOf('\n', at) + 1;
        // Only the first line can begin with the byte-order mark.
        if (start == 0 && bytes.startsWith("\xEF\xBB\xBF"))
            start = 3; // a byte-order mark is no part of the first line
        int end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        const QString line = QString::fromLatin1(bytes.constData() + start, end - start);
        at = end;
        int pathStart, length;
        bool angle;
        if (!parseIncludeLine(line, &pathStart, &length, &angle))
            continue;
        const QString path = line.mid(pathStart, length).replace(QLatin1Char('\\'), QLatin1Char('/'));
        for (const QChar c : path) {
            if (c.unicode() >= 0x80)
                return true; // not read as single bytes with confidence
        }
        if (!known[angle]) {
            rootsByKind[angle] = rootsFor(file, file, angle);
            known[angle] = true;
        }
        if (mayChange(rootsByKind[angle], path))
            return true;
    }
    return false;
}

bool IncludeFixer::existsBefore(const QString& path) const
{
    // Scanned and moved files count as existing without a file system call. Other paths are
    // checked once and cached, and the lock is not held while the file system is asked.
    if (m_scan.fileIndex.contains(path) || m_moved.contains(path))
        return true;
    {
        const std::lock_guard<std::mutex> lock(m_statMutex);
        const auto it = m_statCache.constFind(path);
        if (it != m_statCache.constEnd())
            return *it;
    }
    const bool exists = statExists(path);
    const std::lock_guard<std::mutex> lock(m_statMutex);
    m_statCache.insert(path, exists);
    return exists;
}

bool IncludeFixer::existsAfter(const QString& path) const
{
    // Example with the move A→B: "B/x.h" maps back to "A/x.h" and forward to "B/x.h" again, so it
    // exists after the move when "A/x.h" existed before. "A/x.h" maps forward to "B/x.h" and so no
    // longer exists after.
    const QString before = m_moves.backward(path);
    return m_moves.forward(before) == path && existsBefore(before);
}

QString IncludeFixer::lookUp(const QStringList& roots, const QString& path, bool after, int* index) const
{
    if (index)
        *index = -1;
    if (QDir::isAbsolutePath(path)) {
        const QString clean = QDir::cleanPath(path);
        return (after ? existsAfter(clean) : existsBefore(clean)) ? clean : QString();
    }
    // The first root whose joined and cleaned path exists wins, and *index tells which root it
    // was.
    for (int i = 0; i < roots.size(); ++i) {
        const QString candidate = QDir::cleanPath(roots.at(i) + QLatin1Char('/') + path);
        if (after ? existsAfter(candidate) : existsBefore(candidate)) {
            if (index)
                *index = i;
            return candidate;
        }
    }
    return QString();
}

QString IncludeFixer::resolve(const QString& file, const QString& includePath, bool angle) const
{
    // This resolves with the scanned layout only, ignoring the moves.
    return lookUp(rootsOf(file, angle, false), includePath, false);
}

bool IncludeFixer::fix(const QString& file, QStringList& lines, QStringList* problems, bool readWhole) const
{
    // oldBase and newBase differ only when this file is a header whose name changes. Their
    // generated header is then handled first.
    const QString newFile = m_moves.forward(file);
    const QString oldBase = headerBase(nameOf(file));
    const QString newBase = headerBase(nameOf(newFile));
    bool changed = false;
    Roots rootsByKind[2];
    bool known[2] = {false, false};
    for (int n = 0; n < lines.size(); ++n) {
        QString& line = lines[n];
        if (!line.contains(QLatin1String("include")))
            continue;
        int start, length;
        bool angle;
        if (!parseIncludeLine(line, &start, &length, &angle))
            continue;
        const QString written = line.mid(start, length);
        // Backslashes are kept only when they are the sole separators; the replacement is then
        // written with them too.
        const bool backslashes = written.contains(QLatin1Char('\\')) && !written.contains(QLatin1Char('/'));
        const QString path = QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = nameOf(path);

        // A header's own generated header follows the header's name.
        // A header renamed to a name that is no header keeps its text.
        if (!oldBase.isEmpty() && !newBase.isEmpty() && oldBase != newBase
            && name == oldBase + QStringLiteral(".generated.h")) {
            // Example: in Foo.h renamed to Bar.h, "Sub/Foo.generated.h" becomes
            // "Sub/Bar.generated.h", keeping the folder part.
            QString replacement = path.left(path.size() - name.size()) + newBase + QStringLiteral(".generated.h");
            if (backslashes)
                replacement.replace(QLatin1Char('/'), QLatin1Char('\\'));
            line.replace(start, length, replacement);
            changed = true;
            continue;
        }
        if (!known[angle]) {
            rootsByKind[angle] = rootsFor(file, newFile, angle);
            known[angle] = true;
        }
        const Roots& roots = rootsByKind[angle];
        if (!mayChange(roots, path))
            continue;
        const auto problem = [&](const QString& why) {
            if (problems)
                problems->append(QStringLiteral("%1:%2: #include %3: %4")
                                     .arg(file)
                                     .arg(n + 1)
                                     .arg(angle ? QStringLiteral("<%1>").arg(written) : QStringLiteral("\"%1\"").arg(written), why));
        };
        // A lossy reading gives plain ASCII as written: the include is sure when the line is so
        // up to the end of its path (no byte of the unknown encoding can be a delimiter).
        if (!readWhole && !isPlainAsciiLine(line.left(start + length + 1))) {
            problem(QStringLiteral("ファイルを正しく読み込めないため、インクルードを確かめられません"));
            continue;
        }
        const QString before = lookUp(roots.before, path, false);
        const QString expected = before.isEmpty() ? QString() : m_moves.forward(before);
        const QString now = lookUp(roots.after, path, true);
        // This also holds when neither side finds the header, so includes of headers outside the
        // project are left as they are.
        if (now == expected)
            continue;
        if (expected.isEmpty()) {
            problem(QStringLiteral("プロジェクトにないヘッダーを指していましたが、変更後は %1 を指すことになります").arg(now));
            continue;
        }

        // The path that finds the file from the including file's new place: through the folder
        // that found it (moved along), else the shortest that finds it.
        QString foundRoot;
        // foundRoot is the root that found the header before, at its new place. A replacement
        // through it keeps the include's style.
        for (const QString& root : roots.before) {
            if (QDir::cleanPath(root + QLatin1Char('/') + path) == before) {
                foundRoot = m_moves.forward(root);
                break;
            }
        }
        const bool upward = path.startsWith(QLatin1String("../")) || path.contains(QLatin1String("/../"));
        QString replacement;
        bool sameRoot = false;
        // Each root after offers the part of the path below it. For an upward quoted include, the
        // including file's folder may instead give a path with "..". A candidate counts only when
        // it finds the same header, with no earlier root hiding it. The candidate through
        // foundRoot ends the loop; otherwise the shortest is kept. Example: "UI/Foo.h" with UI
        // renamed to HUD gives "HUD/Foo.h" through Public.
        for (int i = 0; i < roots.after.size() && !sameRoot; ++i) {
            const QString& root = roots.after.at(i);
            QString relative;
            if (under(expected, root))
                relative = expected.mid(root.size() + 1);
            else if (upward && i == 0 && !angle)
                relative = QDir(root).relativeFilePath(expected);
            else
                continue;
            if (lookUp(roots.after, relative, true) != expected)
                continue;
            if (root == foundRoot) {
                replacement = relative;
                sameRoot = true;
            } else if (replacement.isEmpty() || relative.size() < replacement.size()) {
                replacement = relative;
            }
        }
        if (replacement.isEmpty()) {
            problem(now.isEmpty() ? QStringLiteral("変更後は %1 を指すパスがありません").arg(expected)
                                  : QStringLiteral("変更後は %1 を指すことになり、%2 を指すパスがありません").arg(now, expected));
            continue;
        }
        if (backslashes)
            replacement.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // An unchanged text does not mark the file as changed.
        if (replacement != written) {
            line.replace(start, length, replacement);
            changed = true;
        }
    }
    return changed;
}

bool IncludeFixer::fixRuleFile(const QString& file, QStringList& lines, QStringList* problems) const
{
    // Only a module's own rule file with include folders is looked at.
    const auto it = m_scan.moduleByFolder.constFind(parentOf(file));
    if (it == m_scan.moduleByFolder.constEnd() || m_scan.modules.at(*it).ruleFile != file
        || m_scan.modules.at(*it).includeDirs.isEmpty())
        return false;
    const int module = *it;
    // The text is joined with "\n", so literal positions match the text as ruleFileIncludePaths
    // saw it.
    QString text = lines.join(QLatin1Char('\n'));
    const QList<RuleIncludePath> literals = ruleFileIncludePaths(text);
    bool changed = false;
    // From the end, so earlier positions stay valid.
    for (int i = literals.size() - 1; i >= 0; --i) {
        const RuleIncludePath& literal = literals.at(i);
        const QString dir = includeDirPath(m_scan.modules.at(module).folder, literal.value, literal.fromModuleDirectory);
        if (dir.isEmpty())
            continue;
        QString newValue;
        const QString after = includeDirAfter(module, {dir, literal.value, literal.fromModuleDirectory, literal.isPublic},
                                              &newValue);
        // The literal is skipped when it still names its folder's new place as written.
        if (newValue.isEmpty() && after == m_moves.forward(dir))
            continue; // names its folder as it is
        // A literal is refused when the folder can no longer be named from its base, or when the
        // new text has a quote or a backslash that it cannot hold as written. The line number is
        // counted up to valueStart, which still holds because changes are made from the end.
        if (newValue.isEmpty() || newValue.contains(QLatin1Char('"')) || newValue.contains(QLatin1Char('\\'))) {
            if (problems)
                problems->append(QStringLiteral("%1:%2: \"%3\": インクルードパスを移動先に合わせて書き換えられません")
                                     .arg(file)
                                     .arg(text.leftRef(literal.valueStart).count(QLatin1Char('\n')) + 1)
                                     .arg(literal.value));
            continue;
        }
        text.replace(literal.valueStart, literal.value.size(), newValue);
        changed = true;
    }
    if (changed)
        lines = text.split(QLatin1Char('\n'));
    return changed;
}

QString includePathOfHeader(const QString& headerPath)
{
    const QString path = QDir::cleanPath(headerPath);
    // A header of the open project finds no module outside it (a *.Build.cs above the project
    // folder belongs to nothing the project builds).
    const QString project = QDir::cleanPath(UProjectFileUtility::projectDirectory());
    const bool inProject = !project.isEmpty() && path.startsWith(project + QLatin1Char('/'));
    QStringList below{nameOf(path)};
    for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder)) {
        // The project folder itself is still checked, but nothing above it is.
        if (inProject && folder.size() < project.size())
            break;
        if (!QDir(folder).entryList({QStringLiteral("*.Build.cs")}, QDir::Files).isEmpty()) {
            // Counted from the module's include folders; from the module folder for files
            // lying beside them.
            if (below.size() > 1) {
                const QString first = below.first();
                if (first == QLatin1String("Public") || first == QLatin1String("Private")
                    || first == QLatin1String("Classes"))
                    below.removeFirst();
            }
            return below.join(QLatin1Char('/'));
        }
        below.prepend(nameOf(folder));
    }
    return nameOf(path);
}
