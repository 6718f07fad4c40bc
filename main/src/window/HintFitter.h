#pragma once

#include <QColor>
#include <QObject>

class QLineEdit;

// Draws a line edit's hint on the line its typed text takes. A hint with characters from another
// font (a Japanese "～" beside Latin letters) lies in a taller line than the field's own font
// gives; the field centred that line on its own and cut it to its own height, so low lines and
// descenders went missing. The field also grows to hold the taller line.
class HintFitter : public QObject
{
    Q_OBJECT
public:
    // The fitter belongs to the line edit and goes with it.
    static HintFitter* attach(QLineEdit* edit);
    // The colour the hint is drawn in (the field's own hint colour is made clear).
    static QColor hintColor(const QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HintFitter(QLineEdit* edit);
    void takeHintColor();
    void fitHeight();
    void drawHint();

    QLineEdit* edit;
    QWidget* overlay; // draws the hint, a child of the edit
    QColor color;
    int ownMinimum; // the minimum height the edit had before
    bool settingPalette = false;
    bool composing = false; // an input method shows text not yet typed
};
