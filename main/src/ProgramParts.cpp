/*
 * Connects the window layer's keyed registries to the concrete editor and tool classes. Right-hand
 * views and pages are stored as factories that build a widget under a given parent, and toolbar
 * dialogs as their static runFromToolBar functions. runProgram calls this before it builds the
 * main window.
 */
#include "ProgramParts.h"

#include "editors/UIDialog_CreateCpp.h"
#include "editors/UIDialog_CreateModule.h"
#include "editors/UIDialog_CreateTargetRules.h"
#include "editors/UIDialog_ModuleSelect.h"
#include "editors/UIViewR_ModuleRules.h"
#include "editors/UIViewR_PluginProperty.h"
#include "editors/UIViewR_ProjectProperty.h"
#include "editors/UIViewR_SourceFiles.h"
#include "editors/UIViewR_TargetRules.h"
#include "tools/UIViewSettings.h"
#include "tools/UIViewTools.h"
#include "window/ItemL_Base.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"

namespace {

// Each call of the returned factory makes a new T under the parent it is given, so every class
// registered through it needs a constructor that takes a QWidget* parent.
template <class T>
UIMainWindow::WidgetFactory factoryOf()
{
    return [](QWidget* parent) { return new T(parent); };
}

} // namespace

void registerProgramParts()
{
    UIMainWindow::registerRightView(EViewRType::ProjectProperty, factoryOf<UIViewR_ProjectProperty>());
    UIMainWindow::registerRightView(EViewRType::PluginProperty, factoryOf<UIViewR_PluginProperty>());
    UIMainWindow::registerRightView(EViewRType::SourceFiles, factoryOf<UIViewR_SourceFiles>());
    UIMainWindow::registerRightView(EViewRType::TargetRules, factoryOf<UIViewR_TargetRules>());
    UIMainWindow::registerRightView(EViewRType::ModuleRules, factoryOf<UIViewR_ModuleRules>());

    UIMainWindow::registerPage(EMainViewType::Tools, factoryOf<UIViewTools>());
    UIMainWindow::registerPage(EMainViewType::Settings, factoryOf<UIViewSettings>());

    // Dialogs are stored as functions, not widget factories: each toolbar key maps to that dialog
    // class's static runFromToolBar.
    UIMainToolBar::registerDialog(EToolBarDialog::NewTarget, &UIDialog_CreateTargetRules::runFromToolBar);
    UIMainToolBar::registerDialog(EToolBarDialog::NewModule, &UIDialog_CreateModule::runFromToolBar);
    UIMainToolBar::registerDialog(EToolBarDialog::NewCppClass, &UIDialog_CreateCpp::runFromToolBar);
    UIMainToolBar::registerDialog(EToolBarDialog::AddDependency, &UIDialog_ModuleSelect::runFromToolBar);
}
