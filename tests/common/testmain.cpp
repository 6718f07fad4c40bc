#include "testmain.h"
#include "testutil.h"

#include "core/App.h"

#include <memory>
#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

namespace {
TestSandbox* sandboxInstance = nullptr;
}

TestSandbox& testSandbox()
{
    return *sandboxInstance;
}

// One main() for every test program: the sandbox first (App reads and writes its settings in the
// working directory), then the application, then the program's one test object, so that every
// test function can be run alone by name.
int main(int argc, char** argv)
{
    TestSandbox sandbox;
    sandboxInstance = &sandbox;
    const TestMainSetup setup = kestrumTestSetup();
    if (setup.beforeApplication)
        setup.beforeApplication();

    std::unique_ptr<QCoreApplication> app;
    switch (setup.application) {
    case TestMainSetup::NoApplication:
        break;
    case TestMainSetup::CoreApplication:
        app.reset(new QCoreApplication(argc, argv));
        break;
    case TestMainSetup::GuiApplication:
        app.reset(new QApplication(argc, argv));
        break;
    case TestMainSetup::KestrumApp:
        app.reset(new App(argc, argv));
        break;
    }

    setPromptHandler(unansweredPromptHandler());
    auto runTests = [&] {
        std::unique_ptr<QObject> test(setup.createTest());
        return QTest::qExec(test.get(), argc, argv);
    };
    int result = 0;
    if (setup.runner && setup.application == TestMainSetup::KestrumApp)
        result = setup.runner(*static_cast<App*>(app.get()), runTests);
    else
        result = runTests();
    app.reset();
    sandboxInstance = nullptr;
    return result;
}
