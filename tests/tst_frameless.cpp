/*
 * Tests HFramelessWindow's own frame handling. frameHitTest maps a point in a window rectangle to
 * an EFrameHit, using 4-pixel edge bands, the resize limits, the maximized state and whether the
 * point is on a caption widget. The window turns presses, drags and hovers into system grabs,
 * moves and resizes done by hand, and override cursors. A hook installed in init stands in for the
 * window system: it records the edges of each grab it is asked for (an empty set for a move) and
 * answers with systemAccepts, so a refusal drives the window's own fallback. TestWindow builds one
 * real window per test and feeds it mouse events given in screen coordinates.
 */
#include "window/HFramelessWindow.h"
#include "testmain.h"
#include "testutil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

// Lets EFrameHit be the type of a QTest data column in hitTest_data and be read back with QFETCH.
Q_DECLARE_METATYPE(EFrameHit)

namespace {
// One request the window made through the grab hook.
struct GrabCall
{
    // Edges to resize by; empty when the request is a move, as a caption press makes.
    Qt::Edges edges;
};

// A frameless window with a caption strip holding a button, like the program's caption bar.
struct TestWindow
{
    // The widgets made in the constructor all descend from this window and are destroyed with it.
    HFramelessWindow window;
    // Registered as a caption widget, so a press on its bare background asks for a move.
    QWidget* caption = nullptr;
    // Sits at the caption's left end, 40 x 20, so x = 200 in the caption falls on bare caption.
    QPushButton* button = nullptr;
    // Fills the window below the caption and is not a caption widget.
    QWidget* body = nullptr;

    TestWindow()
    {
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        // Keeps the caption one pixel in from the central widget's edges; the top band still
        // covers its first rows, as pressInBandStartsResize shows with y = 1 and 2.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        caption = new QWidget(central);
        // Fixed 30-pixel height; (200, 15) in the tests is the middle of its bare background.
        caption->setFixedHeight(30);
        auto* captionLayout = new QHBoxLayout(caption);
        captionLayout->setContentsMargins(0, 0, 0, 0);
        button = new QPushButton(QStringLiteral("b"), caption);
        button->setFixedSize(40, 20);
        captionLayout->addWidget(button);
        // The stretch keeps the button at the left and leaves the rest of the strip as caption
        // background.
        captionLayout->addStretch(1);
        body = new QWidget(central);
        layout->addWidget(caption);
        // Stretch factor 1 gives the body all the height the caption does not take.
        layout->addWidget(body, 1);
        window.setCentralWidget(central);
        // refusedResizeIsDoneByHandWithinLimits expects a left-edge drag to stop at this 120-pixel
        // width.
        window.setMinimumSize(120, 90);
        window.move(200, 150);
        // Window at (200, 150), 400 x 300: pixels x 200..599 and y 150..449, so the offset (399,
        // 299) from the top-left is the bottom-right pixel.
        window.resize(400, 300);
        // Presses on the strip's bare area start a move; presses on its child widgets, such as the
        // button, do not.
        window.addCaptionWidget(caption);
        window.show();
    }

    // Sends a mouse event at a point given in screen coordinates.
    void mouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Uses the current geometry at each event, so points still map correctly after the window
        // has moved by hand.
        const QPoint local = global - window.geometry().topLeft();
        // Local and window positions are the same because the event goes to the top-level window.
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        // Sent to the QWindow rather than to a widget, the way native input arrives, so Qt's own
        // delivery picks the child widget under the point.
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }
    // A press or release changes the left button and reports it. A move reports no button, and the
    // held set tells a drag (left held) from a hover (none held).
    void press(const QPoint& global) { mouse(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton); }
    void drag(const QPoint& global) { mouse(QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton); }
    void release(const QPoint& global) { mouse(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton); }
    void hover(const QPoint& global) { mouse(QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton); }

    // Maps a point local to a child widget to screen coordinates for press() and the other
    // helpers.
    QPoint globalOf(QWidget* w, const QPoint& p) { return w->mapToGlobal(p); }
};
} // namespace

// Holds the grab hook's record, so every test function starts from an empty record and an
// accepting window system.
class tst_Frameless : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;
    // Each grab request in the order the window made it.
    QList<GrabCall> calls;
    // What the hook answers; false makes the window move or resize itself.
    bool systemAccepts = true;

private slots:
    // Runs before each test function: clears the record and installs a fresh hook that accepts by
    // default.
    void init()
    {
        calls.clear();
        systemAccepts = true;
        // The hook captures this test object; cleanup removes it after each test function.
        HFramelessWindow::setSystemGrabHook([this](QWindow*, Qt::Edges edges) {
            calls.append({edges});
            return systemAccepts;
        });
    }
    // An empty function leaves no hook pointing at this object once the tests are over.
    void cleanup() { HFramelessWindow::setSystemGrabHook({}); }

    // Window rectangle, point and state go in, and the expected region comes out. The rows fix a
    // band 4 pixels wide on each side: x 100..103 is Left and 104 is not, 296..299 is Right and
    // 295 is not. A point in two bands is a corner.
    void hitTest_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("widthResizable");
        QTest::addColumn<bool>("heightResizable");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("onCaption");
        QTest::addColumn<EFrameHit>("expected");

        // Window from (100, 100), 200 x 150: x 100..299, y 100..249.
        const QRect r(100, 100, 200, 150);
        QTest::newRow("inside") << r << QPoint(200, 170) << true << true << false << false << EFrameHit::None;
        QTest::newRow("left outer") << r << QPoint(100, 170) << true << true << false << false << EFrameHit::Left;
        QTest::newRow("left inner") << r << QPoint(103, 170) << true << true << false << false << EFrameHit::Left;
        QTest::newRow("left past band") << r << QPoint(104, 170) << true << true << false << false << EFrameHit::None;
        QTest::newRow("right inner") << r << QPoint(296, 170) << true << true << false << false << EFrameHit::Right;
        QTest::newRow("right outer") << r << QPoint(299, 170) << true << true << false << false << EFrameHit::Right;
        QTest::newRow("right before band") << r << QPoint(295, 170) << true << true << false << false << EFrameHit::None;
        QTest::newRow("top") << r << QPoint(200, 100) << true << true << false << false << EFrameHit::Top;
        QTest::newRow("top inner") << r << QPoint(200, 103) << true << true << false << false << EFrameHit::Top;
        QTest::newRow("bottom") << r << QPoint(200, 249) << true << true << false << false << EFrameHit::Bottom;
        QTest::newRow("bottom inner") << r << QPoint(200, 246) << true << true << false << false << EFrameHit::Bottom;
        // (101, 101) is within 4 pixels of both the left and the top edge.
        QTest::newRow("top left") << r << QPoint(101, 101) << true << true << false << false << EFrameHit::TopLeft;
        QTest::newRow("top right") << r << QPoint(298, 102) << true << true << false << false << EFrameHit::TopRight;
        QTest::newRow("bottom left") << r << QPoint(103, 248) << true << true << false << false << EFrameHit::BottomLeft;
        QTest::newRow("bottom right") << r << QPoint(299, 249) << true << true << false << false << EFrameHit::BottomRight;
        // Away from every band, the caption flag alone gives Caption.
        QTest::newRow("caption widget") << r << QPoint(200, 110) << true << true << false << true << EFrameHit::Caption;
        // y = 101 is in the top band, which is tested before the caption flag.
        QTest::newRow("band beats caption") << r << QPoint(200, 101) << true << true << false << true << EFrameHit::Top;

        // A fixed width removes the left and right bands, so only the top and bottom ones remain.
        QTest::newRow("fixed width: no side band") << r << QPoint(101, 170) << false << true << false << false << EFrameHit::None;
        // With no side bands, the corner falls back to the band that is left.
        QTest::newRow("fixed width: corner is top") << r << QPoint(101, 101) << false << true << false << false << EFrameHit::Top;
        // Outside any band the caption flag still counts, even where the left band would have
        // been.
        QTest::newRow("fixed width: caption in old band") << r << QPoint(101, 170) << false << true << false << true << EFrameHit::Caption;
        QTest::newRow("fixed height: no top band") << r << QPoint(200, 101) << true << false << false << false << EFrameHit::None;
        // (298, 248) is in the right and bottom bands; with the height fixed, only Right remains.
        QTest::newRow("fixed height: corner is right") << r << QPoint(298, 248) << true << false << false << false << EFrameHit::Right;
        QTest::newRow("fixed both") << r << QPoint(100, 100) << false << false << false << false << EFrameHit::None;

        // A maximized window reports neither bands nor caption, even at its very corner.
        QTest::newRow("maximized band") << r << QPoint(100, 100) << true << true << true << false << EFrameHit::None;
        QTest::newRow("maximized caption") << r << QPoint(200, 110) << true << true << true << true << EFrameHit::None;

        // 6 x 6 window at (0, 0): bands overlap; right and top are tested later and win.
        const QRect tiny(0, 0, 6, 6);
        // With width 6, x = 3 lies in both the left band 0..3 and the right band 2..5.
        QTest::newRow("narrow: right wins") << QRect(0, 0, 6, 100) << QPoint(3, 50) << true << true << false << false << EFrameHit::Right;
        // x = 1 lies only in the left band.
        QTest::newRow("narrow: left only part") << QRect(0, 0, 6, 100) << QPoint(1, 50) << true << true << false << false << EFrameHit::Left;
        // With height 6, y = 3 lies in both the top band and the bottom band.
        QTest::newRow("low: top wins") << QRect(0, 0, 100, 6) << QPoint(50, 3) << true << true << false << false << EFrameHit::Top;
        // (3, 3) is in all four bands; the two winners combine into TopRight.
        QTest::newRow("tiny: top right wins") << tiny << QPoint(3, 3) << true << true << false << false << EFrameHit::TopRight;
        // A point outside the rectangle is in no band either.
        QTest::newRow("outside") << r << QPoint(50, 50) << true << true << false << false << EFrameHit::None;
    }
    void hitTest()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, point);
        QFETCH(bool, widthResizable);
        QFETCH(bool, heightResizable);
        QFETCH(bool, maximized);
        QFETCH(bool, onCaption);
        QFETCH(EFrameHit, expected);
        // frameHitTest is a free function, so the table checks the geometry rules without a
        // window.
        QCOMPARE(frameHitTest(window, point, widthResizable, heightResizable, maximized, onCaption), expected);
    }

    // A caption press gives one grab with no edges. A press on the caption's button gives none and
    // clicks the button, and a press on the body gives none.
    void pressOnCaptionStartsMoveButNotOnItsButton()
    {
        TestWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        const QPoint background = w.globalOf(w.caption, QPoint(200, 15));
        w.press(background);
        w.release(background);
        QCOMPARE(calls.size(), 1);
        // Qt::Edges() is the move request.
        QCOMPARE(calls[0].edges, Qt::Edges());

        calls.clear();
        QSignalSpy clicked(w.button, &QPushButton::clicked);
        const QPoint onButton = w.globalOf(w.button, QPoint(20, 10));
        w.press(onButton);
        w.release(onButton);
        QVERIFY(calls.isEmpty());
        // The button still gets its own press and release, so a caption widget's children keep
        // working.
        QCOMPARE(clicked.count(), 1);

        // The body is no caption widget.
        w.press(w.globalOf(w.body, QPoint(100, 100)));
        QVERIFY(calls.isEmpty());
    }

    void pressInBandStartsResize_data()
    {
        QTest::addColumn<QPoint>("offset"); // from the window's top-left
        QTest::addColumn<int>("edges");
        // (399, 299) is the bottom-right pixel, inside both the bottom and the right band.
        QTest::newRow("bottom right") << QPoint(399, 299) << int(Qt::BottomEdge | Qt::RightEdge);
        QTest::newRow("left") << QPoint(0, 150) << int(Qt::LeftEdge);
        // y = 2 is over the caption but still in the top band, so a resize wins over a move.
        QTest::newRow("top over caption") << QPoint(200, 2) << int(Qt::TopEdge);
        // (398, 1) is within 4 pixels of the right edge and of the top.
        QTest::newRow("top right over caption") << QPoint(398, 1) << int(Qt::TopEdge | Qt::RightEdge);
    }
    void pressInBandStartsResize()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, edges);
        TestWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.press(w.window.geometry().topLeft() + offset);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(int(calls[0].edges), edges);
    }

    void maximizedWindowIgnoresBandsAndCaption()
    {
        TestWindow w;
        // The presses below read the geometry after maximizing, so the top-left is the maximized
        // window's corner.
        w.window.setWindowState(Qt::WindowMaximized);
        QVERIFY(w.window.isMaximized());
        w.press(w.window.geometry().topLeft());
        w.press(w.globalOf(w.caption, QPoint(200, 15)));
        // Neither the corner nor the caption asked for a grab.
        QVERIFY(calls.isEmpty());
    }

    void fixedSizeWindowHasNoBands()
    {
        TestWindow w;
        // Equal minimum and maximum sizes make both dimensions fixed, which removes every band.
        w.window.setFixedSize(400, 300);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // On a resizable window this bottom-right pixel would be a corner.
        w.press(w.window.geometry().topLeft() + QPoint(399, 299));
        QVERIFY(calls.isEmpty());
    }

    // Without a window manager the window system refuses; the window must follow the mouse itself.
    void refusedMoveIsDoneByHand()
    {
        // The hook refuses every grab in this test.
        systemAccepts = false;
        TestWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QPoint startPos = w.window.pos();
        const QPoint from = w.globalOf(w.caption, QPoint(200, 15));
        w.press(from);
        w.drag(from + QPoint(10, 5));
        // Each drag is an absolute position, so the window follows the offset from the press
        // point, (30, 20), not the sum of the steps.
        w.drag(from + QPoint(30, 20));
        w.release(from + QPoint(30, 20));
        QCOMPARE(w.window.pos(), startPos + QPoint(30, 20));

        // After the release the mouse no longer drags it.
        w.hover(from + QPoint(80, 80));
        // The position is unchanged although the hover is 80 pixels away.
        QCOMPARE(w.window.pos(), startPos + QPoint(30, 20));
    }

    void refusedResizeIsDoneByHandWithinLimits()
    {
        // Refused grabs again, so the resize below is done by the window itself.
        systemAccepts = false;
        TestWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QRect start = w.window.geometry();

        // QRect::bottomRight() is the last pixel, inside both corner bands.
        QPoint from = start.bottomRight();
        w.press(from);
        w.drag(from + QPoint(25, 15));
        w.release(from + QPoint(25, 15));
        // 400 + 25 by 300 + 15; dragging the bottom-right corner leaves the top-left where it was.
        QCOMPARE(w.window.size(), QSize(425, 315));
        QCOMPARE(w.window.pos(), start.topLeft());

        // Dragging the left edge far to the right stops at the minimum width; the right edge stays.
        const QRect before = w.window.geometry();
        from = QPoint(before.left(), before.center().y());
        w.press(from);
        // A 1000-pixel drag to the right would leave a negative width; the width stops at the
        // 120-pixel minimum set in TestWindow.
        w.drag(from + QPoint(1000, 0));
        w.release(from + QPoint(1000, 0));
        QCOMPARE(w.window.width(), 120);
        // The left edge moves instead of the right, so left becomes right − 119.
        QCOMPARE(w.window.geometry().right(), before.right());
        QCOMPARE(w.window.height(), before.height());
    }

    // The application override cursor takes the band's resize shape while the mouse hovers a band.
    // It is removed over the interior and when the mouse leaves the window.
    void resizeCursorOnlyOverBands()
    {
        TestWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QRect g = w.window.geometry();
        w.hover(g.topLeft() + QPoint(399, 299));
        QVERIFY(QGuiApplication::overrideCursor());
        // The bottom-right corner gives the diagonal running from top-left to bottom-right.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
        w.hover(g.topLeft() + QPoint(0, 150));
        // The left edge gives horizontal arrows.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
        w.hover(g.center());
        // In the interior there is no override cursor at all, not just another shape.
        QVERIFY(!QGuiApplication::overrideCursor());
        w.hover(g.topLeft() + QPoint(200, 1));
        // The top band over the caption still shows the vertical resize cursor.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
        QEvent leave(QEvent::Leave);
        // A Leave event must drop the override, or it would stay application-wide after the mouse
        // has gone.
        QCoreApplication::sendEvent(w.window.windowHandle(), &leave);
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

KESTRUM_GUI_TEST_MAIN(tst_Frameless)
#include "tst_frameless.moc"
