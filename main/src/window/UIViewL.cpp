#include "window/UIViewL.h"
#include "ui_UIViewL.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/Connect.h"
#include "window/ContextMenu.h"
#include "core/FileDrop.h"
#include "window/FolderRowFileOps.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/ItemL_TargetRules.h"
#include "window/IFileRow.h"
#include "core/PathUtility.h"
#include "core/Renames.h"
#include "core/StatusMessages.h"
#include "window/UIMainWindow.h"
#include "core/UProjectFileUtility.h"

#include <algorithm>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QSignalBlocker>
#include <QApplication>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

UIViewL* treeViewInstance = nullptr;

namespace {

UIViewL::ColumnButtonMaker& moduleRulesButtonMaker()
{
    static UIViewL::ColumnButtonMaker maker;
    return maker;
}

UIViewL::ColumnButtonMaker& pluginButtonMaker()
{
    static UIViewL::ColumnButtonMaker maker;
    return maker;
}

void collectRows(QTreeWidgetItem* row, QList<QTreeWidgetItem*>& rows)
{
    rows.append(row);
    for (int i = 0; i < row->childCount(); ++i)
        collectRows(row->child(i), rows);
}

QTreeWidgetItem* findRowByPath(QTreeWidgetItem* row, const QString& path)
{
    if (const auto* folder = dynamic_cast<ItemL_SourceDirectory*>(row); folder && folder->path == path)
        return row;
    for (int i = 0; i < row->childCount(); ++i) {
        if (QTreeWidgetItem* found = findRowByPath(row->child(i), path))
            return found;
    }
    return nullptr;
}

} // namespace

class UIViewL::Impl : public Ui::UITreeView
{
public:
    explicit Impl(UIViewL* owner)
        : owner(owner)
    {
    }
    ~Impl() { delete contextMenu; }

    void onStart()
    {
        ContextMenu::install(&contextMenu, treeWidget);
        if (appInstance) {
            QObject::connect(appInstance, &App::signal_applyProject, owner, [this] { rebuildTree(); },
                             Qt::DirectConnection);
        }
        onItemSelectionChanged(treeWidget, [this] { onSelectionChanged(); });
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int column) { onItemRenamed(item, column); });
    }

    // Every project applied: all rows anew, the project row current, the stored rows expanded.
    // A reopen of the project shown (F5, a new target or module) keeps the rows the user had
    // expanded and the selected row instead.
    void rebuildTree()
    {
        const QString project = UProjectFileUtility::uprojectPath();
        const bool reopened = !builtFor.isEmpty() && builtFor == project;
        const QStringList expanded = reopened ? treeWidget->expandedKeys() : QStringList();
        const QList<QTreeWidgetItem*> selected = treeWidget->selectedItems();
        const QString selectedKey = reopened && !selected.isEmpty() ? HTreeWidget::itemPathKey(selected.first()) : QString();

        QTreeWidgetItem* projectRow = buildRows();
        builtFor = project;
        if (!reopened) {
            treeWidget->setCurrentItem(projectRow);
            treeWidget->restoreExpanded(appSettings.expandNodes);
            return;
        }
        treeWidget->restoreExpanded(expanded);
        QTreeWidgetItem* select = selectedKey.isEmpty() ? nullptr : treeWidget->itemForKey(selectedKey);
        treeWidget->setCurrentItem(select ? select : projectRow);
    }

    // After a rename: all rows anew with the new paths, keeping what was expanded and selecting
    // the renamed folder again.
    void refreshAfterRename(const QStringList& expanded, const QString& selectPath)
    {
        QTreeWidgetItem* projectRow = buildRows();
        treeWidget->restoreExpanded(expanded);
        QTreeWidgetItem* select = nullptr;
        for (int i = 0; i < treeWidget->topLevelItemCount() && !select; ++i)
            select = findRowByPath(treeWidget->topLevelItem(i), selectPath);
        treeWidget->setCurrentItem(select ? select : projectRow);
    }

    QTreeWidgetItem* buildRows()
    {
        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();

        auto* projectRow = new ItemL_Base(treeWidget);
        projectRow->viewType = EViewRType::ProjectProperty;
        projectRow->setText(0, fileNameOf(UProjectFileUtility::uprojectPath()));
        projectRow->setIcon(0, QIcon(QStringLiteral(":/res/icons/AppIcon-000.png")));
        treeWidget->addTopLevelItem(projectRow);

        auto* targetGroup = new ItemL_Base(treeWidget);
        targetGroup->viewType = EViewRType::ProjectProperty;
        targetGroup->setText(0, QStringLiteral("TargetRules"));
        setItemBold(targetGroup);
        projectRow->addChild(targetGroup);
        const QString source = UProjectFileUtility::sourceDirectory();
        for (const QString& file : listFiles(source, QStringLiteral("*.Target.cs"), 0)) {
            auto* target = new ItemL_TargetRules(treeWidget, file);
            target->setText(0, baseNameOf(file));
            targetGroup->addChild(target);
        }
        targetGroup->setExpanded(true);

        moduleRoots.clear();
        expandedFolders.clear();
        const QStringList buildFiles = listFiles(source, QStringLiteral("*.Build.cs"), 1);
        if (!buildFiles.isEmpty()) {
            auto* sourceRow = new ItemL_SourceDirectory(treeWidget, source, -2, EFolderKind::Group);
            treeWidget->addTopLevelItem(sourceRow);
            for (const QString& file : buildFiles)
                moduleRoots.append(addFolderRow(sourceRow, parentDirOf(file), {}, -1));
        }

        const QString plugins = UProjectFileUtility::pluginsDirectory();
        const QStringList pluginFiles = listFiles(plugins, QStringLiteral("*.uplugin"), 1);
        if (!pluginFiles.isEmpty()) {
            auto* pluginsRow = new ItemL_SourceDirectory(treeWidget, plugins, -2, EFolderKind::Group);
            treeWidget->addTopLevelItem(pluginsRow);
            const QStringList skip{QStringLiteral("Binaries"), QStringLiteral("Intermediate")};
            for (const QString& file : pluginFiles)
                addFolderRow(pluginsRow, parentDirOf(file), skip, -1);
        }

        treeWidget->addTopLevelItem(new ItemL_SourceDirectory(
            treeWidget, UProjectFileUtility::projectDirectory() + QStringLiteral("/Config"), -2, EFolderKind::Config));
        return projectRow;
    }

    ItemL_SourceDirectory* addFolderRow(QTreeWidgetItem* parent, const QString& folder, const QStringList& skipNames,
                                        int depth)
    {
        QStringList chain;
        return addFolderRow(parent, folder, skipNames, depth, chain);
    }

    // chain holds the real paths of the folders above, so a link back to one of them ends the
    // walk instead of looping.
    ItemL_SourceDirectory* addFolderRow(QTreeWidgetItem* parent, const QString& folder, const QStringList& skipNames,
                                        int depth, QStringList& chain)
    {
        auto* row = new ItemL_SourceDirectory(treeWidget, folder, depth,
                                              depth == -1 ? EFolderKind::ModuleRoot : EFolderKind::SubFolder);
        parent->addChild(row);
        const QFileInfo info(folder);
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || chain.contains(real))
            return row;
        // A folder reached through a link is listed only when its real folder was not listed
        // yet: links sharing targets (a ladder of them) otherwise multiply the rows.
        if (info.isSymLink() && expandedFolders.contains(real))
            return row;
        expandedFolders.insert(real);
        chain.append(real);
        walkDirectories(folder, QStringLiteral("*"), 0, [&](const QString& sub) {
            if (!skipNames.contains(baseNameOf(sub)))
                addFolderRow(row, sub, skipNames, depth + 1, chain);
            return true;
        });
        chain.removeLast();
        addColumnButtons(row);
        return row;
    }

    // One button per "*.Build.cs", then per "*.uplugin" directly in the folder; a later one
    // replaces an earlier one in the same cell. One listing of the folder serves both.
    void addColumnButtons(ItemL_SourceDirectory* row)
    {
        const ColumnButtonMaker& moduleMaker = moduleRulesButtonMaker();
        const ColumnButtonMaker& pluginMaker = pluginButtonMaker();
        if (!moduleMaker && !pluginMaker)
            return;
        QStringList buildFiles;
        QStringList pluginFiles;
        walkFiles(row->path, QStringLiteral("*.Build.cs;*.uplugin"), 0, [&](const QString& file) {
            (file.endsWith(QLatin1String(".uplugin"), Qt::CaseInsensitive) ? pluginFiles : buildFiles).append(file);
            return true;
        });
        const std::pair<const QStringList*, const ColumnButtonMaker*> kinds[] = {{&buildFiles, &moduleMaker},
                                                                                 {&pluginFiles, &pluginMaker}};
        for (const auto& [files, maker] : kinds) {
            if (!*maker)
                continue;
            for (const QString& file : *files) {
                if (QWidget* button = (*maker)(treeWidget, row, file))
                    treeWidget->setItemWidget(row, 0, button);
            }
        }
    }

    void onSelectionChanged()
    {
        if (ItemL_Base* row = selectedItemAs<ItemL_Base>(treeWidget))
            UIMainWindow::showViewForItem(row);
    }

    void onItemRenamed(QTreeWidgetItem* item, int)
    {
        auto* row = dynamic_cast<ItemL_SourceDirectory*>(item);
        if (!row) {
            statusError(QStringLiteral("アイテムのテキスト編集: キャスト結果の型が変"));
            return;
        }
        if (row->kind != EFolderKind::ModuleRoot && row->kind != EFolderKind::SubFolder)
            return;
        const QString newName = row->text(0);
        const QString oldName = baseNameOf(row->path);
        if (newName == oldName)
            return;

        RenameOutcome outcome;
        // A rename reads every source of the project in a thread of its own: the cursor shows
        // the window is busy, the status line its progress, and the window keeps repainting.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (row->kind == EFolderKind::ModuleRoot) {
            if (!moduleRoots.contains(row)) {
                outcome.reason = QStringLiteral("プラグインのフォルダ名は変更できません");
            } else if (newName.isEmpty()) {
                outcome.reason = QStringLiteral("名前が空です");
            } else if (std::any_of(moduleRoots.cbegin(), moduleRoots.cend(), [&](const ItemL_SourceDirectory* other) {
                           return other != row && other->text(0) == newName;
                       })) {
                outcome.reason = QStringLiteral("同じ名前のモジュールがあります");
            } else {
                // The row's own folder: a module below Source/Programs is not its namesake in Source.
                outcome = renameModuleRow(row, newName);
            }
        } else {
            outcome = renameFolderRow(row, newName, moduleRoots);
        }
        restoreCursor.dismiss();
        QApplication::restoreOverrideCursor();
        const bool renamed = outcome.done;
        const QString reason = outcome.reason;

        if (!renamed) {
            askToCloseUnwritable(outcome);
            {
                const QSignalBlocker blocker(treeWidget);
                row->resetText();
            }
            statusWarning(reason.isEmpty() ? QStringLiteral("フォルダ名が無効です")
                                           : QStringLiteral("フォルダ名が無効です: %1").arg(reason));
            return;
        }

        setRowPath(row, newName);
        {
            // The text the rebuilt row will show ("Foo" for "Foo.Bar"), so the expanded rows
            // below are found again by their texts.
            const QSignalBlocker blocker(treeWidget);
            row->resetText();
        }
        const QString done = QStringLiteral("フォルダをリネームしました: %1 > %2").arg(oldName, newName);
        if (reason.isEmpty())
            statusInfo(done);
        else
            statusWarning(done + QStringLiteral(" / ") + reason);

        // The rows below still name the old folder; they are rebuilt once the edit is over, not
        // inside the signal that reported it.
        const QStringList expanded = treeWidget->expandedKeys();
        const QString path = row->path;
        QTimer::singleShot(0, owner, [this, expanded, path] { refreshAfterRename(expanded, path); });
    }

    void setRowPath(ItemL_SourceDirectory* row, const QString& newName)
    {
        row->path = parentDirOf(row->path) + QLatin1Char('/') + newName;
    }

    bool onDrop(QDropEvent* event)
    {
        QTreeWidgetItem* target = treeWidget->itemAt(event->pos());
        if (!target) {
            event->ignore();
            return true;
        }
        auto* source = qobject_cast<QTreeWidget*>(event->source());
        // Only rows of the source-file list are dropped here; other drags keep the default.
        if (!source || source == treeWidget || source->selectedItems().isEmpty()
            || !dynamic_cast<IFileRow*>(source->selectedItems().first()))
            return false;
        auto* targetRow = dynamic_cast<ItemL_SourceDirectory*>(target);
        auto* listedFolder = selectedItemAs<ItemL_SourceDirectory>(treeWidget);
        if (!targetRow || !listedFolder)
            return true;

        QStringList files;
        for (QTreeWidgetItem* item : source->selectedItems()) {
            if (const auto* file = dynamic_cast<IFileRow*>(item))
                files.append(file->filePath());
        }
        moveFilesToFolder(files, listedFolder, targetRow, moduleRoots);
        // The file list shows the folder again, without the files that left it.
        UIMainWindow::showViewForItem(listedFolder);
        return true;
    }

    void removeRow(ItemL_SourceDirectory* row)
    {
        QList<QTreeWidgetItem*> gone;
        collectRows(row, gone);
        for (QTreeWidgetItem* item : gone)
            moduleRoots.removeAll(dynamic_cast<ItemL_SourceDirectory*>(item));

        const QList<QTreeWidgetItem*> selected = treeWidget->selectedItems();
        const bool selectionInside = !selected.isEmpty() && gone.contains(selected.first());
        QTreeWidgetItem* fallback = row->parent() ? row->parent() : treeWidget->topLevelItem(0);
        if (fallback == row)
            fallback = nullptr;
        if (selectionInside && fallback)
            treeWidget->setCurrentItem(fallback);
        delete row;
    }

    // Rows for the folders below row that have none yet; rows already there are kept as they are.
    void addMissingRows(ItemL_SourceDirectory* row, const QStringList& skipNames, QList<QTreeWidgetItem*>& added)
    {
        QHash<QString, ItemL_SourceDirectory*> children;
        for (int i = 0; i < row->childCount(); ++i) {
            if (auto* child = dynamic_cast<ItemL_SourceDirectory*>(row->child(i)))
                children.insert(child->path, child);
        }
        walkDirectories(row->path, QStringLiteral("*"), 0, [&](const QString& sub) {
            if (skipNames.contains(baseNameOf(sub)))
                return true;
            if (ItemL_SourceDirectory* child = children.value(sub))
                addMissingRows(child, skipNames, added);
            else
                added.append(addFolderRow(row, sub, skipNames, row->depth + 1));
            return true;
        });
    }

    UIViewL* owner;
    QString builtFor; // the project file the rows were last built for
    QList<ItemL_SourceDirectory*> moduleRoots;
    // Real paths of the folders whose rows got their sub-folders in the last rebuild.
    QSet<QString> expandedFolders;
    ContextMenu* contextMenu = nullptr;
};

UIViewL::UIViewL(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    treeViewInstance = this;
    impl->setupUi(this);
    HTreeWidget* tree = impl->treeWidget;
    tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Drags over the rows arrive at the viewport.
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(this);
    if (mainWindowInstance) {
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [this] { impl->onStart(); },
                Qt::DirectConnection);
    } else {
        // A tree made outside the main window has no start to wait for.
        impl->onStart();
    }
}

UIViewL::~UIViewL()
{
    if (treeViewInstance == this)
        treeViewInstance = nullptr;
    delete impl;
}

bool UIViewL::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop:
        return impl->onDrop(static_cast<QDropEvent*>(event));
    default:
        return QWidget::eventFilter(watched, event);
    }
}

ItemL_Base* UIViewL::selectedItem()
{
    return treeViewInstance ? selectedItemAs<ItemL_Base>(treeViewInstance->impl->treeWidget) : nullptr;
}

QString UIViewL::currentModuleName()
{
    auto* row = dynamic_cast<ItemL_SourceDirectory*>(selectedItem());
    return row ? row->moduleRootText() : QString();
}

QList<ItemL_SourceDirectory*> UIViewL::moduleItems()
{
    return treeViewInstance ? treeViewInstance->impl->moduleRoots : QList<ItemL_SourceDirectory*>();
}

QStringList UIViewL::expandedKeys()
{
    return treeViewInstance ? treeViewInstance->impl->treeWidget->expandedKeys() : QStringList();
}

void UIViewL::showNewFolders(ItemL_SourceDirectory* row)
{
    if (!row || !treeViewInstance || row->treeWidget() != treeViewInstance->impl->treeWidget)
        return;
    // Below a plugin the build folders are never shown.
    ItemL_SourceDirectory* root = row->moduleRoot();
    const bool inPlugin = root && !treeViewInstance->impl->moduleRoots.contains(root);
    const QStringList skip = inPlugin ? QStringList{QStringLiteral("Binaries"), QStringLiteral("Intermediate")} : QStringList();
    QList<QTreeWidgetItem*> added;
    treeViewInstance->impl->addMissingRows(row, skip, added);
    for (QTreeWidgetItem* item : qAsConst(added)) {
        for (QTreeWidgetItem* above = item->parent(); above; above = above->parent())
            above->setExpanded(true);
    }
}

void UIViewL::setModuleRulesButtonMaker(ColumnButtonMaker maker)
{
    moduleRulesButtonMaker() = std::move(maker);
}

void UIViewL::setPluginButtonMaker(ColumnButtonMaker maker)
{
    pluginButtonMaker() = std::move(maker);
}

void UIViewL::removeFolderRow(ItemL_SourceDirectory* row)
{
    if (!row)
        return;
    if (treeViewInstance && row->treeWidget() == treeViewInstance->impl->treeWidget)
        treeViewInstance->impl->removeRow(row);
    else
        delete row;
}
