#include "core/RenamesScan.h"

#include "core/RenamesRuleText.h"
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
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "Foo" for "Foo.h": the name a header's generated header is made of.
QString headerBase(const QString& name)
{
    return name.endsWith(QLatin1String(".h")) ? name.chopped(2) : QString();
}

bool statExists(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

} // namespace

const SourceModule* ProjectScan::moduleOf(const QString& path) const
{
    for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder)) {
        const auto it = moduleByFolder.constFind(folder);
        if (it != moduleByFolder.constEnd())
            return &modules.at(*it);
    }
    return nullptr;
}

void ProjectScan::boundTo(const QString& primaryPath)
{
    if (projectDir.isEmpty() || !under(QDir::cleanPath(primaryPath), projectDir))
        realProjectDir.clear();
}

bool ProjectScan::insideProject(const QString& realPath) const
{
    return !realProjectDir.isEmpty() && (realPath == realProjectDir || under(realPath, realProjectDir));
}

QString ProjectScan::linkLeadingOut(const QString& path) const
{
    // The outermost link between the project folder and the path.
    QString found;
    for (QString current = path; !current.isEmpty() && under(current, projectDir); current = parentOf(current)) {
        const QFileInfo info(current);
        if (info.isSymLink() && !insideProject(info.canonicalFilePath()))
            found = current;
    }
    return found;
}

ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done)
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
    options.keepWhole = [](const QString& name) { return name.endsWith(kBuildCs, Qt::CaseInsensitive); };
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
        if (scan.moduleByFolder.contains(module.folder))
            continue;
        scan.moduleByFolder.insert(module.folder, scan.modules.size());
        if (!scan.moduleByName.contains(module.name))
            scan.moduleByName.insert(module.name, scan.modules.size());
        scan.modules.append(module);
    }
    return scan;
}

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
    for (int i = m_moves.size() - 1; i >= 0; --i) {
        const auto& move = m_moves.at(i);
        if (p == move.second)
            p = move.first;
        else if (under(p, move.second))
            p = move.first + p.mid(move.second.size());
    }
    return p;
}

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

IncludeFixer::IncludeFixer(const ProjectScan& scan, const PathMoves& moves, const QStringList& movedFiles)
    : m_scan(scan)
    , m_moves(moves)
{
    for (const QString& file : movedFiles) {
        m_moved.insert(file, true);
        m_names.insert(nameOf(file), true);
    }
}

QStringList IncludeFixer::movedNames() const
{
    return m_names.keys();
}

QStringList IncludeFixer::searchRoots(const QString& file, bool angle) const
{
    QStringList roots;
    if (!angle)
        roots.append(parentOf(file));
    const SourceModule* own = m_scan.moduleOf(file);
    if (!own)
        return roots;
    for (const char* sub : {"/Public", "/Private", "/Classes"})
        roots.append(own->folder + QLatin1String(sub));
    roots.append(own->folder);
    roots.append(parentOf(own->folder));
    // The modules it depends on, and those their public lists pass on.
    QSet<QString> seen{own->name};
    QStringList pending = own->dependencies;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const auto it = m_scan.moduleByName.constFind(name);
        if (it == m_scan.moduleByName.constEnd())
            continue;
        const SourceModule& dep = m_scan.modules.at(*it);
        roots.append(dep.folder + QStringLiteral("/Public"));
        roots.append(dep.folder + QStringLiteral("/Classes"));
        const QString parent = parentOf(dep.folder);
        if (!roots.contains(parent))
            roots.append(parent);
        pending += dep.publicDependencies;
    }
    return roots;
}

bool IncludeFixer::existsBefore(const QString& path) const
{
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
    const QString before = m_moves.backward(path);
    return m_moves.forward(before) == path && existsBefore(before);
}

QString IncludeFixer::resolve(const QString& file, const QString& includePath, bool angle) const
{
    if (QDir::isAbsolutePath(includePath)) {
        const QString clean = QDir::cleanPath(includePath);
        return existsBefore(clean) ? clean : QString();
    }
    for (const QString& root : searchRoots(file, angle)) {
        const QString candidate = QDir::cleanPath(root + QLatin1Char('/') + includePath);
        if (existsBefore(candidate))
            return candidate;
    }
    return QString();
}

QString IncludeFixer::resolveAfter(const QString& newFile, const QStringList& rootsAfter, const QString& includePath) const
{
    Q_UNUSED(newFile)
    for (const QString& root : rootsAfter) {
        const QString candidate = QDir::cleanPath(root + QLatin1Char('/') + includePath);
        if (existsAfter(candidate))
            return candidate;
    }
    return QString();
}

bool IncludeFixer::fix(const QString& file, QStringList& lines, QStringList* unfixed) const
{
    const QString newFile = m_moves.forward(file);
    const QString oldBase = headerBase(nameOf(file));
    const QString newBase = headerBase(nameOf(newFile));
    bool changed = false;
    for (QString& line : lines) {
        if (!line.contains(QLatin1String("include")))
            continue;
        int start, length;
        bool angle;
        if (!parseIncludeLine(line, &start, &length, &angle))
            continue;
        const QString written = line.mid(start, length);
        const bool backslashes = written.contains(QLatin1Char('\\')) && !written.contains(QLatin1Char('/'));
        const QString path = QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = nameOf(path);

        // A header's own generated header follows the header's name.
        // A header renamed to a name that is no header keeps its text.
        if (!oldBase.isEmpty() && !newBase.isEmpty() && oldBase != newBase
            && name == oldBase + QStringLiteral(".generated.h")) {
            QString replacement = path.left(path.size() - name.size()) + newBase + QStringLiteral(".generated.h");
            if (backslashes)
                replacement.replace(QLatin1Char('/'), QLatin1Char('\\'));
            line.replace(start, length, replacement);
            changed = true;
            continue;
        }
        if (!m_names.contains(name))
            continue;
        const QString found = resolve(file, path, angle);
        if (found.isEmpty() || !m_moved.contains(found))
            continue;
        const QString target = m_moves.forward(found);

        // The path that finds the moved file from the including file's new place: from the
        // folder that found it, else from the first folder that would.
        const QStringList rootsBefore = searchRoots(file, angle);
        QStringList rootsAfter;
        for (int i = 0; i < rootsBefore.size(); ++i)
            rootsAfter.append(i == 0 && !angle ? parentOf(newFile) : m_moves.forward(rootsBefore.at(i)));
        int foundAt = -1;
        for (int i = 0; i < rootsBefore.size() && foundAt < 0; ++i) {
            if (QDir::cleanPath(rootsBefore.at(i) + QLatin1Char('/') + path) == found)
                foundAt = i;
        }
        QList<int> order;
        if (foundAt >= 0)
            order.append(foundAt);
        for (int i = 0; i < rootsAfter.size(); ++i) {
            if (i != foundAt)
                order.append(i);
        }
        const bool upward = path.startsWith(QLatin1String("../")) || path.contains(QLatin1String("/../"));
        QString replacement;
        for (const int i : qAsConst(order)) {
            const QString root = rootsAfter.at(i);
            QString relative;
            if (under(target, root))
                relative = target.mid(root.size() + 1);
            else if (upward)
                relative = QDir(root).relativeFilePath(target);
            else
                continue;
            if (resolveAfter(newFile, rootsAfter, relative) == target) {
                replacement = relative;
                break;
            }
        }
        if (replacement.isEmpty()) {
            if (unfixed)
                unfixed->append(QStringLiteral("%1 (%2)").arg(file, written));
            continue;
        }
        if (backslashes)
            replacement.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (replacement != written) {
            line.replace(start, length, replacement);
            changed = true;
        }
    }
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
