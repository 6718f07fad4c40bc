#include "core/UserPrompt.h"

#include "platform/ScreenFit.h"

#include <QEvent>
#include <QTextEdit>

namespace {
PromptHandler& handler()
{
    static PromptHandler h;
    return h;
}

// A message box whose details (a line each) the user can enlarge and scroll. QMessageBox fixes
// its size each time it lays itself out: while the details show, the box is let grow again
// (never below the size it chose), and the details take the room it gains.
class EnlargeableMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override
    {
        // Once let grow, the box keeps the size the user gives it (its own layout pass would fix
        // it again); showing or hiding the details sizes it anew all the same.
        if (event->type() == QEvent::LayoutRequest && m_loose && detailsShown())
            return QDialog::event(event);
        const bool result = QMessageBox::event(event);
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show)
            loosen();
        return result;
    }

private:
    QTextEdit* details() const { return findChild<QTextEdit*>(); }
    bool detailsShown() const { return details() && details()->isVisible(); }

    void loosen()
    {
        m_loose = detailsShown();
        if (!m_loose)
            return;
        // The height the box gave it stays its least; the box measures it by that alone.
        details()->setMaximumHeight(QWIDGETSIZE_MAX);
        details()->setLineWrapMode(QTextEdit::NoWrap); // a line each, scrolled sideways
        details()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        details()->parentWidget()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizeGripEnabled(true);
    }

    bool m_loose = false;
};

// What the box's opened details add to its height (their text has a fixed height).
constexpr int detailsHeight = 120;

// The height the box takes with its text, laid out as it would be shown, without showing it.
int boxHeight(QMessageBox& box, const QString& text)
{
    box.setText(text);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    const int height = box.height();
    box.hide();
    box.setAttribute(Qt::WA_DontShowOnScreen, false);
    // Placed anew when it is shown for real.
    box.setAttribute(Qt::WA_Moved, false);
    return height;
}

// A text too tall for the screen the box opens on keeps its first lines, and the whole text goes
// to the front of the details, so the box fits with its details open.
void fitText(QMessageBox& box, const PromptRequest& r, const QWidget* parent)
{
    const int room = ScreenFit::room(parent).height();
    if (boxHeight(box, r.text) <= room - (r.detailedText.isEmpty() ? 0 : detailsHeight))
        return;
    box.setDetailedText(r.detailedText.isEmpty() ? r.text : r.text + QStringLiteral("\n\n") + r.detailedText);
    const int budget = room - detailsHeight;
    const QString more = QStringLiteral("\n…（全文は詳細に）");
    // The longest start of the text, in whole lines where a line fits, that fits with the note.
    const QStringList lines = r.text.split(QLatin1Char('\n'));
    const auto fits = [&](const QString& start) { return boxHeight(box, start + more) <= budget; };
    int count = 0;
    for (int step = lines.size(); step > 0; step /= 2) {
        while (count + step <= lines.size() && fits(lines.mid(0, count + step).join(QLatin1Char('\n'))))
            count += step;
    }
    QString kept = lines.mid(0, count).join(QLatin1Char('\n'));
    if (count == 0) {
        const QString& line = lines.first();
        int length = 0;
        for (int step = line.size(); step > 0; step /= 2) {
            while (length + step <= line.size() && fits(line.left(length + step)))
                length += step;
        }
        kept = line.left(length);
    }
    box.setText(kept + more);
}

QMessageBox::StandardButton realMessageBox(QWidget* parent, const PromptRequest& r)
{
    EnlargeableMessageBox box(r.icon, r.title, r.text, r.buttons, parent);
    box.setTextFormat(r.textFormat);
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    if (!r.detailedText.isEmpty())
        box.setDetailedText(r.detailedText);
    fitText(box, r, parent);
    // Its details open below it.
    ScreenFit::keepOnScreen(&box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

PromptHandler setPromptHandler(PromptHandler h)
{
    PromptHandler old = handler();
    handler() = std::move(h);
    return old;
}

QMessageBox::StandardButton prompt(QWidget* parent, const PromptRequest& request)
{
    return handler() ? handler()(parent, request) : realMessageBox(parent, request);
}

QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    PromptRequest r;
    r.icon = QMessageBox::Question;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return prompt(parent, r);
}

void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    PromptRequest r;
    r.icon = icon;
    r.title = title;
    r.text = text;
    prompt(parent, r);
}
