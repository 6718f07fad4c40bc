/*
 * Shows a folder row's plugin descriptor as a two-column name/value table. activate casts the row
 * to a source directory. When it holds a descriptor, Impl clears the table, refills it from the
 * descriptor's fields and sets the toolbar mask to zero. Otherwise a warning is logged and the
 * table and toolbar stay as they were. Impl is the form, so setupUi must run before any fill.
 */
#include "editors/UIViewR_PluginProperty.h"
#include "ui_UIViewR_PluginProperty.h"

#include "core/PluginDescriptor.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainToolBar.h"
#include "window/NameColumnFit.h"

#include <QDebug>
#include <QResizeEvent>

namespace {

// The plugin view has no toolbar buttons of its own.
constexpr int buttonMask = 0;

// Gives the cell text for a flag, e.g. true becomes "True".
QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

class UIViewR_PluginProperty::Impl : public Ui::UIPluginPropertyView
{
public:
    explicit Impl(::UIViewR_PluginProperty* owner)
        : owner(owner)
    {
    }

    void fillPluginTable(const PluginDescriptor& plugin)
    {
        // Clearing first makes each activation show only the picked plugin's fields, never rows
        // added to the previous ones.
        treeWidget->clear();
        // The table's row order is this array's order: sixteen fields, numbers through
        // QString::number and flags through trueFalse.
        const QPair<QString, QString> rows[] = {
            {QStringLiteral("FileVersion"), QString::number(plugin.FileVersion)},
            {QStringLiteral("Version"), QString::number(plugin.Version)},
            {QStringLiteral("VersionName"), plugin.VersionName},
            {QStringLiteral("FriendlyName"), plugin.FriendlyName},
            {QStringLiteral("Description"), plugin.Description},
            {QStringLiteral("Category"), plugin.Category},
            {QStringLiteral("CreatedBy"), plugin.CreatedBy},
            {QStringLiteral("CreatedByURL"), plugin.CreatedByURL},
            {QStringLiteral("DocsURL"), plugin.DocsURL},
            {QStringLiteral("MarketplaceURL"), plugin.MarketplaceURL},
            {QStringLiteral("SupportURL"), plugin.SupportURL},
            {QStringLiteral("EnabledByDefault"), trueFalse(plugin.EnabledByDefault)},
            {QStringLiteral("CanContainContent"), trueFalse(plugin.CanContainContent)},
            {QStringLiteral("IsBetaVersion"), trueFalse(plugin.IsBetaVersion)},
            {QStringLiteral("Installed"), trueFalse(plugin.Installed)},
            {QStringLiteral("RequiresBuildPlatform"), trueFalse(plugin.RequiresBuildPlatform)},
        };
        // The tree owns each new item; the next clear deletes it.
        for (const auto& row : rows)
            treeWidget->addTopLevelItem(new QTreeWidgetItem(QStringList{row.first, row.second}));
    }

    ::UIViewR_PluginProperty* owner;
};

UIViewR_PluginProperty::UIViewR_PluginProperty(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    // setupUi creates treeWidget, which the fit below needs, so it must come first.
    impl->setupUi(this);
    // Names whole where the values leave room, cut ones with their tooltip.
    installNameColumnFit(impl->treeWidget);
}

UIViewR_PluginProperty::~UIViewR_PluginProperty()
{
    delete impl;
}

void UIViewR_PluginProperty::activate(ItemL_Base* item)
{
    const auto* folder = dynamic_cast<const ItemL_SourceDirectory*>(item);
    // A row of another kind, or a folder without a descriptor, only logs the warning.
    if (!folder || !folder->pluginDescriptor) {
        qWarning("uplugin is null");
        return;
    }
    impl->fillPluginTable(*folder->pluginDescriptor);
    UIMainToolBar::setButtonMask(buttonMask);
}

QTreeWidget* UIViewR_PluginProperty::tree() const
{
    return impl->treeWidget;
}

void UIViewR_PluginProperty::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
