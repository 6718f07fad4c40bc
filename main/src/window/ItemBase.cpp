/*
 * Hands a row's path to the desktop, either the file or folder itself, or the folder that holds a
 * file.
 */
#include "window/ItemBase.h"

#include "core/PathUtility.h"

ItemBase::ItemBase(QObject* owner)
    : HTreeWidgetItem(QTreeWidgetItem::Type)
    , owner(owner)
{
}

ItemBase::~ItemBase() = default;

bool ItemBase::openPath()
{
    if (!isFile(path) && !isDirectory(path))
        return false;
    return ::openPath(path);
}

bool ItemBase::openFolder()
{
    if (isDirectory(path))
        return ::openPath(path);
    // A file opens its parent folder, and only while that folder still exists.
    if (isFile(path)) {
        const QString folder = parentDirOf(path);
        return isDirectory(folder) && ::openPath(folder);
    }
    // Nothing at the path: nothing to show.
    return true;
}
