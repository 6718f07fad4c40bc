/*
 * Thin wrappers that connect one widget signal each to a std::function, and make actions bound to
 * a callable. Every connection passes the sender as its context object and Qt::DirectConnection,
 * so the callable runs at once in the emitting thread and Qt drops the connection when the sender
 * is destroyed. makeAction and addShortcutAction build on onTriggered.
 */
#include "core/Connect.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QTreeWidget>

void onClicked(QAbstractButton* button, const std::function<void(bool checked)>& callback)
{
    // clicked carries the checked state, which is false for a button that is not checkable.
    QObject::connect(button, &QAbstractButton::clicked, button, callback, Qt::DirectConnection);
}

void onPressed(QAbstractButton* button, const std::function<void()>& callback)
{
    QObject::connect(button, &QAbstractButton::pressed, button, callback, Qt::DirectConnection);
}

void onTriggered(QAction* action, const std::function<void()>& callback)
{
    // The lambda drops triggered's checked argument so callers pass a callable taking none; the
    // callback is captured by copy.
    QObject::connect(action, &QAction::triggered, action, [callback](bool) { callback(); }, Qt::DirectConnection);
}

void onStateChanged(QCheckBox* checkBox, const std::function<void(int state)>& callback)
{
    // The int is a Qt::CheckState value: 0 unchecked, 1 partly checked, 2 checked.
    QObject::connect(checkBox, &QCheckBox::stateChanged, checkBox, callback, Qt::DirectConnection);
}

void onTextChanged(QLineEdit* lineEdit, const std::function<void(const QString& text)>& callback)
{
    // textChanged fires for edits by the user and for setText alike.
    QObject::connect(lineEdit, &QLineEdit::textChanged, lineEdit, callback, Qt::DirectConnection);
}

void onItemChanged(QTreeWidget* tree, const std::function<void(QTreeWidgetItem* item, int column)>& callback)
{
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, callback, Qt::DirectConnection);
}

void onItemDoubleClicked(QTreeWidget* tree, const std::function<void(QTreeWidgetItem* item, int column)>& callback)
{
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, callback, Qt::DirectConnection);
}

void onItemSelectionChanged(QTreeWidget* tree, const std::function<void()>& callback)
{
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, callback, Qt::DirectConnection);
}

void onCustomContextMenuRequested(QWidget* widget, const std::function<void(const QPoint& pos)>& callback)
{
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, callback, Qt::DirectConnection);
}

void hookCurrentIndexChanged(QComboBox* comboBox, const std::function<void(int index)>& callback)
{
    // currentIndexChanged is overloaded, so QOverload picks the form with the int index.
    QObject::connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), comboBox, callback,
                     Qt::DirectConnection);
}

QAction* makeAction(const QString& text, const QIcon& icon, const std::function<void()>& callback, QWidget* parent)
{
    // The parent, when given, owns the action; with none the caller must delete it.
    auto* action = new QAction(icon, text, parent);
    onTriggered(action, callback);
    return action;
}

QAction* makeAction(const QString& text, const std::function<void()>& callback, QWidget* parent)
{
    // An empty QIcon shows no icon.
    return makeAction(text, QIcon(), callback, parent);
}

QAction* addShortcutAction(QWidget* widget, QKeySequence::StandardKey key, const std::function<void()>& callback)
{
    // The widget owns the action, and adding it to the widget lets its shortcut fire; with Qt's
    // default shortcut context it fires while the widget's window is active.
    auto* action = new QAction(widget);
    action->setShortcut(QKeySequence(key));
    widget->addAction(action);
    onTriggered(action, callback);
    return action;
}
