/*
 * Loads the fields of a plugin's JSON file into a PluginDescriptor, all in its constructor: the
 * file's bytes are read, a leading UTF-8 byte-order mark is dropped, and each known key is copied
 * out of the top-level object.
 */
#include "core/PluginDescriptor.h"

#include "core/FileIO.h"

#include <QJsonDocument>
#include <QJsonObject>

PluginDescriptor::PluginDescriptor(const QString& path)
    : path(path)
{
    // Plugin files are UTF-8 JSON; parse the bytes directly so the locale's codec never gets a
    // say. A UTF-8 byte-order mark is allowed but not part of the JSON text.
    QByteArray bytes = readAllBytes(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Malformed JSON or a top-level array gives a null document, whose object() is empty, so every
    // lookup below yields an undefined value and each field takes the default given here (0, empty
    // text or false).
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();

    FileVersion = root.value(QLatin1String("FileVersion")).toInt(0);
    Version = root.value(QLatin1String("Version")).toInt(0);
    VersionName = root.value(QLatin1String("VersionName")).toString();
    FriendlyName = root.value(QLatin1String("FriendlyName")).toString();
    Description = root.value(QLatin1String("Description")).toString();
    Category = root.value(QLatin1String("Category")).toString();
    CreatedBy = root.value(QLatin1String("CreatedBy")).toString();
    CreatedByURL = root.value(QLatin1String("CreatedByURL")).toString();
    DocsURL = root.value(QLatin1String("DocsURL")).toString();
    MarketplaceURL = root.value(QLatin1String("MarketplaceURL")).toString();
    SupportURL = root.value(QLatin1String("SupportURL")).toString();
    EnabledByDefault = root.value(QLatin1String("EnabledByDefault")).toBool(false);
    CanContainContent = root.value(QLatin1String("CanContainContent")).toBool(false);
    IsBetaVersion = root.value(QLatin1String("IsBetaVersion")).toBool(false);
    Installed = root.value(QLatin1String("Installed")).toBool(false);
    RequiresBuildPlatform = root.value(QLatin1String("RequiresBuildPlatform")).toBool(false);
}
