#pragma once

#include "tools/UIToolPanel.h"

// Tool 2: the "+ActiveClassRedirects" lines of the project's DefaultEngine.ini, switched off into
// the project's stash and on again, renamed and removed. Every operation reads the file again
// right before it changes it.
class UIToolRedirecter : public UIToolPanel
{
    Q_OBJECT
public:
    explicit UIToolRedirecter(QWidget* parent = nullptr);
    ~UIToolRedirecter() override;

    class Impl;

protected:
    // Lists the file's and the stash's redirects again whenever the panel comes into view (its
    // tool chosen, or the tools page shown after a module rename added redirects).
    void showEvent(QShowEvent* event) override;

private:
    Impl* d;
};
