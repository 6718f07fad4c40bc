#pragma once

#include <functional>
#include <QDialog>
#include <QString>

// Picks a class template and a file name for a new C++ class, and edits the two class-file
// options of the settings. Writes no file: the toolbar creates the class after an accepted exec().
class UIDialog_CreateCpp : public QDialog
{
    Q_OBJECT
public:
    // Runs the dialog for the toolbar and creates the class into the folder selected in the
    // project tree when it is accepted.
    static void runFromToolBar(QWidget* parent);
    explicit UIDialog_CreateCpp(QWidget* parent = nullptr);
    ~UIDialog_CreateCpp() override;

    // The typed file name, as it stands.
    QString fileName() const;

    int templateIndex = -1; // index in App::classTemplates, -1 with an empty catalogue

    // Run by the create button with the results set: the dialog is accepted only when it returns
    // true, and otherwise stays open with the reason the operation gave beside the name.
    void setCreateAction(std::function<bool()> action);

    class Impl;

private:
    Impl* impl;
};
