/*
 * Tests the connection helpers of core/Connect.h, which bind a widget's or an action's signal to a
 * callable. They cover button clicks and presses, combo index changes, check-box states, line-edit
 * text, tree-widget signals, action creation and window shortcuts. Each test wires a lambda that
 * records into a local list or counter, drives the widget through QTest or its setters, and
 * compares what was recorded. The last test checks that a connection keeps its callable alive only
 * as long as the sender exists.
 */
#include "core/Connect.h"
#include "testmain.h"
#include "testutil.h"

#include <memory>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

class tst_Connect : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;

private slots:
    // A mouse click on the checkable button delivers true. A Space key press toggles it back and
    // delivers false, so keyboard activation reaches the callable with the new checked state.
    void clickedByMouseAndKeyboard()
    {
        QPushButton button;
        button.setCheckable(true);
        QList<bool> calls;
        onClicked(&button, [&calls](bool checked) { calls << checked; });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(calls, QList<bool>{true});
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(calls, (QList<bool>{true, false}));
    }

    // onPressed fires on the mouse press alone, and onClicked only after the release.
    void pressedBeforeRelease()
    {
        QPushButton button;
        QStringList events;
        onPressed(&button, [&events] { events << "pressed"; });
        onClicked(&button, [&events](bool) { events << "clicked"; });
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(events, QStringList{"pressed"});
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(events, (QStringList{"pressed", "clicked"}));
    }

    // The callable runs only when the signal is emitted. An index change made while a
    // QSignalBlocker is in scope leaves the recorded list at {2}.
    void comboIndexOnlyWhenSignalsFlow()
    {
        QComboBox combo;
        combo.addItems({"a", "b", "c"});
        QList<int> calls;
        hookCurrentIndexChanged(&combo, [&calls](int index) { calls << index; });
        combo.setCurrentIndex(2);
        QCOMPARE(calls, QList<int>{2});
        {
            const QSignalBlocker blocker(&combo);
            combo.setCurrentIndex(1);
        }
        QCOMPARE(calls, QList<int>{2});
    }

    // With a tristate box, the states arrive as the Qt::CheckState integers, 1 for
    // PartiallyChecked and 2 for Checked.
    void inputWidgets()
    {
        QCheckBox check;
        check.setTristate(true);
        QList<int> states;
        onStateChanged(&check, [&states](int state) { states << state; });
        check.setCheckState(Qt::PartiallyChecked);
        check.setCheckState(Qt::Checked);
        QCOMPARE(states, (QList<int>{1, 2}));

        QLineEdit edit;
        QStringList texts;
        onTextChanged(&edit, [&texts](const QString& text) { texts << text; });
        edit.setText("Game");
        QCOMPARE(texts, QStringList{"Game"});
    }

    // Editing column 1 reports the item with column 1, and selecting the item reports one
    // selection change. The double-click and context-menu signals are emitted directly, so their
    // arguments reach the callables unchanged.
    void treeSignals()
    {
        QTreeWidget tree;
        tree.setColumnCount(2);
        auto* item = new QTreeWidgetItem(&tree, QStringList{"a", "b"});
        QList<QPair<QTreeWidgetItem*, int>> changed;
        QList<QPair<QTreeWidgetItem*, int>> doubled;
        int selections = 0;
        QList<QPoint> menus;
        onItemChanged(&tree, [&changed](QTreeWidgetItem* i, int c) { changed << qMakePair(i, c); });
        onItemDoubleClicked(&tree, [&doubled](QTreeWidgetItem* i, int c) { doubled << qMakePair(i, c); });
        onItemSelectionChanged(&tree, [&selections] { ++selections; });
        onCustomContextMenuRequested(&tree, [&menus](const QPoint& p) { menus << p; });

        item->setText(1, "changed");
        QCOMPARE(changed, (QList<QPair<QTreeWidgetItem*, int>>{qMakePair(item, 1)}));
        item->setSelected(true);
        QCOMPARE(selections, 1);
        emit tree.itemDoubleClicked(item, 0);
        QCOMPARE(doubled, (QList<QPair<QTreeWidgetItem*, int>>{qMakePair(item, 0)}));
        emit tree.customContextMenuRequested(QPoint(3, 4));
        QCOMPARE(menus, QList<QPoint>{QPoint(3, 4)});
    }

    // makeAction sets the text, leaves the icon empty and parents the action, but does not add it
    // to the parent's action list. Without a parent it returns an unowned action, deleted here by
    // hand. The icon overload triggers its callable the same way.
    void actions()
    {
        QWidget parent;
        int triggered = 0;
        QAction* action = makeAction("生成", [&triggered] { ++triggered; }, &parent);
        QCOMPARE(action->text(), QStringLiteral("生成"));
        QVERIFY(action->icon().isNull());
        QCOMPARE(action->parent(), &parent);
        QVERIFY(parent.actions().isEmpty()); // the caller adds it
        action->trigger();
        QCOMPARE(triggered, 1);

        QAction* orphan = makeAction("x", [] {});
        QVERIFY(!orphan->parent());
        delete orphan;

        int toggled = 0;
        QAction* checkable = makeAction("c", QIcon(), [&toggled] { ++toggled; }, &parent);
        checkable->setCheckable(true);
        checkable->trigger();
        QCOMPARE(toggled, 1);
    }

    // The shortcut action is parented to the window, added to its actions, given the Refresh key
    // sequence and a window-wide shortcut context. Triggering it runs the callable once.
    void shortcutAction()
    {
        QWidget window;
        int refreshed = 0;
        QAction* action = addShortcutAction(&window, QKeySequence::Refresh, [&refreshed] { ++refreshed; });
        QCOMPARE(action->parent(), &window);
        QVERIFY(window.actions().contains(action));
        QCOMPARE(action->shortcut(), QKeySequence(QKeySequence::Refresh));
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        action->trigger();
        QCOMPARE(refreshed, 1);
    }

    // The connection, and the callable it holds, go away with the sender.
    void senderDeletionReleasesCallable()
    {
        // use_count is 2 while the connection holds the lambda's copy of the token. After the
        // button is deleted, only the local token remains, so the count is 1.
        auto token = std::make_shared<int>(0);
        auto* button = new QPushButton;
        onClicked(button, [token](bool) { ++*token; });
        QCOMPARE(token.use_count(), 2);
        button->click();
        QCOMPARE(*token, 1);
        delete button;
        QCOMPARE(token.use_count(), 1);
    }
};

KESTRUM_GUI_TEST_MAIN(tst_Connect)
#include "tst_connect.moc"
