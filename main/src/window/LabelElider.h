#pragma once

#include <QObject>

class QLabel;

// Keeps a label on one line within the width its layout gives it: a text that does not fit ends
// in "…" and the whole text is the tooltip. The label no longer asks for the width of its text,
// so a long text never widens the window.
class LabelElider : public QObject
{
    Q_OBJECT
public:
    // The elider belongs to the label and goes with it.
    static LabelElider* attach(QLabel* label);
    // Shows the text through the label's elider; a label without one gets it as it is.
    static void setText(QLabel* label, const QString& text);
    // The whole text last set through setText.
    static QString fullText(const QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LabelElider(QLabel* label);
    void update();

    QLabel* label;
    QString text;
};
