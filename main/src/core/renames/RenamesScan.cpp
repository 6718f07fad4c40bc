#include "core/renames/RenamesScan.h"

#include "core/renames/RenamesPaths.h"

#include "core/renames/RenamesRuleText.h"
#include "core/SourceText.h"
#include "core/UProjectFileUtility.h"
#include "platform/ParallelFor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kBuildCs = QStringLiteral(".Build.cs");

using RenamesPaths::Caseless;
using RenamesPaths::nameOf;
using RenamesPaths::parentOf;
using RenamesPaths::under;

// "Foo" for "Foo.h": the name a header's generated header is made of.
QString headerBase(const QString& name)
{
    return name.endsWith(QLatin1String(".h")) ? name.chopped(2) : QString();
}

// The names of the files a rename reads.
const QStringList& scannedSuffixes()
{
    static const QStringList suffixes{QStringLiteral(".h"),   QStringLiteral(".hpp"), QStringLiteral(".hh"),
                                      QStringLiteral(".hxx"), QStringLiteral(".inl"), QStringLiteral(".inc"),
                                      QStringLiteral(".cpp"), QStringLiteral(".cc"),  QStringLiteral(".cxx"),
                                      QStringLiteral(".c"),   QStringLiteral(".cs")};
    return suffixes;
}

// The folders the walk does not enter: build products of plugins are no sources.
const QStringList& skippedFolders()
{
    static const QStringList folders{QStringLiteral("Binaries"), QStringLiteral("Intermediate")};
    return folders;
}

// Whether the walk enters every folder of a relative path's folder part: none is hidden or
// skipped (names compared ignoring case, as the path may be written in any case).
bool walkedPath(const QString& path)
{
    const int end = path.lastIndexOf(QLatin1Char('/'));
    for (const QStringRef& part : path.leftRef(qMax(end, 0)).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('.')))
            return false;
        for (const QString& skipped : skippedFolders()) {
            if (part.compare(skipped, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return true;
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

// The written include path with each part that named the file's folder or name exactly given
// the new case, after a change of case alone (the file is found either way on Windows, but the
// include then reads as the file is named); empty when no part changes.
QString caseFollowed(const QString& path, const QString& before, const QString& after)
{
    if (before == after || before.compare(after, Qt::CaseInsensitive) != 0)
        return QString();
    QStringList parts = path.split(QLatin1Char('/'));
    const QStringList oldParts = before.split(QLatin1Char('/'));
    const QStringList newParts = after.split(QLatin1Char('/'));
    bool changed = false;
    for (int i = parts.size() - 1, j = oldParts.size() - 1; i >= 0 && j >= 0; --i, --j) {
        if (parts.at(i) == QLatin1String(".") || parts.at(i) == QLatin1String(".."))
            break;
        if (parts.at(i) == oldParts.at(j) && newParts.at(j) != oldParts.at(j)) {
            parts[i] = newParts.at(j);
            changed = true;
        }
    }
    return changed ? parts.join(QLatin1Char('/')) : QString();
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

bool ProjectScan::readsName(const QStringRef& name)
{
    // Hidden names are passed over by the walk.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QString& suffix : scannedSuffixes()) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString includeDirPath(const QString& moduleFolder, const QString& value, IncludeBase from)
{
    QString written = value;
    written.replace(QLatin1String("\\\\"), QLatin1String("/")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (written.trimmed().isEmpty())
        return QString();
    if (QDir::isAbsolutePath(written) && from == IncludeBase::SourceFolder)
        return QDir::cleanPath(written);
    QString base = moduleFolder;
    if (from != IncludeBase::ModuleDirectory) {
        // The Source folder holding the module (its parent for a module elsewhere); a plugin's
        // folder holds its Source folder.
        base = parentOf(moduleFolder);
        bool found = false;
        for (QString folder = base; !folder.isEmpty() && !found; folder = parentOf(folder)) {
            if (nameOf(folder) == QLatin1String("Source")) {
                base = folder;
                found = true;
            }
        }
        if (from == IncludeBase::PluginDirectory) {
            if (!found)
                return QString();
            base = parentOf(base);
        }
    }
    return QDir::cleanPath(base + QLatin1Char('/') + written);
}

namespace {

// The include directives of bytes read as single bytes: f receives the place of each path in the
// bytes (plain) or, for a directive in another form (a comment in it, the path on the next line),
// of its whole line. Stops when f returns true, and returns whether it did.
template <typename F>
bool scanIncludes(const QByteArray& bytes, F&& f)
{
    const char* data = bytes.constData();
    const char* const end = data + bytes.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto wholeLine = [&](const char* from) {
        const char* lineStart = from;
        while (lineStart > data && lineStart[-1] != '\n')
            --lineStart;
        const char* lineEnd = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
        return f(int(lineStart - data), int((lineEnd ? lineEnd : end) - lineStart), false, false);
    };
    for (const char* hash = data; (hash = static_cast<const char*>(std::memchr(hash, '#', size_t(end - hash)))); ++hash) {
        // A directive starts its line; after a comment it is read as text, elsewhere it is none.
        const char* before = hash;
        while (before > data && blank(before[-1]))
            --before;
        if (before > data && before[-1] != '\n' && before[-1] != '\r') {
            if (before[-1] == '/' && wholeLine(hash))
                return true;
            continue;
        }
        const char* p = hash + 1;
        while (p < end && blank(*p))
            ++p;
        if (end - p < 7 || std::memcmp(p, "include", 7) != 0) {
            // "# /* note */ include"
            if (p < end && *p == '/' && wholeLine(hash))
                return true;
            continue;
        }
        for (p += 7; p < end && blank(*p);)
            ++p;
        if (p >= end || (*p != '"' && *p != '<')) {
            if (wholeLine(hash))
                return true; // a comment before the path, or the path on the next line
            continue;
        }
        const char close = *p == '"' ? '"' : '>';
        const char* path = p + 1;
        for (p = path; p < end && *p != close && *p != '\n';)
            ++p;
        if (f(int(path - data), int(p - path), close == '>', true))
            return true;
        hash = p - 1;
    }
    return false;
}

// f for the include of a line of text, its path with "\\" read as "/"; an empty path for one
// that stands on the next line.
bool includeOfLine(const QString& line, const std::function<bool(const QString& path, bool angle)>& f)
{
    int start, length;
    bool angle;
    if (includeContinues(line))
        return f(QString(), false);
    if (!parseIncludeLine(line, &start, &length, &angle))
        return false;
    return f(line.mid(start, length).replace(QLatin1Char('\\'), QLatin1Char('/')), angle);
}

// f for each include of a file's bytes (UTF-16 text decoded), as includeOfLine gives it, until f
// returns true; returns whether it did.
bool anyIncludePath(const QByteArray& bytes, const std::function<bool(const QString& path, bool angle)>& f)
{
    const auto ofLine = [&](const QString& line) { return includeOfLine(line, f); };
    if (ParallelReader::looksLikeUtf16(bytes)) {
        SourceText text;
        decodeSourceText(bytes, detectSourceEncoding(bytes), &text);
        for (const QString& line : qAsConst(text.lines)) {
            if (line.contains(QLatin1String("include")) && ofLine(line))
                return true;
        }
        return false;
    }
    // Past a byte-order mark, which is no part of the first line.
    const int skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray text = QByteArray::fromRawData(bytes.constData() + skip, bytes.size() - skip);
    return scanIncludes(text, [&](int start, int length, bool angle, bool plain) {
        if (!plain)
            return ofLine(QString::fromLatin1(text.constData() + start, length));
        return f(QString::fromLatin1(text.constData() + start, length).replace(QLatin1Char('\\'), QLatin1Char('/')), angle);
    });
}

// Whether the path of an include of a file no needle matched makes it worth reading.
bool namesIncludeNeedle(const QString& path, const IncludeNeedles& needles)
{
    if (path.isEmpty())
        return true; // on the next line
    const QString lower = path.toLower();
    for (const QString& name : needles.names) {
        if (lower.contains(name))
            return true;
    }
    return needles.firstParts.contains(lower.left(lower.indexOf(QLatin1Char('/'))));
}

// The include lines of a file no needle matched, read as single bytes, that make it worth
// reading.
bool bytesNameIncludeNeedle(const QByteArray& bytes, const IncludeNeedles& needles, const QList<QByteArray>& names,
                            const QSet<QByteArray>& firstParts)
{
    const char* data = bytes.constData();
    return scanIncludes(bytes, [&](int start, int length, bool, bool plain) {
        if (!plain) {
            return includeOfLine(QString::fromLatin1(data + start, length),
                                 [&](const QString& path, bool) { return namesIncludeNeedle(path, needles); });
        }
        // The path in lower case, with "\\" read as "/".
        char lower[512];
        length = qMin(length, int(sizeof lower));
        int firstPart = -1;
        for (int k = 0; k < length; ++k) {
            char c = data[start + k];
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
            else if (c == '\\')
                c = '/';
            if (c == '/' && firstPart < 0)
                firstPart = k;
            lower[k] = c;
        }
        for (const QByteArray& name : names) {
            if (std::search(lower, lower + length, name.cbegin(), name.cend()) != lower + length)
                return true;
        }
        return firstParts.contains(QByteArray::fromRawData(lower, firstPart < 0 ? length : firstPart));
    });
}

bool holdsBuildRules(const QString& folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.Build.cs")}, QDir::Files).isEmpty();
}

} // namespace

IncludeNeedles includeNeedlesOf(const QList<QPair<QString, QString>>& moves)
{
    IncludeNeedles needles;
    QSet<QString> legacy;
    for (const auto& move : moves) {
        for (const QString& path : {QDir::cleanPath(move.first), QDir::cleanPath(move.second)}) {
            const QString name = nameOf(path).toLower();
            if (!needles.names.contains(name))
                needles.names.append(name);
            // The nearest module folder at or above the path.
            QString module;
            for (QString folder = path; !folder.isEmpty() && module.isEmpty(); folder = parentOf(folder)) {
                if (QFileInfo(folder).isDir() && holdsBuildRules(folder))
                    module = folder;
            }
            if (!module.isEmpty()) {
                legacy << module << parentOf(module);
                for (QString folder = parentOf(path); under(folder, module + QStringLiteral("/Public")); folder = parentOf(folder))
                    legacy << folder;
                if (under(path, module + QStringLiteral("/Public")))
                    legacy << path;
            }
            // A moved folder holding module folders is the folder holding them.
            if (QFileInfo(path).isDir()) {
                for (const QString& child : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                    if (holdsBuildRules(path + QLatin1Char('/') + child))
                        legacy << path;
                }
            }
        }
    }
    for (const QString& folder : qAsConst(legacy)) {
        for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            needles.firstParts.insert(entry.toLower());
    }
    return needles;
}

ProjectScan scanProject(const QString& projectDir, const QStringList& extraRoots, const QList<QByteArray>& needles,
                        std::atomic<int>* done, const QStringList& keepNames, const IncludeNeedles& includeNeedles)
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
    options.suffixes = scannedSuffixes();
    // Build products of plugins are no sources.
    options.skipFolders = skippedFolders();
    options.needles = needles;
    const QSet<QString> kept(keepNames.cbegin(), keepNames.cend());
    // Every C# file: rule files, and the helpers they may call.
    options.keepWhole = [kept](const QString& name) {
        return name.endsWith(QLatin1String(".cs"), Qt::CaseInsensitive) || kept.contains(name);
    };
    QList<QByteArray> names;
    QSet<QByteArray> firstParts;
    for (const QString& name : includeNeedles.names)
        names.append(name.toUtf8());
    for (const QString& part : includeNeedles.firstParts)
        firstParts.insert(part.toUtf8());
    if (!names.isEmpty() || !firstParts.isEmpty()) {
        options.keepAlso = [&](const QByteArray& bytes) {
            // UTF-16 text starts with a mark or has a zero byte among its first characters.
            const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
                || std::memchr(bytes.constData(), 0, size_t(qMin(bytes.size(), 64)));
            if (utf16)
                return anyIncludePath(bytes, [&](const QString& path, bool) { return namesIncludeNeedle(path, includeNeedles); });
            return bytesNameIncludeNeedle(bytes, includeNeedles, names, firstParts);
        };
    }
    options.done = done;
    ParallelReader::Result result = ParallelReader::read(options);
    scan.files = std::move(result.files);
    // A link that leads nowhere holds nothing to read or keep right.
    scan.files.erase(std::remove_if(scan.files.begin(), scan.files.end(),
                                    [](const ParallelReader::File& file) {
                                        return file.throughLink && file.status != ParallelReader::Status::Ok
                                            && !QFileInfo::exists(file.path);
                                    }),
                     scan.files.end());
    scan.links = std::move(result.links);
    scan.folders = std::move(result.folders);
    scan.listedFolders.reserve(scan.folders.size());
    for (const ParallelReader::Folder& folder : qAsConst(scan.folders))
        scan.listedFolders.insert(folder.path);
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
        for (const RuleIncludePath& literal : ruleFileIncludePaths(text, &module.unreadIncludeLiterals, &module.unfollowedIncludePaths)) {
            const QString dir = includeDirPath(module.folder, literal.value, literal.base);
            if (!dir.isEmpty())
                module.includeDirs.append({dir, literal});
        }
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

namespace {

// Skips blanks and /* */ comments from i on.
int skipBlanks(const QString& line, int i)
{
    const int n = line.size();
    while (i < n) {
        if (line.at(i).isSpace()) {
            ++i;
        } else if (line.midRef(i).startsWith(QLatin1String("/*"))) {
            const int close = line.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                return n;
            i = close + 2;
        } else {
            break;
        }
    }
    return i;
}

// Where the text after "#include" starts (blanks and comments skipped); -1 for another line.
int afterIncludeDirective(const QString& line)
{
    int i = skipBlanks(line, 0);
    if (i >= line.size() || line.at(i) != QLatin1Char('#'))
        return -1;
    i = skipBlanks(line, i + 1);
    if (!line.midRef(i).startsWith(QLatin1String("include")))
        return -1;
    return skipBlanks(line, i + 7);
}

bool parseIncludePath(const QString& line, int i, int* start, int* length, bool* angle)
{
    if (i < 0 || i >= line.size() || (line.at(i) != QLatin1Char('"') && line.at(i) != QLatin1Char('<')))
        return false;
    *angle = line.at(i) == QLatin1Char('<');
    const int close = line.indexOf(*angle ? QLatin1Char('>') : QLatin1Char('"'), i + 1);
    if (close < 0)
        return false;
    *start = i + 1;
    *length = close - i - 1;
    return *length > 0;
}

} // namespace

bool parseIncludeLine(const QString& line, int* start, int* length, bool* angle)
{
    return parseIncludePath(line, afterIncludeDirective(line), start, length, angle);
}

bool includeContinues(const QString& line)
{
    const int i = afterIncludeDirective(line);
    return i >= 0 && i < line.size() && line.at(i) == QLatin1Char('\\') && line.midRef(i + 1).trimmed().isEmpty();
}

namespace {

bool atOrUnder(const QString& path, const QString& folder)
{
    return path == folder || under(path, folder);
}

// The same ignoring case, as Windows compares names.
bool atOrUnderIgnoringCase(const QString& path, const QString& folder)
{
    return path.startsWith(folder, Qt::CaseInsensitive)
        && (path.size() == folder.size() || path.at(folder.size()) == QLatin1Char('/'));
}

// Whether root + "/" + path (a path without "..") lies at or under folder, root lying outside it.
bool joinedUnder(const QString& root, const QString& path, const QString& folder)
{
    if (!under(folder, root))
        return false;
    const QStringRef rest = folder.midRef(root.size() + 1);
    return path.startsWith(rest, Qt::CaseInsensitive) && (path.size() == rest.size() || path.at(rest.size()) == QLatin1Char('/'));
}

// Whether name (in lower case) is one of the parts of a path in lower case ("sub" in "a/sub/x.h").
bool hasPart(const QString& path, const QString& name)
{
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
    , m_search(scan, moves)
{
    for (const QString& file : movedFiles)
        m_moved.insert(file, true);
    m_linkless = std::none_of(scan.links.cbegin(), scan.links.cend(), [](const ParallelReader::Link& link) { return link.isFolder; });
    for (const auto& move : moves.list()) {
        for (const QString& name : {nameOf(move.first).toLower(), nameOf(move.second).toLower()}) {
            if (!m_movedComponents.contains(name))
                m_movedComponents.append(name);
        }
    }
    // Windows finds a file whatever the case of its name: the files are indexed by their names'
    // hashes ignoring case, worked out in a few threads, before and after the moves.
    const int count = scan.files.size();
    m_pathsAfter.resize(count);
    m_namedBefore.resize(size_t(count));
    m_namedAfter.resize(size_t(count));
    QString* pathsAfter = m_pathsAfter.data();
    parallelFor(count, [&](int i) {
        const ParallelReader::File& file = scan.files.at(i);
        pathsAfter[i] = moves.isEmpty() ? file.path : moves.forward(file.path);
        const uint hash = qHash(Caseless{file.name});
        m_namedBefore[size_t(i)] = {hash, i};
        m_namedAfter[size_t(i)] = {pathsAfter[i] == file.path ? hash : qHash(Caseless{nameOf(pathsAfter[i])}), i};
    });
    std::thread sortBefore([this] { std::sort(m_namedBefore.begin(), m_namedBefore.end()); });
    std::sort(m_namedAfter.begin(), m_namedAfter.end());
    sortBefore.join();
    gatherEvidence();
    // A header's includes are checked from each module including it: what every file of a module
    // searches after its own folder is worked out once.
    m_moduleViews.resize(scan.modules.size());
    for (int i = 0; i < scan.modules.size(); ++i) {
        m_moduleViews[i].resize(4);
        for (const int r : m_search.readingsOf(i)) {
            m_moduleViews[i][r] = rootsOf(m_search.moduleRoots(i, false, r), m_search.moduleRoots(i, true, r));
            m_moduleViews[i][r].reading = r;
            m_moduleViews[i][r].module = i;
        }
    }
}

void IncludeFixer::gatherEvidence()
{
    const int count = m_scan.modules.size();
    bool any = false;
    for (int i = 0; i < count && !any; ++i)
        any = !m_search.unreadFolders(i).isEmpty();
    if (!any)
        return;
    // Where a module's folders (reading -1: the widest) find a path first, or -1: the same for all
    // its files, so worked out once.
    SharedMemo<QString, int> moduleFound;
    const auto moduleFinds = [&](int module, int reading, const QString& path) {
        const QString key = QStringLiteral("%1|%2|").arg(module).arg(reading) + path;
        int index = -1;
        if (moduleFound.find(key, &index))
            return index;
        lookUp(reading < 0 ? m_search.widestRoots(module) : m_search.moduleRoots(module, false, reading), path, false, &index);
        moduleFound.insert(key, index);
        return index;
    };
    // Each file is read on its own (in a few threads); what each shows is gathered at the end.
    m_includePaths.resize(m_scan.files.size());
    QVector<QVector<QPair<int, QString>>> shown(m_scan.files.size()); // per file: (module, folder)
    parallelFor(m_scan.files.size(), [&](int i) {
        const ParallelReader::File& file = m_scan.files.at(i);
        if (file.bytes.isEmpty() || file.name.endsWith(QLatin1String(".cs"), Qt::CaseInsensitive))
            return;
        // Kept for worthLooking, which reads the same includes.
        QVector<QPair<QString, bool>>& includes = m_includePaths[i];
        anyIncludePath(file.bytes, [&](const QString& path, bool angle) {
            includes.append({path, angle});
            return false;
        });
        const int own = m_search.moduleOf(file.path, false);
        if (own < 0 || m_search.unreadFolders(own).isEmpty())
            return;
        const QSet<Caseless>& unread = m_search.unreadFolders(own);
        QSet<QString> known; // shown by this file already
        for (const auto& include : qAsConst(includes)) {
            const QString& written = include.first;
            const bool angle = include.second;
            // A file of the project that a folder not yet counted would find: only a file of that
            // name can show one.
            const QVector<const QString*> named = scannedNamed(nameOf(written), false);
            if (named.isEmpty())
                continue;
            const QString path = QDir::cleanPath(written);
            if (QDir::isAbsolutePath(path) || path.startsWith(QLatin1String("..")))
                continue;
            bool candidate = false;
            for (int k = 0; k < named.size() && !candidate; ++k) {
                const QString& found = *named.at(k);
                const int folderSize = found.size() - path.size() - 1;
                if (folderSize > 0 && found.at(folderSize) == QLatin1Char('/') && found.endsWith(path, Qt::CaseInsensitive)) {
                    const QString folder = found.left(folderSize);
                    candidate = unread.contains({folder}) && !known.contains(folder);
                }
            }
            if (!candidate)
                continue;
            // Its own folder first (quoted includes), then the module's: the same for all its files.
            const bool inFolder = !angle && !lookUp({parentOf(file.path)}, path, false).isEmpty();
            bool missed = false;
            for (const int r : m_search.readingsOf(own))
                missed = missed || (!inFolder && moduleFinds(own, r, path) < 0);
            if (!missed)
                continue;
            // The folder that finds it when every folder the build might search is searched.
            const int widest = moduleFinds(own, -1, path);
            const QString folder = widest < 0 ? QString() : m_search.widestRoots(own).at(widest);
            if (!folder.isEmpty() && unread.contains({folder})) {
                known.insert(folder);
                shown[i].append({own, folder});
            }
        }
    });
    QVector<QSet<QString>> evidence(count);
    for (const auto& found : qAsConst(shown)) {
        for (const auto& folder : found)
            evidence[folder.first].insert(folder.second);
    }
    m_search.addEvidence(evidence);
}

QVector<IncludeFixer::Roots> IncludeFixer::rootsFor(const QString& file, const QString& newFile, bool angle) const
{
    // Files of one folder that stays where it is search the same folders: worked out once.
    const QString folder = parentOf(file);
    const bool cached = parentOf(newFile) == m_moves.forward(folder);
    if (cached) {
        const std::lock_guard<std::mutex> lock(m_rootsMutex);
        const auto it = m_rootsCache[angle].constFind(folder);
        if (it != m_rootsCache[angle].constEnd())
            return *it;
    }
    QVector<Roots> all;
    const int own = m_search.moduleOf(file, false);
    for (const int r : m_search.readingsOf(own)) {
        all.append(rootsOf(m_search.roots(file, angle, false, r), m_search.roots(newFile, angle, true, r)));
        all.last().reading = r;
        all.last().module = own;
    }
    // A header's includes are compiled as part of every module that can include it.
    const Roots folderRoots = angle ? Roots() : rootsOf({folder}, {parentOf(newFile)});
    for (const int includer : m_search.includersOf(file)) {
        for (const int r : m_search.readingsOf(includer)) {
            const Roots& module = m_moduleViews.at(includer).at(r);
            Roots view = angle ? module : folderRoots;
            if (!angle) {
                view.before += module.before;
                view.after += module.after;
                view.translated = view.translated && module.translated;
                for (int side = 0; side < 2; ++side) {
                    for (const auto& entry : module.entering[side])
                        view.entering[side].append({entry.first + 1, entry.second});
                }
            }
            view.reading = r;
            view.module = includer;
            view.includer = includer;
            if (cached)
                view.shared = QStringLiteral("%1|%2|%3|%4|").arg(folder).arg(int(angle)).arg(includer).arg(r);
            all.append(view);
        }
    }
    if (cached) {
        const std::lock_guard<std::mutex> lock(m_rootsMutex);
        m_rootsCache[angle].insert(folder, all);
    }
    return all;
}

IncludeFixer::Roots IncludeFixer::rootsOf(QStringList before, QStringList after) const
{
    Roots roots;
    roots.before = std::move(before);
    roots.after = std::move(after);
    roots.translated = roots.before.size() == roots.after.size();
    for (int i = 0; roots.translated && i < roots.before.size(); ++i) {
        const QString& before = roots.before.at(i);
        const QString& after = roots.after.at(i);
        roots.translated = m_moves.forward(before) == after;
        // A folder that stays where it is but becomes a moved one (Pub renamed to Public) holds
        // other files afterwards.
        for (const auto& move : m_search.netMoves())
            roots.translated = roots.translated && (!atOrUnder(after, move.second) || atOrUnder(before, move.first));
    }
    const auto& moves = m_search.netMoves();
    for (int side = 0; side < 2; ++side) {
        const QStringList& list = side == 0 ? roots.before : roots.after;
        for (int m = 0; m < moves.size(); ++m) {
            const QString& moved = side == 0 ? moves.at(m).first : moves.at(m).second;
            for (int i = 0; i < list.size(); ++i) {
                if (under(moved, list.at(i)))
                    roots.entering[side].append({i, m});
            }
        }
    }
    return roots;
}

QString IncludeFixer::viewLookUp(const Roots& view, const QString& path, bool after) const
{
    if (view.shared.isEmpty())
        return lookUp(after ? view.after : view.before, path, after);
    const QString key = view.shared + (after ? QLatin1Char('a') : QLatin1Char('b')) + path;
    QString found;
    if (m_viewLookUps.find(key, &found))
        return found;
    found = lookUp(after ? view.after : view.before, path, after);
    m_viewLookUps.insert(key, found);
    return found;
}

QString IncludeFixer::viewNote(const Roots& roots) const
{
    QString note = m_search.readingNote(roots.module, roots.reading);
    if (roots.includer >= 0)
        note += QStringLiteral("（%1 のファイルからインクルードされたとき）").arg(m_search.moduleName(roots.includer));
    return note;
}

bool IncludeFixer::touches(const QString& path) const
{
    const QString lower = path.toLower();
    for (const QString& name : m_movedComponents) {
        if (hasPart(lower, name))
            return true;
    }
    return hasPart(path, QStringLiteral(".."));
}

bool IncludeFixer::mayChange(const Roots& roots, const QString& path, bool touched) const
{
    if (!roots.translated)
        return true;
    // Through folders that moved along, a path finds what it found, unless a candidate enters a
    // moved path from outside it, before or after (the new place may hide another file). Only
    // the folders up to the one that finds it count. Checked through the few roots that hold a
    // moved path: this runs for every include of many files, from every module including them.
    if (!touched)
        return false;
    const bool climbs = hasPart(path, QStringLiteral(".."));
    if (QDir::isAbsolutePath(path))
        return true;
    if (!climbs) {
        // Only a candidate that enters a moved path and is a file there, before or after, can
        // find another file; it counts when it lies up to the root that finds the include today.
        int last = -2;
        for (int side = 0; side < 2; ++side) {
            const QStringList& list = side == 0 ? roots.before : roots.after;
            for (const auto& entry : roots.entering[side]) {
                const auto& move = m_search.netMoves().at(entry.second);
                const QString& root = list.at(entry.first);
                if (!joinedUnder(root, path, side == 0 ? move.first : move.second))
                    continue;
                const QString candidate = QDir::cleanPath(root + QLatin1Char('/') + path);
                if ((side == 0 ? existsBefore(candidate) : existsAfter(candidate)).isEmpty())
                    continue;
                if (last == -2) {
                    int found = -1;
                    lookUp(roots.before, path, false, &found);
                    last = found < 0 ? roots.before.size() - 1 : found;
                }
                if (entry.first <= last)
                    return true;
            }
        }
        return false;
    }
    int found = -1;
    lookUp(roots.before, path, false, &found);
    const int last = found < 0 ? roots.before.size() - 1 : found;
    for (int side = 0; side < 2; ++side) {
        const QStringList& list = side == 0 ? roots.before : roots.after;
        for (const auto& move : m_search.netMoves()) {
            const QString& moved = side == 0 ? move.first : move.second;
            for (int i = 0; i <= last && i < list.size(); ++i) {
                const QString& root = list.at(i);
                if (atOrUnder(root, moved))
                    continue; // moves along
                if (climbs ? atOrUnderIgnoringCase(QDir::cleanPath(root + QLatin1Char('/') + path), moved)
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
    QVector<Roots> rootsByKind[2];
    const auto mayMatter = [&](const QString& path, bool angle) {
        if (path.isEmpty())
            return true; // the path stands on the next line
        for (const QChar c : path) {
            if (c.unicode() >= 0x80)
                return true; // not read as single bytes with confidence
        }
        if (rootsByKind[angle].isEmpty())
            rootsByKind[angle] = rootsFor(file, file, angle);
        const bool touched = touches(path);
        for (const Roots& roots : qAsConst(rootsByKind[angle])) {
            if (mayChange(roots, path, touched))
                return true;
        }
        return false;
    };
    // The includes the evidence was gathered from, where it was.
    const int index = m_scan.fileIndex.value(file, -1);
    if (index < 0 || index >= m_includePaths.size() || m_scan.files.at(index).bytes.constData() != bytes.constData())
        return anyIncludePath(bytes, mayMatter);
    const QVector<QPair<QString, bool>>& includes = m_includePaths.at(index);
    return std::any_of(includes.cbegin(), includes.cend(), [&](const QPair<QString, bool>& include) { return mayMatter(include.first, include.second); });
}

QVector<const QString*> IncludeFixer::scannedNamed(const QString& name, bool after) const
{
    QVector<const QString*> named;
    const std::vector<std::pair<uint, int>>& index = after ? m_namedAfter : m_namedBefore;
    const auto first = std::lower_bound(index.cbegin(), index.cend(), std::make_pair(qHash(Caseless{name}), 0));
    for (auto it = first; it != index.cend() && it->first == first->first; ++it) {
        const QString* path = after ? &m_pathsAfter.at(it->second) : &m_scan.files.at(it->second).path;
        const QStringRef own = path->midRef(path->lastIndexOf(QLatin1Char('/')) + 1);
        if (own.size() == name.size() && own.compare(name, Qt::CaseInsensitive) == 0)
            named.append(path);
    }
    return named;
}

QString IncludeFixer::scannedAt(const QVector<const QString*>& named, const QString& path)
{
    const QString* found = nullptr;
    for (const QString* candidate : named) {
        if (candidate->size() == path.size() && candidate->compare(path, Qt::CaseInsensitive) == 0) {
            if (*candidate == path)
                return path;
            if (!found)
                found = candidate;
        }
    }
    return found ? *found : QString();
}

QString IncludeFixer::scannedAt(const QVector<const QString*>& named, const QString& root, const QString& path)
{
    const QString* found = nullptr;
    const int size = root.size() + 1 + path.size();
    for (const QString* candidate : named) {
        if (candidate->size() != size || candidate->at(root.size()) != QLatin1Char('/'))
            continue;
        const QStringRef head = candidate->leftRef(root.size());
        const QStringRef tail = candidate->rightRef(path.size());
        if (head.compare(root, Qt::CaseInsensitive) != 0 || tail.compare(path, Qt::CaseInsensitive) != 0)
            continue;
        if (head == root && tail == path)
            return *candidate;
        if (!found)
            found = candidate;
    }
    return found ? *found : QString();
}

bool IncludeFixer::walkedWhole(const QString& root, bool after) const
{
    if (!m_linkless)
        return false;
    if (!after)
        return m_scan.listedFolders.contains(root);
    const QString before = m_moves.backward(root);
    return m_moves.forward(before) == root && m_scan.listedFolders.contains(before);
}

QString IncludeFixer::existsBefore(const QString& path) const
{
    const QString name = nameOf(path);
    const QString found = scannedAt(scannedNamed(name, false), path);
    return found.isEmpty() ? existsUnscanned(path, false, ProjectScan::readsName(QStringRef(&name))) : found;
}

QString IncludeFixer::existsAfter(const QString& path) const
{
    const QString name = nameOf(path);
    const QString found = scannedAt(scannedNamed(name, true), path);
    return found.isEmpty() ? existsUnscanned(path, true, ProjectScan::readsName(QStringRef(&name))) : found;
}

QString IncludeFixer::existsUnscanned(const QString& path, bool after, bool scannedKind) const
{
    QString before = path;
    if (after) {
        before = m_moves.backward(path);
        if (m_moves.forward(before) != path)
            return QString();
        // A scanned file is where the moves put it; others are looked for as named.
        if (before != path && !scannedAt(scannedNamed(nameOf(before), false), before).isEmpty())
            return QString();
    }
    const auto foundAt = [&](const QString& at) { return after ? m_moves.forward(at) : at; };
    if (m_moved.contains(before))
        return foundAt(before);
    if (scannedKind && m_scan.listedFolders.contains(parentOf(before)))
        return QString(); // the walk would have read it
    bool exists = false;
    if (!m_statCache.find(before, &exists)) {
        exists = statExists(before);
        m_statCache.insert(before, exists);
    }
    return exists ? foundAt(before) : QString();
}

QString IncludeFixer::lookUp(const QStringList& roots, const QString& path, bool after, int* index) const
{
    if (index)
        *index = -1;
    if (QDir::isAbsolutePath(path)) {
        const QString clean = QDir::cleanPath(path);
        return after ? existsAfter(clean) : existsBefore(clean);
    }
    // Roots are clean: joined to a path without empty, "." or ".." parts, so is the result, and
    // the files of its name are looked up once for all roots.
    bool plain = !path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//"));
    for (const QStringRef& part : path.splitRef(QLatin1Char('/')))
        plain = plain && part != QLatin1String(".") && part != QLatin1String("..");
    const QString name = nameOf(path);
    const QVector<const QString*> named = plain ? scannedNamed(name, after) : QVector<const QString*>();
    const bool scannedKind = ProjectScan::readsName(QStringRef(&name));
    // Below a folder the walk listed, a file of a kind it reads is a file it read.
    const bool quick = plain && scannedKind && walkedPath(path);
    for (int i = 0; i < roots.size(); ++i) {
        if (quick && walkedWhole(roots.at(i), after)) {
            if (named.isEmpty())
                continue;
            const QString found = scannedAt(named, roots.at(i), path);
            if (found.isEmpty())
                continue;
            if (index)
                *index = i;
            return found;
        }
        const QString joined = roots.at(i) + QLatin1Char('/') + path;
        QString found;
        if (plain) {
            found = scannedAt(named, joined);
            if (found.isEmpty())
                found = existsUnscanned(joined, after, scannedKind);
        } else {
            const QString candidate = QDir::cleanPath(joined);
            found = after ? existsAfter(candidate) : existsBefore(candidate);
        }
        if (!found.isEmpty()) {
            if (index)
                *index = i;
            return found;
        }
    }
    return QString();
}

QString IncludeFixer::resolve(const QString& file, const QString& includePath, bool angle) const
{
    for (const auto& found : resolveEach(file, includePath, angle)) {
        if (!found.second.isEmpty())
            return found.second;
    }
    return QString();
}

QVector<QPair<int, QString>> IncludeFixer::resolveEach(const QString& file, const QString& includePath, bool angle) const
{
    QVector<QPair<int, QString>> found;
    for (const int r : m_search.readingsOf(m_search.moduleOf(file, false)))
        found.append({r, lookUp(m_search.roots(file, angle, false, r), includePath, false)});
    return found;
}

QString IncludeFixer::readingNote(const QString& file, int reading) const
{
    return m_search.readingNote(m_search.moduleOf(file, false), reading);
}

bool IncludeFixer::findsAfter(const QString& file, const QString& line) const
{
    int start, length;
    bool angle;
    if (!parseIncludeLine(line, &start, &length, &angle))
        return true;
    const QString path = line.mid(start, length).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString newFile = m_moves.forward(file);
    const QVector<const QString*> named = scannedNamed(nameOf(path), true);
    for (const int r : m_search.readingsOf(m_search.moduleOf(file, false))) {
        const QStringList roots = m_search.roots(newFile, angle, true, r);
        // Any file will do: a file of the project in one of the folders is found.
        for (const QString* candidate : named) {
            const int folder = candidate->size() - path.size() - 1;
            if (folder > 0 && candidate->at(folder) == QLatin1Char('/') && candidate->endsWith(path, Qt::CaseInsensitive)
                && std::any_of(roots.cbegin(), roots.cend(), [&](const QString& root) {
                       return root.size() == folder && candidate->startsWith(root, Qt::CaseInsensitive);
                   }))
                return true;
        }
        if (!lookUp(roots, path, true).isEmpty())
            return true;
    }
    return false;
}

bool IncludeFixer::fix(const QString& file, QStringList& lines, QStringList* problems, bool readWhole) const
{
    const QString newFile = m_moves.forward(file);
    const QString oldBase = headerBase(nameOf(file));
    const QString newBase = headerBase(nameOf(newFile));
    bool changed = false;
    QVector<Roots> rootsByKind[2];
    for (int n = 0; n < lines.size(); ++n) {
        if (!lines.at(n).contains(QLatin1String("include")))
            continue;
        int start, length;
        bool angle;
        int at = n; // the line holding the path
        if (!parseIncludeLine(lines.at(n), &start, &length, &angle)) {
            // "#include \" with the path on the next line.
            if (!includeContinues(lines.at(n)) || n + 1 >= lines.size()
                || !parseIncludePath(lines.at(n + 1), skipBlanks(lines.at(n + 1), 0), &start, &length, &angle))
                continue;
            at = n + 1;
        }
        QString& line = lines[at];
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
        if (rootsByKind[angle].isEmpty())
            rootsByKind[angle] = rootsFor(file, newFile, angle);
        const QVector<Roots>& roots = rootsByKind[angle];
        const int readings = roots.size(); // each reading of the settings, from each including module
        QVector<char> may(readings);
        bool any = false;
        const bool touched = touches(path);
        for (int r = 0; r < readings; ++r) {
            may[r] = mayChange(roots.at(r), path, touched);
            any = any || may[r];
        }
        if (!any)
            continue;
        const auto problem = [&](const QString& why) {
            if (problems)
                problems->append(QStringLiteral("%1:%2: #include %3: %4")
                                     .arg(file)
                                     .arg(at + 1)
                                     .arg(angle ? QStringLiteral("<%1>").arg(written) : QStringLiteral("\"%1\"").arg(written), why));
        };
        // A lossy reading gives plain ASCII as written: the include is sure when the line is so
        // up to the end of its path (no byte of the unknown encoding can be a delimiter).
        if (!readWhole && !isPlainAsciiLine(line.left(start + length + 1))) {
            problem(QStringLiteral("ファイルを正しく読み込めないため、インクルードを確かめられません"));
            continue;
        }
        // Under each reading of the build settings (from each including module): what it found,
        // where that goes, what it finds then. Looked up when needed: a header has many includers.
        QVector<QString> before(readings), expected(readings), now(readings);
        QVector<char> known(readings);
        const auto fill = [&](int r) {
            if (known.at(r))
                return;
            known[r] = true;
            before[r] = viewLookUp(roots.at(r), path, false);
            expected[r] = before.at(r).isEmpty() ? QString() : m_moves.forward(before.at(r));
            // Where the moves cannot change the look-up, it finds what it found, moved along.
            now[r] = may.at(r) ? viewLookUp(roots.at(r), path, true) : expected.at(r);
        };
        // What it finds as part of its own module under some reading (own readings come first).
        QSet<QString> ownExpected;
        for (int r = 0; r < readings && roots.at(r).includer < 0; ++r) {
            fill(r);
            if (!expected.at(r).isEmpty())
                ownExpected.insert(expected.at(r));
        }
        // Where it found nothing, it may find afterwards what it finds in its own module under
        // another reading (the build reads one of them), or as compiled in an including module,
        // what it finds from the header's own module.
        const auto finds = [&](int r, const QString& found) {
            fill(r);
            return found == expected.at(r) || (expected.at(r).isEmpty() && ownExpected.contains(found));
        };
        bool same = true;
        for (int r = 0; r < readings && same; ++r) {
            if (may.at(r))
                same = finds(r, now.at(r));
        }
        int primary = -1; // the first reading under which it finds a file
        for (int r = 0; r < readings && primary < 0; ++r) {
            fill(r);
            if (!expected.at(r).isEmpty())
                primary = r;
        }
        if (!same) {
            for (int r = 0; r < readings; ++r)
                fill(r);
        }
        if (same) {
            QString recased = primary < 0 ? QString() : caseFollowed(path, before.at(primary), expected.at(primary));
            if (!recased.isEmpty()) {
                if (backslashes)
                    recased.replace(QLatin1Char('/'), QLatin1Char('\\'));
                line.replace(start, length, recased);
                changed = true;
            }
            continue;
        }
        int lost = -1; // an include of no file of the project that would come to find one
        for (int r = 0; r < readings && lost < 0 && ownExpected.isEmpty(); ++r) {
            if (expected.at(r).isEmpty() && !finds(r, now.at(r)))
                lost = r;
        }
        if (lost >= 0) {
            problem(QStringLiteral("プロジェクトにないヘッダーを指していましたが、変更後は %1 を指すことになります%2")
                        .arg(now.at(lost), viewNote(roots.at(lost))));
            continue;
        }

        // The path that finds the file from the including file's new place under every reading:
        // through the folder that found it (moved along), else the shortest that finds it.
        const Roots& main = roots.at(primary);
        QString foundRoot;
        for (const QString& root : main.before) {
            if (QDir::cleanPath(root + QLatin1Char('/') + path).compare(before.at(primary), Qt::CaseInsensitive) == 0) {
                foundRoot = m_moves.forward(root);
                break;
            }
        }
        const bool upward = path.startsWith(QLatin1String("../")) || path.contains(QLatin1String("/../"));
        // The first reading under which a path does not find the file; -1 when none.
        const auto failsUnder = [&](const QString& relative) {
            for (int r = 0; r < readings; ++r) {
                if (!finds(r, viewLookUp(roots.at(r), relative, true)))
                    return r;
            }
            return -1;
        };
        QString replacement;
        bool sameRoot = false;
        int blocking = -1; // where the first path tried fails: what the refusal names
        for (int i = 0; i < main.after.size() && !sameRoot; ++i) {
            const QString& root = main.after.at(i);
            const QString& target = expected.at(primary);
            QString relative;
            if (under(target, root))
                relative = target.mid(root.size() + 1);
            else if (upward && i == 0 && !angle)
                relative = QDir(root).relativeFilePath(target);
            else
                continue;
            const int fails = failsUnder(relative);
            if (blocking < 0)
                blocking = fails;
            if (fails >= 0)
                continue;
            if (root == foundRoot) {
                replacement = relative;
                sameRoot = true;
            } else if (replacement.isEmpty() || relative.size() < replacement.size()) {
                replacement = relative;
            }
        }
        if (replacement.isEmpty()) {
            int failing = blocking >= 0 ? blocking : primary;
            for (int r = 0; r < readings && blocking < 0; ++r) {
                if (!finds(r, now.at(r))) {
                    failing = r;
                    break;
                }
            }
            const QString& target = expected.at(failing).isEmpty() ? expected.at(primary) : expected.at(failing);
            problem((now.at(failing).isEmpty() ? QStringLiteral("変更後は %1 を指すパスがありません").arg(target)
                                               : QStringLiteral("変更後は %1 を指すことになり、%2 を指すパスがありません").arg(now.at(failing), target))
                    + viewNote(roots.at(failing)));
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

bool IncludeFixer::fixRuleFile(const QString& file, QStringList& lines, QStringList* problems) const
{
    const auto it = m_scan.moduleByFolder.constFind(parentOf(file));
    if (it == m_scan.moduleByFolder.constEnd() || m_scan.modules.at(*it).ruleFile != file
        || (m_scan.modules.at(*it).includeDirs.isEmpty() && m_scan.modules.at(*it).unreadIncludeLiterals.isEmpty()
            && m_scan.modules.at(*it).unfollowedIncludePaths.isEmpty()))
        return false;
    const int module = *it;
    QString text = lines.join(QLatin1Char('\n'));
    QList<RuleIncludePiece> unread, unfollowed;
    const QList<RuleIncludePath> literals = ruleFileIncludePaths(text, &unread, &unfollowed);
    const auto lineOf = [&](int at) { return text.leftRef(at).count(QLatin1Char('\n')) + 1; };
    const auto problem = [&](int at, const QString& value, const QString& why) {
        if (problems)
            problems->append(QStringLiteral("%1:%2: \"%3\": %4").arg(file).arg(lineOf(at)).arg(value, why));
    };
    // A folder nothing in the file tells may be any: no change can be checked against it.
    for (const RuleIncludePiece& statement : qAsConst(unfollowed)) {
        if (problems)
            problems->append(QStringLiteral("%1:%2: %3: %4")
                                 .arg(file)
                                 .arg(lineOf(statement.valueStart))
                                 .arg(statement.value,
                                      QStringLiteral("インクルードフォルダがどこかを読み取れないため、変更後もインクルードが同じファイルを指すか確かめられません")));
    }
    // A literal the reader cannot follow must not name a folder the change renames.
    QStringList renamed;
    for (const auto& move : m_search.netMoves()) {
        if (nameOf(move.first) != nameOf(move.second) && QFileInfo(move.first).isDir())
            renamed.append(nameOf(move.first).toLower());
    }
    for (const RuleIncludePiece& piece : qAsConst(unread)) {
        const QString lower = QString(piece.value).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
        for (const QString& name : qAsConst(renamed)) {
            if (hasPart(lower, name)) {
                problem(piece.valueStart, piece.value,
                        QStringLiteral("インクルードパスの書き方を読み取れないため、名前を変えるフォルダを指すかどうか確かめられません"));
                break;
            }
        }
    }
    QList<IncludeSearch::LiteralEdit> all;
    for (const RuleIncludePath& literal : literals) {
        const QString dir = includeDirPath(m_scan.modules.at(module).folder, literal.value, literal.base);
        if (dir.isEmpty())
            continue;
        QString after;
        QList<IncludeSearch::LiteralEdit> edits;
        if (!m_search.includeDirAfter(module, {dir, literal}, &after, &edits)) {
            problem(literal.valueStart, literal.value, QStringLiteral("インクルードパスを移動先に合わせて書き換えられません"));
            continue;
        }
        all += edits;
    }
    if (all.isEmpty())
        return false;
    // From the end, so earlier positions stay valid; a literal that sets a variable named by two
    // statements is edited once.
    std::sort(all.begin(), all.end(), [](const IncludeSearch::LiteralEdit& a, const IncludeSearch::LiteralEdit& b) { return a.at > b.at; });
    for (int i = 0; i < all.size(); ++i) {
        if (i == 0 || all.at(i).at != all.at(i - 1).at)
            text.replace(all.at(i).at, all.at(i).length, all.at(i).text);
    }
    lines = text.split(QLatin1Char('\n'));
    return true;
}

QStringList linksLeftBehind(const ProjectScan& scan, const PathMoves& moves)
{
    QStringList left;
    if (moves.isEmpty())
        return left;
    // Targets are canonical paths: seen from the project folder as the moves name it.
    const auto projectForm = [&](const QString& path) {
        if (!scan.realProjectDir.isEmpty() && (path == scan.realProjectDir || under(path, scan.realProjectDir)))
            return scan.projectDir + path.mid(scan.realProjectDir.size());
        return path;
    };
    for (const ParallelReader::Link& link : scan.links) {
        if (link.target.isEmpty())
            continue; // leads nowhere, before and after
        const QString target = projectForm(link.target);
        const QString linkAfter = moves.forward(link.path);
        const QString targetAfter = moves.forward(target);
        if (linkAfter == link.path && targetAfter == target)
            continue;
        const QString written = QFile::decodeName(QFile::encodeName(QFileInfo(link.path).symLinkTarget()));
        QString raw;
#ifdef Q_OS_UNIX
        QByteArray buffer(4096, '\0');
        const ssize_t size = ::readlink(QFile::encodeName(link.path).constData(), buffer.data(), size_t(buffer.size()));
        if (size > 0)
            raw = QFile::decodeName(buffer.left(int(size)));
#endif
        if (raw.isEmpty())
            raw = written;
        const QString leadsTo = QDir::isAbsolutePath(raw) ? projectForm(QDir::cleanPath(raw))
                                                          : QDir::cleanPath(parentOf(linkAfter) + QLatin1Char('/') + raw);
        if (leadsTo != targetAfter)
            left.append(QStringLiteral("%1 → %2").arg(link.path, raw));
    }
    return left;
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
                    || first == QLatin1String("Internal") || first == QLatin1String("Classes"))
                    below.removeFirst();
            }
            return below.join(QLatin1Char('/'));
        }
        below.prepend(nameOf(folder));
    }
    return nameOf(path);
}
