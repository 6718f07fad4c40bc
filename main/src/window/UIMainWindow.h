#pragma once

#include "window/HFramelessWindow.h"

#include <functional>
#include <QMetaType>

class ItemL_Base;

// The three pages of the main window. Stored as the int setting "lastMainViewType".
enum class EMainViewType : int
{
    Project = 0,
    Tools = 1,
    Settings = 2,
};
Q_DECLARE_METATYPE(EMainViewType)

// The one top-level window: caption bar above the project page (tree, toolbar, right-hand views),
// the tools page and the settings page, and the status line below. Other widgets hook into its
// start and close through its signals; all listeners connect directly and run inside the emission.
//
// The form holds the places of the project tree ("uiTreeView") and of the toolbar
// ("main_toolBar"); their classes are set there. The right-hand views and the tools and settings
// pages are created from factories registered before the window is constructed, one
// registration each.
class UIMainWindow : public HFramelessWindow
{
    Q_OBJECT
public:
    explicit UIMainWindow(QWidget* parent = nullptr);
    ~UIMainWindow() override;

    // Lays out the views, registers the drag areas, creates the status line, restores the window
    // state, emits signal_start, signal_startAfter and signal_showWidget with the recorded page.
    // The last project, when its file still exists, is reopened after the window's first paint.
    // Called once, before show().
    void start();
    // True once signal_start was emitted: a view built later hooks up at once.
    bool isStarted() const;

    // Shows the right-hand view of the row's view type and activates it with the row; an empty
    // selection (null row) changes nothing.
    static void showViewForItem(ItemL_Base* item);
    // The same with an explicit view type (an EViewRType).
    static void showViewOfType(ItemL_Base* item, int viewType);
    // True while the right-hand side shows the row's own view, last handed that row (not the
    // view a column button showed for it).
    static bool showsViewFor(const ItemL_Base* item);
    static void emitShowWidget(EMainViewType type);

    // A factory builds a view or page with the main window as its parent. The project view is
    // built with the window; the other views and the tools and settings pages when first shown
    // (or asked for). Registering a type again replaces its factory.
    using WidgetFactory = std::function<QWidget*(QWidget* parent)>;
    static void registerRightView(int viewType, WidgetFactory factory);
    static void registerPage(EMainViewType type, WidgetFactory factory);

    // The view or page of a type, built now if it was not yet; null when none is registered.
    QWidget* rightView(int viewType) const;
    QWidget* page(EMainViewType type) const;

signals:
    void signal_start();
    void signal_startAfter();
    void signal_showWidget(EMainViewType mainViewType);
    void signal_closeWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Impl;
    Impl* d;
};

// Set before the form is built, so the widgets it builds can connect to the window's signals;
// cleared again when that window goes away.
extern UIMainWindow* mainWindowInstance;
