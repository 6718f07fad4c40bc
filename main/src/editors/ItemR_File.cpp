#include "editors/ItemR_File.h"

#include "core/FileIO.h"
#include "window/FileIconProvider.h"
#include "core/FileRowInfo.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/TextEncoding.h"

#include <QRegularExpression>

ItemR_File::ItemR_File(QObject* owner, const QString& path, ItemL_SourceDirectory* folder, Info info)
    : ItemBase(owner)
    , folderItem(folder)
{
    this->path = path;
    // A listed path is the folder, "/" and the name.
    setText(NameColumn, info == Info::Later ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : fileNameOf(path));
    setIcon(NameColumn, info == Info::Later ? iconForFile(path) : iconForPath(path));
    setFlags(flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    if (info == Info::ReadNow)
        showInfo(readFileRowInfo(path));
}

ItemR_File::~ItemR_File() = default;

void ItemR_File::showInfo(const FileRowInfo& info)
{
    setText(ModifiedColumn, info.modified.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm")));
    setText(EncodingColumn, encodingName(info.encoding));
    setText(LinesColumn, info.lineCount < 0 ? QString() : QString::number(info.lineCount));
}

bool ItemR_File::convertToUtf8()
{
    const bool converted = convertToUtf8Bom(path);
    showInfo(readFileRowInfo(path));
    if (!converted)
        statusWarning(QStringLiteral("UTF-8に変換できませんでした: %1").arg(fileNameOf(path)));
    return converted;
}

QString ItemR_File::findClassName() const
{
    return findClassName(path, folderItem ? folderItem->moduleRootText() : QString());
}

QString ItemR_File::findClassName(const QString& headerPath, const QString& moduleName)
{
    const QString api = QRegularExpression::escape(moduleName.toUpper() + QStringLiteral("_API"));
    const QRegularExpression exported(QStringLiteral("class\\s+%1\\s[AFTU](\\w+)\\s*:").arg(api));
    static const QRegularExpression plain(QStringLiteral("class\\s+[AFTU](\\w+)\\s*:"));

    QString result;
    bool found = false;
    readLines(headerPath, [&](const QString& line) {
        if (found || !line.contains(QLatin1String("class")))
            return;
        QRegularExpressionMatch match = exported.match(line);
        if (!match.hasMatch())
            match = plain.match(line);
        if (match.hasMatch()) {
            result = match.captured(1);
            found = true;
        }
    });
    return result;
}
