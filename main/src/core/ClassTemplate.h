#pragma once

#include <QList>
#include <QString>

// One class template of the ".template" folder: a header "<Prefix><Name>.h" and its source.
struct ClassTemplate
{
    QString name;       // the header's base name without its prefix letter
    QString sourceFile; // full path of "<Prefix><Name>.cpp", empty when there is none
    QString headerFile; // full path of "<Prefix><Name>.h"
    QString prefix;     // the class prefix letter, such as A or U
};

// Fills the list from "<working directory>/.template", sorted by name, and returns it.
// A missing folder gives an empty list.
QList<ClassTemplate>* loadClassTemplates(QList<ClassTemplate>* list);

// The template at the index, or null for an index outside the list (or no list).
ClassTemplate* classTemplateAt(QList<ClassTemplate>* list, int index);

// The first template of that name (exact, case-sensitive), else the first of the list;
// null only for an empty list (or no list).
ClassTemplate* findClassTemplate(QList<ClassTemplate>* list, const QString& name);
