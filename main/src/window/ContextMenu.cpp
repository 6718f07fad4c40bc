/*
 * Builds and shows the right-click menu of a source tree. install routes each custom context-menu
 * request to showForRow, which builds a fresh ContextMenu through build, deletes the one held in
 * the caller's holder and keeps the new one there. Each action class is a parentless QAction whose
 * triggered handler works on the tree's selected rows at the moment it fires and reports through
 * statusInfo and statusWarning. The menu keeps its actions in actionList and deletes them with
 * itself.
 */
#include "window/ContextMenu.h"

#include "core/Connect.h"
#include "core/IniFile.h"
#include "core/RedirectPlacement.h"
#include "core/renames/RenamesScan.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/IFileRow.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"
#include "window/WidgetSignalBlocker.h"
#include "core/UserPrompt.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTreeWidget>

namespace {

// Every menu text is looked up in the QAction context, so all entries share one translation
// context.
QString actionText(const char* text)
{
    return QCoreApplication::translate("QAction", text);
}

// Nothing is there any more: the row can go.
bool vanished(const QString& path)
{
    // A dangling symbolic link fails exists() but is still there as a link, so it does not count
    // as gone.
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

// A move to the trash that is not silent asks first, as the desktop does before it fills the
// recycle bin; No is the default answer.
bool confirmTrash(QWidget* parent, const QString& text)
{
    // Any answer but Yes cancels the move.
    return askQuestion(parent, actionText("削除"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// The desktop may know no program for the file: say so rather than doing nothing.
void reportOpen(bool opened, const QString& path)
{
    if (!opened)
        statusWarning(QStringLiteral("開けませんでした。このファイルを開くプログラムが設定されていないか、ファイルがありません: %1").arg(path));
}

QString fileListText(const QStringList& paths)
{
    // At most ten names are listed. Example: twelve paths give the first ten names, one per line,
    // then a line holding an ellipsis.
    constexpr int shown = 10;
    QStringList names;
    for (int i = 0; i < paths.size() && i < shown; ++i)
        names.append(fileNameOf(paths.at(i)));
    if (paths.size() > shown)
        names.append(QStringLiteral("…"));
    return names.join(QLatin1Char('\n'));
}

} // namespace

// Opens the selected row's path with the desktop's program for it; with no row selected nothing
// happens.
class ActionOpenFile : public QAction
{
public:
    explicit ActionOpenFile(QTreeWidget* tree)
        : QAction(actionText("開く"))
    {
        onTriggered(this, [tree] {
            if (ItemBase* row = selectedItemAs<ItemBase>(tree))
                reportOpen(row->openPath(), row->path);
        });
    }
    ~ActionOpenFile() override = default;
};

class ActionShowInExplorer : public QAction
{
public:
    // isFileRow picks only the menu text; the handler looks at the selected row again when it
    // fires.
    ActionShowInExplorer(QTreeWidget* tree, bool isFileRow)
        : QAction(isFileRow ? actionText("ファイルの場所を開く") : actionText("フォルダの場所を開く"))
    {
        onTriggered(this, [tree] {
            // Without a file manager the desktop does nothing: say so.
            ItemBase* row = selectedItemAs<ItemBase>(tree);
            // For a file the message names its parent folder, the place that was to be opened.
            if (row && !row->openFolder())
                statusWarning(QStringLiteral("場所を開けませんでした。フォルダを開くプログラム（ファイルマネージャー）が設定されていないか、フォルダがありません: %1")
                                  .arg(isFile(row->path) ? parentDirOf(row->path) : row->path));
        });
    }
    ~ActionShowInExplorer() override = default;
};

class Action_ConvUtf8 : public QAction
{
public:
    explicit Action_ConvUtf8(QTreeWidget* tree)
        : QAction(actionText("UTF8にする"))
    {
        onTriggered(this, [tree] {
            // The rows' new encoding text must not reach the list's rename handling.
            const WidgetSignalBlocker blocker(tree);
            int converted = 0;
            QStringList kept;
            // Only IFileRow rows are converted; other selected rows are passed over and not
            // counted.
            for (QTreeWidgetItem* item : tree->selectedItems()) {
                if (auto* file = dynamic_cast<IFileRow*>(item)) {
                    if (file->convertToUtf8())
                        ++converted;
                    else
                        kept.append(fileNameOf(file->filePath()));
                }
            }
            // Each file says how it went; several end with a summary that hides no failure.
            if (converted + kept.size() < 2)
                return;
            // Example: three files converted and one refused give a warning that names the refused
            // file and the count 3.
            if (!kept.isEmpty())
                statusWarning(QStringLiteral("UTF-8に変換できませんでした: %1 (%2 個は UTF-8 (BOM付き) です)")
                                  .arg(kept.join(QStringLiteral(", ")))
                                  .arg(converted));
            else
                statusInfo(QStringLiteral("%1 個のファイルが UTF-8 (BOM付き) になりました").arg(converted));
        });
    }
    ~Action_ConvUtf8() override = default;
};

class Action_CopyIncludePath : public QAction
{
public:
    explicit Action_CopyIncludePath(QTreeWidget* tree)
        : QAction(actionText("インクルードパスをコピー"))
    {
        onTriggered(this, [tree] {
            // Needs a file row selected in this tree and a source folder selected in UIViewL's
            // tree; if either is missing, the copy is refused with a hint.
            const IFileRow* file = selectedItemAs<IFileRow>(tree);
            const auto* folder = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
            if (!file || !folder) {
                statusWarning(QStringLiteral("インクルードパスをコピーできませんでした: プロジェクトツリーでフォルダを選択してください"));
                return;
            }
            // Counted from the module's include folders, as the build finds it (also in plugins).
            const QString line = QStringLiteral("#include \"%1\"").arg(includePathOfHeader(file->filePath()));
            QGuiApplication::clipboard()->setText(line, QClipboard::Clipboard);
            statusInfo(QStringLiteral("クリップボードにコピーしました: %1").arg(line));
        });
    }
    ~Action_CopyIncludePath() override = default;
};

class Action_AddActiveClassRedirects : public QAction
{
public:
    explicit Action_AddActiveClassRedirects(QTreeWidget* tree)
        : QAction(actionText("ActiveClassRedirectsに追加"))
    {
        onTriggered(this, [tree] {
            const IFileRow* file = selectedItemAs<IFileRow>(tree);
            if (!file)
                return;
            // An empty name from findClassName stops here, before the ini file is touched.
            const QString className = file->findClassName();
            if (className.isEmpty()) {
                statusWarning(QStringLiteral("クラス名が見つかりませんでした"));
                return;
            }
            // A file row with no listed folder gives an empty module, and the line then reads
            // /Script/.ClassName.
            const QString module = file->listedFolder() ? file->listedFolder()->moduleRootText() : QString();
            const QString path = UProjectFileUtility::defaultEngineIniPath();
            const QString key = QStringLiteral("+ActiveClassRedirects");
            // Old and new names are the same: for module Game and class AFoo, both read
            // "/Script/Game.AFoo".
            const QString line = QStringLiteral("(OldClassName=\"/Script/%1.%2\",NewClassName=\"/Script/%1.%2\")").arg(module, className);
            // The refusal is checked before the file is opened, so a refused line leaves the file
            // as it was.
            const QString refused = RedirectPlacement::refusalReason(key, line);
            if (!refused.isEmpty()) {
                statusWarning(refused);
                return;
            }
            // The file is read here, at the moment of the change, and the entry goes into the
            // section that RedirectPlacement names.
            IniFile ini(path);
            ini.section(RedirectPlacement::engineSectionName())->addEntry(key, line);
            // On failure IniFile's error text is shown and no success is reported.
            if (!ini.save())
                statusWarning(QStringLiteral("ActiveClassRedirectsを保存できませんでした: %1").arg(ini.error()));
            else
                statusInfo(QStringLiteral("ActiveClassRedirectsに追加しました: /Script/%1.%2 (%3)").arg(module, className, path));
        });
    }
    ~Action_AddActiveClassRedirects() override = default;
};

class Action_NewFolder : public QAction
{
public:
    explicit Action_NewFolder(QTreeWidget* tree)
        : QAction(actionText("新規フォルダ"))
    {
        onTriggered(this, [tree] {
            auto* row = selectedItemAs<ItemL_SourceDirectory>(tree);
            if (!row)
                return;
            // A second new folder gets a number rather than a second row for the first one.
            const QString base = row->path + QStringLiteral("/New Folder");
            QString path = base;
            // Example: with New Folder and New Folder 2 present, the loop stops at New Folder 3; a
            // dangling link of that name also counts as taken.
            for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
                path = QStringLiteral("%1 %2").arg(base).arg(n);
            makePath(path);
            // makePath is judged by looking for the folder afterwards, so every way it can fail
            // ends here.
            if (!isDirectory(path)) {
                statusWarning(QStringLiteral("フォルダを作成できませんでした: %1").arg(path));
                return;
            }
            // The new row goes one level below the selected folder, as a subfolder.
            row->addChild(new ItemL_SourceDirectory(tree, path, row->depth + 1, EFolderKind::SubFolder));
            statusInfo(QStringLiteral("フォルダを作成しました: %1").arg(path));
        });
    }
    ~Action_NewFolder() override = default;
};

class Action_DeleteFolder : public QAction
{
public:
    explicit Action_DeleteFolder(QTreeWidget* tree)
        : QAction(actionText("削除"))
    {
        onTriggered(this, [tree] {
            auto* row = selectedItemAs<ItemL_SourceDirectory>(tree);
            if (!row)
                return;
            const QString path = row->path;
            if (!confirmTrash(tree, QStringLiteral("フォルダ「%1」を中身ごとゴミ箱に移動しますか？\n%2")
                                        .arg(fileNameOf(path), toNativePath(path))))
                return;
            // A nonzero result with the folder gone still counts as moved, and its row is removed.
            const int result = moveToRecycleBin(path, false);
            if (result != 0 && !vanished(path)) {
                statusWarning(QStringLiteral("ゴミ箱に移動できませんでした (%1): %2").arg(result).arg(path));
                return;
            }
            UIViewL::removeFolderRow(row);
            statusInfo(QStringLiteral("ゴミ箱に移動しました: %1").arg(path));
        });
    }
    ~Action_DeleteFolder() override = default;
};

class Action_DeleteFile : public QAction
{
public:
    explicit Action_DeleteFile(QTreeWidget* tree)
        : QAction(actionText("削除"))
    {
        onTriggered(this, [tree] {
            QList<QTreeWidgetItem*> rows;
            QStringList paths;
            // Rows and paths are collected before asking and share their index, so the loop below
            // pairs each row with its path.
            for (QTreeWidgetItem* item : tree->selectedItems()) {
                if (const auto* file = dynamic_cast<IFileRow*>(item)) {
                    rows.append(item);
                    paths.append(file->filePath());
                }
            }
            if (rows.isEmpty())
                return;
            // A single file is named in the question; several are shown through fileListText.
            const QString question = rows.size() == 1
                ? QStringLiteral("「%1」をゴミ箱に移動しますか？").arg(fileNameOf(paths.first()))
                : QStringLiteral("%1 個のファイルをゴミ箱に移動しますか？\n%2").arg(rows.size()).arg(fileListText(paths));
            if (!confirmTrash(tree, question))
                return;

            const WidgetSignalBlocker blocker(tree);
            int moved = 0;
            QStringList kept;
            for (int i = 0; i < rows.size(); ++i) {
                const QString& path = paths.at(i);
                const int result = moveToRecycleBin(path, false);
                if (result == 0) {
                    ++moved;
                    statusInfo(QStringLiteral("deleted the file: %1").arg(path));
                } else if (result == 2) {
                    statusInfo(QStringLiteral("ERROR_FILE_NOT_FOUND: %1").arg(path));
                } else if (vanished(path)) {
                    statusInfo(QString::number(result));
                } else {
                    // Still there: the row stays.
                    kept.append(fileNameOf(path));
                    statusWarning(QStringLiteral("ゴミ箱に移動できませんでした (%1): %2").arg(result).arg(path));
                    continue;
                }
                // Only top-level rows are taken out; a nested row gives -1 and stays in the tree
                // even when its file was moved.
                const int index = tree->indexOfTopLevelItem(rows.at(i));
                if (index >= 0)
                    delete tree->takeTopLevelItem(index);
            }
            // One message per file leaves only the last one readable: several files end with a
            // summary, and a file that stayed is never hidden behind a later success.
            if (!kept.isEmpty() && rows.size() > 1)
                statusWarning(QStringLiteral("ゴミ箱に移動できませんでした: %1 (%2 個は移動しました)")
                                  .arg(kept.join(QStringLiteral(", ")))
                                  .arg(moved));
            else if (kept.isEmpty() && moved > 1)
                statusInfo(QStringLiteral("%1 個のファイルをゴミ箱に移動しました").arg(moved));
        });
    }
    ~Action_DeleteFile() override = default;
};

ContextMenu::ContextMenu()
    : QMenu(nullptr)
{
}

ContextMenu::~ContextMenu()
{
    // The actions were made without a parent, so the menu frees them here.
    qDeleteAll(actionList);
}

void ContextMenu::install(ContextMenu** holder, QTreeWidget* tree)
{
    // With CustomContextMenu the tree emits customContextMenuRequested, with viewport coordinates,
    // instead of handling a context-menu event itself.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    onCustomContextMenuRequested(tree, [holder, tree](const QPoint& pos) { showForRow(holder, tree, pos); });
}

void ContextMenu::showForRow(ContextMenu** holder, QTreeWidget* tree, const QPoint& pos)
{
    QTreeWidgetItem* row = tree->itemAt(pos);
    if (!row)
        return;
    // The previous menu is deleted only once the new one is built, and the new one stays in holder
    // after exec returns, until the next right-click.
    ContextMenu* menu = build(tree, row);
    delete *holder;
    *holder = menu;
    // A menu with no actions, as for a row that is not an ItemBase or whose path is neither a file
    // nor a folder, is kept but not shown.
    if (!menu->actionList.isEmpty())
        menu->exec(tree->viewport()->mapToGlobal(pos));
}

ContextMenu* ContextMenu::build(QTreeWidget* tree, QTreeWidgetItem* row)
{
    if (!row)
        return nullptr;
    auto* menu = new ContextMenu;
    const auto* under = dynamic_cast<ItemBase*>(row);
    // Such rows get an empty menu rather than null, so showForRow always has a menu to hold.
    if (!under || (!isFile(under->path) && !isDirectory(under->path)))
        return menu;

    // Each action goes both into the menu and into actionList, which the destructor deletes.
    auto add = [menu](QAction* action) {
        menu->actionList.append(action);
        menu->addAction(action);
    };
    // The row under the cursor only decides whether the file entries can appear; what they act on
    // is the selection.
    const ItemBase* selected = selectedItemAs<ItemBase>(tree);
    const bool selectedIsFile = selected && isFile(selected->path);
    const bool fileRowSelected = selectedItemAs<IFileRow>(tree) != nullptr;
    if (selectedIsFile)
        add(new ActionOpenFile(tree));
    add(new ActionShowInExplorer(tree, selectedIsFile));
    // File entries appear only when the cursor is on a file row and a file row is selected.
    if (dynamic_cast<const IFileRow*>(under)) {
        menu->addSeparator();
        if (fileRowSelected) {
            add(new Action_ConvUtf8(tree));
            add(new Action_CopyIncludePath(tree));
            add(new Action_AddActiveClassRedirects(tree));
        }
    }
    menu->addSeparator();
    // The folder entries follow the selection, not the row under the cursor.
    if (selectedItemAs<ItemL_SourceDirectory>(tree)) {
        add(new Action_NewFolder(tree));
        add(new Action_DeleteFolder(tree));
    }
    if (fileRowSelected)
        add(new Action_DeleteFile(tree));
    return menu;
}
