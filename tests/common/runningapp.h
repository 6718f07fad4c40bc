#pragma once

#include <functional>
#include <QStringList>

class App;

// Runs the tests inside the whole program (runProgram: every part registered, the main window
// built and started, its event loop turning), then closes every window so the program returns.
// Returns what runTests returned.
int execInsideRunningApp(App& app, const std::function<int()>& runTests);

// The object names of the toolbar's view-switched creation buttons that are shown, in the
// toolbar's table order.
QStringList visibleToolBarButtons();
