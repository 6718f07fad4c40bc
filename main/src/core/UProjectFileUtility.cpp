#include "core/UProjectFileUtility.h"

#include "core/ClassRedirectText.h"
#include "core/UProjectFileUtility_p.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "platform/FileReader.h"

#include <QFileInfo>
#include <QRegularExpression>

UProjectFileUtility::Impl* projectService = nullptr;

UProjectFileUtility::Impl::Impl(UProjectFileUtility* owner)
    : owner(owner)
{
}

UProjectFileUtility::Impl::~Impl()
{
    delete project;
}

void UProjectFileUtility::Impl::rememberBaseline()
{
    rebaseProjectDescriptor(*project);
    baseline = *project;
    // The views edit the model's entries through pointers: the baseline must not share them.
    baseline.Modules.detach();
    baseline.Plugins.detach();
}

void UProjectFileUtility::Impl::setProjectPaths(const QString& path)
{
    uprojectPath = path;
    projectDir = parentDirOf(path);
    sourceDir = projectDir + QStringLiteral("/Source");
    pluginsDir = projectDir + QStringLiteral("/Plugins");
}

UProjectFileUtility::UProjectFileUtility(QObject* parent)
    : QObject(parent)
    , impl(new Impl(this))
{
    // The selector's process is made by each generation run in its pool thread.
    projectService = impl;
}

UProjectFileUtility::~UProjectFileUtility()
{
    if (projectService == impl)
        projectService = nullptr;
    delete impl;
}

namespace {

// Reads the .uproject into the descriptor. False when the file exists but is not a JSON object
// we could read; a missing file is simply an empty project.
bool readDescriptorFile(const QString& path, ProjectDescriptor& descriptor)
{
    if (!isFile(path))
        return true;
    QByteArray bytes;
    if (FileReader::read(path, &bytes) != FileReader::Result::Ok || bytes.isEmpty())
        return false; // unreadable, or empty: neither is a project we may write over
    return readProjectDescriptorText(bytes, descriptor);
}

// The .uproject's bytes on disk now. A missing file starts empty, and the whole model is new to it.
bool readDiskBytes(const QString& path, QByteArray* bytes, bool* missing, QString* error)
{
    *missing = !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
    if (*missing) {
        *bytes = QByteArrayLiteral("{}");
        return true;
    }
    if (!isFile(path) || FileReader::read(path, bytes) != FileReader::Result::Ok || bytes->isEmpty()) {
        *error = QObject::tr("プロジェクトファイルを読み込めません: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool UProjectFileUtility::planProjectEdit(const std::function<bool(ProjectDescriptor&)>& edit,
                                          const QByteArray& current, QByteArray* bytes, QString* error)
{
    ProjectDescriptor descriptor;
    if (!readProjectDescriptorText(current, descriptor)) {
        *error = tr("プロジェクトファイルを読み込めません: %1").arg(uprojectPath());
        return false;
    }
    const ProjectDescriptor base = descriptor;
    // An edit that changes nothing leaves the file as it is; one that does changes only its place.
    if (!edit(descriptor)) {
        *bytes = current;
        return true;
    }
    QString why;
    if (!applyProjectDescriptorChange(base, descriptor, current, bytes, &why)) {
        *error = tr("プロジェクトファイルを変更できません: %1 (%2)").arg(why, uprojectPath());
        return false;
    }
    return true;
}

void UProjectFileUtility::adoptProjectEdit(const std::function<bool(ProjectDescriptor&)>& edit)
{
    Impl* service = projectService;
    if (!service || !service->project)
        return;
    const bool changed = edit(*service->project);
    service->rememberBaseline();
    if (changed)
        emit service->owner->projectEditAdopted();
}

void UProjectFileUtility::onProjectEditAdopted(QObject* context, const std::function<void()>& function)
{
    Impl* const service = projectService;
    if (!service || !context || !function)
        return;
    connect(service->owner, &UProjectFileUtility::projectEditAdopted, context, [function] { function(); },
            Qt::DirectConnection);
}

namespace {

// Whether the path names a project descriptor that can be opened: a readable ".uproject" file
// holding a JSON object. Otherwise false with the reason for the user.
bool isOpenableProjectFile(const QString& path, QString* reason)
{
    if (!path.endsWith(QLatin1String(".uproject"), Qt::CaseInsensitive)) {
        *reason = UProjectFileUtility::tr("プロジェクトファイル (.uproject) ではないため開きません: %1").arg(path);
        return false;
    }
    if (!isFile(path)) {
        *reason = UProjectFileUtility::tr("プロジェクトファイルが見つかりません: %1").arg(path);
        return false;
    }
    QByteArray bytes;
    QJsonObject root;
    if (FileReader::read(path, &bytes) != FileReader::Result::Ok) {
        *reason = UProjectFileUtility::tr("プロジェクトファイルを読み込めません: %1").arg(path);
        return false;
    }
    if (bytes.isEmpty() || !parseProjectJson(bytes, &root)) {
        *reason = UProjectFileUtility::tr("プロジェクトファイルの内容が JSON のオブジェクトではないため開きません: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool UProjectFileUtility::openProject(const QString& uprojectPath, QString* error)
{
    Impl* service = projectService;
    // Anything else would become the current project and a recent file, and a save would write
    // a descriptor over it. The open project stays as it is.
    QString reason;
    if (!isOpenableProjectFile(uprojectPath, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    delete service->project;
    service->project = new ProjectDescriptor;
    service->setProjectPaths(uprojectPath);

    appSettings.uprojectFilePath = uprojectPath;
    appSettings.addRecentFile(uprojectPath);

    service->descriptorUnreadable = !readDescriptorFile(uprojectPath, *service->project);
    service->rememberBaseline();
    if (service->descriptorUnreadable)
        statusError(tr("プロジェクトファイルを読み込めませんでした: %1").arg(uprojectPath), 5000);

    openProjectSaveFile(uprojectPath);
    App::emitApplyProject();
    return true;
}

bool UProjectFileUtility::reopenProject(QString* error)
{
    // With no project ever opened there is nothing to reopen, and an empty path must not become
    // a recent file.
    if (appSettings.uprojectFilePath.isEmpty())
        return false;
    return openProject(appSettings.uprojectFilePath, error);
}

bool UProjectFileUtility::saveProject()
{
    Impl* service = projectService;
    if (!service || !service->project) {
        qWarning("saveProject: no project is open");
        return false;
    }

    bool written = false;
    if (service->descriptorUnreadable) {
        statusError(tr("プロジェクトファイルを読み込めなかったため、上書きしません: %1").arg(service->uprojectPath), 5000);
    } else {
        // The file is read again: what another program (the engine's editor) wrote meanwhile
        // stays, and only our change since the last read or save is applied to it, in place.
        QByteArray current;
        QByteArray bytes;
        QString error;
        bool missing = false;
        if (!readDiskBytes(service->uprojectPath, &current, &missing, &error)) {
            statusError(tr("%1。上書きしません").arg(error), 5000);
        } else if (!applyProjectDescriptorChange(missing ? ProjectDescriptor() : service->baseline, *service->project,
                                                 current, &bytes, &error)) {
            statusError(tr("プロジェクトファイルを保存しませんでした: %1 (%2)").arg(error, service->uprojectPath), 5000);
        } else if (bytes == current) {
            written = true; // nothing of ours to write: the file keeps its bytes
            service->rememberBaseline();
        } else {
            written = writeAllBytes(service->uprojectPath, bytes);
            if (written) {
                service->rememberBaseline();
                statusInfo(tr("プロジェクトを更新しました: %1").arg(service->uprojectPath), 5000);
            } else {
                statusError(tr("プロジェクトを更新できませんでした: %1").arg(service->uprojectPath), 5000);
            }
        }
    }
    // The per-project lists live in their own file, saved when they changed.
    writeProjectSaveFileIfChanged();
    return written;
}

QString UProjectFileUtility::uprojectPath()
{
    return projectService->uprojectPath;
}

QString UProjectFileUtility::projectDirectory()
{
    return projectService->projectDir;
}

QString UProjectFileUtility::sourceDirectory()
{
    return projectService->sourceDir;
}

QString UProjectFileUtility::pluginsDirectory()
{
    return projectService->pluginsDir;
}

QString UProjectFileUtility::projectName()
{
    return baseNameOf(projectService->uprojectPath);
}

ProjectDescriptor* UProjectFileUtility::projectDescriptor()
{
    return projectService->project;
}

QStringList UProjectFileUtility::moduleNames()
{
    QStringList names;
    if (const ProjectDescriptor* descriptor = projectService->project) {
        for (const ModuleDescriptor& module : descriptor->Modules)
            names.append(module.Name);
    }
    return names;
}

bool UProjectFileUtility::hasTargetFiles()
{
    const QString& sourceDir = projectService->sourceDir;
    return !sourceDir.isEmpty() && !listFiles(sourceDir, QStringLiteral("*.Target.cs"), 0).isEmpty();
}

// Without an open project there is no ini path: one built from the empty folder would name a
// file at the root of the file system.
QString UProjectFileUtility::defaultEngineIniPath()
{
    if (projectService->uprojectPath.isEmpty())
        return QString();
    return QStringLiteral("%1/Config/DefaultEngine.ini").arg(parentDirOf(projectService->uprojectPath));
}

QString UProjectFileUtility::editorPerProjectUserSettingsIniPath()
{
    if (projectService->projectDir.isEmpty())
        return QString();
    const QString fileName = QStringLiteral("EditorPerProjectUserSettings.ini");
    const QString windows = projectService->projectDir + QStringLiteral("/Saved/Config/Windows/") + fileName;
    const QString windowsEditor = projectService->projectDir + QStringLiteral("/Saved/Config/WindowsEditor/") + fileName;
    QString result;
    if (isFile(windows))
        result = windows;
    if (isFile(windowsEditor))
        result = windowsEditor;
    return result;
}

void UProjectFileUtility::collectClassRedirects(QList<QPair<QString, QString>>& pairs, const QString& folder,
                                                const QString& oldModuleName, const QString& newModuleName)
{
    for (const QString& header : listFiles(folder, QStringLiteral("*.h"), 1))
        appendUClassRedirects(readAllLines(header, EEncodingType::Utf8Bom), oldModuleName, newModuleName, &pairs);
}
