#pragma once

#include <functional>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class QRegularExpressionMatch;
class QPixmap;
class QTreeWidgetItem;

// Path texts. An "existing" path is one for which QFileInfo::exists is true; for the others the
// texts are split by hand, so they also work on paths that are about to be created.
QString withExtension(const QString& path, const QString& extension);
QString baseNameOf(const QString& path);
QString parentDirOf(const QString& path);
QString fileNameOf(const QString& path);
QString completeSuffixOf(const QString& path);
QString quoted(const QString& text);
QString toNativePath(const QString& path);
QString withoutTrailing(const QString& text, const QString& suffix);

// File-system queries.
bool isDirectory(const QString& path);
bool isFile(const QString& path);
bool isWritable(const QString& path);
QFileInfo fileInfoOf(const QString& path);
// The entry of folder whose name differs from name only in case (Windows takes them for one),
// other than self; empty when none.
QString siblingIgnoringCase(const QString& folder, const QString& name, const QString& self);

// Walks and lists. filter holds wildcard patterns separated by ";" (matched case-insensitively);
// mode 1 walks the whole tree, any other value only the folder's direct entries. Hidden entries
// are skipped. Entries come sorted by name, each folder's entries before the next sibling; every
// real folder is entered once, so symbolic-link loops end. The callable returns false to stop.
using WalkCallback = std::function<bool(const QString& path)>;

void walkEntries(const QString& folder, const QString& filter, QDir::Filters filters, int mode,
                 const WalkCallback& callback);
void walkDirectories(const QString& folder, const QString& filter, int mode, const WalkCallback& callback);
void walkDirectories(const QString& folder, const QString& filter, QDir::Filters extraFilters, int mode,
                     const WalkCallback& callback);
void walkFiles(const QString& folder, const QString& filter, int mode, const WalkCallback& callback);
void walkFiles(const QString& folder, const QString& filter, QDir::Filters extraFilters, int mode,
               const WalkCallback& callback);
QStringList listDirectories(const QString& folder, const QString& filter, int mode);
QStringList listFiles(const QString& folder, const QString& filter, int mode);
// The key the walks order a folder's entries by (then by exact name): the name case-folded.
QString walkOrderKey(const QString& name);

// Changes.
void makePath(const QString& path);
// -1 when the path is neither a file nor a folder, 0 when it went to the trash, 2 when it vanished
// before it could be moved, another non-zero code for any other failure. Never deletes for good.
int moveToRecycleBin(const QString& path, bool silent);
void moveAllToRecycleBin(const QStringList& paths);
bool renamePath(const QString& oldPath, const QString& newPath);
void removeDirectory(const QString& path);

// Desktop, widgets and text.
// Hands the path to the desktop's handler; false when none took it.
bool openPath(const QString& path);
QPixmap standardPixmap(int standardPixmap);
void setItemBold(QTreeWidgetItem* item);
bool matchRegex(const QString& text, const QString& pattern,
                const std::function<void(const QRegularExpressionMatch&)>& callback = {}, int offset = 0);
