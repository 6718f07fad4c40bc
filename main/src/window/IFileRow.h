#pragma once

#include <QString>

class ItemL_SourceDirectory;

// A row of the source-file list as the project tree's drops and the context menu see it. The list
// lives in a higher layer; its rows implement this.
class IFileRow
{
public:
    virtual ~IFileRow() = default;

    virtual QString filePath() const = 0;
    // The folder row the list was built for; may be null.
    virtual ItemL_SourceDirectory* listedFolder() const = 0;
    // Rewrites the file as UTF-8 with BOM and shows the result; false when it was not converted.
    virtual bool convertToUtf8() = 0;
    // The class the header declares, without its prefix letter; empty when none.
    virtual QString findClassName() const = 0;
};
