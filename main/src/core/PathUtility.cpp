#include "core/PathUtility.h"

#include "platform/RecycleBin.h"

#include <algorithm>
#include <vector>
#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString withExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    if (info.isAbsolute())
        return QStringLiteral("%1/%2.%3").arg(info.absolutePath(), info.baseName(), extension);
    return QStringLiteral("%1.%2").arg(info.baseName(), extension);
}

QString baseNameOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.baseName();
    QStringList parts = fileNameOf(path).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

QString parentDirOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.absoluteDir().path();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString fileNameOf(const QString& path)
{
    // From the text alone: asking the disk whether the path exists gives the same name, and a
    // listing of thousands of files paid one look-up per row for it.
    return QFileInfo(path).fileName();
}

QString completeSuffixOf(const QString& path)
{
    return QFileInfo(path).completeSuffix();
}

QString quoted(const QString& text)
{
    if (text.isNull())
        return QString();
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString toNativePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString native = path;
    native.replace(QLatin1Char('/'), QDir::separator());
    return native;
}

QString withoutTrailing(const QString& text, const QString& suffix)
{
    QString result = text;
    if (result.endsWith(suffix))
        result.chop(suffix.size());
    return result;
}

bool isDirectory(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString siblingIgnoringCase(const QString& folder, const QString& name, const QString& self)
{
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry != name && entry != self && entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return QString();
}

bool isWritable(const QString& path)
{
#ifdef Q_OS_UNIX
    // What QFileInfo asks too, without building a file-info record: renames check every source
    // file of the project.
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

QFileInfo fileInfoOf(const QString& path)
{
    return QFileInfo(path);
}

namespace {
// Entries come in Explorer-like order: by name ignoring case, exact spelling only to break ties.
// The key is the name with every character simply case-folded: comparing keys orders names as
// QString::compare with Qt::CaseInsensitive does, without folding again in every comparison.
QString sortKey(const QString& name)
{
    // Simple folding keeps the length: a character outside the first plane folds to another one.
    QString folded(name.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (int i = 0; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        if (c < 0x80) {
            out[i] = QChar(ushort(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            const uint f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name.at(i + 1).unicode()));
            out[i] = QChar(QChar::highSurrogate(f));
            out[++i] = QChar(QChar::lowSurrogate(f));
        } else {
            out[i] = QChar(ushort(QChar::toCaseFolded(uint(c))));
        }
    }
    return folded;
}

// A name filter of a walk, compiled once per walk: QDir would compile its patterns again for
// every folder, which made walks of large trees slow. Matches as QDir's name filters do (whole
// name, case-insensitive); "*", "*<literal>" and "*<literal>*" take a plain comparison.
class NameFilter
{
public:
    explicit NameFilter(const QString& pattern)
    {
        if (pattern == QLatin1String("*")) {
            m_all = true;
            return;
        }
        const QString tail = pattern.mid(1);
        bool plainTail = pattern.startsWith(QLatin1Char('*'));
        for (const QChar c : tail)
            plainTail = plainTail && c.unicode() < 0x80 && !QStringLiteral("*?[]\\").contains(c);
        // "*text*" (such as "*.*") asks whether the name holds the text.
        bool plainMiddle = pattern.size() >= 2 && pattern.startsWith(QLatin1Char('*')) && pattern.endsWith(QLatin1Char('*'));
        const QString middle = pattern.mid(1, pattern.size() - 2);
        for (const QChar c : middle)
            plainMiddle = plainMiddle && c.unicode() < 0x80 && !QStringLiteral("*?[]\\").contains(c);
        if (plainTail)
            m_suffix = tail;
        else if (plainMiddle)
            m_infix = middle;
        else
            m_regex = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                         QRegularExpression::CaseInsensitiveOption);
    }

    bool matches(const QString& name) const
    {
        if (m_all)
            return true;
        if (!m_suffix.isNull())
            return name.endsWith(m_suffix, Qt::CaseInsensitive);
        if (!m_infix.isNull())
            return name.contains(m_infix, Qt::CaseInsensitive);
        return m_regex.match(name).hasMatch();
    }

private:
    bool m_all = false;
    QString m_suffix;
    QString m_infix;
    QRegularExpression m_regex;
};

class Walker
{
public:
    Walker(const QString& filter, QDir::Filters filters, bool recursive, const WalkCallback& callback)
        : m_filters(filters)
        , m_recursive(recursive)
        , m_callback(callback)
    {
        // Folders are read directly (one read serving the entries and the folders to walk) when
        // the filters only choose types and hidden or system entries, without "." and "..".
        const QDir::Filters typeOnly = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        m_readDirectly = !(filters & ~typeOnly)
            && (!(filters & QDir::Dirs) || (filters & QDir::NoDotAndDotDot) == QDir::NoDotAndDotDot);
        const QStringList patterns = filter.split(QLatin1Char(';'), Qt::KeepEmptyParts);
        if (!patterns.contains(QStringLiteral("*"))) {
            for (const QString& pattern : patterns)
                m_nameFilters.append(NameFilter(pattern));
        }
    }

    void run(const QString& folder)
    {
        const QFileInfo info(folder);
        if (folder.isEmpty() || !info.isDir())
            return;
        const QString real = info.canonicalFilePath();
        m_entered.insert(real);
        walk(folder, real);
    }

private:
    bool nameMatches(const QString& name) const
    {
        return m_nameFilters.isEmpty()
            || std::any_of(m_nameFilters.cbegin(), m_nameFilters.cend(),
                           [&name](const NameFilter& f) { return f.matches(name); });
    }

    bool nameMatches(const QFileInfo& entry) const
    {
        return ((m_filters & QDir::AllDirs) && entry.isDir()) || nameMatches(entry.fileName());
    }

    // One entry of a folder: handed out (matching), walked through (subfolder), or both.
    struct Listed
    {
        QString name;
        bool matching = false;
        bool subfolder = false;
        bool isLink = false;
    };

    QList<Listed> list(const QString& folder) const
    {
#ifdef Q_OS_UNIX
        if (m_readDirectly)
            return listDirectly(folder);
#endif
        // Name filters pick the entries handed out, not the folders walked through.
        const QDir dir(folder);
        QHash<QString, Listed> byName;
        for (const QFileInfo& entry : dir.entryInfoList(m_filters, QDir::NoSort)) {
            if (nameMatches(entry)) {
                Listed& listed = byName[entry.fileName()];
                listed.name = entry.fileName();
                listed.matching = true;
            }
        }
        if (m_recursive) {
            const QDir::Filters dirFilters = QDir::Dirs | QDir::NoDotAndDotDot | (m_filters & (QDir::Hidden | QDir::System));
            for (const QFileInfo& entry : dir.entryInfoList(dirFilters, QDir::NoSort)) {
                Listed& listed = byName[entry.fileName()];
                listed.name = entry.fileName();
                listed.subfolder = true;
                listed.isLink = entry.isSymLink();
            }
        }
        return byName.values();
    }

#ifdef Q_OS_UNIX
    // The same choice as QDir makes with these filters, from one read of the folder: QDir builds
    // a file-info record for every entry, which made walks of large trees several times slower
    // than the file system. Types come from the directory entry; only links and file systems
    // without types cost a stat.
    QList<Listed> listDirectly(const QString& folder) const
    {
        QList<Listed> result;
        const QByteArray path = QFile::encodeName(folder);
        DIR* dir = opendir(path.constData());
        if (!dir)
            return result;
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        while (const dirent* entry = readdir(dir)) {
            const char* raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            if (raw[0] == '.' && !(m_filters & QDir::Hidden))
                continue;
            bool isDir = false, isFile = false, isLink = false, exists = true;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat info;
                const QByteArray full = prefix + raw;
                if (type == DT_UNKNOWN) {
                    if (lstat(full.constData(), &info) != 0)
                        continue;
                    isLink = S_ISLNK(info.st_mode);
                } else {
                    isLink = true;
                }
                if (isLink)
                    exists = stat(full.constData(), &info) == 0;
                if (exists) {
                    isDir = S_ISDIR(info.st_mode);
                    isFile = S_ISREG(info.st_mode);
                }
            } else {
                isDir = type == DT_DIR;
                isFile = type == DT_REG;
            }
            const bool system = !(isFile || isDir || isLink) || (!exists && isLink);
            if (system && !(m_filters & QDir::System))
                continue;

            Listed listed;
            listed.name = QFile::decodeName(raw);
            listed.isLink = isLink;
            listed.subfolder = m_recursive && isDir;
            const bool typeWanted = !((isDir && !(m_filters & QDir::Dirs)) || (isFile && !(m_filters & QDir::Files)));
            listed.matching = typeWanted && nameMatches(listed.name);
            if (listed.matching || listed.subfolder)
                result.append(listed);
        }
        closedir(dir);
        return result;
    }
#endif

    // real is the folder's path with every link resolved. Returns false once the callback asked
    // to stop.
    bool walk(const QString& folder, const QString& real)
    {
        const QList<Listed> entries = list(folder);
        std::vector<std::pair<QString, const Listed*>> order;
        order.reserve(size_t(entries.size()));
        for (const Listed& item : entries)
            order.emplace_back(sortKey(item.name), &item);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            const int c = a.first.compare(b.first);
            return c != 0 ? c < 0 : a.second->name < b.second->name;
        });

        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        const QString realPrefix = real.endsWith(QLatin1Char('/')) ? real : real + QLatin1Char('/');
        for (const auto& sorted : order) {
            const Listed& listed = *sorted.second;
            const QString entry = prefix + listed.name;
            if (listed.matching && !m_callback(entry))
                return false;
            if (listed.subfolder) {
                // A folder that is no link lies at its parent's real path; only links need
                // resolving.
                const QString subReal = listed.isLink ? QFileInfo(entry).canonicalFilePath() : realPrefix + listed.name;
                if (subReal.isEmpty() || m_entered.contains(subReal))
                    continue;
                m_entered.insert(subReal);
                if (!walk(entry, subReal))
                    return false;
            }
        }
        return true;
    }

    QList<NameFilter> m_nameFilters; // empty: every name
    const QDir::Filters m_filters;
    const bool m_recursive;
    bool m_readDirectly = false;
    const WalkCallback& m_callback;
    QSet<QString> m_entered;
};

QStringList collect(const QString& folder, const QString& filter, QDir::Filters filters, int mode)
{
    QStringList result;
    walkEntries(folder, filter, filters, mode, [&result](const QString& path) {
        result.append(path);
        return true;
    });
    return result;
}
} // namespace

void walkEntries(const QString& folder, const QString& filter, QDir::Filters filters, int mode,
                 const WalkCallback& callback)
{
    if (!callback)
        return;
    Walker(filter, filters, mode == 1, callback).run(folder);
}

void walkDirectories(const QString& folder, const QString& filter, int mode, const WalkCallback& callback)
{
    walkDirectories(folder, filter, QDir::Filters(), mode, callback);
}

void walkDirectories(const QString& folder, const QString& filter, QDir::Filters extraFilters, int mode,
                     const WalkCallback& callback)
{
    walkEntries(folder, filter, QDir::Dirs | QDir::NoDotAndDotDot | extraFilters, mode, callback);
}

void walkFiles(const QString& folder, const QString& filter, int mode, const WalkCallback& callback)
{
    walkFiles(folder, filter, QDir::Filters(), mode, callback);
}

void walkFiles(const QString& folder, const QString& filter, QDir::Filters extraFilters, int mode,
               const WalkCallback& callback)
{
    walkEntries(folder, filter, QDir::Files | extraFilters, mode, callback);
}

QStringList listDirectories(const QString& folder, const QString& filter, int mode)
{
    return collect(folder, filter, QDir::Dirs | QDir::NoDotAndDotDot, mode);
}

QStringList listFiles(const QString& folder, const QString& filter, int mode)
{
    return collect(folder, filter, QDir::Files, mode);
}

QString walkOrderKey(const QString& name)
{
    return sortKey(name);
}

void makePath(const QString& path)
{
    if (isDirectory(path))
        return;
    // An absolute path gets all its missing ancestors; a relative one only its last level.
    if (QDir::isAbsolutePath(path))
        QDir().mkpath(path);
    else
        QDir().mkdir(path);
}

int moveToRecycleBin(const QString& path, bool silent)
{
    // The desktop trash asks nothing, so there is no dialog to silence.
    Q_UNUSED(silent);
    const QString native = toNativePath(path);
    if (!isDirectory(native) && !isFile(native))
        return -1;
    return RecycleBin::moveToTrash(native);
}

void moveAllToRecycleBin(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString native = toNativePath(path);
        if (isDirectory(native) || isFile(native))
            RecycleBin::moveToTrash(native);
    }
}

bool renamePath(const QString& oldPath, const QString& newPath)
{
    if (isDirectory(oldPath))
        return QDir(parentDirOf(oldPath)).rename(fileNameOf(oldPath), fileNameOf(newPath));
    if (isFile(oldPath))
        return QFile::rename(oldPath, newPath);
    return false;
}

void removeDirectory(const QString& path)
{
    // QDir of an empty path is the working directory; never wipe that by accident.
    if (path.isEmpty()) {
        qWarning("removeDirectory: empty path ignored");
        return;
    }
    QDir(path).removeRecursively();
}

bool openPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QPixmap standardPixmap(int standardPixmap)
{
    return QApplication::style()->standardPixmap(static_cast<QStyle::StandardPixmap>(standardPixmap));
}

void setItemBold(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QFont font = item->font(0);
    font.setWeight(QFont::Bold);
    item->setFont(0, font);
}

bool matchRegex(const QString& text, const QString& pattern,
                const std::function<void(const QRegularExpressionMatch&)>& callback, int offset)
{
    if (text.isEmpty())
        return false;
    const QRegularExpression regex(pattern);
    if (!regex.isValid())
        return false;
    const QRegularExpressionMatch match = regex.match(text, offset);
    if (!match.hasMatch())
        return false;
    if (callback)
        callback(match);
    return true;
}
