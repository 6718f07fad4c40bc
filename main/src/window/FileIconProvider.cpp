/*
 * Gives desktop icons for paths from one process-wide cache that every entry point shares under a
 * single mutex. iconForPath and iconForFile look the cache up by file suffix, by drive-root path,
 * or by one shared folder key, and they ask systemFileIcon only on a miss. Only non-null icons are
 * stored. Files with the suffixes exe, ico and lnk skip the cache and are asked for each time.
 * ListingIcons puts an unlocked, per-object suffix list in front of iconForFile for building many
 * rows on one thread.
 */
#include "window/FileIconProvider.h"

#include "platform/FileIcons.h"
#include "core/PathUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace {
// Guards iconCache. Each public function holds it for its whole body, so cachedOrAsk is only
// reached with the lock held.
QMutex iconCacheMutex;
QMap<QString, QIcon> iconCache;

// The single cache key under which every non-root folder's icon is kept.
const QString folderKey = QStringLiteral("*");

QIcon cachedOrAsk(const QString& key, const QString& nativePath, bool isDirectory)
{
    const auto it = iconCache.constFind(key);
    if (it != iconCache.constEnd())
        return it.value();
    const QIcon icon = systemFileIcon(nativePath, isDirectory);
    // A failed look-up is not remembered, so the next call asks again.
    if (!icon.isNull())
        iconCache.insert(key, icon);
    return icon;
}
} // namespace

QIcon iconForPath(const QString& path)
{
    QMutexLocker lock(&iconCacheMutex);
    const QString native = toNativePath(path);
    const QFileInfo info(path);
    const QString suffix = info.suffix();

    if (suffix == QLatin1String("exe") || suffix == QLatin1String("ico") || suffix == QLatin1String("lnk"))
        return systemFileIcon(native, info.isDir());

    // A drive root is cached under its own path, so each root keeps its own icon.
    if (info.isRoot())
        return cachedOrAsk(path, native, true);
    // Every other folder is asked for once, through the current directory's native path, and then
    // shares the folderKey entry.
    if (info.isDir())
        return cachedOrAsk(folderKey, toNativePath(QDir::currentPath()), true);
    // Files share one entry per suffix, with case kept. "H" and "h" are separate keys, and a name
    // with no dot uses the empty key.
    if (info.isFile())
        return cachedOrAsk(suffix, native, false);
    // A path that is none of these, such as one where nothing exists, gets a null icon without the
    // desktop being asked.
    return QIcon();
}

namespace {
// The suffix as QFileInfo gives it: the text after the last dot of the name.
QStringRef suffixOfFile(const QString& path)
{
    // Example: "dir.x/name" has its last dot before its last slash, so the suffix is empty, while
    // "a/b.tar.gz" gives "gz".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.midRef(dot + 1) : QStringRef();
}

// Files that carry their own icons.
bool hasOwnIcon(const QStringRef& suffix)
{
    return suffix == QLatin1String("exe") || suffix == QLatin1String("ico") || suffix == QLatin1String("lnk");
}
} // namespace

QIcon iconForFile(const QString& path)
{
    QMutexLocker lock(&iconCacheMutex);
    const QStringRef suffixRef = suffixOfFile(path);
    if (hasOwnIcon(suffixRef))
        return systemFileIcon(toNativePath(path), false);
    const QString suffix = suffixRef.toString();
    const auto it = iconCache.constFind(suffix);
    if (it != iconCache.constEnd())
        return it.value();
    return cachedOrAsk(suffix, toNativePath(path), false);
}

void clearIconCache()
{
    QMutexLocker lock(&iconCacheMutex);
    iconCache.clear();
}

// Checks its own list first, without the lock. Own-icon suffixes bypass the list and are asked for
// each time. A new suffix is stored even when its icon is null, so this object never asks for that
// suffix again.
QIcon ListingIcons::iconForFile(const QString& path)
{
    const QStringRef suffix = suffixOfFile(path);
    if (hasOwnIcon(suffix))
        return ::iconForFile(path);
    for (const QPair<QString, QIcon>& known : qAsConst(m_bySuffix)) {
        if (known.first == suffix)
            return known.second;
    }
    const QIcon icon = ::iconForFile(path);
    m_bySuffix.append({suffix.toString(), icon});
    return icon;
}
