#pragma once

#include "core/ProjectDescriptor.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QJsonObject;
class QJsonValue;

// Bits of AppSettings::flag. The namespace keeps the short names scoped while they still combine
// with the int field.
namespace ESettingsFlag {
enum Flag : int
{
    PrefixFileName = 0x01,
    SourceInPublic = 0x02,
    AutoGenerateProjectFiles = 0x04,
    KeepExtensionOnRename = 0x08,
    DisableGamepadEditorControl = 0x10,
    Use64BitToolset = 0x20,
};
}

// One folder-colour rule of the content browser.
struct PathColorEntry
{
    bool enable = false;
    QString folderName;
    int color = 0; // QRgb 0xAARRGGBB kept as a signed 32-bit number, as it is stored
};

// The program's settings, kept in "Kestrum.json" in the working directory. Fields are read and
// written directly; the JSON key of each is its name.
struct AppSettings
{
    QPoint pos{0, 0};
    QSize size{800, 600};
    QPoint toolWindowPosition{100, 100};
    QSize toolWindowSize{400, 300};
    int outputMode = 0;
    int outputEncoding = 1; // EEncodingType
    int flag = 0;           // ESettingsFlag bits
    int selectTool = 0;
    int lastMainViewType = 0; // EMainViewType
    QList<PluginReference> unrealProjectFile_Plugins; // the plugin preset
    QList<PathColorEntry> pathColor;
    QStringList recentFiles;
    QStringList expandNodes;
    // Widget states: QSplitter / QHeaderView saveState bytes as lower-case hex text.
    QString splitter;
    QString splitterUIModuleSelect;
    QString splitter_ViewTools;
    QString splitter_PathColor;
    QString header_UIViewR_SourceFiles;
    QString uiToolJunkRemoveHeader;
    QString uiToolRedirecter_Header;
    QString enginePath;
    QString uprojectFilePath;
    QString unrealVersionSelectorExePath;
    int recentFileLimit = 10; // not stored

    // Moves the path to the front (exact spelling), keeping at most recentFileLimit entries.
    void addRecentFile(const QString& path);
    void setExpandNodes(const QStringList& nodes);
};

extern AppSettings appSettings;

// "Kestrum.json" in the working directory. A missing or empty file keeps the current values;
// saving returns whether the file holds the settings (a file that already did is not written).
bool loadSettingsFile();
bool saveSettingsFile();
// Saves only when the settings changed since they were last read or saved (or a save of them
// was tried): false when that save failed.
bool saveSettingsFileIfChanged();

// The JSON form of appSettings. Reading assigns every stored field, a missing key giving its
// fallback value.
void readSettingsData(const QJsonObject& object);
void writeSettingsData(QJsonObject& object);

void writeIntPair(QJsonObject& object, const QString& key, int first, int second);
QList<PathColorEntry> readPathColorEntries(const QJsonValue& value);
void writePathColorEntries(QJsonObject& object, const QString& key, const QList<PathColorEntry>& entries);
QList<PluginReference> readPluginReferences(const QJsonValue& value);
void writePluginReferences(QJsonObject& object, const QString& key, const QList<PluginReference>& plugins);
