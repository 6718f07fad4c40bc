#include "core/ProjectSaveData.h"

#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/StatusMessages.h"
#include "platform/FileReader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

ProjectSaveData projectSaveData;

namespace {
const QString saveExtension = QStringLiteral("kestrum");

// The file's object in the writer's form as last read or written: a save applies the change
// from it to the lists onto what is on disk then, so another program's edits stay.
QJsonObject saveBaseline;

QJsonObject listsOver(const QJsonObject& object)
{
    QJsonObject result = object;
    writeProjectSaveData(result);
    return result;
}

// The object with its three lists as the reader takes them, so that it compares with ours.
QJsonObject normalized(const QJsonObject& object)
{
    QJsonObject result = object;
    for (const char* key : {"pathColor", "modules", "activeClassRedirects"}) {
        const QLatin1String name(key);
        result.insert(name, QJsonArray::fromStringList(jsonArrayToStringList(object.value(name))));
    }
    return result;
}

// The save file on disk: false when it exists but is no JSON object (then it is left alone).
bool readSaveFile(const QString& path, QJsonObject* object, bool* exists, QByteArray* diskBytes = nullptr)
{
    QByteArray local;
    QByteArray& bytes = diskBytes ? *diskBytes : local;
    const FileReader::Result read = FileReader::read(path, &bytes);
    *exists = read != FileReader::Result::Unreadable || QFileInfo::exists(path);
    if (!*exists)
        return true;
    if (read != FileReader::Result::Ok)
        return false;
    return bytes.trimmed().isEmpty() || parseProjectJson(bytes, object);
}
} // namespace

void openProjectSaveFile(const QString& uprojectPath)
{
    const QString newPath = withExtension(uprojectPath, saveExtension);
    if (!projectSaveData.savePath.isEmpty()) {
        writeProjectSaveFileIfChanged();
        // One project's presets, modules and stashed redirects must never move into another
        // project's file, whether or not that project has a file yet.
        if (projectSaveData.savePath != newPath) {
            projectSaveData.pathColor.clear();
            projectSaveData.modules.clear();
            projectSaveData.activeClassRedirects.clear();
        }
        projectSaveData.savePath.clear();
    }
    projectSaveData.savePath = newPath;
    QJsonObject object;
    bool exists = false;
    if (readSaveFile(newPath, &object, &exists) && !object.isEmpty())
        readProjectSaveData(object);
    saveBaseline = listsOver(object);
}

bool writeProjectSaveFile()
{
    if (projectSaveData.savePath.isEmpty())
        return false;
    const QString path = withExtension(projectSaveData.savePath, saveExtension);
    const QJsonObject ours = listsOver(saveBaseline);
    QJsonObject theirs;
    bool exists = false;
    QByteArray onDisk;
    if (!readSaveFile(path, &theirs, &exists, &onDisk)) {
        statusError(QStringLiteral("プロジェクトの保存ファイルを読み込めないため、上書きしません: %1").arg(path));
        return false;
    }
    theirs = exists ? normalized(theirs) : saveBaseline;
    QJsonObject merged;
    if (!mergeProjectJson(saveBaseline, ours, theirs, &merged)) {
        statusError(QStringLiteral("プロジェクトの保存ファイルがほかのプログラムで同じ箇所を変更されたため、保存しませんでした: %1").arg(path));
        return false;
    }
    // A file that already holds these bytes is not written again: each write waits for the disk.
    const QByteArray bytes = projectJsonBytes(merged);
    if ((!exists || bytes != onDisk) && !writeAllBytes(path, bytes)) {
        statusError(QStringLiteral("プロジェクトの保存ファイルに書き込めません: %1").arg(path));
        return false;
    }
    saveBaseline = ours;
    return true;
}

bool writeProjectSaveFileIfChanged()
{
    if (projectSaveData.savePath.isEmpty() || listsOver(saveBaseline) == normalized(saveBaseline))
        return true;
    return writeProjectSaveFile();
}

void readProjectSaveData(const QJsonObject& object)
{
    projectSaveData.pathColor = jsonArrayToStringList(object.value(QLatin1String("pathColor")));
    projectSaveData.modules = jsonArrayToStringList(object.value(QLatin1String("modules")));
    projectSaveData.activeClassRedirects = jsonArrayToStringList(object.value(QLatin1String("activeClassRedirects")));
}

void writeProjectSaveData(QJsonObject& object)
{
    object.insert(QLatin1String("pathColor"), QJsonArray::fromStringList(projectSaveData.pathColor));
    object.insert(QLatin1String("modules"), QJsonArray::fromStringList(projectSaveData.modules));
    object.insert(QLatin1String("activeClassRedirects"), QJsonArray::fromStringList(projectSaveData.activeClassRedirects));
}

void renameRememberedModule(const QString& oldName, const QString& newName)
{
    QStringList& modules = projectSaveData.modules;
    const int at = modules.indexOf(oldName);
    if (at < 0)
        return;
    modules.removeAll(oldName);
    if (!modules.contains(newName))
        modules.insert(at, newName);
}

void forgetRememberedModules(const QStringList& names)
{
    for (const QString& name : names)
        projectSaveData.modules.removeAll(name);
}
