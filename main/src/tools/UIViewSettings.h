#pragma once

#include <QWidget>

// The settings page: the version selector's path (typed, or taken from the system's
// registration of project files), the option bits, the encoding of generated class files and
// the engine folder. Every control writes its own setting the moment it changes; the settings
// reach the settings file when the program ends.
class UIViewSettings : public QWidget
{
    Q_OBJECT
public:
    explicit UIViewSettings(QWidget* parent = nullptr);
    ~UIViewSettings() override;

private:
    class Impl;
    Impl* impl;
};
