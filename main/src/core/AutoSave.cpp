#include "core/AutoSave.h"

#include "core/AppSettings.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"

#include <QDir>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct StateSource
{
    QPointer<QObject> owner;
    std::function<void()> store;
};

std::vector<StateSource>& stateSources()
{
    static std::vector<StateSource> sources;
    return sources;
}

// The lists of the project file whose save failed: not tried again until they change, so a
// file that cannot be written does not bring the same error every second.
QString failedSavePath;
QJsonObject failedLists;

void saveProjectListsIfChanged()
{
    QJsonObject lists;
    writeProjectSaveData(lists);
    if (projectSaveData.savePath == failedSavePath && lists == failedLists)
        return;
    if (writeProjectSaveFileIfChanged()) {
        failedSavePath.clear();
        return;
    }
    failedSavePath = projectSaveData.savePath;
    failedLists = lists;
}

} // namespace

AutoSave::AutoSave(int intervalMs, QObject* parent)
    : QObject(parent)
    , timer(new QTimer(this))
{
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, [] { saveChanged(); });
    timer->start(intervalMs);
}

AutoSave::~AutoSave() = default;

void AutoSave::addStateSource(QObject* owner, std::function<void()> store)
{
    stateSources().push_back({owner, std::move(store)});
}

void AutoSave::storeStates()
{
    std::vector<StateSource>& sources = stateSources();
    sources.erase(std::remove_if(sources.begin(), sources.end(), [](const StateSource& s) { return !s.owner; }),
                  sources.end());
    // A copy: a store may add a source (a widget built on first use).
    const std::vector<StateSource> current = sources;
    for (const StateSource& source : current) {
        if (source.owner)
            source.store();
    }
}

void AutoSave::saveChanged()
{
    storeStates();
    if (!saveSettingsFileIfChanged())
        statusError(QStringLiteral("設定ファイルに書き込めません: %1").arg(QDir::current().absoluteFilePath(QStringLiteral("Kestrum.json"))));
    saveProjectListsIfChanged();
}

void AutoSave::saveAtEnd()
{
    storeStates();
    saveSettingsFile();
    writeProjectSaveFileIfChanged();
}
