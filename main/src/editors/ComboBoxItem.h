#pragma once

#include <QComboBox>

class ItemR_ProjectModule;

// The combo box of a module value row: a chosen name is stored in the module and saved at once,
// and the row's text shows it.
class ComboBoxItem : public QComboBox
{
    Q_OBJECT
public:
    // tag: 1 host type, 2 loading phase; the combo lists that kind's names.
    ComboBoxItem(ItemR_ProjectModule* row, int tag, QWidget* parent = nullptr);

    ItemR_ProjectModule* row() const { return m_row; }
    int tag() const { return m_tag; }

    // Shows the module's stored value, in the combo and the row, without reporting a change.
    void showStoredValue();

public slots:
    void changeItem(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:

    ItemR_ProjectModule* m_row;
    int m_tag;
};
