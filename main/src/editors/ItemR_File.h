#pragma once

#include "window/IFileRow.h"
#include "window/ItemBase.h"

#include <QString>

class ItemL_SourceDirectory;
struct FileRowInfo;

// One row of the source-file list: a file lying directly in the listed folder, with its name and
// icon, modification time, detected encoding and line count. Only the name can be edited.
class ItemR_File : public ItemBase, public IFileRow
{
public:
    enum Column { NameColumn = 0, ModifiedColumn = 1, EncodingColumn = 2, LinesColumn = 3 };

    // ReadNow reads the file once for all columns; Later leaves them empty for showInfo, and
    // takes the path as a regular file (as a folder listing found it) without looking.
    enum class Info { ReadNow, Later };
    ItemR_File(QObject* owner, const QString& path, ItemL_SourceDirectory* folder, Info info = Info::ReadNow);
    ~ItemR_File() override;

    // Rewrites the file as UTF-8 with BOM. The row then shows what the file really holds, and a
    // refused conversion is reported on the status line. Returns whether the file was converted.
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

    ItemL_SourceDirectory* folderItem = nullptr; // the folder the list was built for; not owned
};
