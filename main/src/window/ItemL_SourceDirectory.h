#pragma once

#include "window/ItemL_Base.h"

class QIcon;

struct PluginDescriptor;

// A folder row of the project tree: a group ("Source", "Plugins"), the "Config" folder, a module
// or plugin root, or a folder below one. It selects the source-file view.
class ItemL_SourceDirectory : public ItemL_Base
{
public:
    // depth: -2 for the top-level rows, -1 for module and plugin roots, 0 for the folders directly
    // in a root, one more per level below. kind: an EFolderKind.
    ItemL_SourceDirectory(QObject* owner, const QString& path, int depth, int kind);
    // The same with the text and icon given: a walk that listed the folder knows its name, and
    // every folder row shows the one folder icon, so building many rows asks the file system
    // nothing.
    ItemL_SourceDirectory(QObject* owner, const QString& path, const QString& text, const QIcon& icon, int depth,
                          int kind);
    // The text a folder row shows for an existing folder of that name: up to its first dot, or
    // the whole name when that leaves nothing.
    static QString textForName(const QString& name);
    ~ItemL_SourceDirectory() override;

    // The row's folder relative to its module's top folder level, with a trailing "/"; the level
    // directly in the root (Public, Private) is not part of it. A non-empty leafPath names the
    // folder the row is to become: its last element stands in for the row's own name.
    QString relativeDir(const QString& leafPath) const;
    // The row itself or its nearest ancestor whose depth is below 0.
    ItemL_SourceDirectory* moduleRoot();
    // The module name as the tree shows it.
    QString moduleRootText();
    // Sets the text back to the folder's name; callers block the tree's signals around it.
    void resetText();
    // Takes ownership of the descriptor; a descriptor held before is deleted.
    void setPluginDescriptor(PluginDescriptor* descriptor);

    int depth = 0;
    int kind = 0;
    QString buildCsPath;
    PluginDescriptor* pluginDescriptor = nullptr; // owned
};
