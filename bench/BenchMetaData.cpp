/*
 * Drives the source-file view's specifier dialogs as a user would. It checks that OK leaves a file
 * unchanged and that a changed box writes the macro back. runSpecifiers starts the whole window,
 * lists each file's folder, selects the file and double-clicks every specifier row in two passes.
 * Meanwhile a 1 ms timer answers each modal dialog. Status messages counted through the sink tell
 * whether each write-back was accepted. waitFor turns the event loop while a listing fills in.
 */
#include "BenchMetaData.h"

#include "ProgramParts.h"
#include "core/FileIO.h"
#include "core/StatusMessages.h"
#include "core/UserPrompt.h"
#include "editors/UIViewR_SourceFiles.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainWindow.h"

#include <cstdio>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace {

// Waits in the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int msec = 10000)
{
    // The condition is tested first, so one that already holds returns at once. Otherwise each
    // turn processes events for at most 10 ms, and after msec (10 s by default) it returns false.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > msec)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

int runSpecifiers(const QStringList& files)
{
    int infos = 0;
    QStringList errors;
    // Every prompt is answered with OK, so no message box waits for a user.
    setPromptHandler([](QWidget*, const PromptRequest&) { return QMessageBox::Ok; });
    registerProgramParts();
    UIMainWindow window;
    window.start();
    // After the start, which plugs the status line in.
    setStatusSink([&](EStatusLevel level, const QString& text, int) {
        if (level == EStatusLevel::Info)
            ++infos;
        else
            errors.append(text);
    });
    auto* view = qobject_cast<UIViewR_SourceFiles*>(window.rightView(1));
    auto* specifiers = view ? view->findChild<HTreeWidget*>(QStringLiteral("tree_src")) : nullptr;
    // Without the view or its specifier tree there is nothing to drive, and the run fails with 1.
    if (!specifiers) {
        std::fprintf(stderr, "kestrum-bench specifiers: no source-file view\n");
        return 1;
    }

    // The OK button of every dialog that opens, pressed as soon as the dialog shows; in the
    // second pass one box is clicked first, so that the macro is written.
    bool change = false;
    QTimer pressOk;
    // A dialog opened by a double-click runs while the emit is still on the stack; the timer still
    // fires inside it, so each dialog is answered within about a millisecond of showing.
    QObject::connect(&pressOk, &QTimer::timeout, [&change] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (change) {
                // In the changing pass the CallInEditor box is clicked when the dialog has one,
                // else the BlueprintAssignable box if it exists; with neither, OK is pressed with
                // nothing changed.
                const QString name = dialog->findChild<QCheckBox*>(QStringLiteral("CallInEditor"))
                                         ? QStringLiteral("CallInEditor")
                                         : QStringLiteral("BlueprintAssignable");
                if (auto* box = dialog->findChild<QCheckBox*>(name))
                    box->click();
            }
            // A missing or disabled OK button closes the dialog with reject instead.
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("pushButton")); ok && ok->isEnabled())
                ok->click();
            else
                dialog->reject();
        }
    });
    pressOk.start(1);

    int status = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // A folder row made on the stack stands for the file's folder, and the view lists it as if
        // it had been picked in the project tree.
        ItemL_SourceDirectory folder(nullptr, info.absolutePath(), 0, EFolderKind::SubFolder);
        view->activate(&folder);
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        QTreeWidgetItem* fileRow = nullptr;
        // The listing fills in while the loop turns, so this waits up to 10 s for a row with the
        // file's exact name.
        waitFor([&] {
            const auto found = list->findItems(info.fileName(), Qt::MatchExactly);
            fileRow = found.isEmpty() ? nullptr : found.first();
            return fileRow != nullptr;
        });
        if (!fileRow) {
            std::printf("%s: not listed\n", qPrintable(file));
            status = 1;
            continue;
        }
        list->clearSelection();
        list->setCurrentItem(fileRow);
        // A hidden specifier list counts as no rows; the names are kept so they can be checked
        // after the write-backs.
        const int rows = specifiers->isHidden() ? 0 : specifiers->topLevelItemCount();
        QStringList names;
        for (int i = 0; i < rows; ++i)
            names << specifiers->topLevelItem(i)->text(0);
        const QByteArray before = readAllBytes(file);
        int counts[2] = {0, 0};
        // Pass false presses OK unchanged and pass true changes a box first; the bool indexes
        // counts, so counts[0] and counts[1] hold each pass's Info messages.
        for (const bool changing : {false, true}) {
            change = changing;
            infos = 0;
            errors.clear();
            // The second bound keeps the loop inside the list if a write-back leaves fewer rows.
            for (int i = 0; i < rows && i < specifiers->topLevelItemCount(); ++i)
                emit specifiers->itemDoubleClicked(specifiers->topLevelItem(i), 0);
            counts[changing] = infos;
            for (const QString& error : qAsConst(errors))
                std::printf("  refused: %s\n", qPrintable(error));
            // Each row must give exactly one Info message: with 5 rows, 4 messages or any error
            // fails the run, in either pass.
            if (infos != rows || !errors.isEmpty())
                status = 1;
            // OK without a change leaves the file as it was.
            if (!changing && readAllBytes(file) != before) {
                std::printf("  changed by OK without a change\n");
                status = 1;
            }
        }
        // Every row is still there after its write-back.
        QStringList after;
        for (int i = 0; i < specifiers->topLevelItemCount(); ++i)
            after << specifiers->topLevelItem(i)->text(0);
        if (after != names) {
            std::printf("  rows changed: %s\n", qPrintable(after.join(QLatin1Char(' '))));
            status = 1;
        }
        // One summary line per file, printed even when the file failed a check.
        std::printf("%s: %d rows, %d unchanged, %d write-backs\n", qPrintable(file), rows, counts[0], counts[1]);
        // The rows point at the folder row, which goes with this turn.
        list->clear();
    }
    std::fflush(stdout);
    return status;
}
