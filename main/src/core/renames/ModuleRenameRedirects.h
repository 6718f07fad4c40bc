#pragma once

#include <QList>
#include <QPair>
#include <QString>

class IniFile;

// The redirects a module rename leaves in DefaultEngine.ini's engine sections (their names read
// ignoring case, as the engine reads them), so that after any sequence of renames no redirect in
// force sends the module's script package or its types away from where they live:
// - a redirect in force to the old package or one of its types is retargeted to the new name
//   (A -> Old becomes A -> New: chains collapse, and a round trip leaves no cycle);
// - one that so comes to lead a name to itself is removed when it holds nothing but the two names;
// - the script package's redirect (oldModule -> newModule, when package is set) and the class
//   redirects ("Old.X", "New.X") are added where the engine does not have them in force.
// Names compare ignoring case, as the engine compares them. False, with the document unchanged
// and reason naming the line, when a redirect in force leads away from the new package or its
// types to another package, or would lead a name to itself while it holds more than the two
// names (a subobject rename: rewritten, it would mean something else), or a new entry would not
// read back as one line.
bool applyModuleRenameRedirects(IniFile& ini, const QString& oldModule, const QString& newModule, bool package,
                                const QList<QPair<QString, QString>>& classRedirects, QString* reason);
