/*
 * The main window's title bar: a private Impl builds the icons and layout from the generated form,
 * then wires the page buttons and the project button once the main window emits signal_start. The
 * recent-projects menu and the elided project path are refreshed whenever the app applies a
 * project. File choice goes through a replaceable static hook, with the standard file dialog as
 * the fallback. Dragging, minimise and close reach the frameless window only after attachWindow is
 * called.
 */
#include "window/UIMainCaption.h"
#include "ui_UIMainCaption.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/Connect.h"
#include "window/HFramelessWindow.h"
#include "core/PathUtility.h"
#include "platform/QtAwesome.h"
#include "window/UIMainStatusBar.h"
#include "window/UIMainWindow.h"
#include "core/UProjectFileUtility.h"
#include "window/LabelElider.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMap>
#include <QMenu>

namespace {

// A function-local static, shared by askOpenFileName and setOpenFileDialog; it holds an empty
// std::function until a hook is set.
UIMainCaption::OpenFileDialog& openFileDialog()
{
    static UIMainCaption::OpenFileDialog dialog;
    return dialog;
}

QString askOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    // An empty hook converts to false, so the real file dialog is used.
    if (openFileDialog())
        return openFileDialog()(parent, title, folder, filter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

// When iconFont is not set, the button gets an empty icon instead.
QIcon fontIcon(int style, int glyph, const QVariantMap& options = QVariantMap())
{
    return iconFont ? iconFont->icon(style, glyph, options) : QIcon();
}

// The property key under which each recent-menu action stores its path; the triggered handler
// reads it back.
const char filePathProperty[] = "filePath";

} // namespace

class UIMainCaption::Impl : public Ui::UIMainCaption
{
public:
    explicit Impl(::UIMainCaption* owner)
        : owner(owner)
    {
        setupUi(owner);

        button_Project->setIcon(QIcon(QStringLiteral(":/res/icons/AppIcon-000.png")));
        button_Tools->setIcon(fontIcon(fa::fa_solid, fa::wrench));
        button_Settings->setIcon(fontIcon(fa::fa_solid, fa::gear));
        const QVariantMap small{{QStringLiteral("scale-factor"), 0.65}};
        titile_min_button->setIcon(fontIcon(fa::fa_solid, fa::window_minimize, small));
        titile_max_button->setIcon(fontIcon(fa::fa_regular, fa::window_maximize, small));
        titile_close_button->setIcon(fontIcon(fa::fa_solid, fa::xmark, small));
        titile_max_button->setEnabled(false);

        // The project button keeps the width of its text, and a long project path is cut to the
        // room left (whole in the tooltip) rather than squeezing the button or widening the window.
        button_ProjectOpen->setMinimumWidth(0);
        horizontalLayout_2->setAlignment(title_label, Qt::Alignment());
        horizontalLayout_2->setStretchFactor(title_label, 1);
        horizontalLayout->setStretchFactor(widget, 1);
        title_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        LabelElider::attach(title_label);

        // Lets checkPageButton check the shown page's button and uncheck the others.
        pageButtons.insert(EMainViewType::Project, button_Project);
        pageButtons.insert(EMainViewType::Tools, button_Tools);
        pageButtons.insert(EMainViewType::Settings, button_Settings);
    }

    ~Impl() { delete recentMenu; }

    void onStart()
    {
        rebuildRecentMenu();
        // Runs only after signal_start, so the menu is built from settings loaded by then.
        onClicked(button_Settings, [](bool) { UIMainWindow::emitShowWidget(EMainViewType::Settings); });
        onClicked(button_Tools, [](bool) { UIMainWindow::emitShowWidget(EMainViewType::Tools); });
        onClicked(button_Project, [](bool) { UIMainWindow::emitShowWidget(EMainViewType::Project); });
        QObject::connect(button_ProjectOpen, &QAbstractButton::clicked, owner, [this] { openProjectDialog(); },
                         Qt::DirectConnection);
        // triggered fires for the actions of the button's menu, which rebuildRecentMenu keeps
        // replacing.
        QObject::connect(button_ProjectOpen, &QToolButton::triggered, owner,
                         [this](QAction* action) { openRecent(action->property(filePathProperty).toString()); },
                         Qt::DirectConnection);
        if (appInstance)
            QObject::connect(appInstance, &App::signal_applyProject, owner, [this] { onApplyProject(); },
                             Qt::DirectConnection);
    }

    // For example, showing Tools checks button_Tools and unchecks Project and Settings; a view
    // type with no button unchecks all three.
    void checkPageButton(EMainViewType shown)
    {
        for (auto it = pageButtons.cbegin(); it != pageButtons.cend(); ++it)
            it.value()->setChecked(it.key() == shown);
    }

    void onApplyProject()
    {
        rebuildRecentMenu();
        LabelElider::setText(title_label, UProjectFileUtility::uprojectPath());
    }

    void openProjectDialog()
    {
        const QString last = appSettings.uprojectFilePath;
        // The dialog starts in the last project's folder while that file still exists, otherwise
        // in the current directory.
        const QString folder = !last.isEmpty() && isFile(last) ? parentDirOf(last) : QDir::currentPath();
        const QString path = askOpenFileName(owner, ::UIMainCaption::tr("uprojectファイルを選択してください"), folder,
                                             ::UIMainCaption::tr("すべてのファイル (*.*);;アンリアル プロジェクト ファイル (*.uproject)"));
        if (!path.isEmpty())
            open(path);
    }

    // A file that is no project is refused with the reason and stays out of the recent list.
    void open(const QString& path)
    {
        QString reason;
        if (UProjectFileUtility::openProject(path, &reason))
            return;
        UIMainStatusBar::showError(reason, 5000);
        // removeAll returns how many entries it dropped, so the menu is rebuilt only when the list
        // really changed.
        if (appSettings.recentFiles.removeAll(path) > 0)
            rebuildRecentMenu();
    }

    void openRecent(const QString& path)
    {
        // The file may have gone while the menu was open; opening it would make an empty project
        // current and put the dead path back at the top of the list.
        if (!isFile(path)) {
            UIMainStatusBar::showWarning(::UIMainCaption::tr("プロジェクトファイルが見つかりません: %1").arg(path), 5000);
            rebuildRecentMenu();
            return;
        }
        open(path);
    }

    void rebuildRecentMenu()
    {
        QStringList existing;
        // Only project files: a file of another kind stored by an older version is dropped too.
        for (const QString& path : qAsConst(appSettings.recentFiles)) {
            // The suffix test ignores case: "Game.UPROJECT" is kept, while "notes.txt" or a path
            // that no longer exists is dropped.
            if (isFile(path) && path.endsWith(QLatin1String(".uproject"), Qt::CaseInsensitive))
                existing.append(path);
        }
        // Writing the filtered list back also prunes the stored setting, not just the menu.
        appSettings.recentFiles = existing;

        // The menu has no parent and setMenu does not take ownership; recentMenu owns it until the
        // next rebuild or ~Impl deletes it.
        auto* menu = new QMenu;
        for (const QString& path : qAsConst(existing)) {
            auto* action = new QAction(path, menu);
            action->setProperty(filePathProperty, path);
            menu->addAction(action);
        }
        button_ProjectOpen->setMenu(menu);
        // The old menu may be the one whose action is being handled right now.
        if (recentMenu)
            recentMenu->deleteLater();
        recentMenu = menu;
    }

    ::UIMainCaption* owner;
    QMap<EMainViewType, QAbstractButton*> pageButtons;
    QMenu* recentMenu = nullptr;
};

UIMainCaption::UIMainCaption(QWidget* parent)
    : QWidget(parent)
    , d(new Impl(this))
{
    // Without a main window, signal_start never arrives, so onStart never runs and the caption's
    // buttons stay unconnected.
    if (mainWindowInstance) {
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [this] { d->onStart(); }, Qt::DirectConnection);
        connect(mainWindowInstance, &UIMainWindow::signal_showWidget, this,
                [this](EMainViewType type) { d->checkPageButton(type); }, Qt::DirectConnection);
    }
}

UIMainCaption::~UIMainCaption()
{
    delete d;
}

void UIMainCaption::attachWindow(HFramelessWindow* window)
{
    // These four widgets become the areas that drag the window; the click handlers capture the
    // window by pointer.
    window->addCaptionWidget(d->title_label);
    window->addCaptionWidget(d->widget);
    window->addCaptionWidget(d->widget_3);
    window->addCaptionWidget(d->widget_4);
    onClicked(d->titile_min_button, [window](bool) { window->showMinimized(); });
    onClicked(d->titile_close_button, [window](bool) { window->close(); });
}

UIMainCaption::OpenFileDialog UIMainCaption::setOpenFileDialog(OpenFileDialog dialog)
{
    // Moving the current hook out before assigning lets a test install a fake and later pass the
    // returned value back to restore the one before it.
    OpenFileDialog previous = std::move(openFileDialog());
    openFileDialog() = std::move(dialog);
    return previous;
}
