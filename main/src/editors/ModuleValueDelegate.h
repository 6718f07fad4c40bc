#pragma once

#include <QStyledItemDelegate>

#include <functional>

class ItemR_ProjectModule;
class QComboBox;

// The host type and loading phase cells of the project view, drawn as combo boxes; a real combo
// box (ComboBoxItem) exists only while one is edited. A widget for each of hundreds of modules
// took most of the time of opening and reopening a large project. Every row of the view is as
// tall as a combo box, so the view never measures the rows above one to place it.
class ModuleValueDelegate : public QStyledItemDelegate
{
public:
    // valueRowAt: the value row of an index, or null for any other cell.
    ModuleValueDelegate(QWidget* view, std::function<ItemR_ProjectModule*(const QModelIndex&)> valueRowAt);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The combo box saves a choice itself and shows the stored value: the delegate moves nothing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Draws a cell's background, selection and focus without its text, which it returns (the
    // cell's option filled from its index); the caller draws what the cell shows over it.
    static QString drawCellGround(QPainter* painter, QStyleOptionViewItem cell);

private:
    std::function<ItemR_ProjectModule*(const QModelIndex&)> m_valueRowAt;
    // Never shown: the style draws the cells as it draws a combo box of this view.
    QComboBox* m_look;
};
