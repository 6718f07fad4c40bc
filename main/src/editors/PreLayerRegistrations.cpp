// Registrations of the project views and the tree's column buttons until the program's own
// registration step exists.
#include "editors/UIItemColumnButton_ModuleRules.h"
#include "editors/UIItemColumnButton_Plugin.h"
#include "editors/UIViewR_PluginProperty.h"
#include "editors/UIViewR_ProjectProperty.h"
#include "window/ItemBase.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

namespace {
// Runs once, when this file's namespace-scope statics are initialized, and is never read
// afterwards, hence maybe_unused. It registers factories for the project and plugin property views
// and the makers of the left tree's module-rules and plugin buttons; each returns a new widget
// under the given parent.
[[maybe_unused]] const bool registered = [] {
    UIMainWindow::registerRightView(EViewRType::ProjectProperty,
                                    [](QWidget* parent) { return new UIViewR_ProjectProperty(parent); });
    UIMainWindow::registerRightView(EViewRType::PluginProperty,
                                    [](QWidget* parent) { return new UIViewR_PluginProperty(parent); });
    UIViewL::setModuleRulesButtonMaker([](QWidget* parent, ItemL_SourceDirectory* row, const QString& file) {
        return new UIItemColumnButton_ModuleRules(parent, row, file);
    });
    UIViewL::setPluginButtonMaker([](QWidget* parent, ItemL_SourceDirectory* row, const QString& file) {
        return new UIItemColumnButton_Plugin(parent, row, file);
    });
    // The value exists only to give the variable an initializer.
    return true;
}();
} // namespace
