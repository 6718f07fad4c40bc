#include "core/ClassTemplate.h"

#include "core/PathUtility.h"

#include <QDir>
#include <algorithm>

namespace {

// The first listed file whose name is exactly the given one; a match on part of a path would
// pair a header with some other file that merely ends in the same text.
QString findByFileName(const QStringList& files, const QString& name)
{
    for (const QString& file : files) {
        if (fileNameOf(file) == name)
            return file;
    }
    return QString();
}

} // namespace

QList<ClassTemplate>* loadClassTemplates(QList<ClassTemplate>* list)
{
    if (!list)
        return list;
    const QString folder = QDir::currentPath() + QStringLiteral("/.template");
    const QStringList headers = listFiles(folder, QStringLiteral("*.h"), 0);
    const QStringList sources = listFiles(folder, QStringLiteral("*.cpp"), 0);
    list->clear();
    for (const QString& header : headers) {
        const QString base = baseNameOf(header);
        ClassTemplate entry;
        entry.name = base.mid(1);
        entry.prefix = base.left(1);
        entry.sourceFile = findByFileName(sources, base + QStringLiteral(".cpp"));
        entry.headerFile = findByFileName(headers, base + QStringLiteral(".h"));
        list->append(entry);
    }
    std::stable_sort(list->begin(), list->end(),
                     [](const ClassTemplate& a, const ClassTemplate& b) { return a.name < b.name; });
    return list;
}

ClassTemplate* classTemplateAt(QList<ClassTemplate>* list, int index)
{
    if (!list || index < 0 || index >= list->size())
        return nullptr;
    return &(*list)[index];
}

ClassTemplate* findClassTemplate(QList<ClassTemplate>* list, const QString& name)
{
    if (!list || list->isEmpty())
        return nullptr;
    for (ClassTemplate& entry : *list) {
        if (entry.name == name)
            return &entry;
    }
    return &list->first();
}
