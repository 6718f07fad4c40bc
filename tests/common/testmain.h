#pragma once

#include <functional>

class App;
class QObject;
class TestSandbox;

// What one test program needs from the shared main(): the application it runs in, what to
// prepare in the sandbox before that application exists, the one test object, and optionally a
// runner the tests run inside (the whole program, see runningapp.h).
struct TestMainSetup
{
    enum Application { NoApplication, CoreApplication, GuiApplication, KestrumApp };
    Application application = KestrumApp;
    std::function<void()> beforeApplication;
    std::function<QObject*()> createTest;
    std::function<int(App& app, const std::function<int()>& runTests)> runner;
};

// Each test program defines this once, usually through one of the macros below.
TestMainSetup kestrumTestSetup();

// The sandbox the shared main() made (HOME, XDG folders and the working directory point into it).
TestSandbox& testSandbox();

#define KESTRUM_TEST_MAIN_WITH(TestClass, app, ...)                                                                  \
    TestMainSetup kestrumTestSetup()                                                                                \
    {                                                                                                               \
        TestMainSetup setup{TestMainSetup::app, {}, [] { return static_cast<QObject*>(new TestClass); }, {}};       \
        __VA_ARGS__;                                                                                                \
        return setup;                                                                                               \
    }

// The test runs with an App (settings read from the sandbox's working directory).
#define KESTRUM_TEST_MAIN(TestClass) KESTRUM_TEST_MAIN_WITH(TestClass, KestrumApp, (void)0)
// The test runs with a plain QApplication / QCoreApplication.
#define KESTRUM_GUI_TEST_MAIN(TestClass) KESTRUM_TEST_MAIN_WITH(TestClass, GuiApplication, (void)0)
#define KESTRUM_GUILESS_TEST_MAIN(TestClass) KESTRUM_TEST_MAIN_WITH(TestClass, CoreApplication, (void)0)
