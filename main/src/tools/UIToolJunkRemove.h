#pragma once

#include "tools/UIToolPanel.h"

// Tool 1: counts the temporary files, logs, crash files and auto-saves below the project's
// "Saved" folder and moves those of the checked rows to the trash.
class UIToolJunkRemove : public UIToolPanel
{
    Q_OBJECT
public:
    explicit UIToolJunkRemove(QWidget* parent = nullptr);
    ~UIToolJunkRemove() override;

    // "1.50 KB": two decimals, units stepping by 1024 from Bytes to PB.
    static QString formatFileSize(qint64 bytes);

    class Impl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The list header's state into the settings.
    void storeHeaderState();
    Impl* d;
};
