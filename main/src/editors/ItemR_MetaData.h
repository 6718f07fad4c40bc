#pragma once

#include "core/MetaDataLines.h"
#include "window/HTreeWidgetItem.h"

#include <QString>
#include <QStringList>

class QObject;

// One row of the source-file view's specifier list: a UFUNCTION or UPROPERTY macro of a header
// with the name it declares and its specifier text, split for the specifier dialogs.
class ItemR_MetaData : public HTreeWidgetItem
{
public:
    enum Column { NameColumn = 0, KindColumn = 1, TextColumn = 2 };

    ItemR_MetaData(QObject* owner, const QString& filePath, int lineIndex, bool isFunction,
                   const QString& specifierText, const QString& name);
    ~ItemR_MetaData() override;

    // Splits the text into specifiers, metas and trailing entries; column 2 shows it.
    void setSpecifiers(const QString& text);

    QObject* owner = nullptr;
    bool isFunction = false;
    bool isProperty = false;
    int lineIndex = 0;
    QString filePath;
    QStringList specifiers; // the entries before the meta part
    QStringList metas;      // the entries inside the meta part
    QString name;
    // The entries after the meta part, which the dialogs do not show but carry through.
    QStringList trailing;
    // The macro as the scan found it, with its declaration: a write-back goes ahead only while
    // the file still holds it so.
    SpecifierMacro macro;
};
