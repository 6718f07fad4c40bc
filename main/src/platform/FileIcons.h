#pragma once

#include <functional>
#include <QIcon>
#include <QString>

// The desktop's small icon for a file or folder, in place of the shell's file icons. For a folder
// any existing folder gives the generic folder icon. A null icon when the desktop has none.
QIcon systemFileIcon(const QString& nativePath, bool isDirectory);

// Replaces where systemFileIcon takes its icons from (tests count the calls); an empty source
// restores the desktop's. Returns the previous source.
using FileIconSource = std::function<QIcon(const QString& nativePath, bool isDirectory)>;
FileIconSource setFileIconSource(FileIconSource source);
