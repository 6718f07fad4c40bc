#include "core/UProjectFileUtility.h"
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
#include <QJsonDocument>
#include <QJsonObject>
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
    QJsonObject root;
    if (!parseProjectJson(bytes, &root))
        return false;
    readProjectDescriptor(descriptor, root);
    return true;
}

// The .uproject as it is on disk now, in the writer's form. A missing file reads as base.
bool readDiskDescriptorJson(const QString& path, const QJsonObject& base, QJsonObject* json, QString* error)
{
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
        *json = base;
        return true;
    }
    ProjectDescriptor disk;
    if (!isFile(path) || !readDescriptorFile(path, disk)) {
        *error = QObject::tr("プロジェクトファイルを読み込めません: %1").arg(path);
        return false;
    }
    *json = projectDescriptorJson(disk);
    return true;
}

} // namespace

bool UProjectFileUtility::planProjectEdit(const std::function<bool(ProjectDescriptor&)>& edit,
                                          const QByteArray& current, QByteArray* bytes, QString* error)
{
    QJsonObject root;
    if (!parseProjectJson(current, &root)) {
        *error = tr("プロジェクトファイルを読み込めません: %1").arg(uprojectPath());
        return false;
    }
    ProjectDescriptor descriptor;
    readProjectDescriptor(descriptor, root);
    // An edit that changes nothing leaves the file as it is, in its own layout.
    *bytes = edit(descriptor) ? projectJsonBytes(projectDescriptorJson(descriptor)) : current;
    return true;
}

void UProjectFileUtility::adoptProjectEdit(const std::function<bool(ProjectDescriptor&)>& edit)
{
    Impl* service = projectService;
    if (!service || !service->project)
        return;
    edit(*service->project);
    service->baseline = projectDescriptorJson(*service->project);
}

void UProjectFileUtility::openProject(const QString& uprojectPath)
{
    Impl* service = projectService;
    delete service->project;
    service->project = new ProjectDescriptor;
    service->setProjectPaths(uprojectPath);

    appSettings.uprojectFilePath = uprojectPath;
    appSettings.addRecentFile(uprojectPath);

    service->descriptorUnreadable = !readDescriptorFile(uprojectPath, *service->project);
    service->baseline = projectDescriptorJson(*service->project);
    if (service->descriptorUnreadable)
        statusError(tr("プロジェクトファイルを読み込めませんでした: %1").arg(uprojectPath), 5000);

    openProjectSaveFile(uprojectPath);
    App::emitApplyProject();
}

void UProjectFileUtility::reopenProject()
{
    // With no project ever opened there is nothing to reopen, and an empty path must not become
    // a recent file.
    if (appSettings.uprojectFilePath.isEmpty())
        return;
    openProject(appSettings.uprojectFilePath);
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
        // stays, and only our change since the last read or save is applied to it.
        const QJsonObject ours = projectDescriptorJson(*service->project);
        QJsonObject theirs;
        QJsonObject merged;
        QString error;
        if (!readDiskDescriptorJson(service->uprojectPath, service->baseline, &theirs, &error)) {
            statusError(tr("%1。上書きしません").arg(error), 5000);
        } else if (!mergeProjectJson(service->baseline, ours, theirs, &merged)) {
            statusError(tr("プロジェクトファイルがほかのプログラムで同じ箇所を変更されたため、保存しませんでした: %1")
                            .arg(service->uprojectPath), 5000);
        } else {
            written = writeAllBytes(service->uprojectPath, projectJsonBytes(merged));
            if (written) {
                service->baseline = ours;
                statusInfo(tr("プロジェクトを更新しました: %1").arg(service->uprojectPath), 5000);
            } else {
                statusError(tr("プロジェクトを更新できませんでした: %1").arg(service->uprojectPath), 5000);
            }
        }
    }
    // The per-project lists live in their own file and are saved either way.
    writeProjectSaveFile();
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
    // The class name is the identifier right after the "_API" macro, so specifiers such as
    // "final" between it and the base list stay out of it.
    static const QRegularExpression classLine(QStringLiteral("_API\\s+(\\w+)[^:;(]*:"));

    const QStringList headers = listFiles(folder, QStringLiteral("*.h"), 1);
    for (const QString& header : headers) {
        bool afterUClass = false;
        const QStringList lines = readAllLines(header, EEncodingType::Utf8Bom);
        for (const QString& line : lines) {
            if (line.contains(QLatin1String("UCLASS")))
                afterUClass = true;
            if (!afterUClass)
                continue;
            const QRegularExpressionMatch match = classLine.match(line);
            if (!match.hasMatch())
                continue;
            // Without its type prefix (the A of AMyActor), as the engine names the class.
            const QString className = match.captured(1).mid(1);
            if (!className.isEmpty()) {
                pairs.append(qMakePair(QStringLiteral("%1.%2").arg(oldModuleName, className),
                                       QStringLiteral("%1.%2").arg(newModuleName, className)));
            }
            afterUClass = false;
        }
    }
}
