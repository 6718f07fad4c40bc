#pragma once

#include <QWidget>

// The tools page: the list of tools on the left, the chosen tool's panel on the right. The
// chosen tool is kept in the setting "selectTool".
class UIViewTools : public QWidget
{
    Q_OBJECT
public:
    explicit UIViewTools(QWidget* parent = nullptr);
    ~UIViewTools() override;

    class Impl;

private:
    // Its place, size and splitter into the settings.
    void storeState();
    Impl* d;
};
