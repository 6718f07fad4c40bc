#pragma once

#include <QString>
#include <QList>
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

// A folder a *.Build.cs adds to the include look-up: a string literal of a PublicIncludePaths,
// PublicSystemIncludePaths or PrivateIncludePaths statement, written plain ("Game/Private/Helpers",
// read from the Source folder holding the module) or as Path.Combine(ModuleDirectory, "Private/
// Helpers"). Literals inside an if or an #if region count as written (the build may run them).
// Other forms are not understood.
struct RuleIncludePath
{
    QString value;      // the literal's characters
    int valueStart = 0; // where they stand in the text
    bool fromModuleDirectory = false;
    bool isPublic = false;
};
QList<RuleIncludePath> ruleFileIncludePaths(const QString& text);
