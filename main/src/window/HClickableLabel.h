#pragma once

#include <QLabel>

// An underlined label with a hand cursor that reports presses as clicks.
class HClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HClickableLabel(const QString& text = QString(), QWidget* parent = nullptr);
    // For designer forms, which pass the parent only.
    explicit HClickableLabel(QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
