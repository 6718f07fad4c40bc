#include "window/HClickableLabel.h"

HClickableLabel::HClickableLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
}

void HClickableLabel::mousePressEvent(QMouseEvent*)
{
    // Any button, on press; the label itself has nothing to do with the press.
    emit clicked();
}
