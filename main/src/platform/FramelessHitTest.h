#pragma once

class QPoint;
class QRect;

// Where a point of a frameless window acts like a part of the frame.
enum class EFrameHit {
    None,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Caption,
};

// Width of the band along the window's edges that resizes it, in pixels.
constexpr int frameResizeBand = 4;

// Decides what a press at point (screen coordinates) would do to a window with the rectangle
// window (screen coordinates). Bands are tested left, right, bottom, top, then the corners, each
// later match overriding an earlier one, so on a window narrower or lower than twice the band the
// right and top bands win. A maximized window answers None everywhere. onCaptionWidget says that
// the widget under the point is itself a registered caption widget; it only counts outside the
// bands.
EFrameHit frameHitTest(const QRect& window, const QPoint& point, bool widthResizable, bool heightResizable,
                       bool maximized, bool onCaptionWidget);

// True for the eight edges and corners.
bool isResizeHit(EFrameHit hit);
