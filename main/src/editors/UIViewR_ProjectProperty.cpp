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

#include <QHash>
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

    void rebuildProjectTree()
    {
        const QSignalBlocker treeBlocker(treeWidget);
        treeWidget->clear();
        pluginRows.clear();
        ProjectDescriptor* d = UProjectFileUtility::projectDescriptor();
        if (!d)
            return;

        // The rows are made apart from the tree and attached at once; their cell widgets follow
        // while the tree's layout is still pending. Row by row into the shown tree, every insert
        // laid out the whole tree again: seconds for a few hundred modules.
        cells.clear();
        expand.clear();
        QList<QTreeWidgetItem*> rows{keyValueRow(QStringLiteral("EngineAssociation"), d->EngineAssociation),
                                     keyValueRow(QStringLiteral("Category"), d->Category),
                                     keyValueRow(QStringLiteral("Description"), d->Description)};

        auto* modulesRow = keyValueRow(QStringLiteral("Module"), QString());
        rows.append(modulesRow);
        makeGroupRow(modulesRow, QStringLiteral(":/res/image/icon_tab_Modules_16px.png"));
        expand.append(modulesRow);
        for (ModuleDescriptor& module : d->Modules)
            addModuleRows(modulesRow, module);

        auto* pluginsRow = keyValueRow(QStringLiteral("Plugins"), QString());
        rows.append(pluginsRow);
        makeGroupRow(pluginsRow, QStringLiteral(":/res/image/icon_tab_Plugins_16x.png"));
        expand.append(pluginsRow);
        cells.append({pluginsRow, new UIItemLabelClick(treeWidget)});
        for (int i = 0; i < d->Plugins.size(); ++i)
            addPluginRow(pluginsRow, d->Plugins.at(i), i);

        treeWidget->addTopLevelItems(rows);
        for (QTreeWidgetItem* row : qAsConst(expand))
            row->setExpanded(true);
        for (const auto& cell : qAsConst(cells))
            treeWidget->setItemWidget(cell.first, 1, cell.second);
        cells.clear();
        expand.clear();
    }

    // The combos are filled and positioned with their signals blocked: building writes nothing.
    void addModuleRows(QTreeWidgetItem* modulesRow, ModuleDescriptor& module)
    {
        auto* moduleRow = keyValueRow(module.Name, QString());
        modulesRow->addChild(moduleRow);
        addValueRow(moduleRow, module, ItemR_ProjectModule::HostType, QStringLiteral("Type"), moduleHostTypeNames,
                    module.Type);
        addValueRow(moduleRow, module, ItemR_ProjectModule::LoadingPhase, QStringLiteral("LoadingPhase"),
                    loadingPhaseNames, module.LoadingPhase);
        moduleRow->addChild(keyValueRow(QStringLiteral("AdditionalDependencies"),
                                        module.AdditionalDependencies.join(QLatin1Char(','))));
        expand.append(moduleRow);
    }

    void addValueRow(QTreeWidgetItem* moduleRow, ModuleDescriptor& module, int kind, const QString& key,
                     const QStringList& names, int index)
    {
        auto* row = new ItemR_ProjectModule(&module, kind);
        row->setText(0, key);
        moduleRow->addChild(row);
        auto* combo = new ComboBoxItem(row, kind == ItemR_ProjectModule::HostType ? 1 : 2);
        const QSignalBlocker blocker(combo);
        combo->addItems(names);
        // -1 (a name outside the list) leaves the combo empty.
        combo->setCurrentIndex(index);
        cells.append({row, combo});
    }

    void addPluginRow(QTreeWidgetItem* pluginsRow, const PluginReference& plugin, int index)
    {
        auto* row = keyValueRow(plugin.Name, QString());
        const QString summary = pluginSummary(plugin);
        if (!summary.isEmpty())
            row->setText(1, summary);
        pluginsRow->addChild(row);
        row->addChild(keyValueRow(QStringLiteral("MarketplaceURL"), plugin.MarketplaceURL));
        row->setCheckState(0, plugin.Enabled ? Qt::Checked : Qt::Unchecked);
        row->addChild(keyValueRow(QStringLiteral("SupportedTargetPlatforms"),
                                  plugin.SupportedTargetPlatforms.join(QLatin1Char(';'))));
        pluginRows.insert(row, index);

        auto* button = new UIItemColumnButton(plugin.Name, treeWidget);
        const QString name = plugin.Name;
        button->setButton(iconFont ? iconFont->icon(fa::fa_solid, fa::xmark) : QIcon(), [name] { removePlugin(name); });
        cells.append({row, button});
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
    // Plugin rows and their position in the descriptor's plugin list, until the next rebuild.
    QHash<QTreeWidgetItem*, int> pluginRows;
    // During a rebuild: the cell widgets and expanded rows, set once the rows are in the tree.
    QList<QPair<QTreeWidgetItem*, QWidget*>> cells;
    QList<QTreeWidgetItem*> expand;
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
