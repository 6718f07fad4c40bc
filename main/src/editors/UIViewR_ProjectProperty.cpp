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
#include "editors/ProjectDescriptorEdits.h"
#include "editors/UIItemColumnButton.h"
#include "editors/UIItemLabelClick.h"
#include "platform/QtAwesome.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"

#include <QElapsedTimer>
#include <QHash>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Toolbar masks: new target + new module, or the C++ set-up.
constexpr int maskWithTargets = 3;
constexpr int maskWithoutTargets = 16;

// Combos made in one turn of the event loop: at least the minimum, then while time is left, up to
// the batch.
constexpr int comboBatch = 48;
constexpr int comboBatchMinimum = 16;
constexpr int comboBatchMs = 12;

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
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int column) { onPluginChecked(item, column); });
    }

    // Every row is made before the tree sees any of them, inserted at once, expanded, and only
    // then given its widgets: a tree that lays itself out again for each row and each of its
    // hundreds of combos stalls the window for a second on a large project.
    void rebuildProjectTree()
    {
        const QSignalBlocker treeBlocker(treeWidget);
        treeWidget->setUpdatesEnabled(false);
        treeWidget->clear();
        pluginRows.clear();
        pendingCombos.clear();
        ++generation;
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
        QList<ItemR_ProjectModule*> valueRows;
        for (ModuleDescriptor& module : d->Modules)
            moduleRows.append(moduleRowsFor(module, &valueRows));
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

        // Each combo costs about half a millisecond to style: hundreds of them are made a batch
        // per turn of the event loop, top rows first, so the window never stalls.
        pendingCombos = valueRows;
        addComboBatch(++generation);
    }

    void addComboBatch(int batchGeneration)
    {
        if (batchGeneration != generation)
            return; // the rows of that build are gone
        QElapsedTimer time;
        time.start();
        // A small project gets every combo at once; larger ones a batch per turn.
        for (int made = 0; !pendingCombos.isEmpty() && made < comboBatch && (made < comboBatchMinimum || time.elapsed() < comboBatchMs);
             ++made)
            addCombo(pendingCombos.takeFirst());
        if (!pendingCombos.isEmpty())
            QTimer::singleShot(0, owner, [this, batchGeneration] { addComboBatch(batchGeneration); });
    }

    QTreeWidgetItem* moduleRowsFor(ModuleDescriptor& module, QList<ItemR_ProjectModule*>* valueRows)
    {
        auto* moduleRow = keyValueRow(module.Name, QString());
        for (const int kind : {int(ItemR_ProjectModule::HostType), int(ItemR_ProjectModule::LoadingPhase)}) {
            auto* row = new ItemR_ProjectModule(&module, kind);
            row->setText(0, kind == ItemR_ProjectModule::HostType ? QStringLiteral("Type") : QStringLiteral("LoadingPhase"));
            moduleRow->addChild(row);
            valueRows->append(row);
        }
        moduleRow->addChild(keyValueRow(QStringLiteral("AdditionalDependencies"),
                                        module.AdditionalDependencies.join(QLatin1Char(','))));
        return moduleRow;
    }

    // The combos are filled and positioned with their signals blocked: building writes nothing.
    void addCombo(ItemR_ProjectModule* row)
    {
        const bool hostType = row->kind == ItemR_ProjectModule::HostType;
        auto* combo = new ComboBoxItem(row, hostType ? 1 : 2);
        const QSignalBlocker blocker(combo);
        combo->addItems(hostType ? moduleHostTypeNames : loadingPhaseNames);
        // -1 (a name outside the list) leaves the combo empty.
        combo->setCurrentIndex(hostType ? row->module->Type : row->module->LoadingPhase);
        treeWidget->setItemWidget(row, 1, combo);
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

    void setColumnWidths()
    {
        const int w = owner->width() - 16;
        treeWidget->setColumnWidth(0, int(w * 0.35));
        treeWidget->setColumnWidth(1, int(w * 0.65));
    }

    ::UIViewR_ProjectProperty* owner;
    // Value rows of the current build still without their combo, and the build's number.
    QList<ItemR_ProjectModule*> pendingCombos;
    int generation = 0;
    // Plugin rows and their position in the descriptor's plugin list, until the next rebuild.
    QHash<QTreeWidgetItem*, int> pluginRows;
};

UIViewR_ProjectProperty::UIViewR_ProjectProperty(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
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

void UIViewR_ProjectProperty::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    impl->setColumnWidths();
}
