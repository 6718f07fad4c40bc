#pragma once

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

    class Impl;

private:
    Impl* impl;
};

// Set by the constructor; cleared when that toolbar goes away.
extern UIMainToolBar* toolBarInstance;
