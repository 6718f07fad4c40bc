#pragma once

#include <functional>
#include <QKeySequence>
#include <QString>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QIcon;
class QLineEdit;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Widget signals hooked to callables. Each connection is direct and lives as long as the sender,
// which is also its context object.
void onClicked(QAbstractButton* button, const std::function<void(bool checked)>& callback);
void onPressed(QAbstractButton* button, const std::function<void()>& callback);
void onTriggered(QAction* action, const std::function<void()>& callback);
void onStateChanged(QCheckBox* checkBox, const std::function<void(int state)>& callback);
void onTextChanged(QLineEdit* lineEdit, const std::function<void(const QString& text)>& callback);
void onItemChanged(QTreeWidget* tree, const std::function<void(QTreeWidgetItem* item, int column)>& callback);
void onItemDoubleClicked(QTreeWidget* tree, const std::function<void(QTreeWidgetItem* item, int column)>& callback);
void onItemSelectionChanged(QTreeWidget* tree, const std::function<void()>& callback);
void onCustomContextMenuRequested(QWidget* widget, const std::function<void(const QPoint& pos)>& callback);
void hookCurrentIndexChanged(QComboBox* comboBox, const std::function<void(int index)>& callback);

// A new action bound to the callable; the caller adds it to a widget or menu.
QAction* makeAction(const QString& text, const QIcon& icon, const std::function<void()>& callback, QWidget* parent);
QAction* makeAction(const QString& text, const std::function<void()>& callback, QWidget* parent = nullptr);

// A new action with the standard key as shortcut, added to the widget.
QAction* addShortcutAction(QWidget* widget, QKeySequence::StandardKey key, const std::function<void()>& callback);
