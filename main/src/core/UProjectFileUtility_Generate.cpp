#include "core/UProjectFileUtility.h"
#include "core/UProjectFileUtility_p.h"

#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QThread>
#include <QtConcurrent>

namespace {

// What the pool thread hands back to the GUI thread.
struct SelectorRun
{
    bool finished = false; // started and ended normally
    int exitCode = -1;
    QString error;
};

// Runs in a pool thread, on copies of the two paths only. The process object is made here so it
// belongs to this thread; its arguments go to the program as a list, never through a shell.
SelectorRun runSelector(const QString& selector, const QString& uprojectPath)
{
    SelectorRun run;
    QProcess process;
    // Nobody reads the output; discarding it keeps a chatty selector from filling memory.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(selector, QStringList{QStringLiteral("/projectfiles"), toNativePath(uprojectPath)},
                  QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        run.error = process.errorString();
        return run;
    }
    // Nothing is written to its input; an end of input keeps it from waiting for some.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        run.error = process.errorString();
        return run;
    }
    run.finished = true;
    run.exitCode = process.exitCode();
    return run;
}

// True for the open project's own folder only: an empty or relative folder would make
// "/Binaries" and "/Intermediate" point somewhere else entirely.
bool isProjectFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isAbsolute() && isDirectory(folder);
}

// A build folder that is a link to elsewhere loses only the link, never what it points at.
void removeBuildFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        QFile::remove(path);
    else if (info.isDir())
        removeDirectory(path);
}

// Without a selector nothing can be generated: say so, and where the program is named.
void reportMissingSelector(const QString& selector)
{
    if (selector.isEmpty())
        statusWarning(UProjectFileUtility::tr("UnrealVersionSelector.exe が未設定です。「設定」ページで指定してください"),
                      5000);
    else
        statusWarning(UProjectFileUtility::tr("UnrealVersionSelector.exe が見つかりません。「設定」ページで指定してください: %1")
                          .arg(selector),
                      5000);
}

const QString kGlobalsGroup = QStringLiteral("<PropertyGroup Label=\"Globals\">");
const QString kToolArchitecture = QStringLiteral("    <PreferredToolArchitecture>x64</PreferredToolArchitecture>");

} // namespace

void UProjectFileUtility::Impl::finishGenerate(int exitCode)
{
    if (appSettings.flag & ESettingsFlag::Use64BitToolset)
        patchVcxprojFiles();
    generating = false;
    emit owner->completeGenerateProject(exitCode);
}

void UProjectFileUtility::generateProjectFiles()
{
    Impl* const service = projectService;
    if (!service)
        return;
    const QString selector = appSettings.unrealVersionSelectorExePath;
    if (!isFile(selector)) {
        reportMissingSelector(selector);
        return;
    }
    if (service->uprojectPath.isEmpty()) {
        statusWarning(tr("プロジェクトが開かれていません"), 5000);
        return;
    }
    if (service->generating) {
        statusWarning(tr("プロジェクトファイルを生成しています。終わるまでお待ちください"), 5000);
        return;
    }
    service->generating = true;

    const QString uproject = service->uprojectPath;
    // The watcher lives on the GUI thread with the service, so its end is handled there; if the
    // service goes first, the watcher goes with it and nothing touches the dead service.
    auto* watcher = new QFutureWatcher<SelectorRun>(service->owner);
    connect(watcher, &QFutureWatcherBase::finished, service->owner, [service, watcher] {
        const SelectorRun run = watcher->result();
        watcher->deleteLater();
        if (run.finished) {
            service->finishGenerate(run.exitCode);
            return;
        }
        // Nothing was generated, so there is nothing to patch; the listeners still learn the end.
        statusError(tr("UnrealVersionSelectorを実行できませんでした: %1").arg(run.error), 5000);
        service->generating = false;
        emit service->owner->completeGenerateProject(-1);
    });
    watcher->setFuture(QtConcurrent::run(runSelector, selector, uproject));
}

void UProjectFileUtility::generateProjectFilesIfEnabled()
{
    if (appSettings.flag & ESettingsFlag::AutoGenerateProjectFiles)
        generateProjectFiles();
}

void UProjectFileUtility::cleanAndGenerateProjectFiles()
{
    Impl* const service = projectService;
    if (!service)
        return;
    if (service->uprojectPath.isEmpty() || !isFile(service->uprojectPath) || !isProjectFolder(service->projectDir)) {
        statusWarning(tr("プロジェクトが開かれていません"), 5000);
        return;
    }
    // A project without C++ code has no project files to regenerate.
    const QString folder = service->projectDir;
    if (!isDirectory(folder + QStringLiteral("/Source")))
        return;
    // Without a selector the project would be left with no project files at all.
    if (!isFile(appSettings.unrealVersionSelectorExePath)) {
        reportMissingSelector(appSettings.unrealVersionSelectorExePath);
        return;
    }
    // The running selector is writing into Intermediate.
    if (service->generating) {
        statusWarning(tr("プロジェクトファイルを生成しています。終わるまでお待ちください"), 5000);
        return;
    }
    removeBuildFolder(folder + QStringLiteral("/Binaries"));
    removeBuildFolder(folder + QStringLiteral("/Intermediate"));
    QThread::msleep(100);
    generateProjectFiles();
}

void UProjectFileUtility::patchVcxprojFiles()
{
    Impl* const service = projectService;
    if (!service || service->projectDir.isEmpty())
        return;
    const QStringList files =
        listFiles(service->projectDir + QStringLiteral("/Intermediate/ProjectFiles"), QStringLiteral("*.vcxproj"), 0);
    for (const QString& file : files) {
        QStringList lines = readAllLines(file, EEncodingType::Utf8);
        // No lines means the file could not be read (or holds nothing): it is left as it is.
        if (lines.isEmpty())
            continue;
        bool hasArchitecture = false;
        int globals = -1;
        for (int i = 0; i < lines.size(); ++i) {
            hasArchitecture = hasArchitecture || lines.at(i).contains(QLatin1String("<PreferredToolArchitecture>"));
            if (globals < 0 && lines.at(i).contains(kGlobalsGroup))
                globals = i;
        }
        if (globals >= 0 && !hasArchitecture)
            lines.insert(globals + 1, kToolArchitecture);
        if (!writeAllLines(file, lines, EEncodingType::Utf8Bom))
            statusError(tr("ファイルを書き込めませんでした: %1").arg(file), 5000);
    }
}

void UProjectFileUtility::onCompleteGenerateProject(const std::function<void(int exitCode)>& function)
{
    Impl* const service = projectService;
    if (!service || !function)
        return;
    connect(service->owner, &UProjectFileUtility::completeGenerateProject, service->owner,
            [function](int exitCode) { function(exitCode); }, Qt::DirectConnection);
}
