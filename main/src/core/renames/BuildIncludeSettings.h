#pragma once

#include <QString>
#include <QVector>

struct ProjectScan;

// The include look-up's switches as the project's build settings give them: whether every
// sub-folder of a module's Public folder is an include folder (legacy public include paths: the
// oldest settings, BuildSettingsVersion.V1 or no DefaultBuildSettings at all) and whether the
// folder holding a module is one (legacy parent include paths, up to V3). Read once from the rule
// files: DefaultBuildSettings, bLegacyPublicIncludePaths and bLegacyParentIncludePaths of each
// target, and the two switches of each module's own rules. Where the targets differ, or a value
// is conditional or cannot be read, each possibility is a reading of its own: the renames keep
// every include finding its file under each.
class BuildIncludeSettings
{
public:
    struct Reading
    {
        QVector<bool> legacyPublic; // per module of the scan
        QVector<bool> parentFolder; // per module of the scan
        QString label;              // names the reading in messages
    };

    explicit BuildIncludeSettings(const ProjectScan& scan);
    const QVector<Reading>& readings() const { return m_readings; }

    // The folders below a module's Public folder the build adds under legacy public include paths
    // (every sub-folder, recursively, but those of other platforms), in the scan's folders.
    static QStringList legacyPublicFolders(const ProjectScan& scan, const QString& moduleFolder);

private:
    QVector<Reading> m_readings;
};
