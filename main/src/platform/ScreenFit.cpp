#include "platform/ScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// A title bar and the borders, as Qt itself assumes when it places a dialog on the screen.
const QSize frameAllowance(20, 40);

// Asks for the whole of its contents, where a plain scroll area asks for a fixed share of the
// screen: on a large screen nothing scrolls.
class WholeScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// Sizes a dialog to fit when it shows (when it has a dialog), and keeps a window that grows while
// shown on its screen.
class Fitter : public QObject
{
public:
    Fitter(QWidget* window, QDialog* dialog, QScrollArea* area)
        : QObject(window)
        , window(window)
        , dialog(dialog)
        , area(area)
        , contents(area ? area->widget() : nullptr)
    {
        window->installEventFilter(this);
        if (contents)
            contents->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Contents that grew (a wrapped line more) get room while the screen has it.
        // The scroll area may be going already (its contents' events come while it is deleted).
        if (contents && watched == contents && event->type() == QEvent::LayoutRequest && placed)
            QTimer::singleShot(0, this, [this] { grow(); });
        if (watched != window)
            return false;
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            // Before the dialog places itself on the screen, which it does with its size.
            if (dialog)
                fit();
            // Sizes set while it shows are its own placing; what follows is growth.
            placed = false;
            QTimer::singleShot(0, this, [this] {
                placed = true;
                grow();
                keepOnScreen();
            });
        }
        // Grown while shown; a window the user moves goes where the user puts it.
        if (event->type() == QEvent::Resize && placed && window->isVisible())
            keepOnScreen();
        return false;
    }

private:
    void fit()
    {
        const QSize room = ScreenFit::room(dialog);
        const QSize wanted = dialog->size().expandedTo(dialog->sizeHint());
        QSize size = wanted.boundedTo(room);
        if (area && size.height() < wanted.height())
            size.setWidth(qMin(room.width(), size.width() + area->verticalScrollBar()->sizeHint().width()));
        dialog->resize(size);
    }

    // The height wrapped lines take is known only at the contents' width.
    void grow()
    {
        if (!area || !dialog->isVisible())
            return;
        const int width = area->viewport()->width();
        const int needed = contents->hasHeightForWidth() ? contents->heightForWidth(width) : contents->sizeHint().height();
        const int missing = needed - area->viewport()->height();
        const int height = qMin(dialog->height() + missing, ScreenFit::room(dialog).height());
        if (missing > 0 && height > dialog->height())
            dialog->resize(dialog->width(), height);
    }

    // A window that grew (a message box opening its details) moves up and left as far as it
    // must to stay on its screen, title bar and all; one whose title bar lies above the screen
    // moves down. The frame counts once the window manager has told it.
    void keepOnScreen()
    {
        QScreen* screen = window->screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        const int top = qMax(available.top(), qMin(frame.top(), available.bottom() + 1 - frame.height()));
        const int left = qMax(available.left(), qMin(frame.left(), available.right() + 1 - frame.width()));
        if (top != frame.top() || left != frame.left())
            window->move(left, top);
    }

    QWidget* window;
    QDialog* dialog;
    QPointer<QScrollArea> area;
    QWidget* contents; // compared, never used once the area goes
    bool placed = false;
};

} // namespace

namespace ScreenFit {

QSize room(const QWidget* near)
{
    const QWidget* window = near ? near->window() : nullptr;
    if (window && window->parentWidget())
        window = window->parentWidget()->window();
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return (screen->availableGeometry().size() - frameAllowance).expandedTo(QSize(1, 1));
}

void install(QDialog* dialog, QWidget* scrolled)
{
    QScrollArea* area = nullptr;
    QWidget* holder = scrolled ? scrolled->parentWidget() : nullptr;
    if (holder && holder->layout()) {
        area = new WholeScrollArea(holder);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        // The dialog's own background shows through, as it did behind the contents.
        area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget "
                                           "{ background: transparent; }"));
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        delete holder->layout()->replaceWidget(scrolled, area);
        area->setWidget(scrolled);
    }
    new Fitter(dialog, dialog, area);
}

void keepOnScreen(QWidget* window)
{
    new Fitter(window, nullptr, nullptr);
}

} // namespace ScreenFit
