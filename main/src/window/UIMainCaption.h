#pragma once

#include <functional>
#include <QWidget>

class HFramelessWindow;

// The title bar of the frameless main window: the project button (file dialog, recent-projects
// menu) and the open project's path on the left; the page buttons and minimise, maximise
// (shown, never enabled) and close on the right. Its empty areas drag the window.
class UIMainCaption : public QWidget
{
    Q_OBJECT
public:
    explicit UIMainCaption(QWidget* parent = nullptr);
    ~UIMainCaption() override;

    // Registers the drag areas with the window and wires minimise and close to it.
    void attachWindow(HFramelessWindow* window);

    // Asks the user for a file to open; tests answer in its place. Arguments: parent, title,
    // start folder, filter. An empty result means cancelled. An empty hook restores the real
    // file dialog; returns the previous hook.
    using OpenFileDialog = std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                                                 const QString& filter)>;
    static OpenFileDialog setOpenFileDialog(OpenFileDialog dialog);

private:
    class Impl;
    Impl* d;
};
