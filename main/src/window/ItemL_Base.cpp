/*
 * A project-tree row that asks the main window to show its view.
 */
#include "window/ItemL_Base.h"

#include "window/UIMainWindow.h"

ItemL_Base::ItemL_Base(QObject* owner)
    : ItemBase(owner)
{
}

void ItemL_Base::activate()
{
    UIMainWindow::showViewForItem(this);
}
