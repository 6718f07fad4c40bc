#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct ProjectScan;

// The two switches of the build's include look-up as the project's rule files and descriptor
// give them, for each module: legacy public include paths (the module folder and every folder
// below Public are include folders) and legacy parent include paths (the folder holding a module
// is one). The build tool's rules:
// - a switch the module's rules set holds; else the module's own DefaultBuildSettings decides;
//   else the target's switch, set by the target or following its DefaultBuildSettings;
// - legacy public include paths below BuildSettingsVersion.V2, legacy parent ones below V3; a
//   target that does not say uses V1;
// - BuildSettingsVersion.Latest is the newest version of the engine the project names;
// - a value set by a static helper of another rule file (Target.DefaultBuildSettings = ...)
//   counts where a rule file calls the helper, and may hold everywhere when none names it.
// Where the targets differ, or a value is conditional or cannot be read, or the engine cannot be
// placed, each possibility is a reading of its own.
class BuildIncludeSettings
{
public:
    // A reading of one module's switches: a combination of these bits.
    enum Switch { LegacyPublic = 1, LegacyParent = 2 };

    explicit BuildIncludeSettings(const ProjectScan& scan);

    // The readings a module (index into the scan's modules) may be built with, in increasing
    // order; never empty. Every module of one project is read against the same targets, but a
    // module's files search what its own switches say, so its readings stand alone.
    const QVector<int>& readingsOf(int module) const;
    // Names a reading in messages.
    static QString label(int reading);

    // The versions BuildSettingsVersion.Latest may mean for the engine a project names
    // ("EngineAssociation"): V2 for every UE4 and for UE 5.0 and 5.1, V3 for 5.2, V4 for 5.3, V5 for
    // 5.4; every version from V2 on for an engine it cannot place (a custom build's identifier, a
    // newer version).
    static QVector<int> latestVersions(const QString& engineAssociation);

    // The folders below a module's Public folder the build adds under legacy public include paths
    // (every sub-folder, recursively, but those of other platforms), in the scan's folders.
    static QStringList legacyPublicFolders(const ProjectScan& scan, const QString& moduleFolder);

private:
    QVector<QVector<int>> m_readings; // per module
    QVector<int> m_none;              // for a file outside every module
};
