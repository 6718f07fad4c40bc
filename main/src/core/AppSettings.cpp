/*
 * Keeps the one global AppSettings and moves it between memory and "Kestrum.json".
 * readSettingsData and writeSettingsData map each stored field to the JSON key of its own name,
 * and the load and save functions pass them to readJsonFile, writeJsonFile and jsonFileBytes.
 * lastSettingsBytes holds the file image of the settings as last loaded or saved;
 * saveSettingsFileIfChanged compares the current image with it and writes only when they differ.
 */
#include "core/AppSettings.h"

#include "core/FileIO.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

AppSettings appSettings;

namespace {
// A relative name: each load or save resolves it against the working directory of that moment.
const QString settingsFileName = QStringLiteral("Kestrum.json");
// The settings as last read or saved: a save that failed is not tried again until they change.
QByteArray lastSettingsBytes;

QJsonArray toJsonArray(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}
} // namespace

// Removing before prepending keeps each path once: adding "a" to ["b", "a", "c"] gives ["a", "b",
// "c"]. removeOne matches the exact string, so two spellings of one path both stay.
void AppSettings::addRecentFile(const QString& path)
{
    recentFiles.removeOne(path);
    recentFiles.prepend(path);
    // A limit of 0 empties the list, the new path included; the isEmpty test ends the loop when
    // the limit is negative.
    while (recentFiles.size() > recentFileLimit && !recentFiles.isEmpty())
        recentFiles.removeLast();
}

void AppSettings::setExpandNodes(const QStringList& nodes)
{
    expandNodes = nodes;
}

// The baseline is taken from the settings after reading, whether the read succeeded or not, so a
// run that changes nothing makes the next saveSettingsFileIfChanged write nothing.
bool loadSettingsFile()
{
    const bool read = readJsonFile(settingsFileName, readSettingsData);
    lastSettingsBytes = jsonFileBytes(writeSettingsData);
    return read;
}

// The baseline is set before the write and kept if the write fails; that is what stops
// saveSettingsFileIfChanged from retrying the same failing save.
bool saveSettingsFile()
{
    lastSettingsBytes = jsonFileBytes(writeSettingsData);
    return writeJsonFile(settingsFileName, writeSettingsData);
}

bool saveSettingsFileIfChanged()
{
    return jsonFileBytes(writeSettingsData) == lastSettingsBytes || saveSettingsFile();
}

// Fields read with toInt or toString fall back to 0 or an empty string when their key is missing,
// not to the struct's defaults: a missing "outputEncoding" gives 0, not 1.
void readSettingsData(const QJsonObject& object)
{
    AppSettings& s = appSettings;
    s.pos = parsePoint(object[QLatin1String("pos")]);
    s.size = parseSize(object[QLatin1String("size")]);
    s.toolWindowPosition = parsePoint(object[QLatin1String("toolWindowPosition")]);
    s.toolWindowSize = parseSize(object[QLatin1String("toolWindowSize")]);
    // toInt accepts only integral numbers, so "outputMode": "2" or 2.5 reads as 0.
    s.outputMode = object[QLatin1String("outputMode")].toInt();
    s.outputEncoding = object[QLatin1String("outputEncoding")].toInt();
    s.flag = object[QLatin1String("flag")].toInt();
    s.selectTool = object[QLatin1String("selectTool")].toInt();
    s.lastMainViewType = object[QLatin1String("lastMainViewType")].toInt();
    s.unrealProjectFile_Plugins = readPluginReferences(object[QLatin1String("unrealProjectFile_Plugins")]);
    s.pathColor = readPathColorEntries(object[QLatin1String("pathColor")]);
    s.recentFiles = jsonArrayToStringList(object[QLatin1String("recentFiles")]);
    s.expandNodes = jsonArrayToStringList(object[QLatin1String("expandNodes")]);
    s.splitter = object[QLatin1String("splitter")].toString();
    s.splitterUIModuleSelect = object[QLatin1String("splitterUIModuleSelect")].toString();
    s.splitter_ViewTools = object[QLatin1String("splitter_ViewTools")].toString();
    s.splitter_PathColor = object[QLatin1String("splitter_PathColor")].toString();
    s.header_UIViewR_SourceFiles = object[QLatin1String("header_UIViewR_SourceFiles")].toString();
    s.uiToolJunkRemoveHeader = object[QLatin1String("uiToolJunkRemoveHeader")].toString();
    s.uiToolRedirecter_Header = object[QLatin1String("uiToolRedirecter_Header")].toString();
    s.enginePath = object[QLatin1String("enginePath")].toString();
    s.uprojectFilePath = object[QLatin1String("uprojectFilePath")].toString();
    s.unrealVersionSelectorExePath = object[QLatin1String("unrealVersionSelectorExePath")].toString();
}

void writeSettingsData(QJsonObject& object)
{
    const AppSettings& s = appSettings;
    writeIntPair(object, QStringLiteral("pos"), s.pos.x(), s.pos.y());
    writeIntPair(object, QStringLiteral("size"), s.size.width(), s.size.height());
    writeIntPair(object, QStringLiteral("toolWindowPosition"), s.toolWindowPosition.x(), s.toolWindowPosition.y());
    writeIntPair(object, QStringLiteral("toolWindowSize"), s.toolWindowSize.width(), s.toolWindowSize.height());
    object[QStringLiteral("outputMode")] = s.outputMode;
    object[QStringLiteral("outputEncoding")] = s.outputEncoding;
    object[QStringLiteral("flag")] = s.flag;
    object[QStringLiteral("selectTool")] = s.selectTool;
    object[QStringLiteral("lastMainViewType")] = s.lastMainViewType;
    writePluginReferences(object, QStringLiteral("unrealProjectFile_Plugins"), s.unrealProjectFile_Plugins);
    writePathColorEntries(object, QStringLiteral("pathColor"), s.pathColor);
    object[QStringLiteral("recentFiles")] = toJsonArray(s.recentFiles);
    object[QStringLiteral("expandNodes")] = toJsonArray(s.expandNodes);
    object[QStringLiteral("splitter")] = s.splitter;
    object[QStringLiteral("splitterUIModuleSelect")] = s.splitterUIModuleSelect;
    object[QStringLiteral("splitter_ViewTools")] = s.splitter_ViewTools;
    object[QStringLiteral("splitter_PathColor")] = s.splitter_PathColor;
    object[QStringLiteral("header_UIViewR_SourceFiles")] = s.header_UIViewR_SourceFiles;
    object[QStringLiteral("uiToolJunkRemoveHeader")] = s.uiToolJunkRemoveHeader;
    object[QStringLiteral("uiToolRedirecter_Header")] = s.uiToolRedirecter_Header;
    object[QStringLiteral("enginePath")] = s.enginePath;
    object[QStringLiteral("uprojectFilePath")] = s.uprojectFilePath;
    object[QStringLiteral("unrealVersionSelectorExePath")] = s.unrealVersionSelectorExePath;
}

void writeIntPair(QJsonObject& object, const QString& key, int first, int second)
{
    // For example, pos (10, -5) is written as "10 -5".
    object[key] = QStringLiteral("%1 %2").arg(first).arg(second);
}

// A value that is not an array gives an empty list; an element that is not an object still adds a
// disabled entry with an empty name and colour 0.
QList<PathColorEntry> readPathColorEntries(const QJsonValue& value)
{
    QList<PathColorEntry> entries;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        const QJsonObject o = element.toObject();
        PathColorEntry entry;
        entry.enable = o[QLatin1String("enable")].toBool(false);
        entry.folderName = o[QLatin1String("folderName")].toString();
        // The colour is kept in signed form: an opaque 0xFF112233 is stored as -15654349.
        entry.color = o[QLatin1String("color")].toInt(0);
        entries.append(entry);
    }
    return entries;
}

void writePathColorEntries(QJsonObject& object, const QString& key, const QList<PathColorEntry>& entries)
{
    QJsonArray array;
    for (const PathColorEntry& entry : entries) {
        QJsonObject o;
        o[QStringLiteral("enable")] = entry.enable;
        o[QStringLiteral("folderName")] = entry.folderName;
        o[QStringLiteral("color")] = entry.color;
        array.append(o);
    }
    object[key] = array;
}

// Every element goes to readPluginReference, whatever its JSON type, so the list has one reference
// per array element.
QList<PluginReference> readPluginReferences(const QJsonValue& value)
{
    QList<PluginReference> plugins;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array)
        plugins.append(readPluginReference(element));
    return plugins;
}

// An empty list still writes an empty array, so the key is always present in the output.
void writePluginReferences(QJsonObject& object, const QString& key, const QList<PluginReference>& plugins)
{
    QJsonArray array;
    for (const PluginReference& plugin : plugins)
        array.append(writePluginReference(plugin));
    object[key] = array;
}
