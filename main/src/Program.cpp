#include "Program.h"

#include "ProgramParts.h"
#include "core/App.h"
#include "core/Connect.h"
#include "window/UIMainWindow.h"

int runProgram(App& app)
{
    registerProgramParts();
    app.prepare();

    UIMainWindow window;
    addShortcutAction(&window, QKeySequence::Refresh, [&app] { app.refresh(); });
    window.start();

    app.applyBuiltInStyleSheet();
    window.show();
    return QApplication::exec();
}
