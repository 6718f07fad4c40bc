#pragma once

#include "window/IViewR.h"

#include <QWidget>

class ItemL_Base;
class QResizeEvent;

// The right-hand view of a module's rule file (*.Build.cs): C++ standard, the two precompiled
// headers and the public dependencies, the project's own modules and picked engine modules
// offered as check boxes. Each change edits only its statement of the file.
class UIViewR_ModuleRules : public QWidget, public IViewR
{
    Q_OBJECT
public:
    explicit UIViewR_ModuleRules(QWidget* parent = nullptr);
    ~UIViewR_ModuleRules() override;

    void activate(ItemL_Base* item) override;

    class Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Impl* impl;
};
