#include "window/UIMainStatusBar.h"
#include "ui_UIMainStatusBar.h"

#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/UserPrompt.h"
#include "window/LabelElider.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

UIMainStatusBar* statusBarInstance = nullptr;

namespace {
// Japanese is drawn in a fallback font whose ascent and descent are larger than those of the
// Latin font the label's own metrics describe; a line holding both takes the larger of each.
// Measured on a line of both, with Latin descenders and the low line.
int tallestLineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral("英字、数字、_ だけです gjpqy"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return qCeil(line.height());
}

// Room above and below the text, so that a descender never touches the window's edge.
constexpr int textPadding = 1;
} // namespace

class UIMainStatusBar::Impl : public Ui::UIMainStatusBar
{
public:
    explicit Impl(::UIMainStatusBar* owner)
        : owner(owner)
        , timer(new QTimer(owner))
    {
    }

    void show(QStyle::StandardPixmap icon, const QString& text, int msec)
    {
        label->show();
        label_2->show();
        shownIcon = icon;
        label->setPixmap(standardPixmap(icon).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The text is cut to the width the line gives it, so that width is set first.
        horizontalLayout->activate();
        LabelElider::setText(label_2, text);
        // A reason is what the user must read: it is never taken away while nothing happens.
        keptUntilAction = icon != QStyle::SP_MessageBoxInformation;
        // Zero or less: shown until the next message replaces it.
        if (keptUntilAction || msec <= 0) {
            timer->stop();
            return;
        }
        timer->setInterval(msec);
        timer->start();
    }

    // The whole text in a box, with the message's icon.
    void showWhole()
    {
        const QMessageBox::Icon icon = shownIcon == QStyle::SP_MessageBoxCritical  ? QMessageBox::Critical
                                     : shownIcon == QStyle::SP_MessageBoxWarning   ? QMessageBox::Warning
                                                                                   : QMessageBox::Information;
        showMessage(owner->window(), icon, ::UIMainStatusBar::tr("メッセージ"), LabelElider::fullText(label_2));
    }

    // A key or a click in the window, not on the status line itself. A click that no widget
    // takes passes on to the parents, so the place says where it was.
    bool isAction(QObject* watched, QEvent* event) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != owner->window())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const QPoint place = owner->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
            return !owner->rect().contains(place);
        }
        default:
            return false;
        }
    }

    // The line is as high as its tallest text, whatever the font, with a message or without.
    void fitHeight()
    {
        owner->setMinimumHeight(tallestLineHeight(label_2->font()) + 2 * textPadding);
    }

    void onTimeout()
    {
        timer->stop();
        keptUntilAction = false;
        label->hide();
        label_2->hide();
    }

    ::UIMainStatusBar* owner;
    QTimer* timer;
    QStyle::StandardPixmap shownIcon = QStyle::SP_MessageBoxInformation;
    bool keptUntilAction = false; // a warning or an error is shown
};

UIMainStatusBar::UIMainStatusBar(QWidget* parent)
    : QWidget(parent)
{
    statusBarInstance = this;
    d = new Impl(this);
    d->setupUi(this);
    // A long message is cut to the line's width and whole in the tooltip: the window keeps its size.
    LabelElider::attach(d->label_2);
    d->horizontalLayout->setStretchFactor(d->label_2, 1);
    d->fitHeight();
    d->label_2->installEventFilter(this);
    d->label_2->setCursor(Qt::PointingHandCursor);
    qApp->installEventFilter(this);
    d->timer->stop();
    d->label->hide();
    d->label_2->hide();
    QObject::connect(d->timer, &QTimer::timeout, this, [this] { d->onTimeout(); }, Qt::DirectConnection);

    setStatusSink([](EStatusLevel level, const QString& text, int msec) {
        switch (level) {
        case EStatusLevel::Info: showInfo(text, msec); break;
        case EStatusLevel::Warning: showWarning(text, msec); break;
        case EStatusLevel::Error: showError(text, msec); break;
        }
    });
}

UIMainStatusBar::~UIMainStatusBar()
{
    // Messages after this point go to the debug log instead of a deleted widget.
    if (statusBarInstance == this) {
        statusBarInstance = nullptr;
        setStatusSink({});
    }
    // The labels outlive this part of the destruction; their events no longer come here.
    d->label_2->removeEventFilter(this);
    qApp->removeEventFilter(this);
    delete d;
}

bool UIMainStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->label_2 && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        d->fitHeight();
    if (watched == d->label_2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && d->label_2->isVisible()) {
        d->showWhole();
        return true;
    }
    // Seen before the action runs: a message the action shows stays.
    if (d->keptUntilAction && d->label_2->isVisible() && d->isAction(watched, event))
        d->onTimeout();
    return QWidget::eventFilter(watched, event);
}

void UIMainStatusBar::showInfo(const QString& text, int msec)
{
    if (statusBarInstance)
        statusBarInstance->d->show(QStyle::SP_MessageBoxInformation, text, msec);
}

void UIMainStatusBar::showWarning(const QString& text, int msec)
{
    if (statusBarInstance)
        statusBarInstance->d->show(QStyle::SP_MessageBoxWarning, text, msec);
}

void UIMainStatusBar::showError(const QString& text, int msec)
{
    if (statusBarInstance)
        statusBarInstance->d->show(QStyle::SP_MessageBoxCritical, text, msec);
}
