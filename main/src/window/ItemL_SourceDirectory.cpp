/*
 * Builds the project tree's folder rows, setting their text, icon and editability from their kind.
 * The rows climb their parent rows by depth to find their module root or their path relative to
 * it. Each row owns the plugin descriptor given to it.
 */
#include "window/ItemL_SourceDirectory.h"

#include "window/FileIconProvider.h"
#include "core/PathUtility.h"
#include "core/PluginDescriptor.h"
#include "core/UProjectFileUtility.h"

#include <QIcon>

namespace {
// The folder's name up to its first dot; a folder that does not exist ("Config" in a project
// without one) shows its whole name rather than an empty row.
QString folderText(const QString& path)
{
    const QString text = baseNameOf(path);
    return text.isEmpty() ? fileNameOf(path) : text;
}
} // namespace

// The icon is asked for the project directory, not the row's own path, so rows built this way
// share one icon.
ItemL_SourceDirectory::ItemL_SourceDirectory(QObject* owner, const QString& path, int depth, int kind)
    : ItemL_SourceDirectory(owner, path, folderText(path), iconForPath(UProjectFileUtility::projectDirectory()), depth,
                            kind)
{
}

ItemL_SourceDirectory::ItemL_SourceDirectory(QObject* owner, const QString& path, const QString& text,
                                             const QIcon& icon, int depth, int kind)
    : ItemL_Base(owner)
    , depth(depth)
    , kind(kind)
{
    this->path = path;
    viewType = EViewRType::SourceFiles;
    setData(0, Qt::DisplayRole, text);
    setData(0, Qt::DecorationRole, icon);
    // Only sub-folders and module roots become editable; the other kinds keep the flags they were
    // made with.
    if (kind == EFolderKind::SubFolder || kind == EFolderKind::ModuleRoot)
        setFlags(flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

QString ItemL_SourceDirectory::textForName(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    // A dot at index 0 does not count, so ".git" stays ".git" while "Foo.Bar" gives "Foo"; a name
    // with no dot is kept whole.
    return dot > 0 ? name.left(dot) : name;
}

ItemL_SourceDirectory::~ItemL_SourceDirectory()
{
    delete pluginDescriptor;
}

QString ItemL_SourceDirectory::relativeDir(const QString& leafPath) const
{
    const QString leaf = fileNameOf(leafPath);
    const QString ownName = leaf.isEmpty() ? baseNameOf(path) : leaf;
    QString result;
    const QTreeWidgetItem* current = this;
    // The climb stops at a depth of 0 or less, or at a non-folder parent. For Private/Sub/Leaf at
    // depths 0, 1 and 2 it gives "Sub/Leaf/", and a depth-0 row gives "".
    while (const auto* row = dynamic_cast<const ItemL_SourceDirectory*>(current)) {
        if (row->depth <= 0)
            break;
        result.prepend((row == this ? ownName : baseNameOf(row->path)) + QLatin1Char('/'));
        current = row->parent();
    }
    return result;
}

ItemL_SourceDirectory* ItemL_SourceDirectory::moduleRoot()
{
    QTreeWidgetItem* current = this;
    // A top-level group at depth -2 also counts as a root; running out of folder rows gives null.
    while (auto* row = dynamic_cast<ItemL_SourceDirectory*>(current)) {
        if (row->depth < 0)
            return row;
        current = row->parent();
    }
    return nullptr;
}

QString ItemL_SourceDirectory::moduleRootText()
{
    const ItemL_SourceDirectory* root = moduleRoot();
    return root ? root->text(0) : QString();
}

void ItemL_SourceDirectory::resetText()
{
    setData(0, Qt::DisplayRole, folderText(path));
}

void ItemL_SourceDirectory::setPluginDescriptor(PluginDescriptor* descriptor)
{
    // Deleting the same pointer would leave the row holding a freed descriptor.
    if (descriptor == pluginDescriptor)
        return;
    delete pluginDescriptor;
    pluginDescriptor = descriptor;
}
