#pragma once

#include <QComboBox>

class ItemR_ProjectModule;

// The combo box of a module value row: a chosen name is stored in the module and saved at once.
class ComboBoxItem : public QComboBox
{
    Q_OBJECT
public:
    // tag: 1 host type, 2 loading phase.
    ComboBoxItem(ItemR_ProjectModule* row, int tag);

    ItemR_ProjectModule* row() const { return m_row; }
    int tag() const { return m_tag; }

public slots:
    void changeItem(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // Shows the module's stored value without reporting a change.
    void showStoredValue();

    ItemR_ProjectModule* m_row;
    int m_tag;
};
