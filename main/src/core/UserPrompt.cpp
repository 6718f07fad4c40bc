#include "core/UserPrompt.h"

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

QMessageBox::StandardButton realMessageBox(QWidget* parent, const PromptRequest& r)
{
    EnlargeableMessageBox box(r.icon, r.title, r.text, r.buttons, parent);
    box.setTextFormat(r.textFormat);
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    if (!r.detailedText.isEmpty())
        box.setDetailedText(r.detailedText);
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
