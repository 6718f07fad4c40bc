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
    if (isDirectory(path)) {
        ::openPath(path);
        return true;
    }
    if (isFile(path)) {
        const QString folder = parentDirOf(path);
        if (!isDirectory(folder))
            return false;
        ::openPath(folder);
        return true;
    }
    // Nothing at the path: nothing to show.
    return true;
}
