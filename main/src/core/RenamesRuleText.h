#pragma once

#include <QString>
#include <QStringList>

// The C# rule files (*.Build.cs, *.Target.cs) as the module rename reads them: code, not text.
// Comments are no code, and a module's name is named only by string literals and, in its own
// rule file, by the class and its constructor; TargetType.Game names no module called Game.

// The module names a *.Build.cs makes the module see: the string literals of the
// Public/Private DependencyModuleNames and IncludePathModuleNames statements, in file order.
QStringList ruleFileDependencies(const QString& text);

// Renames the module oldName to newName in a rule file's text: string literals whose text is
// the name ("Old") or a path through its folder ("Old/Public"), and, when ownRuleFile, the class
// name and constructor name. Returns true when the text changed.
bool rewriteRuleFileText(QString& text, const QString& oldName, const QString& newName, bool ownRuleFile);
