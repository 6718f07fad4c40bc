#include "platform/ProjectFileCommand.h"

#ifdef Q_OS_WIN
#include <QSettings>
#endif

QString projectFileOpenCommand()
{
#ifdef Q_OS_WIN
    const QSettings key(QStringLiteral("HKEY_CLASSES_ROOT\\Unreal.ProjectFile\\shell\\open\\command"),
                        QSettings::NativeFormat);
    return key.value(QStringLiteral("."), QString()).toString();
#else
    // Elsewhere a native QSettings on that name would read a file of that name in the working
    // directory, so nothing is read at all.
    return QString();
#endif
}

QString exePathFromCommand(const QString& command)
{
    const QChar quote(u'"');
    if (!command.startsWith(quote))
        return QString();
    const int close = command.indexOf(quote, 1);
    if (close < 0)
        return QString();
    const QString path = command.mid(1, close - 1);
    const QLatin1String suffix(".exe");
    // Something must come before the extension for it to name a program.
    if (path.size() <= suffix.size() || !path.endsWith(suffix))
        return QString();
    return path;
}
