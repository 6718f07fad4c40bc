/*
 * Builds a colour row from a settings entry, with the folder name and check box in column 0; the
 * entry's colour is kept with its alpha set to opaque.
 */
#include "tools/TreeItemColor.h"

#include "core/AppSettings.h"

TreeItemColor::TreeItemColor(const PathColorEntry& entry)
    : color(QColor::fromRgb(QRgb(entry.color)).rgb())
{
    setData(0, Qt::DisplayRole, entry.folderName);
    setData(0, Qt::CheckStateRole, entry.enable ? Qt::Checked : Qt::Unchecked);
    setFlags(flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}
