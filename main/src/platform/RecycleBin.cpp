#include "platform/RecycleBin.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
bool pathExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Qt's trash falls back to a relative folder when the home trash cannot be made; move such a file
// back where it was so that nothing ends up inside the working directory.
void undoStrayMove(const QString& original, const QString& strayPath)
{
    const QFileInfo stray(strayPath);
    if (!QFile::rename(strayPath, original) && !QDir().rename(strayPath, original)) {
        qWarning().noquote() << "trash: could not move back" << stray.absoluteFilePath() << "to" << original;
        return;
    }
    // Tidy what Qt made for it: the record, then the two folders when nothing else is in them.
    const QDir filesDir = stray.absoluteDir();
    const QString infoDir = QDir::cleanPath(filesDir.absoluteFilePath(QStringLiteral("../info")));
    QFile::remove(QStringLiteral("%1/%2.trashinfo").arg(infoDir, stray.fileName()));
    QDir().rmdir(infoDir);
    QDir().rmdir(filesDir.absolutePath());
}
} // namespace

int RecycleBin::moveToTrash(const QString& path)
{
    if (!pathExists(path))
        return PathVanished;

    // Without the data folder Qt cannot make the home trash and quietly uses the working directory.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) {
        qWarning().noquote() << "trash: no data folder for the trash:" << dataHome;
        return Failed;
    }

    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return pathExists(path) ? Failed : PathVanished;

    if (pathInTrash.isEmpty() || QDir::isRelativePath(pathInTrash)) {
        qWarning().noquote() << "trash: no usable trash folder for" << path;
        if (!pathInTrash.isEmpty() && !pathExists(path))
            undoStrayMove(path, pathInTrash);
        return Failed;
    }
    return Moved;
}
