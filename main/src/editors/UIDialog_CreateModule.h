#pragma once

#include <functional>
#include <QDialog>
#include <QString>

// Asks for the name, host type and loading phase of a new module. Writes nothing itself: the
// toolbar reads the results after an accepted exec() and creates the module.
class UIDialog_CreateModule : public QDialog
{
    Q_OBJECT
public:
    // Runs the dialog for the toolbar and creates the module when it is accepted.
    static void runFromToolBar(QWidget* parent);
    explicit UIDialog_CreateModule(QWidget* parent = nullptr);
    ~UIDialog_CreateModule() override;

    int hostType = 0;     // EModuleHostType, set by the create button
    int loadingPhase = 6; // ELoadingPhase, set by the create button
    QString name;

    // Run by the create button with the results set: the dialog is accepted only when it returns
    // true, and otherwise stays open with the reason the operation gave beside the name.
    void setCreateAction(std::function<bool()> action);

    class Impl;

private:
    Impl* impl;
};
