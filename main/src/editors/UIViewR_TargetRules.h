#pragma once

#include "window/IViewR.h"

#include <QWidget>

class ItemL_Base;
class QResizeEvent;

// The right-hand view of a target row: the target type and the project's modules as check boxes
// for the file's extra-module list. Each change edits only its statement of the file.
class UIViewR_TargetRules : public QWidget, public IViewR
{
    Q_OBJECT
public:
    explicit UIViewR_TargetRules(QWidget* parent = nullptr);
    ~UIViewR_TargetRules() override;

    void activate(ItemL_Base* item) override;

    class Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Impl* impl;
};
