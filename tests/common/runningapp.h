#pragma once

#include <functional>

class App;

// Runs the tests inside the whole program (runProgram: every part registered, the main window
// built and started, its event loop turning), then closes every window so the program returns.
// Returns what runTests returned.
int execInsideRunningApp(App& app, const std::function<int()>& runTests);
