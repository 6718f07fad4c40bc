#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;
class PathMoves;
struct PlannedWrite;
struct ProjectScan;

// The places besides includes where the build or the engine reads a module's or a header's name
// and which must follow a rename: only the characters of the name change, and only in code
// (never in a comment).
namespace RenameReferences {

// The module's name in C++ code: the literal argument of the module manager's calls
// (LoadModuleChecked<T>("Old"), LoadModule, GetModule*, IsModuleLoaded, ModuleExists, with or
// without TEXT()) and script paths in string literals ("/Script/Old", "/Script/Old.Type").
// Returns true when a line changed.
bool followModuleInCode(QStringList& lines, const QString& oldName, const QString& newName);

// A rule file's PrivatePCHHeaderFile / SharedPCHHeaderFile literal (read from the rule file's
// folder) that names a file the moves move or rename: its characters follow the file.
bool followPchLiterals(const QString& ruleFile, QStringList& lines, const PathMoves& moves);

// UE_INLINE_GENERATED_CPP_BY_NAME(Old) in a file of the module of a header Old.h renamed to
// New.h: it names that header's generated file and follows it. Returns true when a line changed.
bool followInlineGeneratedCpp(const ProjectScan& scan, const QString& file, QStringList& lines,
                              const PathMoves& moves);

// The config sections of the module's classes ("[/Script/Old.Settings]") take the new module
// name, every other byte of the ini kept. Returns true when a section was renamed.
bool renameScriptSections(IniFile& ini, const QString& oldName, const QString& newName);

// The same over every ini below the project's Config folder (platform folders too), added to
// writes; an ini already planned is edited from its planned bytes. False, with reason set, when
// an ini that holds such a section cannot be read or rewritten safely.
bool planScriptSections(const QString& projectDir, const QString& oldName, const QString& newName,
                        QList<PlannedWrite>* writes, QString* reason);

// Why a move of files to another module is refused: a header that declares reflected types or
// carries its module's export macro changes module, script path and who may include it.
// Empty when the moves may go ahead.
QString crossModuleMoveRefusal(const ProjectScan& scan, const PathMoves& moves);

} // namespace RenameReferences
