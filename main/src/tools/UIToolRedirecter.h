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

    // Shows the panel and lists the file's and the stash's redirects again.
    void show() override;

    class Impl;

private:
    Impl* d;
};
