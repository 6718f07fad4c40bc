#pragma once

#include <QColor>
#include <QPushButton>

class TreeItemColor;

// The colour swatch of a TreeItemColor row; a click lets the user pick the row's colour.
class ColorButtonColumn : public QPushButton
{
    Q_OBJECT
public:
    ColorButtonColumn(QWidget* owner, TreeItemColor* item, int column);

    void updateStyle();
    void pickColor();

    TreeItemColor* item;
    int column;

signals:
    void signal_editedColor(QString name, QColor color);
};

// Places a new swatch for the row in column 1 of its tree.
ColorButtonColumn* addColorButton(QWidget* owner, TreeItemColor* item);
