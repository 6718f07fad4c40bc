#pragma once

#include <functional>
#include <QDialog>
#include <QString>

// Asks for the name and type of a new target rule file. Writes nothing itself: the toolbar
// reads name and type after an accepted exec() and creates the file.
class UIDialog_CreateTargetRules : public QDialog
{
    Q_OBJECT
public:
    // Runs the dialog for the toolbar and writes the target when it is accepted.
    static void runFromToolBar(QWidget* parent);
    explicit UIDialog_CreateTargetRules(QWidget* parent = nullptr);
    ~UIDialog_CreateTargetRules() override;

    QString name;
    int type = 0; // ETargetType, set by the create button

    // Run by the create button with name and type set: the dialog is accepted only when it
    // returns true, and otherwise stays open with the reason the operation gave beside the name.
    void setCreateAction(std::function<bool()> action);

    class Impl;

private:
    Impl* impl;
};
