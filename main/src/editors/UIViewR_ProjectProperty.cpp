#include "editors/UIViewR_ProjectProperty.h"
#include "ui_UIViewR_ProjectProperty.h"

#include "core/App.h"
#include "core/Connect.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "editors/ComboBoxItem.h"
#include "editors/ItemR_ProjectModule.h"
#include "editors/ModuleValueDelegate.h"
#include "editors/ProjectDescriptorEdits.h"
#include "editors/UIItemColumnButton.h"
#include "editors/UIItemLabelClick.h"
#include "platform/QtAwesome.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/NameColumnFit.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSignalBlocker>

namespace {

// Toolbar masks: new target + new module, or the C++ set-up.
constexpr int maskWithTargets = 3;
constexpr int maskWithoutTargets = 16;

QTreeWidgetItem* keyValueRow(const QString& key, const QString& value)
{
    return new QTreeWidgetItem(QStringList{key, value});
}

QString pluginSummary(const PluginReference& plugin)
{
    QString text;
    if (!plugin.MarketplaceURL.isEmpty())
        text += baseNameOf(plugin.MarketplaceURL);
    if (!plugin.SupportedTargetPlatforms.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += plugin.SupportedTargetPlatforms.join(QLatin1Char(','));
    }
    return text;
}

void makeGroupRow(QTreeWidgetItem* row, const QString& icon)
{
    row->setIcon(0, QIcon(icon));
    setItemBold(row);
    row->setExpanded(true);
}

} // namespace

class UIViewR_ProjectProperty::Impl : public Ui::UIViewR_ProjectProperty
{
public:
    explicit Impl(::UIViewR_ProjectProperty* owner)
        : owner(owner)
    {
    }

    void connectToProject()
    {
        if (appInstance) {
            QObject::connect(appInstance, &App::signal_applyProject, owner, [this] { rebuildProjectTree(); },
                             Qt::DirectConnection);
        }
        // A module renamed or added elsewhere in the window changes the model, not the rows.
        UProjectFileUtility::onProjectEditAdopted(owner, [this] { rebuildProjectTree(); });
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int column) { onPluginChecked(item, column); });
    }

    // A press on a value cell opens its combo box and hands it the press, so its list opens as on
    // a press on a combo box (and the release that follows picks nothing).
    void onItemPressed(QTreeWidgetItem* item, int column)
    {
        auto* row = dynamic_cast<ItemR_ProjectModule*>(item);
        if (!row || column != 1 || QApplication::mouseButtons() != Qt::LeftButton)
            return;
        ComboBoxItem* combo = openValueEditor(row);
        if (!combo)
            return;
        const QPoint at = combo->mapFromGlobal(QCursor::pos());
        const QPoint inside = combo->rect().contains(at) ? at : combo->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, inside, combo->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                          QApplication::keyboardModifiers());
        QApplication::sendEvent(combo, &press);
    }

    // F2 on a value row opens its combo box with the list shown.
    bool onKeyPressed(const QKeyEvent* event)
    {
        auto* row = dynamic_cast<ItemR_ProjectModule*>(treeWidget->currentItem());
        if (!row || event->key() != Qt::Key_F2 || event->modifiers() != Qt::NoModifier)
            return false;
        if (ComboBoxItem* combo = openValueEditor(row))
            combo->showPopup();
        return true;
    }

    // The row's combo box, focused. It stays until another value row's opens or the rows are
    // made again.
    ComboBoxItem* openValueEditor(ItemR_ProjectModule* row)
    {
        if (editedRow != row) {
            if (editedRow)
                treeWidget->closePersistentEditor(editedRow, 1);
            editedRow = row;
            treeWidget->openPersistentEditor(row, 1);
        }
        auto* combo = qobject_cast<ComboBoxItem*>(treeWidget->itemWidget(row, 1));
        if (combo)
            combo->setFocus(Qt::OtherFocusReason);
        return combo;
    }

    // The value row of a cell in the second column, or null.
    ItemR_ProjectModule* valueRowAt(const QModelIndex& index) const
    {
        if (index.column() != 1 || !index.parent().isValid() || !index.parent().parent().isValid())
            return nullptr;
        QTreeWidgetItem* group = treeWidget->topLevelItem(index.parent().parent().row());
        QTreeWidgetItem* module = group ? group->child(index.parent().row()) : nullptr;
        return module ? dynamic_cast<ItemR_ProjectModule*>(module->child(index.row())) : nullptr;
    }

    // Every row is made before the tree sees any of them, inserted at once and expanded: a tree
    // that lays itself out again for each row stalls the window on a large project. The value
    // cells are drawn as combo boxes; only the one being edited is a widget.
    void rebuildProjectTree()
    {
        const QSignalBlocker treeBlocker(treeWidget);
        treeWidget->setUpdatesEnabled(false);
        editedRow = nullptr;
        treeWidget->clear();
        pluginRows.clear();
        ProjectDescriptor* d = UProjectFileUtility::projectDescriptor();
        if (!d) {
            treeWidget->setUpdatesEnabled(true);
            return;
        }

        QList<QTreeWidgetItem*> topRows = {
            keyValueRow(QStringLiteral("EngineAssociation"), d->EngineAssociation),
            keyValueRow(QStringLiteral("Category"), d->Category),
            keyValueRow(QStringLiteral("Description"), d->Description),
        };
        auto* modulesRow = keyValueRow(QStringLiteral("Module"), QString());
        topRows.append(modulesRow);
        QList<QTreeWidgetItem*> moduleRows;
        for (ModuleDescriptor& module : d->Modules)
            moduleRows.append(moduleRowsFor(module));
        modulesRow->addChildren(moduleRows);

        auto* pluginsRow = keyValueRow(QStringLiteral("Plugins"), QString());
        topRows.append(pluginsRow);
        QList<QTreeWidgetItem*> pluginItems;
        for (int i = 0; i < d->Plugins.size(); ++i)
            pluginItems.append(pluginRowFor(d->Plugins.at(i), i));
        pluginsRow->addChildren(pluginItems);

        treeWidget->addTopLevelItems(topRows);
        makeGroupRow(modulesRow, QStringLiteral(":/res/image/icon_tab_Modules_16px.png"));
        for (QTreeWidgetItem* row : qAsConst(moduleRows))
            row->setExpanded(true);
        makeGroupRow(pluginsRow, QStringLiteral(":/res/image/icon_tab_Plugins_16x.png"));

        treeWidget->setItemWidget(pluginsRow, 1, new UIItemLabelClick(treeWidget));
        for (int i = 0; i < pluginItems.size(); ++i)
            addRemoveButton(pluginItems.at(i), d->Plugins.at(i).Name);
        treeWidget->setUpdatesEnabled(true);
    }

    QTreeWidgetItem* moduleRowsFor(ModuleDescriptor& module)
    {
        auto* moduleRow = keyValueRow(module.Name, QString());
        for (const int kind : {int(ItemR_ProjectModule::HostType), int(ItemR_ProjectModule::LoadingPhase)}) {
            const bool hostType = kind == ItemR_ProjectModule::HostType;
            auto* row = new ItemR_ProjectModule(&module, kind);
            row->setText(0, hostType ? QStringLiteral("Type") : QStringLiteral("LoadingPhase"));
            // A name outside the list shows an empty cell, as an empty combo box.
            row->setText(1, (hostType ? moduleHostTypeNames : loadingPhaseNames).value(hostType ? module.Type : module.LoadingPhase));
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            moduleRow->addChild(row);
        }
        moduleRow->addChild(keyValueRow(QStringLiteral("AdditionalDependencies"),
                                        module.AdditionalDependencies.join(QLatin1Char(','))));
        return moduleRow;
    }

    QTreeWidgetItem* pluginRowFor(const PluginReference& plugin, int index)
    {
        auto* row = keyValueRow(plugin.Name, QString());
        const QString summary = pluginSummary(plugin);
        if (!summary.isEmpty())
            row->setText(1, summary);
        row->addChild(keyValueRow(QStringLiteral("MarketplaceURL"), plugin.MarketplaceURL));
        row->setCheckState(0, plugin.Enabled ? Qt::Checked : Qt::Unchecked);
        row->addChild(keyValueRow(QStringLiteral("SupportedTargetPlatforms"),
                                  plugin.SupportedTargetPlatforms.join(QLatin1Char(';'))));
        pluginRows.insert(row, index);
        return row;
    }

    void addRemoveButton(QTreeWidgetItem* row, const QString& name)
    {
        auto* button = new UIItemColumnButton(name, treeWidget);
        button->setButton(iconFont ? iconFont->icon(fa::fa_solid, fa::xmark) : QIcon(), [name] { removePlugin(name); });
        treeWidget->setItemWidget(row, 1, button);
    }

    static void removePlugin(const QString& name)
    {
        // After a failed save the list is as it was and so are the rows.
        if (removePluginReference(name))
            App::emitApplyProject();
    }

    // The check box shows the reference's Enabled flag; toggling it sets the flag and saves.
    void onPluginChecked(QTreeWidgetItem* item, int column)
    {
        const auto it = pluginRows.constFind(item);
        if (column != 0 || it == pluginRows.constEnd())
            return;
        const ProjectDescriptor* d = UProjectFileUtility::projectDescriptor();
        if (!d || it.value() >= d->Plugins.size())
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (checked == d->Plugins.at(it.value()).Enabled)
            return;
        if (!setPluginEnabled(it.value(), checked)) {
            const QSignalBlocker blocker(treeWidget);
            item->setCheckState(0, d->Plugins.at(it.value()).Enabled ? Qt::Checked : Qt::Unchecked);
        }
    }

    ::UIViewR_ProjectProperty* owner;
    // The value row whose combo box is open, until the rows are made again.
    ItemR_ProjectModule* editedRow = nullptr;
    // Plugin rows and their position in the descriptor's plugin list, until the next rebuild.
    QHash<QTreeWidgetItem*, int> pluginRows;
};

UIViewR_ProjectProperty::UIViewR_ProjectProperty(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
    // Names whole where the values leave room, cut ones with their tooltip.
    installNameColumnFit(impl->treeWidget);
    QTreeWidget* tree = impl->treeWidget;
    tree->setItemDelegate(new ModuleValueDelegate(tree, [this](const QModelIndex& index) { return impl->valueRowAt(index); }));
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) { impl->onItemPressed(item, column); });
    if (mainWindowInstance) {
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [this] { impl->connectToProject(); },
                Qt::DirectConnection);
    } else {
        // A view made outside the main window has no start to wait for.
        impl->connectToProject();
    }
}

UIViewR_ProjectProperty::~UIViewR_ProjectProperty()
{
    delete impl;
}

void UIViewR_ProjectProperty::activate(ItemL_Base*)
{
    UIMainToolBar::setButtonMask(UProjectFileUtility::hasTargetFiles() ? maskWithTargets : maskWithoutTargets);
}

QTreeWidget* UIViewR_ProjectProperty::tree() const
{
    return impl->treeWidget;
}

bool UIViewR_ProjectProperty::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == impl->treeWidget && event->type() == QEvent::KeyPress && impl->onKeyPressed(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void UIViewR_ProjectProperty::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
