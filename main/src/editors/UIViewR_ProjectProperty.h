#pragma once

#include "window/IViewR.h"

#include <QWidget>

class QTreeWidget;

// The right-hand view of the project row and the "TargetRules" group row: the open project's
// descriptor as a key / value tree. The host type and loading phase of each module, the plugin
// references (enabled flag, removal) and the plugin preset are edited here and saved at once.
// The tree is rebuilt on every applied project and whenever an edit elsewhere in the window
// changed the descriptor (a module renamed or added), never on activation.
class UIViewR_ProjectProperty : public QWidget, public IViewR
{
    Q_OBJECT
public:
    explicit UIViewR_ProjectProperty(QWidget* parent = nullptr);
    ~UIViewR_ProjectProperty() override;

    // Sets the toolbar: new target and new module when the Source folder holds target files,
    // else the C++ set-up.
    void activate(ItemL_Base* item) override;

    QTreeWidget* tree() const;

    class Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Impl* impl;
};
