#pragma once

#include <functional>
#include <QWidget>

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

    // A dialog of a higher layer behind a toolbar button (by the button's object name), run with
    // the toolbar as parent. Registered by the program before the toolbar is used.
    using DialogHandler = std::function<void(QWidget* toolBar)>;
    static void registerDialog(const QString& buttonName, DialogHandler handler);

    class Impl;

private:
    Impl* impl;
};

// Set by the constructor; cleared when that toolbar goes away.
extern UIMainToolBar* toolBarInstance;
