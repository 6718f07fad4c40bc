#pragma once

#include "core/FileRowInfo.h"
#include "window/IFileRow.h"
#include "window/ItemBase.h"

#include <QString>

class ItemL_SourceDirectory;

// One row of the source-file list: a file lying directly in the listed folder, with its name and
// icon, modification time, detected encoding and line count. Only the name can be edited.
class ItemR_File : public ItemBase, public IFileRow
{
public:
    enum Column { NameColumn = 0, ModifiedColumn = 1, EncodingColumn = 2, LinesColumn = 3 };

    // Reads the file once for all columns.
    ItemR_File(QObject* owner, const QString& path, ItemL_SourceDirectory* folder);
    // A row of a folder listing, with the name and icon the listing found for it; the other
    // columns stay empty until showInfo or setInfoTexts.
    ItemR_File(QObject* owner, const QString& path, const QString& name, const QIcon& icon, ItemL_SourceDirectory* folder);
    ~ItemR_File() override;

    // Rewrites the file as UTF-8 with BOM. The row then shows what the file really holds, and the
    // status line says how it went. Returns whether the file is UTF-8 with BOM now.
    bool convertToUtf8() override;

    // The class the header declares, without its prefix letter (AMyActor gives MyActor); empty
    // when no line declares a class with a base list.
    QString findClassName() const override;
    // The same search on any header; moduleName gives the export macro ("<MODULE>_API").
    static QString findClassName(const QString& headerPath, const QString& moduleName);

    QString filePath() const override { return path; }
    ItemL_SourceDirectory* listedFolder() const override { return folderItem; }

    // Fills the time, encoding and line columns.
    void showInfo(const FileRowInfo& info);
    // The same without telling the list: for a list that fills many rows and redraws itself.
    // Ignored once showInfo has run: the listing may have read the file before a write that
    // showInfo already shows.
    void setInfoTexts(const FileRowTexts& texts)
    {
        if (!infoShown)
            infoTexts = texts;
    }

    // The time, encoding and line columns come from the row's texts.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    ItemL_SourceDirectory* folderItem = nullptr; // the folder the list was built for; not owned

private:
    void infoChanged();

    // Kept apart from the item's own data: a list of thousands of rows fills them in without
    // a change notice per cell.
    FileRowTexts infoTexts;
    bool infoShown = false;
};
