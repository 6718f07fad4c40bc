/*
 * Runs test code inside the program's own event loop and then shuts the program down; it also
 * reports which toolbar creation buttons are showing.
 */
#include "runningapp.h"

#include "Program.h"
#include "core/App.h"
#include "core/UserPrompt.h"
#include "window/UIMainToolBar.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int execInsideRunningApp(App& app, const std::function<int()>& runTests)
{
    int result = 0;
    // The zero-delay timer fires only once runProgram has entered its loop. The result is captured
    // by reference and read after runProgram returns.
    QTimer::singleShot(0, [&] {
        result = runTests();
        // The tests are gone, the program's loop goes on: a late question must not reach them,
        // nor wait for an answer.
        setPromptHandler([](QWidget*, const PromptRequest&) { return QMessageBox::Ok; });
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::exit(0);
    });
    runProgram(app);
    return result;
}

QStringList visibleToolBarButtons()
{
    static const char* const names[] = {"button_add_target", "button_add_module", "button_add_cpp",
                                        "button_add_depndency", "button_newcpp", "button_add_text"};
    QStringList shown;
    for (const char* name : names) {
        // A missing toolbar or a missing button counts as hidden.
        const auto* button = toolBarInstance ? toolBarInstance->findChild<QPushButton*>(name) : nullptr;
        if (button && !button->isHidden())
            shown << QString::fromLatin1(name);
    }
    return shown;
}
