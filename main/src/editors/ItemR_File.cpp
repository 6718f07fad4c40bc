/*
 * A row of the source-file list whose time, encoding and line columns live in a FileRowTexts apart
 * from the item's stored data: data and setData route those three columns to it and leave every
 * other column to ItemBase. The path-only constructor reads the file at once, while the listing
 * constructor leaves the texts to setInfoTexts or showInfo. Converting to UTF-8 rereads the file
 * so the row shows what it now holds, and findClassName scans a header for the first class
 * declared with a base list.
 */
#include "editors/ItemR_File.h"

#include "core/FileIO.h"
#include "window/FileIconProvider.h"
#include "core/FileRowInfo.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/TextEncoding.h"

#include <QRegularExpression>
#include <QSignalBlocker>

ItemR_File::ItemR_File(QObject* owner, const QString& path, ItemL_SourceDirectory* folder)
    : ItemR_File(owner, path, fileNameOf(path), iconForPath(path), folder)
{
    // Reads synchronously; showInfo also marks the row so a later setInfoTexts from a listing is
    // ignored.
    showInfo(readFileRowInfo(path));
}

ItemR_File::ItemR_File(QObject* owner, const QString& path, const QString& name, const QIcon& icon,
                       ItemL_SourceDirectory* folder)
    : ItemBase(owner)
    , folderItem(folder)
{
    this->path = path;
    setText(NameColumn, name);
    setIcon(NameColumn, icon);
    setFlags(flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

ItemR_File::~ItemR_File() = default;

void ItemR_File::showInfo(const FileRowInfo& info)
{
    infoTexts = fileRowTextsOf(info);
    // Set before redrawing, so texts a listing read earlier can no longer overwrite these.
    infoShown = true;
    infoChanged();
}

void ItemR_File::infoChanged()
{
    // The list redraws the row; its signals stay quiet, as these texts are no edit of a name.
    const QSignalBlocker blocker(treeWidget());
    emitDataChanged();
}

namespace {
// A pointer into texts for the three info columns, null for any other, which sends the caller on
// to ItemBase.
QString* infoText(FileRowTexts& texts, int column)
{
    switch (column) {
    case ItemR_File::ModifiedColumn:
        return &texts.modified;
    case ItemR_File::EncodingColumn:
        return &texts.encoding;
    case ItemR_File::LinesColumn:
        return &texts.lines;
    default:
        return nullptr;
    }
}
} // namespace

QVariant ItemR_File::data(int column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // const_cast only lets infoText be shared; the text is only read. A null text gives an
        // invalid QVariant, so the cell stays empty.
        if (const QString* text = infoText(const_cast<FileRowTexts&>(infoTexts), column))
            return text->isNull() ? QVariant() : QVariant(*text);
    }
    return ItemBase::data(column, role);
}

void ItemR_File::setData(int column, int role, const QVariant& value)
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (QString* text = infoText(infoTexts, column)) {
            const QString changed = value.toString();
            // Unchanged means the same text and the same nullness, so an empty string over a null
            // text still counts as a change and redraws.
            if (changed == *text && changed.isNull() == text->isNull())
                return;
            *text = changed;
            infoChanged();
            return;
        }
    }
    ItemBase::setData(column, role, value);
}

bool ItemR_File::convertToUtf8()
{
    bool rewritten = false;
    // rewritten is apart from success: a file already UTF-8 with BOM converts without being
    // written.
    const bool converted = convertToUtf8Bom(path, &rewritten);
    // Reread even on failure, so the row matches the file whatever happened.
    showInfo(readFileRowInfo(path));
    if (!converted)
        statusWarning(QStringLiteral("UTF-8に変換できませんでした: %1").arg(fileNameOf(path)));
    else if (rewritten)
        statusInfo(QStringLiteral("UTF-8 (BOM付き) に変換しました: %1").arg(fileNameOf(path)));
    else
        statusInfo(QStringLiteral("UTF-8 (BOM付き) のため、変換しませんでした: %1").arg(fileNameOf(path)));
    return converted;
}

QString ItemR_File::findClassName() const
{
    return findClassName(path, folderItem ? folderItem->moduleRootText() : QString());
}

QString ItemR_File::findClassName(const QString& headerPath, const QString& moduleName)
{
    // For module "MyGame" this is "MYGAME_API", escaped for use in the pattern.
    const QString api = QRegularExpression::escape(moduleName.toUpper() + QStringLiteral("_API"));
    // "class MYGAME_API AMyActor :" captures "MyActor"; the prefix letter must be A, F, T or U and
    // a colon must follow the name.
    const QRegularExpression exported(QStringLiteral("class\\s+%1\\s[AFTU](\\w+)\\s*:").arg(api));
    static const QRegularExpression plain(QStringLiteral("class\\s+[AFTU](\\w+)\\s*:"));

    QString result;
    bool found = false;
    readLines(headerPath, [&](const QString& line) {
        // Once a class is found, later lines are skipped; lines without "class" skip both
        // patterns.
        if (found || !line.contains(QLatin1String("class")))
            return;
        QRegularExpressionMatch match = exported.match(line);
        // On each line the export-macro form is tried first and the plain form only as a fallback,
        // so the first matching line decides the result.
        if (!match.hasMatch())
            match = plain.match(line);
        if (match.hasMatch()) {
            result = match.captured(1);
            found = true;
        }
    });
    return result;
}
