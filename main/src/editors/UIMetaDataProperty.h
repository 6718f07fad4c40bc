#pragma once

#include <QDialog>
#include <QString>

class ItemR_MetaData;

// Edits the specifiers of one UPROPERTY line as check boxes and a field. The row is read only
// while the dialog is built; after an accepted exec() the caller writes specifierText() back.
class UIMetaDataProperty : public QDialog
{
    Q_OBJECT
public:
    UIMetaDataProperty(QWidget* parent, ItemR_MetaData* row);
    ~UIMetaDataProperty() override;

    // The macro's new argument text: the dialog's entries in their fixed order, then every entry
    // of the row that the dialog does not show; the row's own text while nothing was changed.
    QString specifierText() const;

    class Impl;

private:
    Impl* impl;
};
