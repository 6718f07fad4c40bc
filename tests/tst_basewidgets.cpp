/*
 * Tests HTreeWidget's path keys, the saving and restoring of expanded rows, arrow keys that report
 * clicks, drag, drop and mouse-press hooks, and per-row buttons, along with HClickableLabel,
 * HFlatPushButton and installNameColumnFit. Most tests build a Fixture, a fixed tree with two
 * roots and two sibling rows sharing the text "Same", to show how keys for duplicate texts behave.
 * A key is the row texts joined root-first with "##", so restoring follows texts, not item
 * identity. The TestSandbox member points HOME and the working directory into a temporary folder
 * for the whole test object.
 */
#include "window/HClickableLabel.h"
#include "window/HFlatPushButton.h"
#include "window/HTreeWidget.h"
#include "window/NameColumnFit.h"
#include "testmain.h"
#include "testutil.h"

#include <QMimeData>
#include <QLineEdit>
#include <QtTest>

// Lets QSignalSpy store the item pointer argument of itemClicked and hand it back through
// value<>(); initTestCase also registers it at run time.
Q_DECLARE_METATYPE(QTreeWidgetItem*)

namespace {
// Source
//   Game
//     Private
//     Public
//   Same      <- two siblings with the same text
//     A
//   Same
//     B
// Plugins
//   P1
QTreeWidgetItem* row(QTreeWidgetItem* parent, const QString& text)
{
    // The new item is owned by its parent, so the Fixture's tree deletes it.
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    return item;
}

// The tree owns every item, so the raw pointers stay valid only while the Fixture lives.
struct Fixture
{
    HTreeWidget tree;
    QTreeWidgetItem *source, *game, *priv, *pub, *same1, *a, *same2, *b, *plugins, *p1;
    Fixture()
    {
        source = new QTreeWidgetItem(&tree, QStringList{"Source"});
        game = row(source, "Game");
        priv = row(game, "Private");
        pub = row(game, "Public");
        same1 = row(source, "Same");
        a = row(same1, "A");
        same2 = row(source, "Same");
        b = row(same2, "B");
        plugins = new QTreeWidgetItem(&tree, QStringList{"Plugins"});
        p1 = row(plugins, "P1");
    }
    // Pre-order, roots in insertion order; expandedTexts follows it, so the expected lists in
    // restoreExpanded_data use this order.
    QList<QTreeWidgetItem*> all() const { return {source, game, priv, pub, same1, a, same2, b, plugins, p1}; }
    // Lists the keys of expanded rows; same1 and same2 both give "Source##Same", so either one
    // expanded shows that key.
    QStringList expandedTexts() const
    {
        QStringList out;
        for (QTreeWidgetItem* item : all())
            if (item->isExpanded())
                out << HTreeWidget::itemPathKey(item);
        return out;
    }
};
} // namespace

class tst_BaseWidgets : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;

private slots:
    void initTestCase() { qRegisterMetaType<QTreeWidgetItem*>(); }

    void itemPathKeyJoinsTextsRootFirst()
    {
        Fixture f;
        QCOMPARE(HTreeWidget::itemPathKey(f.source), QString("Source"));
        QCOMPARE(HTreeWidget::itemPathKey(f.priv), QString("Source##Game##Private"));
    }

    // Keys come children first: Private, then Game, then one "Source##Same" for both duplicates,
    // then Source, then Plugins##P1; Plugins is collapsed, so it is absent.
    void expandedKeysListChildrenFirstAndOnce()
    {
        Fixture f;
        f.source->setExpanded(true);
        f.game->setExpanded(true);
        f.priv->setExpanded(true); // a leaf can be expanded too
        f.same1->setExpanded(true);
        f.same2->setExpanded(true); // same key as same1: stored once
        f.p1->setExpanded(true);
        QCOMPARE(f.tree.expandedKeys(),
                 QStringList({"Source##Game##Private", "Source##Game", "Source##Same", "Source", "Plugins##P1"}));
    }

    // Restoring expands only the named rows, never their ancestors, follows the first row of each
    // text at every level, matches texts case-sensitively and skips keys with no match without
    // affecting the others.
    void restoreExpanded_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("expanded");
        QTest::newRow("inner row with collapsed ancestors") << QStringList{"Source##Game"} << QStringList{"Source##Game"};
        QTest::newRow("duplicate text reaches the first only") << QStringList{"Source##Same"} << QStringList{"Source##Same"};
        QTest::newRow("child of second duplicate unreachable") << QStringList{"Source##Same##B"} << QStringList{};
        QTest::newRow("child of first duplicate") << QStringList{"Source##Same##A"} << QStringList{"Source##Same##A"};
        QTest::newRow("vanished folder skipped") << QStringList{"Source##Gone##Private", "Plugins"} << QStringList{"Plugins"};
        QTest::newRow("case-sensitive") << QStringList{"source##game"} << QStringList{};
        QTest::newRow("renamed ancestor") << QStringList{"Source##OldGame##Public"} << QStringList{};
        QTest::newRow("empty list") << QStringList{} << QStringList{};
    }
    void restoreExpanded()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, expanded);
        Fixture f;
        f.tree.restoreExpanded(keys);
        QCOMPARE(f.expandedTexts(), expanded);
        // The key matches same2's texts too, but only the first duplicate may open.
        if (keys == QStringList{"Source##Same"})
            QVERIFY(!f.same2->isExpanded());
    }

    // The keys saved from one tree, restored into an identical fresh tree, must give the same set
    // of expanded rows.
    void saveAndRestoreRoundTrip()
    {
        Fixture a;
        a.source->setExpanded(true);
        a.game->setExpanded(true);
        a.plugins->setExpanded(true);
        Fixture b;
        b.tree.restoreExpanded(a.tree.expandedKeys());
        QCOMPARE(b.expandedTexts(), a.expandedTexts());
    }

    // Up on the first row still reports a click on it; Down from the collapsed Source lands on
    // Plugins in column 0; Right only expands; an empty tree reports nothing.
    void upDownKeysReportClicks()
    {
        Fixture f;
        f.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
        f.tree.setCurrentItem(f.source);
        QSignalSpy clicks(&f.tree, &QTreeWidget::itemClicked);
        QTest::keyClick(&f.tree, Qt::Key_Up);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks[0][0].value<QTreeWidgetItem*>(), f.source); // first row stays current
        QTest::keyClick(&f.tree, Qt::Key_Down);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks[1][0].value<QTreeWidgetItem*>(), f.plugins); // collapsed rows are skipped
        QCOMPARE(clicks[1][1].toInt(), 0);
        QTest::keyClick(&f.tree, Qt::Key_Right); // expands, no click reported
        QCOMPARE(clicks.count(), 2);

        HTreeWidget empty;
        QSignalSpy none(&empty, &QTreeWidget::itemClicked);
        QTest::keyClick(&empty, Qt::Key_Down);
        QCOMPARE(none.count(), 0);
    }

    // Without handlers a drag is refused even though drops are on; with handlers set, enter and
    // drop reach only them, and the tree's two top-level rows stay unchanged.
    void dragAndDropOnlyThroughHandlers()
    {
        Fixture f;
        f.tree.setAcceptDrops(true); // as the project tree's form sets it
        f.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
        QMimeData mime;
        mime.setText("x");
        const QPoint pos = f.tree.visualItemRect(f.source).center();
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree.viewport(), &enter);
        QVERIFY(!enter.isAccepted());

        int entered = 0, dropped = 0;
        f.tree.dragEnterHandler = [&](QDragEnterEvent* e) { ++entered; e->acceptProposedAction(); };
        f.tree.dropHandler = [&](QDropEvent*) { ++dropped; };
        QDragEnterEvent enter2(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree.viewport(), &enter2);
        QCOMPARE(entered, 1);
        QVERIFY(enter2.isAccepted());
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree.viewport(), &drop);
        QCOMPARE(entered, 1);
        QCOMPARE(dropped, 1);
        QCOMPARE(f.tree.topLevelItemCount(), 2);
    }

    // A handler returning true swallows the press, so nothing is selected; false lets the default
    // selection run. The handler sees both presses.
    void mousePressHandlerCanConsume()
    {
        Fixture f;
        f.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
        bool consume = true;
        int seen = 0;
        f.tree.mousePressHandler = [&](QMouseEvent*) { ++seen; return consume; };
        const QPoint pos = f.tree.visualItemRect(f.plugins).center();
        QTest::mousePress(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QVERIFY(f.tree.selectedItems().isEmpty());
        QTest::mouseRelease(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        consume = false;
        QTest::mousePress(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(f.tree.selectedItems(), QList<QTreeWidgetItem*>{f.plugins});
        QCOMPARE(seen, 2);
    }

    // A row button acts on the press, on its own row only; it neither selects nor edits the row,
    // and the rest of the row keeps the tree's clicks and F2.
    void rowButtonPressesWithoutSelectingOrEditing()
    {
        Fixture f;
        f.tree.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        QList<QTreeWidgetItem*> pressed;
        // The first kind added must be numbered 1.
        const int kind = f.tree.addRowButtonKind(QIcon(), [&pressed](QTreeWidgetItem* row) { pressed.append(row); });
        QCOMPARE(kind, 1);
        for (QTreeWidgetItem* item : {f.source, f.plugins})
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        HTreeWidget::setRowButton(f.plugins, kind);
        f.tree.resize(300, 200);
        f.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
        // A row without a button kind has an empty button rectangle; the plugins row's lies inside
        // its own row.
        QVERIFY(f.tree.rowButtonRect(f.source).isEmpty());
        const QRect button = f.tree.rowButtonRect(f.plugins);
        QVERIFY(!button.isEmpty());
        QVERIFY(f.tree.visualItemRect(f.plugins).contains(button));

        f.tree.setCurrentItem(f.source);
        QTest::mousePress(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
        QCOMPARE(pressed, QList<QTreeWidgetItem*>{f.plugins});
        QTest::mouseRelease(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
        // The double click must add exactly one more press, so the count becomes 2; the current
        // row stays Source throughout.
        QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
        QCOMPARE(pressed.size(), 2);
        QCOMPARE(f.tree.currentItem(), f.source);

        // The text of a row with a button is edited as any other.
        f.tree.setCurrentItem(f.plugins);
        QTest::keyClick(&f.tree, Qt::Key_F2);
        QLineEdit* editor = f.tree.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QString("Plugins"));
        QTest::keyClicks(editor, "Extras");
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits because the edit is committed only after Return is handled.
        QTRY_COMPARE(f.plugins->text(0), QString("Extras"));
        // Renaming keeps the row's button kind, and the edit itself presses nothing.
        QCOMPARE(HTreeWidget::rowButton(f.plugins), kind);
        QCOMPARE(pressed.size(), 2);
    }

    // The signal fires on the press of any mouse button; the release adds nothing.
    void clickableLabelEmitsOnPressOfAnyButton()
    {
        HClickableLabel label("link");
        QVERIFY(label.font().underline());
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy clicked(&label, &HClickableLabel::clicked);
        QTest::mousePress(&label, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
        QTest::mouseRelease(&label, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
        QTest::mousePress(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    // Hover enter raises the button, hover leave makes it flat again.
    void flatButtonRaisedOnlyWhileHovered()
    {
        HFlatPushButton button;
        QVERIFY(button.isFlat());
        QEvent enter(QEvent::HoverEnter);
        QCoreApplication::sendEvent(&button, &enter);
        QVERIFY(!button.isFlat());
        QEvent leave(QEvent::HoverLeave);
        QCoreApplication::sendEvent(&button, &leave);
        QVERIFY(button.isFlat());
    }

    // A long value inside a collapsed group takes no room from the names shown; opened, it does.
    void nameColumnFitsShownRows()
    {
        QTreeWidget tree;
        tree.setColumnCount(2);
        tree.resize(500, 300);
        auto* name = new QTreeWidgetItem(&tree, {QStringLiteral("AdditionalDependencies"), QStringLiteral("Engine")});
        auto* group = new QTreeWidgetItem(&tree, {QStringLiteral("Plugin")});
        new QTreeWidgetItem(group, {QStringLiteral("URL"), QString(120, QLatin1Char('x'))});
        installNameColumnFit(&tree);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // The cast reaches QAbstractItemView's public sizeHintForColumn, which QTreeView overrides
        // as protected; it measures only the rows shown.
        const int needed = static_cast<const QAbstractItemView&>(tree).sizeHintForColumn(0);
        QTRY_COMPARE(tree.columnWidth(0), needed);
        // The long name needs more than 35% of the viewport, so while the group is collapsed the
        // column fits the names.
        QVERIFY(tree.columnWidth(0) > int(tree.viewport()->width() * 0.35));
        tree.expandItem(group);
        // Opened, the column is held at 35% of the viewport width, truncated: a 480-pixel viewport
        // gives int(168.0) = 168.
        QTRY_COMPARE(tree.columnWidth(0), int(tree.viewport()->width() * 0.35));
        tree.collapseItem(group);
        QTRY_COMPARE(tree.columnWidth(0), needed);
        // The item is kept only to give column 0 a long visible name.
        Q_UNUSED(name);
    }
};

KESTRUM_GUI_TEST_MAIN(tst_BaseWidgets)
#include "tst_basewidgets.moc"
