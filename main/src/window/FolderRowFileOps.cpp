#include "window/FolderRowFileOps.h"

#include "core/renames/FileDrop.h"
#include "core/renames/RenameLeftovers.h"
#include "core/OperationOutcome.h"
#include "core/PathUtility.h"
#include "core/UserPrompt.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>

namespace {

// The root row above a folder row (module or plugin root), or null.
const ItemL_SourceDirectory* rootOf(const ItemL_SourceDirectory* row)
{
    for (const QTreeWidgetItem* current = row; current; current = current->parent()) {
        const auto* folder = dynamic_cast<const ItemL_SourceDirectory*>(current);
        if (!folder)
            return nullptr;
        if (folder->depth < 0)
            return folder->depth == -1 ? folder : nullptr;
    }
    return nullptr;
}

// The module roots, then the given rows' own roots (a plugin's folders include each other too,
// and the module roots do not hold its files).
QStringList searchRoots(const QList<ItemL_SourceDirectory*>& moduleRoots,
                        std::initializer_list<const ItemL_SourceDirectory*> rows)
{
    QStringList roots;
    for (const ItemL_SourceDirectory* root : moduleRoots)
        roots.append(root->path);
    for (const ItemL_SourceDirectory* row : rows) {
        const ItemL_SourceDirectory* own = rootOf(row);
        if (own && !roots.contains(own->path))
            roots.append(own->path);
    }
    return roots;
}

} // namespace

namespace {

// The module a folder holds when its rule file is named otherwise than the folder
// (Source/Programs/MyModule holding MyModuleTests.Build.cs); empty when it is the folder's
// namesake or there is none.
QString moduleNamedOtherwise(const QString& folder)
{
    const QStringList rules = QDir(folder).entryList({QStringLiteral("*.Build.cs")}, QDir::Files, QDir::Name);
    if (rules.isEmpty() || rules.contains(fileNameOf(folder) + QStringLiteral(".Build.cs")))
        return QString();
    return rules.first().chopped(int(qstrlen(".Build.cs")));
}

} // namespace

RenameOutcome renameModuleRow(const ItemL_SourceDirectory* row, const QString& newName,
                              const QList<ItemL_SourceDirectory*>& moduleRoots)
{
    if (!row)
        return {};
    const QString module = moduleNamedOtherwise(row->path);
    if (module.isEmpty())
        return renameModuleFolder(row->path, newName);
    // The folder is not the module's name: renamed as the folder it is, the module keeps its name.
    RenameOutcome outcome = renameFolderRow(row, newName, moduleRoots);
    if (outcome.done) {
        const QString note = QStringLiteral("フォルダ名がモジュール名（%1）と異なるため、フォルダ名だけを変更しました").arg(module);
        outcome.reason = outcome.reason.isEmpty() ? note : note + QStringLiteral(" / ") + outcome.reason;
    }
    return outcome;
}

RenameOutcome renameFolderRow(const ItemL_SourceDirectory* row, const QString& newName,
                              const QList<ItemL_SourceDirectory*>& moduleRoots)
{
    if (!row)
        return {};
    return renameFolderWithIncludes(row->path, newName, searchRoots(moduleRoots, {row}));
}

bool renameSourceFolder(ItemL_SourceDirectory* row, const QString& newName,
                        const QList<ItemL_SourceDirectory*>& moduleRoots, QString* reason)
{
    const RenameOutcome outcome = renameFolderRow(row, newName, moduleRoots);
    if (reason)
        *reason = outcome.reason;
    return outcome.done;
}

void askToCloseUnwritable(const RenameOutcome& outcome)
{
    if (outcome.unwritable.isEmpty())
        return;
    showMessage(mainWindowInstance, QMessageBox::Critical,
                QStringLiteral("上書きする可能性があるので、ファイルを閉じてください"),
                outcome.unwritable.join(QLatin1Char('\n')));
}

void showLeftovers(const RenameOutcome& outcome)
{
    if (!outcome.done || outcome.leftovers.isEmpty())
        return;
    // The first places in the box itself, each the part of its line around the old name on a
    // line of its own, every one whole behind its details: so the box, its details open, fits
    // the smallest screen the window opens on.
    const int shown = 5;
    // As many characters as a line of the box holds on the screen (the box grows to a line's
    // width, up to the screen's).
    const QWidget* over = mainWindowInstance;
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 800;
    const int width = qBound(50, (screenWidth * 3 / 4 - 100) / qMax(1, QFontMetrics(QApplication::font("QMessageBox")).averageCharWidth()), 100);
    QStringList first;
    for (int i = 0; i < qMin(shown, outcome.leftovers.size()); ++i) {
        const QString& place = outcome.leftovers.at(i);
        first.append((i < outcome.leftoverNames.size() ? RenameLeftovers::excerpt(place, outcome.leftoverNames.at(i), width)
                                                       : place.left(width))
                         .toHtmlEscaped());
    }
    QString text = QStringLiteral("<p>次の %1 件は古い名前のまま残っています。必要なら手で直してください。</p>"
                                  "<p style=\"white-space:pre\">%2</p>")
                       .arg(outcome.leftovers.size())
                       .arg(first.join(QLatin1Char('\n')));
    if (outcome.leftovers.size() > shown)
        text += QStringLiteral("<p>… ほか %1 件（詳細に全件）</p>").arg(outcome.leftovers.size() - shown);
    PromptRequest request;
    request.icon = QMessageBox::Information;
    request.title = QStringLiteral("古い名前が残っている箇所");
    request.text = text;
    request.textFormat = Qt::RichText;
    request.detailedText = outcome.leftovers.join(QLatin1Char('\n'));
    prompt(mainWindowInstance, request);
}

QStringList moveFilesToFolder(const QStringList& files, const ItemL_SourceDirectory* from,
                              const ItemL_SourceDirectory* to, const QList<ItemL_SourceDirectory*>& moduleRoots)
{
    if (!from || !to)
        return {};
    QStringList moved;
    const RenameOutcome outcome = moveFilesToFolder(files, to->path, searchRoots(moduleRoots, {from, to}), &moved);
    if (!outcome.done) {
        askToCloseUnwritable(outcome);
        // Nothing to say when nothing was to move (dropped on their own folder).
        if (!outcome.reason.isEmpty())
            showOperationMessage(operationMessage(EFileOperation::FileMove, QString(), outcome));
        return {};
    }
    showOperationMessage(operationMessage(EFileOperation::FileMove,
                                          QStringLiteral("%1 件 > %2").arg(moved.size()).arg(to->path), outcome));
    showLeftovers(outcome);
    return moved;
}
