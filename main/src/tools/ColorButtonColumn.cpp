/*
 * Each button paints itself in its row's colour through a style sheet and, when clicked, asks
 * chooseColor for a new colour; a colour picked there is stored in the row, the button is
 * repainted, and signal_editedColor carries the row's column-0 text with the new colour.
 */
#include "tools/ColorButtonColumn.h"

#include "tools/ColorChoice.h"
#include "tools/TreeItemColor.h"

#include <QTreeWidget>

ColorButtonColumn::ColorButtonColumn(QWidget* owner, TreeItemColor* item, int column)
    : item(item)
    , column(column)
{
    Q_UNUSED(owner);
    setFlat(true);
    updateStyle();
    connect(this, &QAbstractButton::clicked, this, [this] { pickColor(); }, Qt::DirectConnection);
}

void ColorButtonColumn::updateStyle()
{
    const QString c = QStringLiteral("rgb(%1,%2,%3)")
                          .arg(item->color.red())
                          .arg(item->color.green())
                          .arg(item->color.blue());
    setStyleSheet(QStringList({QStringLiteral("border: 1px solid #101010;"), QStringLiteral("margin:2px;"),
                               QStringLiteral("padding:0px;"), QStringLiteral("background-color: %1;").arg(c)})
                      .join(QLatin1Char(' ')));
}

void ColorButtonColumn::pickColor()
{
    const QColor picked = chooseColor(nullptr, item->color, tr("色選択"));
    // An invalid colour means the user cancelled: the row keeps its colour and nothing is emitted.
    if (!picked.isValid())
        return;
    // rgb() drops the alpha channel, so the row always holds an opaque colour, whatever the
    // chooser returns.
    item->color = QColor(picked.rgb());
    updateStyle();
    emit signal_editedColor(item->text(0), item->color);
}

ColorButtonColumn* addColorButton(QWidget* owner, TreeItemColor* item)
{
    auto* button = new ColorButtonColumn(owner, item, 1);
    if (QTreeWidget* tree = item->treeWidget())
        tree->setItemWidget(item, 1, button);
    return button;
}
