/*
 * Builds a redirect row whose column 0 holds only the check box, with the old and new class names
 * beside it; inIni keeps the check state the row started with, so comparing it with isChecked
 * shows whether the user moved the row to the other store.
 */
#include "tools/Item_ActiveClassRedirects.h"

Item_ActiveClassRedirects::Item_ActiveClassRedirects(const QString& line, const QString& oldClassName,
                                                     const QString& newClassName, int checkState)
    : line(line)
    , oldClassName(oldClassName)
    , newClassName(newClassName)
    , inIni(checkState == Qt::Checked)
{
    setText(0, QString());
    setText(1, oldClassName);
    setText(2, newClassName);
    setData(0, Qt::CheckStateRole, checkState);
    setFlags(flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

bool Item_ActiveClassRedirects::isChecked() const
{
    return data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}
