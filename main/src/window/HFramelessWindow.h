#pragma once

#include <functional>
#include <QMainWindow>

#include "platform/FramelessHitTest.h"

class QWindow;

// A main window without the system frame: the program draws its own caption. A 4-pixel band
// along the edges resizes the window, and presses on the registered caption widgets (the widgets
// themselves, not their children) move it.
class HFramelessWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HFramelessWindow(QWidget* parent = nullptr);
    ~HFramelessWindow() override;

    // A widget whose own background acts as the title bar.
    void addCaptionWidget(QWidget* widget);

    // What a press at a point in screen coordinates would do to this window.
    EFrameHit hitTest(const QPoint& globalPos) const;

    // Begins a move (no edges) or a resize (the edges to drag) by the window system; returns
    // whether it took over. When it does not, the window follows the mouse by itself. Tests
    // install a recorder; an empty hook restores the window system's own. Returns the previous one.
    using SystemGrabHook = std::function<bool(QWindow* window, Qt::Edges edges)>;
    static SystemGrabHook setSystemGrabHook(SystemGrabHook hook);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl;
    Impl* d;
};
