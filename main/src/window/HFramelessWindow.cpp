/*
 * Makes a frameless main window movable and resizable by filtering the mouse events of its native
 * window. hitTest sorts each left press into an edge band or the caption. startSystemGrab then
 * hands the move or resize to the window system, or to a test hook when one is set. If that is
 * refused, Impl records the starting mouse position and geometry and follows later moves itself
 * until the left button is released. Between presses, moves with no button held set an override
 * cursor for the band under the mouse, which is taken back on leave, hide and destruction.
 */
#include "window/HFramelessWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {

// One hook for the whole process, shared by every window; it is empty until set.
HFramelessWindow::SystemGrabHook& grabHook()
{
    static HFramelessWindow::SystemGrabHook hook;
    return hook;
}

bool startSystemGrab(QWindow* window, Qt::Edges edges)
{
    if (grabHook())
        return grabHook()(window, edges);
    // With no hook set, empty edges mean a system move and any edge means a system resize.
    return edges ? window->startSystemResize(edges) : window->startSystemMove();
}

Qt::Edges edgesOf(EFrameHit hit)
{
    switch (hit) {
    case EFrameHit::Left: return Qt::LeftEdge;
    case EFrameHit::Right: return Qt::RightEdge;
    case EFrameHit::Top: return Qt::TopEdge;
    case EFrameHit::Bottom: return Qt::BottomEdge;
    case EFrameHit::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case EFrameHit::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case EFrameHit::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case EFrameHit::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    // Any other hit, such as the caption, gives no edges, which starts a move.
    default: return {};
    }
}

Qt::CursorShape cursorOf(EFrameHit hit)
{
    switch (hit) {
    case EFrameHit::Left:
    case EFrameHit::Right: return Qt::SizeHorCursor;
    case EFrameHit::Top:
    case EFrameHit::Bottom: return Qt::SizeVerCursor;
    case EFrameHit::TopLeft:
    case EFrameHit::BottomRight: return Qt::SizeFDiagCursor;
    case EFrameHit::TopRight:
    case EFrameHit::BottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

// Example: clampExtent(30, 100, 800) gives 100. Because qMax is applied last, a minimum above the
// maximum still wins.
int clampExtent(int value, int minimum, int maximum)
{
    return qMax(minimum, qMin(value, maximum));
}

} // namespace

class HFramelessWindow::Impl
{
public:
    explicit Impl(HFramelessWindow* owner) : owner(owner) {}

    HFramelessWindow* owner;
    QList<QWidget*> captionWidgets;
    // The QPointer becomes null when the native window is destroyed, so the filter is never
    // removed from a deleted object.
    QPointer<QWindow> watchedWindow;

    // Resize cursor shown while the mouse is over a band; the override is ours to take back.
    bool cursorOverridden = false;

    // A move or resize done by hand because the window system refused it.
    bool grabbing = false;
    // These are captured at the press. followMouse always measures from them, not from the
    // previous move, so the offsets do not add up over time.
    Qt::Edges grabEdges;
    QPoint grabStartMouse;
    QRect grabStartGeometry;

    void watchNativeWindow()
    {
        QWindow* window = owner->windowHandle();
        // Moves the filter from the old native window to the current one. Nothing is done when the
        // window is the same.
        if (window == watchedWindow)
            return;
        if (watchedWindow)
            watchedWindow->removeEventFilter(owner);
        watchedWindow = window;
        if (window)
            window->installEventFilter(owner);
    }

    void setResizeCursor(EFrameHit hit)
    {
        // Each call first undoes this window's own override, so at most one override from it is on
        // the application's cursor stack.
        if (cursorOverridden) {
            QGuiApplication::restoreOverrideCursor();
            cursorOverridden = false;
        }
        if (isResizeHit(hit)) {
            QGuiApplication::setOverrideCursor(QCursor(cursorOf(hit)));
            cursorOverridden = true;
        }
    }

    bool onPress(QMouseEvent* event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        const EFrameHit hit = owner->hitTest(event->globalPos());
        if (hit == EFrameHit::None)
            return false;
        const Qt::Edges edges = edgesOf(hit);
        // A hand-made grab starts only when the system refuses. The press is consumed either way.
        if (!startSystemGrab(owner->windowHandle(), edges)) {
            grabbing = true;
            grabEdges = edges;
            grabStartMouse = event->globalPos();
            grabStartGeometry = owner->geometry();
        }
        return true;
    }

    void followMouse(const QPoint& globalPos)
    {
        const QPoint delta = globalPos - grabStartMouse;
        // No edges means a move: the window keeps its size.
        if (!grabEdges) {
            owner->move(grabStartGeometry.topLeft() + delta);
            return;
        }
        QRect g = grabStartGeometry;
        if (grabEdges & Qt::LeftEdge) {
            // Left and top drags keep the opposite side fixed. Example: left 100 and width 500
            // give right 599. Dragging 50 right gives width 450, so the left edge becomes 599 + 1
            // - 450 = 150.
            const int width = clampExtent(g.width() - delta.x(), owner->minimumWidth(), owner->maximumWidth());
            g.setLeft(g.right() + 1 - width);
        }
        if (grabEdges & Qt::RightEdge)
            g.setWidth(clampExtent(g.width() + delta.x(), owner->minimumWidth(), owner->maximumWidth()));
        if (grabEdges & Qt::TopEdge) {
            const int height = clampExtent(g.height() - delta.y(), owner->minimumHeight(), owner->maximumHeight());
            g.setTop(g.bottom() + 1 - height);
        }
        if (grabEdges & Qt::BottomEdge)
            g.setHeight(clampExtent(g.height() + delta.y(), owner->minimumHeight(), owner->maximumHeight()));
        owner->setGeometry(g);
    }

    bool filterMouse(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // While a hand-made grab runs, further presses and double clicks are swallowed.
            if (grabbing)
                return true;
            return onPress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (grabbing) {
                followMouse(mouse->globalPos());
                return true;
            }
            // The cursor is updated only when no button is held, so a drag that began elsewhere
            // keeps its cursor.
            if (mouse->buttons() == Qt::NoButton)
                setResizeCursor(owner->hitTest(mouse->globalPos()));
            return false;
        }
        case QEvent::MouseButtonRelease:
            // Only a left release ends the grab. Other releases during it are swallowed, since
            // grabbing is still true.
            if (grabbing && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                grabbing = false;
                return true;
            }
            return grabbing;
        case QEvent::Leave:
        case QEvent::Hide:
            // During a grab the resize cursor stays, even if the mouse leaves the window.
            if (!grabbing)
                setResizeCursor(EFrameHit::None);
            return false;
        default:
            return false;
        }
    }
};

HFramelessWindow::HFramelessWindow(QWidget* parent)
    : QMainWindow(parent)
    , d(new Impl(this))
{
    // The flag must be in place before the native window exists, or the frame stays.
    setWindowFlag(Qt::FramelessWindowHint, true);
    // winId forces the native window to exist now, so the filter can be installed at once.
    winId();
    d->watchNativeWindow();
}

HFramelessWindow::~HFramelessWindow()
{
    // The override cursor is application-wide, so it is taken back before the window goes.
    d->setResizeCursor(EFrameHit::None);
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    delete d;
}

void HFramelessWindow::addCaptionWidget(QWidget* widget)
{
    d->captionWidgets.append(widget);
}

EFrameHit HFramelessWindow::hitTest(const QPoint& globalPos) const
{
    bool onCaption = false;
    // Only the exact child under the point counts. A press on a child of a caption widget is not a
    // caption hit.
    if (QWidget* under = childAt(mapFromGlobal(globalPos)))
        onCaption = d->captionWidgets.contains(under);
    // An axis whose minimum equals its maximum is passed as not resizable.
    return frameHitTest(frameGeometry(), globalPos, minimumWidth() != maximumWidth(),
                        minimumHeight() != maximumHeight(), isMaximized(), onCaption);
}

HFramelessWindow::SystemGrabHook HFramelessWindow::setSystemGrabHook(SystemGrabHook hook)
{
    // Swaps in the new hook and returns the old one, so a test can put it back.
    SystemGrabHook previous = std::move(grabHook());
    grabHook() = std::move(hook);
    return previous;
}

bool HFramelessWindow::event(QEvent* event)
{
    // A recreated native window needs the filter again.
    if (event->type() == QEvent::WinIdChange)
        d->watchNativeWindow();
    return QMainWindow::event(event);
}

bool HFramelessWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects, and unhandled ones of the native window, go on to QMainWindow's
    // filter.
    if (watched == d->watchedWindow && d->filterMouse(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}
