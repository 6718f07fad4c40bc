#include "window/HintFitter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <cmath>
#include <functional>

namespace {
// The room QLineEdit leaves between its contents rectangle and its text, left and right.
constexpr int horizontalMargin = 2;

// The height of the line the text is laid out in, fonts it falls back to included.
int lineHeightOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? int(std::ceil(line.ascent() + line.descent())) : 0;
}
// Lies over the field, lets every click through and draws the hint on top of what the field
// drew.
class HintOverlay : public QWidget
{
public:
    HintOverlay(QLineEdit* edit, std::function<void()> draw)
        : QWidget(edit)
        , draw(std::move(draw))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(edit->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override { draw(); }

private:
    std::function<void()> draw;
};
} // namespace

HintFitter::HintFitter(QLineEdit* edit)
    : QObject(edit)
    , edit(edit)
    , ownMinimum(edit->minimumHeight())
{
    takeHintColor();
    overlay = new HintOverlay(edit, [this] { drawHint(); });
    overlay->show();
    connect(edit, &QLineEdit::textChanged, overlay, [this] { overlay->update(); });
    edit->installEventFilter(this);
}

HintFitter* HintFitter::attach(QLineEdit* edit)
{
    if (auto* existing = edit->findChild<HintFitter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* fitter = new HintFitter(edit);
    fitter->fitHeight();
    return fitter;
}

QColor HintFitter::hintColor(const QLineEdit* edit)
{
    const auto* fitter = edit->findChild<HintFitter*>(QString(), Qt::FindDirectChildrenOnly);
    return fitter ? fitter->color : edit->palette().color(QPalette::PlaceholderText);
}

// The field's own hint is drawn clear; this one is drawn in the colour it had.
void HintFitter::takeHintColor()
{
    QPalette palette = edit->palette();
    const QColor own = palette.color(QPalette::PlaceholderText);
    if (own.alpha() == 0)
        return;
    color = own;
    palette.setColor(QPalette::PlaceholderText, Qt::transparent);
    settingPalette = true;
    edit->setPalette(palette);
    settingPalette = false;
}

bool HintFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        if (!settingPalette)
            takeHintColor();
        break;
    case QEvent::InputMethod:
        // Text being composed hides the hint, as typed text does.
        composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        overlay->update();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        fitHeight();
        break;
    case QEvent::Resize:
        overlay->setGeometry(edit->rect());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The field centres a line of its own font's height; a taller hint line needs the difference.
void HintFitter::fitHeight()
{
    const int extra = lineHeightOf(edit->placeholderText(), edit->font()) - QFontMetrics(edit->font()).height();
    const int height = extra > 0 ? qMax(ownMinimum, edit->sizeHint().height() + extra) : ownMinimum;
    // Set only when it changes: a new minimum lays out the whole page again.
    if (edit->minimumHeight() != height)
        edit->setMinimumHeight(height);
}

void HintFitter::drawHint()
{
    const QString hint = edit->placeholderText();
    if (hint.isEmpty() || !edit->text().isEmpty() || composing)
        return;
    // The rectangle and the line QLineEdit draws its typed text in.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    contents = contents.marginsRemoved(edit->textMargins());
    const QFontMetrics metrics(edit->font());
    const Qt::Alignment alignment = QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
    int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    if (alignment & Qt::AlignTop)
        top = contents.y();
    else if (alignment & Qt::AlignBottom)
        top = contents.bottom() + 1 - metrics.height();
    const QRect line = contents.adjusted(horizontalMargin, 0, -horizontalMargin, 0);
    const QString shown = metrics.elidedText(hint, Qt::ElideRight, line.width());
    const int width = metrics.horizontalAdvance(shown);
    int left = line.left();
    if (alignment & Qt::AlignRight)
        left = line.right() + 1 - width;
    else if (alignment & Qt::AlignHCenter)
        left = line.left() + (line.width() - width) / 2;

    // On the typed text's base line, cut only by the field's contents.
    QPainter painter(overlay);
    painter.setClipRect(contents);
    painter.setFont(edit->font());
    painter.setPen(color);
    painter.drawText(QPoint(left, top + metrics.ascent()), shown);
}
