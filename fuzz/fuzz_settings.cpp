// The settings reader: whatever object "Kestrum.json" holds, what is written after reading it
// reads back to the same settings.
#include "fuzzcommon.h"
#include "core/AppSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!doc.isObject())
        return 0;
    appSettings = AppSettings();
    readSettingsData(doc.object());
    QJsonObject once;
    writeSettingsData(once);
    appSettings = AppSettings();
    readSettingsData(once);
    QJsonObject twice;
    writeSettingsData(twice);
    if (once != twice)
        fuzzFail("settings: written settings do not read back to themselves");
    return 0;
}
