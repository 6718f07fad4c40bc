#include "window/FolderRowFileOps.h"

#include "core/FileDrop.h"
#include "core/Renames.h"
#include "window/ItemL_SourceDirectory.h"

namespace {

// The root row above a folder row (module or plugin root), or null.
const ItemL_SourceDirectory* rootOf(const ItemL_SourceDirectory* row)
{
    for (const QTreeWidgetItem* current = row; current; current = current->parent()) {
        const auto* folder = dynamic_cast<const ItemL_SourceDirectory*>(current);
        if (!folder)
            return nullptr;
        if (folder->depth < 0)
            return folder->depth == -1 ? folder : nullptr;
    }
    return nullptr;
}

// The module roots, then the given rows' own roots (a plugin's folders include each other too,
// and the module roots do not hold its files).
QStringList searchRoots(const QList<ItemL_SourceDirectory*>& moduleRoots,
                        std::initializer_list<const ItemL_SourceDirectory*> rows)
{
    QStringList roots;
    for (const ItemL_SourceDirectory* root : moduleRoots)
        roots.append(root->path);
    for (const ItemL_SourceDirectory* row : rows) {
        const ItemL_SourceDirectory* own = rootOf(row);
        if (own && !roots.contains(own->path))
            roots.append(own->path);
    }
    return roots;
}

} // namespace

bool renameSourceFolder(ItemL_SourceDirectory* row, const QString& newName,
                        const QList<ItemL_SourceDirectory*>& moduleRoots, QString* reason)
{
    if (!row) {
        if (reason)
            reason->clear();
        return false;
    }
    return renameSourceFolder(
        row->path, newName, [row](const QString& path) { return row->relativeDir(path); },
        searchRoots(moduleRoots, {row}), reason);
}

QStringList moveFilesToFolder(const QStringList& files, const ItemL_SourceDirectory* from,
                              const ItemL_SourceDirectory* to, const QList<ItemL_SourceDirectory*>& moduleRoots)
{
    if (!from || !to)
        return {};
    return moveFilesToFolder(files, to->path, from->relativeDir(QString()), to->relativeDir(QString()),
                             searchRoots(moduleRoots, {from, to}));
}
