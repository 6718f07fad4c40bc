#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ProjectScan;

// The module names a project and its engine already use, each with what declares it, so that a
// rename onto one of them is refused naming the holder. Names compare as Windows compares file
// names, ignoring case: the build and the engine find modules by them there.
class TakenModuleNames
{
public:
    void add(const QString& name, const QString& holder);
    void add(const TakenModuleNames& other);

    // The project descriptor's file name, its modules and the modules they depend on.
    struct Descriptor
    {
        QString fileName;
        QStringList modules;
        QStringList dependencies; // AdditionalDependencies
    };

    // Every rule-file module of the scan but the one in ownFolder (its name is the rule file's,
    // wherever its folder lies), the descriptor's modules but ownName and what they depend on,
    // the modules of every .uplugin below pluginsDir, every module the rule files name (their
    // dependency lists, a target's extra modules), and the engine's. Holders are named relative
    // to projectDir.
    static TakenModuleNames ofProject(const ProjectScan& scan, const QString& ownFolder, const QString& ownName,
                                      const QString& projectDir, const Descriptor& descriptor,
                                      const QString& pluginsDir, const TakenModuleNames& engine);

    // The engine's modules: every *.Build.cs below its Source (Runtime, Editor, Developer,
    // ThirdParty, Programs...), Plugins, Platforms and Restricted folders, and every module (and
    // the plugin's own name) a .uplugin there declares, each held by its file. Walked once per
    // engine folder in a run, in a thread of its own; without the folder, the dependency
    // picker's cache. Safe off the GUI thread.
    static TakenModuleNames ofEngine(const QString& enginePath);
    // Starts the walk of ofEngine so that it runs while the caller reads the project.
    static void prepareEngine(const QString& enginePath);

    // Why name cannot be taken, naming its holder; empty when it is free.
    QString reasonFor(const QString& name) const;
    // Whether a reason of reasonFor is one (the window blames the typed name for it).
    static bool isTakenReason(const QString& reason);

private:
    QList<QPair<QString, QString>> m_names; // name, holder
};
