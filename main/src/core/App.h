#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>

struct ClassTemplate;
class UIDialog_ModuleSelect;
namespace fa { class QtAwesome; }

// The application object: owns the project service and the class-template catalogue for the
// whole run, and carries the application-wide signals.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // The start-up steps before the main window: icon font with its defaults, dark theme,
    // translator, class-template catalogue. The program's top level builds the window after it.
    void prepare();
    // F5: reopens the current project and reloads the local style sheet when there is one.
    void refresh();
    // The built-in style sheet ":/res/style.qss".
    void applyBuiltInStyleSheet();

    // "<working directory at start>/.template".
    static QString templateDirectory();
    // The catalogue loaded at start (null before the run step).
    static QList<ClassTemplate>* classTemplates();
    static void emitApplyProject();

    // Base names of every "*.Build.cs" below the open project's Source folder.
    QStringList projectModuleNames() const;

    struct Impl;

signals:
    void signal_applyProject();
    void signal_UIDialog_ModuleSelect_Result(UIDialog_ModuleSelect& dialog);

private:
    Impl* impl;
};

// Set once by App's constructor, never cleared.
extern App* appInstance;
// The icon provider, made by the start-up steps; the application deletes it.
extern fa::QtAwesome* iconFont;
