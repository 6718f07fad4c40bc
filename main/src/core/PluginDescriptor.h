#pragma once

#include <QString>

// The fields of a .uplugin file that the plugin view shows. Read-only: plugin files are never
// written. A missing, unreadable or malformed file leaves every field at its default.
struct PluginDescriptor
{
    explicit PluginDescriptor(const QString& path);

    QString path;
    int FileVersion = 0;
    int Version = 0;
    QString VersionName;
    QString FriendlyName;
    QString Description;
    QString Category;
    QString CreatedBy;
    QString CreatedByURL;
    QString DocsURL;
    QString MarketplaceURL;
    QString SupportURL;
    bool EnabledByDefault = false;
    bool CanContainContent = false;
    bool IsBetaVersion = false;
    bool Installed = false;
    bool RequiresBuildPlatform = false;
};
