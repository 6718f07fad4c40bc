#include "core/ProjectSaveData.h"

#include "core/FileIO.h"
#include "core/PathUtility.h"

#include <QJsonArray>
#include <QJsonObject>

ProjectSaveData projectSaveData;

namespace {
const QString saveExtension = QStringLiteral("kestrum");
}

void openProjectSaveFile(const QString& uprojectPath)
{
    const QString newPath = withExtension(uprojectPath, saveExtension);
    if (!projectSaveData.savePath.isEmpty()) {
        writeProjectSaveFile();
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
    readJsonFile(projectSaveData.savePath, readProjectSaveData);
}

bool writeProjectSaveFile()
{
    if (projectSaveData.savePath.isEmpty())
        return false;
    return writeJsonFile(withExtension(projectSaveData.savePath, saveExtension), writeProjectSaveData);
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
