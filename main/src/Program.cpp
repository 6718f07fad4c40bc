#include "Program.h"

#include "ProgramParts.h"
#include "core/App.h"
#include "core/AutoSave.h"
#include "core/Connect.h"
#include "platform/StartupWarmUp.h"
#include "platform/TerminationSignals.h"
#include "window/UIMainWindow.h"

#include <QApplication>
#include <QWidget>

namespace {

// The font a widget gets from the application and its style sheet.
QFont styledWidgetFont()
{
    QWidget probe;
    probe.ensurePolished();
    return probe.font();
}

} // namespace

int runProgram(App& app)
{
    // No widget of the program draws with OpenGL. Without this Qt readies every top-level window
    // for OpenGL children, loading OpenGL and the graphics driver (50 ms and more) before the
    // window first shows.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    registerProgramParts();
    app.prepare();
    // Before any widget exists: each is polished once, instead of all again afterwards.
    app.applyBuiltInStyleSheet();
    // While this thread builds the window: the session bus, the fallback fonts for the scripts
    // of the window's texts (Latin, katakana, hiragana, kanji) and the reader of its icon image.
    StartupWarmUp warmUp(styledWidgetFont(), QStringLiteral("Kestrum プロジェクトを生成する設定"),
                         QStringLiteral(":/res/icons/AppIcon-000.png"));

    UIMainWindow window;
    addShortcutAction(&window, QKeySequence::Refresh, [&app] { app.refresh(); });
    window.start();
    window.show();
    // Ctrl+C in the terminal or a plain kill ends the program as closing its window does, so the
    // window's state, the settings and the project's save file are written; the loop also ends
    // when a dialog keeps a window open.
    const TerminationSignals terminationSignals([&window](int) {
        window.close();
        QApplication::quit();
    });
    // Ends the program cannot handle (kill -9, the display gone, a crash) lose at most the last
    // moment's settings and project lists.
    const AutoSave autoSave;
    warmUp.wait();
    return QApplication::exec();
}
