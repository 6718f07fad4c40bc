/*
 * Paints the project view's module value cells as combo boxes and creates an editing combo only
 * when a cell is edited. paint, sizeHint and the editor calls ask m_valueRowAt whether an index is
 * a value row and fall back to the base delegate otherwise. The hidden m_look combo supplies the
 * style, font and height used for drawing.
 */
#include "editors/ModuleValueDelegate.h"

#include "editors/ComboBoxItem.h"
#include "editors/ItemR_ProjectModule.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

ModuleValueDelegate::ModuleValueDelegate(QWidget* view, std::function<ItemR_ProjectModule*(const QModelIndex&)> valueRowAt)
    : QStyledItemDelegate(view)
    , m_valueRowAt(std::move(valueRowAt))
    , m_look(new QComboBox(view))
{
    // Parented to the view, so it is deleted with it; hidden and polished once so its style and
    // size hint are ready before the first paint.
    m_look->hide();
    m_look->ensurePolished();
}

QString ModuleValueDelegate::drawCellGround(QPainter* painter, QStyleOptionViewItem cell)
{
    const QString text = cell.text;
    // With the text cleared the style draws background, selection and focus but no text.
    cell.text.clear();
    const QWidget* view = cell.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    return text;
}

void ModuleValueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_valueRowAt(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection, then the combo box over the cell.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = drawCellGround(painter, cell);
    const QWidget* view = option.widget;
    QStyle* viewStyle = view ? view->style() : m_look->style();

    QStyleOptionComboBox box;
    box.initFrom(m_look);
    box.rect = option.rect;
    box.palette = option.palette;
    // Only enabled and hover are passed, so a selected or focused row does not draw the combo as
    // focused; the selection shows through the ground drawn beneath.
    box.state = QStyle::State_Enabled | (option.state & QStyle::State_MouseOver);
    box.currentText = text;
    box.editable = false;
    box.frame = true;
    QStyle* style = m_look->style();
    // Saving and restoring keeps the pen, brush and font the style sets from reaching the next
    // cell.
    painter->save();
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, m_look);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, m_look);
    painter->restore();
}

QSize ModuleValueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Applies to every index, not only value rows, so all rows share at least the combo's height.
    size.setHeight(std::max(size.height(), m_look->sizeHint().height()));
    return size;
}

QWidget* ModuleValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    ItemR_ProjectModule* row = m_valueRowAt(index);
    if (!row || !row->module)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // HostType rows pass 1 to the combo and any other kind 2; the combo then shows the value
    // already stored.
    auto* combo = new ComboBoxItem(row, row->kind == ItemR_ProjectModule::HostType ? 1 : 2, parent);
    combo->showStoredValue();
    return combo;
}

void ModuleValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!m_valueRowAt(index))
        QStyledItemDelegate::setEditorData(editor, index);
}

void ModuleValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!m_valueRowAt(index))
        QStyledItemDelegate::setModelData(editor, model, index);
}

void ModuleValueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The editor covers the cell exactly, so it sits over the painted combo.
    editor->setGeometry(option.rect);
}
