#include "runningapp.h"

#include "Program.h"
#include "core/App.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int execInsideRunningApp(App& app, const std::function<int()>& runTests)
{
    int result = 0;
    QTimer::singleShot(0, [&] {
        result = runTests();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::exit(0);
    });
    runProgram(app);
    return result;
}
