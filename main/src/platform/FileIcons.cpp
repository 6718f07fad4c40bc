/*
 * Returns the icon for a path from a replaceable source held in one static function object. When
 * that source is empty, the Qt icon provider answers. For a file the provider only knows as a
 * generic file, the theme icon of its MIME type is used instead. Tests swap the source through
 * setFileIconSource.
 */
#include "platform/FileIcons.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

FileIconSource& iconSource()
{
    static FileIconSource source;
    return source;
}

QIcon themedIconOf(const QMimeType& mime)
{
    // Falls back from the type's own icon name to its family's generic name, and is null when the
    // theme has neither.
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return icon;
}

QIcon desktopFileIcon(const QString& nativePath, bool isDirectory)
{
    QFileIconProvider provider;
    const QFileInfo info(QDir::fromNativeSeparators(nativePath));
    if (isDirectory)
        return provider.icon(info.isRoot() ? QFileIconProvider::Drive : QFileIconProvider::Folder);

    const QIcon generic = provider.icon(QFileIconProvider::File);
    QIcon icon = provider.icon(info);
    // The provider knows few types without a desktop theme; the MIME database knows the rest.
    if (icon.isNull() || icon.cacheKey() == generic.cacheKey()) {
        const QIcon themed = themedIconOf(QMimeDatabase().mimeTypeForFile(info));
        if (!themed.isNull())
            return themed;
    }
    if (icon.isNull())
        icon = generic;
    return icon;
}

} // namespace

QIcon systemFileIcon(const QString& nativePath, bool isDirectory)
{
    if (iconSource())
        return iconSource()(nativePath, isDirectory);
    return desktopFileIcon(nativePath, isDirectory);
}

FileIconSource setFileIconSource(FileIconSource source)
{
    // Moved out before the new source goes in, so the caller gets the old one back.
    FileIconSource previous = std::move(iconSource());
    iconSource() = std::move(source);
    return previous;
}
