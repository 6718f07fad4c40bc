#include "window/UIMainWindow.h"
#include "ui_UIMainWindow.h"

#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "window/HTreeWidget.h"
#include "window/IViewR.h"
#include "window/ItemL_Base.h"
#include "core/PathUtility.h"
#include "window/UIMainCaption.h"
#include "window/UIMainStatusBar.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QTimer>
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

// Built with the window: the project view follows every project the service applies. The other
// views and the pages are built when first shown, so that the window maps sooner.
const int viewsBuiltAtOnce[] = {EViewRType::ProjectProperty};

// Runs a call once, on the turn of the event loop after the watched widget was first painted.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* watched, std::function<void()> call)
        : QObject(watched)
        , call(std::move(call))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so the whole first frame is painted and shown before the call runs.
            QTimer::singleShot(0, this, [this] {
                call();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> call;
};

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

    // The page of a type, built on first use; null when none is registered.
    QWidget* ensurePage(EMainViewType type)
    {
        if (QWidget* page = pages.value(type))
            return page;
        const auto factory = pageFactories().value(type);
        if (!factory)
            return nullptr;
        QWidget* page = factory(owner);
        page->hide();
        verticalLayout_3->addWidget(page);
        pages.insert(type, page);
        return page;
    }

    bool hasPage(EMainViewType type) const { return pages.contains(type) || pageFactories().contains(type); }

    // The right-hand view of a type, built on first use; null when none is registered.
    QWidget* ensureRightView(int viewType)
    {
        if (QWidget* view = rightViews.value(viewType))
            return view;
        const auto factory = viewFactories().value(viewType);
        if (!factory)
            return nullptr;
        QWidget* view = factory(owner);
        view->hide();
        if (started)
            verticalLayout_R->addWidget(view);
        rightViews.insert(viewType, view);
        return view;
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
        // The project tree is the one tree widget in its place. Before its rows are there, and
        // while they are being made again, the stored rows stay as they were.
        const auto* tree = uiTreeView->findChild<HTreeWidget*>();
        if (tree && tree->topLevelItemCount() > 0 && !UIViewL::rowsHeld())
            appSettings.setExpandNodes(tree->expandedKeys());
        // What is stored fits the screen as what is restored does: a window the frame or its
        // content's minimum made larger than the screen is not stored so.
        QPoint pos = owner->pos();
        QSize size = owner->size();
        QScreen* screen = screenShowingCaption(pos, size);
        fitIntoScreen(screen ? screen : owner->screen(), &pos, &size);
        appSettings.pos = pos;
        appSettings.size = size;
    }

    QWidget* showRightView(int viewType)
    {
        ensureRightView(viewType);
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
        ensurePage(type);
        for (int key = int(EMainViewType::Project); key <= int(EMainViewType::Settings); ++key) {
            if (QWidget* page = pages.value(EMainViewType(key)))
                page->setVisible(key == int(type));
        }
        appSettings.lastMainViewType = int(type);
    }

    ::UIMainWindow* owner;
    QHash<int, QWidget*> rightViews;
    QMap<EMainViewType, QWidget*> pages;
    UIMainStatusBar* statusLine = nullptr;
    bool started = false;
    // The view shown last and the row it was handed; the row is only compared, never used.
    int shownType = -1;
    const ItemL_Base* shownItem = nullptr;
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

    for (int type : viewsBuiltAtOnce)
        d->ensureRightView(type);
    d->pages.insert(EMainViewType::Project, d->project_view);

    connect(this, &UIMainWindow::signal_showWidget, this, [this](EMainViewType type) { d->onShowWidget(type); },
            Qt::DirectConnection);
    AutoSave::addStateSource(this, [this] { d->saveWindowState(); });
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
    d->started = true;
    emit signal_startAfter();

    // A recorded page that does not exist would leave the window with no page at all.
    auto page = EMainViewType(appSettings.lastMainViewType);
    if (!d->hasPage(page))
        page = EMainViewType::Project;
    emit signal_showWidget(page);

    // The last project opens once the window is on screen, so the window does not wait for it.
    // A project the user opened meanwhile is not replaced.
    const QString lastProject = appSettings.uprojectFilePath;
    if (!lastProject.isEmpty() && isFile(lastProject)) {
        const QString openAtStart = UProjectFileUtility::uprojectPath();
        new AfterFirstPaint(this, [lastProject, openAtStart] {
            QString reason;
            if (UProjectFileUtility::uprojectPath() == openAtStart && isFile(lastProject)
                && !UProjectFileUtility::openProject(lastProject, &reason))
                UIMainStatusBar::showWarning(reason, 5000);
        });
    }
}

bool UIMainWindow::isStarted() const
{
    return d->started;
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
    Impl* d = mainWindowInstance->d;
    QWidget* view = d->showRightView(viewType);
    d->shownType = viewType;
    d->shownItem = item;
    if (auto* viewR = dynamic_cast<IViewR*>(view))
        viewR->activate(item);
}

bool UIMainWindow::showsViewFor(const ItemL_Base* item)
{
    if (!mainWindowInstance || !item)
        return false;
    const Impl* d = mainWindowInstance->d;
    const QWidget* view = d->rightViews.value(item->viewType);
    return d->shownItem == item && d->shownType == item->viewType && view && !view->isHidden();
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
    return d->ensureRightView(viewType);
}

QWidget* UIMainWindow::page(EMainViewType type) const
{
    return d->ensurePage(type);
}

void UIMainWindow::closeEvent(QCloseEvent* event)
{
    emit signal_closeWindow();
    AutoSave::storeStates();
    event->accept();
}
