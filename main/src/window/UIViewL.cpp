#include "window/UIViewL.h"
#include "ui_UIViewL.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/Connect.h"
#include "window/ContextMenu.h"
#include "core/renames/FileDrop.h"
#include "core/FolderScan.h"
#include "core/OffGuiThread.h"
#include "core/OperationOutcome.h"
#include "core/PluginDescriptor.h"
#include "window/FileIconProvider.h"
#include "window/FolderRowFileOps.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/ItemL_TargetRules.h"
#include "window/IFileRow.h"
#include "core/PathUtility.h"
#include "core/ProjectSaveData.h"
#include "core/renames/Renames.h"
#include "core/StatusMessages.h"
#include "core/renames/TakenModuleNames.h"
#include "window/UIMainWindow.h"
#include "core/UProjectFileUtility.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <QDropEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QSignalBlocker>
#include <QApplication>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QTreeWidgetItemIterator>

UIViewL* treeViewInstance = nullptr;

namespace {

// The files a folder row is asked about, noted while the folders are listed.
const QStringList scannedPatterns{QStringLiteral("*.Build.cs"), QStringLiteral("*.uplugin"), QStringLiteral("*.Target.cs")};
enum ScannedPattern { BuildCs, UPlugin, TargetCs };

// Path texts of listed folders, split without asking the file system.
QString folderPathOf(const QString& file)
{
    return file.left(file.lastIndexOf(QLatin1Char('/')));
}

QString folderNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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
        // A click on the selected row brings its view back after a column button showed another.
        QObject::connect(treeWidget, &QTreeWidget::itemClicked, owner, [this](QTreeWidgetItem* item) { onRowClicked(item); });
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int column) { onItemRenamed(item, column); });
    }

    // Every project applied: all rows anew, the project row current, the stored rows expanded.
    // A reopen of the project shown (F5, a new target or module) keeps the rows the user had
    // expanded and the selected row instead.
    void rebuildTree()
    {
        if (rowHolds > 0) {
            heldCalls.append([this] { rebuildTree(); });
            return;
        }
        const QString project = UProjectFileUtility::uprojectPath();
        const bool reopened = !builtFor.isEmpty() && builtFor == project;
        // Taken before the rows are made: the window stores the expanded rows from time to time.
        const QStringList expanded = reopened ? treeWidget->expandedKeys() : appSettings.expandNodes;
        const QList<QTreeWidgetItem*> selected = treeWidget->selectedItems();
        const QString selectedKey = reopened && !selected.isEmpty() ? HTreeWidget::itemPathKey(selected.first()) : QString();

        QTreeWidgetItem* projectRow = buildRows();
        builtFor = project;
        if (!reopened) {
            treeWidget->setCurrentItem(projectRow);
            treeWidget->restoreExpanded(expanded);
            return;
        }
        treeWidget->restoreExpanded(expanded);
        QTreeWidgetItem* select = selectedKey.isEmpty() ? nullptr : treeWidget->itemForKey(selectedKey);
        treeWidget->setCurrentItem(select ? select : projectRow);
    }

    // After a rename only the rows of the renamed folder are made again, with the new paths:
    // the renamed row keeps its place, what was expanded stays expanded and the renamed folder
    // is shown again. Another row showing the same folder (a module inside another module's
    // folder) is made again too.
    void refreshAfterRename(const QStringList& expanded, const QString& oldPath, const QString& newPath)
    {
        if (rowHolds > 0) {
            heldCalls.append([=] { refreshAfterRename(expanded, oldPath, newPath); });
            return;
        }
        const auto renamed = [&](const QString& path) {
            return path == newPath || path == oldPath || path.startsWith(oldPath + QLatin1Char('/'));
        };
        QList<ItemL_SourceDirectory*> branches;
        for (QTreeWidgetItemIterator it(treeWidget); *it; ++it) {
            auto* row = dynamic_cast<ItemL_SourceDirectory*>(*it);
            if (!row || !renamed(row->path))
                continue;
            bool inside = false;
            for (QTreeWidgetItem* above = row->parent(); above && !inside; above = above->parent())
                inside = branches.contains(dynamic_cast<ItemL_SourceDirectory*>(above));
            if (!inside)
                branches.append(row);
        }
        const QList<QTreeWidgetItem*> selectedBefore = treeWidget->selectedItems();
        {
            const QSignalBlocker blocker(treeWidget);
            for (ItemL_SourceDirectory* row : qAsConst(branches)) {
                if (row->path != newPath) {
                    row->path = newPath + row->path.mid(oldPath.size());
                    row->resetText();
                }
                refreshBranch(row);
            }
        }
        treeWidget->restoreExpanded(expanded);
        QTreeWidgetItem* select = nullptr;
        for (int i = 0; i < treeWidget->topLevelItemCount() && !select; ++i)
            select = findRowByPath(treeWidget->topLevelItem(i), newPath);
        if (!select)
            select = treeWidget->topLevelItem(0);
        treeWidget->setCurrentItem(select);
        // The view lists the files under their new paths, also when the selection stayed.
        if (treeWidget->selectedItems() == selectedBefore)
            onSelectionChanged();
    }

    // The row's sub-folder rows and button made again from a new listing of its folder.
    void refreshBranch(ItemL_SourceDirectory* row)
    {
        qDeleteAll(row->takeChildren());
        HTreeWidget::setRowButton(row, 0);
        row->buildCsPath.clear();
        row->setPluginDescriptor(nullptr);
        const FolderScan scan({row->path}, scannedPatterns);
        Build build{scan, folderIcon(), skipNamesBelow(row), {}};
        fillFolderRow(row, scan.rootFolder(0), QFileInfo(row->path).isSymLink(), build);
    }

    // Below a plugin the build folders are never shown.
    QStringList skipNamesBelow(ItemL_SourceDirectory* row) const
    {
        ItemL_SourceDirectory* root = row->moduleRoot();
        const bool inPlugin = root && root->depth == -1 && !moduleRoots.contains(root);
        return inPlugin ? QStringList{QStringLiteral("Binaries"), QStringLiteral("Intermediate")} : QStringList();
    }

    QIcon folderIcon()
    {
        if (folderIconCache.isNull())
            folderIconCache = iconForPath(UProjectFileUtility::projectDirectory());
        return folderIconCache;
    }

    // One folder row with its sub-tree, listed on its own (a folder made after the rows were).
    ItemL_SourceDirectory* addScannedRow(QTreeWidgetItem* parent, const QString& path, int depth,
                                         const QStringList& skipNames)
    {
        const FolderScan scan({path}, scannedPatterns);
        Build build{scan, folderIcon(), skipNames, {}};
        return addFolderRow(parent, path, scan.rootFolder(0), QFileInfo(path).isSymLink(), depth, build);
    }

    // The rows are made apart from the tree from one parallel listing of the project's folders,
    // then attached in one batch: the tree lays itself out once, not once per row. The listing
    // runs in a thread of its own while the window keeps repainting; a reopen or refresh that
    // comes meanwhile waits for these rows.
    QTreeWidgetItem* buildRows()
    {
        const QString source = UProjectFileUtility::sourceDirectory();
        const QString plugins = UProjectFileUtility::pluginsDirectory();
        const FolderScan scan = [&] {
            const UIViewL::RowHold hold;
            return runOffGuiThread<FolderScan>([&] { return FolderScan({source, plugins}, scannedPatterns); });
        }();
        folderIconCache = iconForPath(UProjectFileUtility::projectDirectory());

        auto* projectRow = new ItemL_Base(treeWidget);
        projectRow->viewType = EViewRType::ProjectProperty;
        projectRow->setText(0, fileNameOf(UProjectFileUtility::uprojectPath()));
        projectRow->setIcon(0, QIcon(QStringLiteral(":/res/icons/AppIcon-000.png")));

        auto* targetGroup = new ItemL_Base(treeWidget);
        targetGroup->viewType = EViewRType::ProjectProperty;
        targetGroup->setText(0, QStringLiteral("TargetRules"));
        setItemBold(targetGroup);
        projectRow->addChild(targetGroup);
        if (scan.rootFolder(0) >= 0) {
            const QString prefix = source.endsWith(QLatin1Char('/')) ? source : source + QLatin1Char('/');
            for (const FolderScan::Entry& entry : scan.folder(scan.rootFolder(0)).entries) {
                if (entry.isFolder || entry.pattern != TargetCs)
                    continue;
                auto* target = new ItemL_TargetRules(treeWidget, prefix + entry.name);
                target->setText(0, ItemL_SourceDirectory::textForName(entry.name));
                targetGroup->addChild(target);
            }
        }

        QList<QTreeWidgetItem*> topRows{projectRow};
        QList<ItemL_SourceDirectory*> roots;
        expandedFolders.clear();
        Build build{scan, folderIconCache, {}, {}};
        const std::vector<FolderScan::Found> buildFiles = scan.filesBelow(0, BuildCs);
        if (!buildFiles.empty()) {
            auto* sourceRow = new ItemL_SourceDirectory(treeWidget, source, -2, EFolderKind::Group);
            topRows.append(sourceRow);
            for (const FolderScan::Found& file : buildFiles)
                roots.append(addFolderRow(sourceRow, folderPathOf(file.path), file.folder, file.folderIsLink, -1, build));
        }

        const std::vector<FolderScan::Found> pluginFiles = scan.filesBelow(1, UPlugin);
        if (!pluginFiles.empty()) {
            auto* pluginsRow = new ItemL_SourceDirectory(treeWidget, plugins, -2, EFolderKind::Group);
            topRows.append(pluginsRow);
            build.skipNames = QStringList{QStringLiteral("Binaries"), QStringLiteral("Intermediate")};
            for (const FolderScan::Found& file : pluginFiles)
                addFolderRow(pluginsRow, folderPathOf(file.path), file.folder, file.folderIsLink, -1, build);
        }

        topRows.append(new ItemL_SourceDirectory(
            treeWidget, UProjectFileUtility::projectDirectory() + QStringLiteral("/Config"), -2, EFolderKind::Config));

        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();
        treeWidget->addTopLevelItems(topRows);
        targetGroup->setExpanded(true);
        moduleRoots = roots;
        return projectRow;
    }

    // What one build of rows shares: the listing, the folder icon, the names left out below
    // plugins, and the listed folders above the row being made (a link back to one of them ends
    // the rows there instead of looping).
    struct Build
    {
        const FolderScan& scan;
        QIcon folderIcon;
        QStringList skipNames;
        QVector<int> chain;
    };

    ItemL_SourceDirectory* addFolderRow(QTreeWidgetItem* parent, const QString& path, int folder, bool isLink, int depth,
                                        Build& build)
    {
        auto* row = new ItemL_SourceDirectory(treeWidget, path, ItemL_SourceDirectory::textForName(folderNameOf(path)),
                                              build.folderIcon, depth,
                                              depth == -1 ? EFolderKind::ModuleRoot : EFolderKind::SubFolder);
        parent->addChild(row);
        fillFolderRow(row, folder, isLink, build);
        return row;
    }

    // The row's sub-folder rows and its column button, from the listing of its folder.
    void fillFolderRow(ItemL_SourceDirectory* row, int folder, bool isLink, Build& build)
    {
        if (folder < 0 || build.chain.contains(folder))
            return;
        const FolderScan::Folder& listed = build.scan.folder(folder);
        // A folder reached through a link is listed only when its real folder was not listed
        // yet: links sharing targets (a ladder of them) otherwise multiply the rows.
        if (isLink && expandedFolders.contains(listed.real))
            return;
        expandedFolders.insert(listed.real);
        build.chain.append(folder);
        const QString prefix = row->path + QLatin1Char('/');
        QString buildCs;
        QString uplugin;
        // Made apart and added at once, so a row in the tree takes its rows in one insert.
        QTreeWidgetItem holder;
        for (const FolderScan::Entry& entry : listed.entries) {
            if (entry.isFolder) {
                if (!build.skipNames.contains(ItemL_SourceDirectory::textForName(entry.name)))
                    addFolderRow(&holder, prefix + entry.name, entry.folder, entry.isLink, row->depth + 1, build);
            } else if (entry.pattern == BuildCs) {
                buildCs = prefix + entry.name;
            } else if (entry.pattern == UPlugin) {
                uplugin = prefix + entry.name;
            }
        }
        build.chain.removeLast();
        row->addChildren(holder.takeChildren());

        // The module rules button for a "*.Build.cs" directly in the folder; a "*.uplugin" there
        // gives the plugin button instead, in the same place.
        row->buildCsPath = buildCs;
        if (!uplugin.isEmpty()) {
            // A file that cannot be read still gives a descriptor, with empty fields.
            row->setPluginDescriptor(new PluginDescriptor(uplugin));
            HTreeWidget::setRowButton(row, pluginButton);
        } else if (!buildCs.isEmpty()) {
            HTreeWidget::setRowButton(row, moduleRulesButton);
        }
    }

    void onSelectionChanged()
    {
        if (ItemL_Base* row = selectedItemAs<ItemL_Base>(treeWidget))
            UIMainWindow::showViewForItem(row);
    }

    void onRowClicked(QTreeWidgetItem* item)
    {
        auto* row = dynamic_cast<ItemL_Base*>(item);
        if (row && row == selectedItemAs<ItemL_Base>(treeWidget) && !UIMainWindow::showsViewFor(row))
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
        const QString oldPath = row->path;
        if (newName == oldName)
            return;

        // A rename waits for its worker with the event loop turning: a timer or a queued call
        // meanwhile (a reopen, the refresh of an earlier rename) must not delete the row.
        if (rowHolds > 0)
            return;
        const UIViewL::RowHold hold;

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
            } else {
                // Core refuses a name any module of the project or the engine has (ignoring
                // case), naming the module: folder names of rows are not module names.
                // The row's own folder: a module below Source/Programs is not its namesake in Source.
                outcome = renameModuleRow(row, newName, moduleRoots);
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
            // A refusal that is not about the typed name (an include that would break, a file
            // changed on disk) must not blame the name.
            const bool nameRefused = row->kind == EFolderKind::ModuleRoot
                ? !isValidModuleName(newName) || TakenModuleNames::isTakenReason(reason)
                : !isValidFolderName(newName);
            const QFileInfo taken(parentDirOf(oldPath) + QLatin1Char('/') + newName);
            showOperationMessage(operationMessage(EFileOperation::FolderRename, QString(), outcome,
                                                  nameRefused || reason.isEmpty() || taken.exists() || taken.isSymLink()));
            return;
        }

        setRowPath(row, newName);
        {
            // The text the rebuilt row will show ("Foo" for "Foo.Bar"), so the expanded rows
            // below are found again by their texts.
            const QSignalBlocker blocker(treeWidget);
            row->resetText();
        }
        showOperationMessage(
            operationMessage(EFileOperation::FolderRename, QStringLiteral("%1 > %2").arg(oldName, newName), outcome));
        showLeftovers(outcome);

        // The rows below still name the old folder; they are rebuilt once the edit is over, not
        // inside the signal that reported it.
        const QStringList expanded = treeWidget->expandedKeys();
        const QString path = row->path;
        const QString project = builtFor;
        QTimer::singleShot(0, owner, [this, expanded, oldPath, path, project] {
            // Rows made for another project since hold no row of this rename.
            if (builtFor == project)
                refreshAfterRename(expanded, oldPath, path);
        });
    }

    // The last hold ended: what came meanwhile runs on the next turns, after the rename's own
    // refresh.
    void releaseHeldCalls()
    {
        const QList<std::function<void()>> calls = std::exchange(heldCalls, {});
        for (const auto& call : calls)
            QTimer::singleShot(0, owner, call);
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
        {
            const UIViewL::RowHold hold;
            moveFilesToFolder(files, listedFolder, targetRow, moduleRoots);
        }
        // The file list shows the folder again, without the files that left it.
        UIMainWindow::showViewForItem(listedFolder);
        return true;
    }

    void removeRow(ItemL_SourceDirectory* row)
    {
        QList<QTreeWidgetItem*> gone;
        collectRows(row, gone);
        QStringList goneModules;
        for (QTreeWidgetItem* item : gone) {
            auto* folder = dynamic_cast<ItemL_SourceDirectory*>(item);
            moduleRoots.removeAll(folder);
            if (folder && !folder->buildCsPath.isEmpty())
                goneModules.append(fileNameOf(folder->buildCsPath).section(QLatin1Char('.'), 0, 0));
        }
        forgetRememberedModules(goneModules);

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
                added.append(addScannedRow(row, sub, row->depth + 1, skipNames));
            return true;
        });
    }

    UIViewL* owner;
    QString builtFor; // the project file the rows were last built for
    QList<ItemL_SourceDirectory*> moduleRoots;
    // Holds living; the calls that would remake rows meanwhile wait for the last to end.
    int rowHolds = 0;
    QList<std::function<void()>> heldCalls;
    // Real paths of the folders whose rows got their sub-folders in the last rebuild.
    QSet<QString> expandedFolders;
    QIcon folderIconCache; // every folder row shows it
    int moduleRulesButton = 0;
    int pluginButton = 0;
    ContextMenu* contextMenu = nullptr;
};

UIViewL::UIViewL(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    treeViewInstance = this;
    impl->setupUi(this);
    HTreeWidget* tree = impl->treeWidget;
    // One row height: the tree places a row without measuring the rows above it.
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Drags over the rows arrive at the viewport.
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    // The two buttons that lead to the module rules and plugin views, the only way to them.
    impl->moduleRulesButton = tree->addRowButtonKind(QIcon(QStringLiteral(":/res/image/icon_tab_Modules_16px.png")),
                                                     [](QTreeWidgetItem* row) {
                                                         if (auto* folder = dynamic_cast<ItemL_Base*>(row))
                                                             UIMainWindow::showViewOfType(folder, EViewRType::ModuleRules);
                                                     });
    impl->pluginButton = tree->addRowButtonKind(QIcon(QStringLiteral(":/res/image/icon_tab_Plugins_16x.png")),
                                                [](QTreeWidgetItem* row) {
                                                    if (auto* folder = dynamic_cast<ItemL_Base*>(row))
                                                        UIMainWindow::showViewOfType(folder, EViewRType::PluginProperty);
                                                });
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
    if (watched == impl->treeWidget) {
        // F2 on a row whose name the build or the engine fixes: say so rather than nothing.
        QTreeWidgetItem* current = impl->treeWidget->currentItem();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && current
            && !(current->flags() & Qt::ItemIsEditable))
            statusInfo(QStringLiteral("この行の名前は変更できません: %1").arg(current->text(0)));
        return QWidget::eventFilter(watched, event);
    }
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
    const QStringList skip = treeViewInstance->impl->skipNamesBelow(row);
    QList<QTreeWidgetItem*> added;
    treeViewInstance->impl->addMissingRows(row, skip, added);
    for (QTreeWidgetItem* item : qAsConst(added)) {
        for (QTreeWidgetItem* above = item->parent(); above; above = above->parent())
            above->setExpanded(true);
    }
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

UIViewL::RowHold::RowHold()
    : view(treeViewInstance)
{
    if (view)
        ++view->impl->rowHolds;
}

UIViewL::RowHold::~RowHold()
{
    // The view may have gone meanwhile (the window closed): then nothing is left to hold.
    if (view && view == treeViewInstance && --view->impl->rowHolds == 0)
        view->impl->releaseHeldCalls();
}

bool UIViewL::rowsHeld()
{
    return treeViewInstance && treeViewInstance->impl->rowHolds > 0;
}
