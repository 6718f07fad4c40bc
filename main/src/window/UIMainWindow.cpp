#include "window/UIMainWindow.h"
#include "ui_UIMainWindow.h"

#include "core/AppSettings.h"
#include "window/HTreeWidget.h"
#include "window/IViewR.h"
#include "window/ItemL_Base.h"
#include "core/PathUtility.h"
#include "window/UIMainCaption.h"
#include "window/UIMainStatusBar.h"
#include "core/UProjectFileUtility.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>
#include <QMap>

UIMainWindow* mainWindowInstance = nullptr;

namespace {

QMap<int, UIMainWindow::WidgetFactory>& viewFactories()
{
    static QMap<int, UIMainWindow::WidgetFactory> factories;
    return factories;
}

QMap<EMainViewType, UIMainWindow::WidgetFactory>& pageFactories()
{
    static QMap<EMainViewType, UIMainWindow::WidgetFactory> factories;
    return factories;
}

// The views connect to signal_start in their constructors; this order is the order they run in.
const int viewCreationOrder[] = {EViewRType::ProjectProperty, EViewRType::PluginProperty,
                                 EViewRType::SourceFiles, EViewRType::TargetRules, EViewRType::ModuleRules};

// The project tree keeps room for a folder name beside its indentation; the splitter never
// squeezes it below this.
constexpr int treeMinimumWidth = 180;
// Below this the tree and the views have no room to work in, whatever the layout allows.
constexpr QSize usableMinimumSize(560, 360);
// The first run's place and size.
constexpr QPoint firstRunPos(0, 0);
constexpr QSize firstRunSize(800, 600);
// So much of the caption must be on a screen for the window to be dragged back and closed.
constexpr QSize reachableCaption(120, 24);

// The screen that shows enough of the caption, or null when none does.
QScreen* screenShowingCaption(const QPoint& pos, const QSize& size)
{
    const QRect caption(pos, QSize(size.width(), reachableCaption.height()));
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = caption.intersected(screen->availableGeometry());
        if (seen.width() >= qMin(reachableCaption.width(), size.width()) && seen.height() >= reachableCaption.height())
            return screen;
    }
    return nullptr;
}

// A geometry stored on a larger screen is fitted into this one: no larger than its free area
// and moved inside it, so the page buttons and the close button at the caption's right end
// can be reached.
void fitIntoScreen(const QScreen* screen, QPoint* pos, QSize* size)
{
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    *size = size->boundedTo(room.size());
    pos->setX(qMax(room.left(), qMin(pos->x(), room.left() + room.width() - size->width())));
    pos->setY(qMax(room.top(), qMin(pos->y(), room.top() + room.height() - size->height())));
}

} // namespace

class UIMainWindow::Impl : public Ui::UIMainWindow
{
public:
    explicit Impl(::UIMainWindow* owner)
        : owner(owner)
    {
        mainWindowInstance = owner;
    }

    QWidget* createPage(EMainViewType type)
    {
        const auto factory = pageFactories().value(type);
        if (!factory)
            return nullptr;
        QWidget* page = factory(owner);
        page->hide();
        verticalLayout_3->addWidget(page);
        return page;
    }

    void setupAfterShow()
    {
        main_caption->attachWindow(owner);
        for (QWidget* view : qAsConst(rightViews))
            verticalLayout_R->addWidget(view);
        owner->addCaptionWidget(main_caption);
        owner->addCaptionWidget(main_toolBar);
        statusLine = new UIMainStatusBar(owner);
        statusbar->addWidget(statusLine, 1);
    }

    void restoreWindowState()
    {
        splitter->setSizes({192, 448});
        // A size the window cannot be used at, or a place where its caption is on no screen
        // (a hand-written or partial settings file, a screen since removed), starts as the
        // first run does.
        const QSize minimum = owner->minimumSizeHint().expandedTo(usableMinimumSize);
        QSize size = appSettings.size;
        QPoint pos = appSettings.pos;
        if (size.width() < minimum.width() || size.height() < minimum.height())
            size = firstRunSize;
        QScreen* screen = screenShowingCaption(pos, size);
        if (!screen) {
            pos = firstRunPos;
            screen = QGuiApplication::screenAt(pos);
        }
        fitIntoScreen(screen ? screen : QGuiApplication::primaryScreen(), &pos, &size);
        owner->move(pos);
        owner->resize(size);
        // An unusable state leaves the sizes above.
        const QByteArray state = QByteArray::fromHex(appSettings.splitter.toLatin1());
        if (!state.isEmpty())
            splitter->restoreState(state);
    }

    void saveWindowState()
    {
        appSettings.splitter = QString::fromLatin1(splitter->saveState().toHex());
        // The project tree is the one tree widget in its place; before it is there, the stored
        // rows stay as they were.
        if (const auto* tree = uiTreeView->findChild<HTreeWidget*>())
            appSettings.setExpandNodes(tree->expandedKeys());
        appSettings.pos = owner->pos();
        appSettings.size = owner->size();
    }

    QWidget* showRightView(int viewType)
    {
        QWidget* shown = nullptr;
        for (auto it = rightViews.cbegin(); it != rightViews.cend(); ++it) {
            const bool visible = it.key() == viewType;
            it.value()->setVisible(visible);
            if (visible)
                shown = it.value();
        }
        return shown;
    }

    void onShowWidget(EMainViewType type)
    {
        for (int key = int(EMainViewType::Project); key <= int(EMainViewType::Settings); ++key) {
            if (QWidget* page = pages.value(EMainViewType(key)))
                page->setVisible(key == int(type));
        }
        appSettings.lastMainViewType = int(type);
    }

    ::UIMainWindow* owner;
    QWidget* toolsPage = nullptr;
    QWidget* settingsPage = nullptr;
    QHash<int, QWidget*> rightViews;
    QMap<EMainViewType, QWidget*> pages;
    UIMainStatusBar* statusLine = nullptr;
};

UIMainWindow::UIMainWindow(QWidget* parent)
    : HFramelessWindow(parent)
{
    qRegisterMetaType<EMainViewType>("EMainViewType");
    d = new Impl(this);
    d->setupUi(this);
    // Neither side can be dragged away, and the tree keeps a usable width; the right panel's
    // minimum is what its toolbar and view need.
    d->splitter->setChildrenCollapsible(false);
    d->uiTreeView->setMinimumWidth(treeMinimumWidth);

    for (int type : viewCreationOrder) {
        if (const auto factory = viewFactories().value(type))
            d->rightViews.insert(type, factory(this));
    }
    for (QWidget* view : qAsConst(d->rightViews))
        view->hide();

    d->settingsPage = d->createPage(EMainViewType::Settings);
    d->toolsPage = d->createPage(EMainViewType::Tools);

    d->pages.insert(EMainViewType::Project, d->project_view);
    if (d->toolsPage)
        d->pages.insert(EMainViewType::Tools, d->toolsPage);
    if (d->settingsPage)
        d->pages.insert(EMainViewType::Settings, d->settingsPage);

    connect(this, &UIMainWindow::signal_showWidget, this, [this](EMainViewType type) { d->onShowWidget(type); },
            Qt::DirectConnection);
}

UIMainWindow::~UIMainWindow()
{
    if (mainWindowInstance == this)
        mainWindowInstance = nullptr;
    delete d;
    d = nullptr;
}

void UIMainWindow::start()
{
    d->setupAfterShow();
    d->restoreWindowState();
    emit signal_start();
    emit signal_startAfter();

    // A recorded page that does not exist would leave the window with no page at all.
    auto page = EMainViewType(appSettings.lastMainViewType);
    if (!d->pages.contains(page))
        page = EMainViewType::Project;
    emit signal_showWidget(page);

    const QString lastProject = appSettings.uprojectFilePath;
    QString reason;
    if (!lastProject.isEmpty() && isFile(lastProject) && !UProjectFileUtility::openProject(lastProject, &reason))
        UIMainStatusBar::showWarning(reason, 5000);
}

void UIMainWindow::showViewForItem(ItemL_Base* item)
{
    if (!item)
        return;
    showViewOfType(item, item->viewType);
}

void UIMainWindow::showViewOfType(ItemL_Base* item, int viewType)
{
    if (!mainWindowInstance)
        return;
    QWidget* view = mainWindowInstance->d->showRightView(viewType);
    if (auto* viewR = dynamic_cast<IViewR*>(view))
        viewR->activate(item);
}

void UIMainWindow::emitShowWidget(EMainViewType type)
{
    if (mainWindowInstance)
        emit mainWindowInstance->signal_showWidget(type);
}

void UIMainWindow::registerRightView(int viewType, WidgetFactory factory)
{
    viewFactories().insert(viewType, std::move(factory));
}

void UIMainWindow::registerPage(EMainViewType type, WidgetFactory factory)
{
    pageFactories().insert(type, std::move(factory));
}

QWidget* UIMainWindow::rightView(int viewType) const
{
    return d->rightViews.value(viewType);
}

QWidget* UIMainWindow::page(EMainViewType type) const
{
    return d->pages.value(type);
}

void UIMainWindow::closeEvent(QCloseEvent* event)
{
    emit signal_closeWindow();
    d->saveWindowState();
    event->accept();
}
