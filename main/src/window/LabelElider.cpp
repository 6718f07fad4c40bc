/*
 * Keeps a label's whole text and shows it elided to one line at the label's current width. The
 * elider is an event filter and a direct child of the label. setText and fullText look it up
 * there, and a label without one falls back to its own text. Resize, show, font and style changes
 * elide again.
 */
#include "window/LabelElider.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>

namespace {
// Joined warnings come as several lines; one line keeps the status line's height.
QString oneLine(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    // Whitespace-only lines drop out, e.g. "a\n\n b " gives "a / b".
    lines.removeAll(QString());
    return lines.join(QStringLiteral(" / "));
}
} // namespace

LabelElider::LabelElider(QLabel* label)
    : QObject(label)
    , label(label)
    , text(label->text())
{
    // With plain text, the elided string is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    QSizePolicy policy = label->sizePolicy();
    // An ignored horizontal policy together with a zero minimum width lets the layout shrink the
    // label below its text's width.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setMinimumWidth(0);
    label->installEventFilter(this);
}

LabelElider* LabelElider::attach(QLabel* label)
{
    // A second attach returns the first elider, so the label never gets two filters.
    if (auto* existing = label->findChild<LabelElider*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* elider = new LabelElider(label);
    elider->update();
    return elider;
}

void LabelElider::setText(QLabel* label, const QString& text)
{
    auto* elider = label->findChild<LabelElider*>(QString(), Qt::FindDirectChildrenOnly);
    if (!elider) {
        label->setText(text);
        return;
    }
    elider->text = text;
    elider->update();
}

QString LabelElider::fullText(const QLabel* label)
{
    const auto* elider = label->findChild<LabelElider*>(QString(), Qt::FindDirectChildrenOnly);
    return elider ? elider->text : label->text();
}

bool LabelElider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange))
        update();
    return QObject::eventFilter(watched, event);
}

void LabelElider::update()
{
    // A label that is not on screen has no width of its own yet: it keeps the whole text until
    // its layout gives it one.
    if (!label->isVisible()) {
        label->setText(text);
        label->setToolTip(QString());
        return;
    }
    const QString line = oneLine(text);
    // This is the room left after the margin on both sides and any positive indent; a negative
    // result is clamped to 0.
    const int width = label->contentsRect().width() - 2 * label->margin() - 2 * qMax(label->indent(), 0);
    const QString shown = label->fontMetrics().elidedText(line, Qt::ElideRight, qMax(width, 0));
    label->setText(shown);
    // The comparison is with the unjoined text, so a multi-line text always gets the full text as
    // its tooltip.
    label->setToolTip(shown == text ? QString() : text);
}
