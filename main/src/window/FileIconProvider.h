#pragma once

#include <QIcon>
#include <QPair>
#include <QString>
#include <QVector>

// The small desktop icon of a file or folder. Icons are cached per file suffix (exact case), one
// for every folder and one per drive root; "exe", "ico" and "lnk" files carry their own icons and
// are asked for every time. A null icon when nothing exists at the path or the desktop has none.
// Safe to call from any thread.
QIcon iconForPath(const QString& path);

// The same for a path known to be a file (a folder listing said so): nothing is looked up on
// the disk unless the desktop must be asked for the icon.
QIcon iconForFile(const QString& path);

// Forgets every cached icon.
void clearIconCache();

// The icons of one folder listing's files, for making many rows on one thread: iconForFile
// for each new suffix, the icon of a suffix met before without a look-up.
class ListingIcons
{
public:
    QIcon iconForFile(const QString& path);

private:
    QVector<QPair<QString, QIcon>> m_bySuffix;
};
