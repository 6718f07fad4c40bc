#pragma once

#include <functional>
#include <QByteArray>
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

// The moves that rename a header whose generated file the build's header tool makes
// ("Old.gen.cpp": it declares reflected types or dynamic delegates); a plain header of that name
// has none.
PathMoves generatedFileRenames(const ProjectScan& scan, const PathMoves& moves);

// UE_INLINE_GENERATED_CPP_BY_NAME(Old) in a file of the module of a header Old.h renamed to
// New.h (one of generatedFileRenames): it names that header's generated file and follows it.
// Returns true when a line changed.
bool followInlineGeneratedCpp(const ProjectScan& scan, const QString& file, QStringList& lines,
                              const PathMoves& generatedRenames);

// The module's script paths in an ini, read ignoring case as the engine reads them: the config
// sections of its classes ("[/script/old.Settings]") and "/Script/Old" or "/Script/Old.Type" in
// values ("GlobalDefaultGameMode=/Script/Old.ArenaGameMode"), redirect entries excepted (they
// name the old name on purpose). Only the name's characters change. Returns true when one did.
bool renameScriptReferences(IniFile& ini, const QString& oldName, const QString& newName);

// The same over every ini below the project's Config folder (platform folders too), added to
// writes. False, with reason set, when an ini that names the module so cannot be read or
// rewritten safely (editIniBytes).
bool planScriptReferences(const QString& projectDir, const QString& oldName, const QString& newName,
                          QList<PlannedWrite>* writes, QString* reason);

// An edit of an ini's bytes through its document, every byte the edit does not change kept: in
// the file's own encoding when that gives its bytes back, else read as single bytes, where only
// lines of plain ASCII may change (as sources of unknown encoding are edited). edit returns false
// with *reason set to refuse. False, with *reason saying the cause and naming the file (and the
// line, "path:N"), when the edit refuses or the file cannot be edited so.
bool editIniBytes(const QString& path, const QByteArray& bytes,
                  const std::function<bool(IniFile& ini, QString* reason)>& edit, QByteArray* edited, QString* reason);

// Why a move of files to another module is refused: a header that declares reflected types or
// carries its module's export macro changes module, script path and who may include it.
// Empty when the moves may go ahead.
QString crossModuleMoveRefusal(const ProjectScan& scan, const PathMoves& moves);

} // namespace RenameReferences
