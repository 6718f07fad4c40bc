#pragma once

#include <QSize>

class QDialog;
class QWidget;

// Dialogs fit the screen they open on with a window manager's title bar and borders around
// them; what does not fit scrolls.
namespace ScreenFit {

// The largest size a window's contents can take on the screen that a window opened over near
// (or alone) appears on: the screen's available area less a title bar and borders.
QSize room(const QWidget* near);

// Puts scrolled, a widget in a layout of the dialog, into a scroll area in its place; on every
// show the dialog takes its natural size, no larger than room(), scrolling the rest.
// The dialog also stays on its screen when it grows while shown, as keepOnScreen.
void install(QDialog* dialog, QWidget* scrolled = nullptr);

// A window that grows while shown moves up and left as far as it must to stay on its screen.
void keepOnScreen(QWidget* window);

} // namespace ScreenFit
