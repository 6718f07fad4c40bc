/*
 * Maps a point of a frameless window to the frame part a press there acts as. Edge bands of
 * frameResizeBand pixels count where resizing is allowed, corners where both directions are, and
 * the caption only elsewhere.
 */
#include "platform/FramelessHitTest.h"

#include <QPoint>
#include <QRect>

EFrameHit frameHitTest(const QRect& window, const QPoint& point, bool widthResizable, bool heightResizable,
                       bool maximized, bool onCaptionWidget)
{
    if (maximized)
        return EFrameHit::None;

    // Right and bottom are exclusive, as the window system counts them.
    const int left = window.x();
    const int top = window.y();
    const int right = window.x() + window.width();
    const int bottom = window.y() + window.height();
    const int x = point.x();
    const int y = point.y();

    // Example: a window at x 100 with width 300 has a left band of 100 to 103 and a right band of
    // 396 to 399. A point at 400 is outside the window and in no band.
    const bool inLeft = x >= left && x < left + frameResizeBand;
    const bool inRight = x >= right - frameResizeBand && x < right;
    const bool inTop = y >= top && y < top + frameResizeBand;
    const bool inBottom = y >= bottom - frameResizeBand && y < bottom;

    EFrameHit hit = EFrameHit::None;
    if (widthResizable) {
        if (inLeft)
            hit = EFrameHit::Left;
        if (inRight)
            hit = EFrameHit::Right;
    }
    if (heightResizable) {
        if (inBottom)
            hit = EFrameHit::Bottom;
        if (inTop)
            hit = EFrameHit::Top;
    }
    // Corners need both directions resizable. They are tested last, so they replace a single edge
    // hit.
    if (widthResizable && heightResizable) {
        if (inLeft && inBottom)
            hit = EFrameHit::BottomLeft;
        if (inRight && inBottom)
            hit = EFrameHit::BottomRight;
        if (inLeft && inTop)
            hit = EFrameHit::TopLeft;
        if (inRight && inTop)
            hit = EFrameHit::TopRight;
    }
    if (hit != EFrameHit::None)
        return hit;
    return onCaptionWidget ? EFrameHit::Caption : EFrameHit::None;
}

bool isResizeHit(EFrameHit hit)
{
    return hit != EFrameHit::None && hit != EFrameHit::Caption;
}
