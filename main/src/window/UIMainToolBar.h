#pragma once

#include <functional>
#include <QWidget>

// The dialogs behind the toolbar's creation buttons; they live in a higher layer, which
// registers how to run each.
enum class EToolBarDialog : int
{
    NewTarget,
    NewModule,
    NewCppClass,
    AddDependency,
};

// The row of buttons above the right-hand view: the creation buttons that the active view
// chooses through setButtonMask, the solution button and the project-file generation button.
class UIMainToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit UIMainToolBar(QWidget* parent = nullptr);
    ~UIMainToolBar() override;

    // Bits: 1 new target, 2 new module, 4 new C++ class, 8 add dependency, 16 set up C++,
    // 32 new text file. A button is shown exactly when its bit is in the mask.
    static void setButtonMask(int mask);

    // Runs a dialog with the toolbar as parent and acts on its result. The C++ class dialog is run
    // only once a folder of a module is selected. Registering a kind again replaces its runner.
    using DialogRunner = std::function<void(QWidget* parent)>;
    static void registerDialog(EToolBarDialog kind, DialogRunner runner);

    class Impl;

    // Small enough for a narrow panel: the generation button can drop its text to its icon.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    Impl* impl;
};

// Set by the constructor; cleared when that toolbar goes away.
extern UIMainToolBar* toolBarInstance;
