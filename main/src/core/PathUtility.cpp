#include "PathUtility.h"

#include "RecycleBin.h"

#include <algorithm>
#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QUrl>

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
    const QFileInfo info(path);
    if (info.exists())
        return info.fileName();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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

bool isWritable(const QString& path)
{
    return QFileInfo(path).isWritable();
}

QFileInfo fileInfoOf(const QString& path)
{
    return QFileInfo(path);
}

namespace {
// Explorer-like order: by name ignoring case, exact spelling only to break ties.
bool nameLess(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

class Walker
{
public:
    Walker(const QString& filter, QDir::Filters filters, bool recursive, const WalkCallback& callback)
        : m_nameFilters(filter.split(QLatin1Char(';'), Qt::KeepEmptyParts))
        , m_filters(filters)
        , m_recursive(recursive)
        , m_callback(callback)
    {
    }

    void run(const QString& folder)
    {
        const QFileInfo info(folder);
        if (folder.isEmpty() || !info.isDir())
            return;
        m_entered.insert(info.canonicalFilePath());
        walk(folder);
    }

private:
    // Returns false once the callback asked to stop.
    bool walk(const QString& folder)
    {
        const QDir dir(folder);
        const QStringList matching = dir.entryList(m_nameFilters, m_filters, QDir::NoSort);
        QStringList subfolders;
        if (m_recursive) {
            // Name filters pick the entries handed out, not the folders walked through.
            const QDir::Filters dirFilters = QDir::Dirs | QDir::NoDotAndDotDot | (m_filters & (QDir::Hidden | QDir::System));
            subfolders = dir.entryList(dirFilters, QDir::NoSort);
        }
        const QSet<QString> matchingSet(matching.cbegin(), matching.cend());
        const QSet<QString> subfolderSet(subfolders.cbegin(), subfolders.cend());
        QStringList names = matching + subfolders;
        std::sort(names.begin(), names.end(), nameLess);
        names.erase(std::unique(names.begin(), names.end()), names.end());

        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        for (const QString& name : qAsConst(names)) {
            const QString entry = prefix + name;
            if (matchingSet.contains(name) && !m_callback(entry))
                return false;
            if (subfolderSet.contains(name)) {
                const QString real = QFileInfo(entry).canonicalFilePath();
                if (real.isEmpty() || m_entered.contains(real))
                    continue;
                m_entered.insert(real);
                if (!walk(entry))
                    return false;
            }
        }
        return true;
    }

    const QStringList m_nameFilters;
    const QDir::Filters m_filters;
    const bool m_recursive;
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

void openPath(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
