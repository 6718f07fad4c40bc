#pragma once

#include <atomic>
#include <QString>
#include <QStringList>

// The engine's module names by category, as the module picker lists them and as the cache
// "modules.json" in the working directory keeps them.
struct EngineModuleLists
{
    QStringList runtime;
    QStringList editor;
    QStringList plugin;

    bool isEmpty() const { return runtime.isEmpty() && editor.isEmpty() && plugin.isEmpty(); }
    int count() const { return runtime.size() + editor.size() + plugin.size(); }

    // "modules.json", relative to the working directory.
    static QString cachePath();

    // True when the file exists and is not empty; a key that is missing or holds no array reads
    // as an empty list.
    static bool readCache(const QString& path, EngineModuleLists* lists);
    // Refuses empty lists: an empty cache would hide the engine until it is deleted.
    static bool writeCache(const QString& path, const EngineModuleLists& lists);

    // Base names of "*.Build.cs" below <engine>/Source/Runtime and /Editor and of "*.uplugin" below
    // <engine>/Plugins, each list sorted. Safe on any thread: it touches only the folders. progress
    // counts the files found; cancel stops the walk. False when a folder is missing or the walk
    // was cancelled.
    static bool scan(const QString& enginePath, EngineModuleLists* lists, std::atomic<int>* progress = nullptr,
                     const std::atomic<bool>* cancel = nullptr);

    // The names that contain the filter text in any letter case; all names for an empty filter.
    static QStringList filtered(const QStringList& names, const QString& filter);
};
