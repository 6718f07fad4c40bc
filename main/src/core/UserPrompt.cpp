#include "core/UserPrompt.h"

namespace {
PromptHandler& handler()
{
    static PromptHandler h;
    return h;
}

QMessageBox::StandardButton realMessageBox(QWidget* parent, const PromptRequest& r)
{
    QMessageBox box(r.icon, r.title, r.text, r.buttons, parent);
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
