#include "BenchMetaData.h"

#include "ProgramParts.h"
#include "core/StatusMessages.h"
#include "core/UserPrompt.h"
#include "editors/UIViewR_SourceFiles.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainWindow.h"

#include <cstdio>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace {

// Waits in the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int msec = 10000)
{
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
    if (!specifiers) {
        std::fprintf(stderr, "kestrum-bench specifiers: no source-file view\n");
        return 1;
    }

    // The OK button of every dialog that opens, pressed as soon as the dialog shows.
    QTimer pressOk;
    QObject::connect(&pressOk, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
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
        ItemL_SourceDirectory folder(nullptr, info.absolutePath(), 0, EFolderKind::SubFolder);
        view->activate(&folder);
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        QTreeWidgetItem* fileRow = nullptr;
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
        const int rows = specifiers->isHidden() ? 0 : specifiers->topLevelItemCount();
        infos = 0;
        errors.clear();
        for (int i = 0; i < rows && i < specifiers->topLevelItemCount(); ++i)
            emit specifiers->itemDoubleClicked(specifiers->topLevelItem(i), 0);
        std::printf("%s: %d rows, %d write-backs\n", qPrintable(file), rows, infos);
        for (const QString& error : qAsConst(errors))
            std::printf("  refused: %s\n", qPrintable(error));
        if (infos != rows)
            status = 1;
        // The rows point at the folder row, which goes with this turn.
        list->clear();
    }
    std::fflush(stdout);
    return status;
}
