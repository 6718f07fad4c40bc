#pragma once

#include <QDialog>
#include <QStringList>

// The module picker "モジュール選択": the engine's modules in three categories (Runtime, Editor,
// Plugin) with a filter; "追加" hands the checked names on. The names come from the cache
// "modules.json"; without it the engine folder of the settings is scanned once, off the GUI
// thread with its progress shown, and the cache is written from a scan that found names.
class UIDialog_ModuleSelect : public QDialog
{
    Q_OBJECT
public:
    explicit UIDialog_ModuleSelect(QWidget* parent = nullptr);
    ~UIDialog_ModuleSelect() override;

    // The names checked when "追加" was pressed, Runtime first, then Editor, then Plugin.
    QStringList selectedModules;

    // The toolbar's "依存モジュールの追加": the picked names go to the module rules view
    // (App::signal_UIDialog_ModuleSelect_Result) while the accepted dialog still exists.
    static void runFromToolBar(QWidget* parent);

    // True while the engine scan runs.
    bool isScanning() const;

    class Impl;

private:
    // The splitter's state into the settings.
    void storeSplitterState();
    Impl* impl;
};
