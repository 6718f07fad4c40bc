#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct EngineModuleLists;
struct ProjectScan;

// The module names a project and its engine already use, each with what declares it, so that a
// rename onto one of them is refused naming the holder. Names compare as Windows compares file
// names, ignoring case: the build and the engine find modules by them there.
class TakenModuleNames
{
public:
    void add(const QString& name, const QString& holder);

    // Every rule-file module of the scan but the one in ownFolder (its name is the rule file's,
    // wherever its folder lies), the modules of the descriptors (the .uproject's but ownName, every
    // .uplugin below pluginsDir), the engine's modules as the dependency picker lists them, and
    // the modules the rule files depend on.
    // Holders are named relative to projectDir.
    static TakenModuleNames ofProject(const ProjectScan& scan, const QString& ownFolder, const QString& ownName,
                                      const QString& projectDir, const QStringList& descriptorModules,
                                      const QString& descriptorName, const QString& pluginsDir,
                                      const EngineModuleLists& engine);

    // The engine's module lists the dependency picker shows: its cache, else a walk of the
    // engine folder (nothing when neither is there). Safe off the GUI thread.
    static EngineModuleLists engineModules(const QString& enginePath);

    // Why name cannot be taken, naming its holder; empty when it is free.
    QString reasonFor(const QString& name) const;
    // Whether a reason of reasonFor is one (the window blames the typed name for it).
    static bool isTakenReason(const QString& reason);

private:
    QList<QPair<QString, QString>> m_names; // name, holder
};
