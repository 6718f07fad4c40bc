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

// A string literal of a rule file that names a module: its characters and where they stand.
struct RuleModuleLiteral
{
    QString name;
    int start = 0;
};

// The string literals of the statements through which the build reads module names: dependency
// lists (Public/Private DependencyModuleNames and IncludePathModuleNames,
// DynamicallyLoadedModuleNames, CircularlyReferencedDependentModules), a target's
// ExtraModuleNames (OutExtraModuleNames in older targets) and LaunchModuleName, and the
// AddEngineThirdParty*Dependencies calls; in file order. Other literals (Target.Name == "Game", a
// data folder) name no module.
QList<RuleModuleLiteral> ruleFileModuleLiterals(const QString& text);

// Renames the module oldName to newName in a rule file's text: the literals of
// ruleFileModuleLiterals that are the name, include-path literals through its folder
// ("Old/Public"), and, when ownRuleFile, the class name and constructor name. Returns true when
// the text changed.
bool rewriteRuleFileText(QString& text, const QString& oldName, const QString& newName, bool ownRuleFile);

// A folder a *.Build.cs adds to the include look-up: the string literals of a PublicIncludePaths,
// PublicSystemIncludePaths or PrivateIncludePaths statement, written plain ("Game/Private/Helpers",
// read from the Source folder holding the module), as Path.Combine(ModuleDirectory, "Private",
// "Helpers"), ModuleDirectory + "/Private/Helpers" or $"{ModuleDirectory}/Private/Helpers" (and
// the same from PluginDirectory). Literals inside an if or an #if region count as written (the
// build may run them).
enum class IncludeBase { SourceFolder, ModuleDirectory, PluginDirectory };
struct RuleIncludePiece
{
    QString value;      // the literal's characters
    int valueStart = 0; // where they stand in the text
};
struct RuleIncludePath
{
    QString value;      // the path the literals make together
    int valueStart = 0; // where the first literal's characters stand
    bool fromModuleDirectory = false;
    IncludeBase base = IncludeBase::SourceFolder;
    bool isPublic = false;
    QList<RuleIncludePiece> pieces; // the literals, in order
    QString separator;              // what joins them ("/" for Path.Combine)
};
// A folder held in a variable or property of the file ("string D = Path.Combine(ModuleDirectory,
// "Private", "Helpers"); PrivateIncludePaths.Add(D);") is read where it is set. unread receives
// the literals of those statements (and of the values of their variables) in forms not understood
// (another folder variable, a call): a rename must not leave them naming a folder it moves;
// unfollowed the statements whose folders nothing tells (no literal, no value set in the file):
// a rename cannot know what they name. Folders below the engine's are no project folders.
QList<RuleIncludePath> ruleFileIncludePaths(const QString& text, QList<RuleIncludePiece>* unread = nullptr,
                                           QList<RuleIncludePiece>* unfollowed = nullptr);
