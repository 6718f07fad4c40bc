#include "Program.h"

#include "ProgramParts.h"
#include "core/App.h"
#include "core/Connect.h"
#include "window/UIMainWindow.h"

int runProgram(App& app)
{
    registerProgramParts();
    app.prepare();
    // Before any widget exists: each is polished once, instead of all again afterwards.
    app.applyBuiltInStyleSheet();

    UIMainWindow window;
    addShortcutAction(&window, QKeySequence::Refresh, [&app] { app.refresh(); });
    window.start();
    window.show();
    return QApplication::exec();
}
