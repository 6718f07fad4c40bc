#pragma once

#include <QLabel>

// An underlined label with a hand cursor that reports presses as clicks.
class HClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HClickableLabel(const QString& text = QString(), QWidget* parent = nullptr);
    // The form compiler's constructor.
    explicit HClickableLabel(QWidget* parent)
        : HClickableLabel(QString(), parent)
    {
    }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
