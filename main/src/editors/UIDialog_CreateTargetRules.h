#pragma once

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

    class Impl;

private:
    Impl* impl;
};
