#pragma once

#include <QPushButton>

// A flat button that is raised while the mouse is over it.
class HFlatPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HFlatPushButton(QWidget* parent = nullptr);

    // An elidable button may be given less room than its text asks for: the text is then drawn
    // ending in "…" and the whole text is its tooltip. Its text itself stays whole.
    void setElidable(bool elidable);
    // The text as drawn in the button's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth(const QString& text) const;

    bool elidable = false;
};
