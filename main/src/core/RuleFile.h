#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reading and editing the C# rule files the engine's build compiles (*.Build.cs, *.Target.cs).
// A rule file is hand-written code: the reader finds the few statements the views edit, each on
// its own, and every edit replaces only the characters of its statement, so all other text
// (comments, other settings, conditions, line ends) stays as it was. Pure text functions.
namespace RuleFile {

enum class Kind { Module, Target };

// One quoted name of the edited list.
struct Entry
{
    QString name;
    int start = -1; // the quoted literal, quotes included (for .Add the whole statement)
    int end = -1;
    int statement = -1; // index into RuleList::statements
    bool identifier = true; // false: a name such as "Engine " that is shown but never edited
};

// One statement that fills the list: AddRange(new ... { ... }) or Add("X").
struct ListStatement
{
    int start = -1; // from the list's name to the ";" included
    int end = -1;
    int openBrace = -1; // AddRange only
    int closeBrace = -1;
    bool isAdd = false;
};

struct RuleList
{
    QString member; // "PublicDependencyModuleNames" or "ExtraModuleNames"
    QList<ListStatement> statements;
    QList<Entry> entries;    // in file order
    QStringList commentedOut; // names inside comments of the list, file order, clean
    QString readOnlyReason;   // not empty: nothing may be written to the list
};

// A single assignment such as "CppStandard = CppStandardVersion.Cpp17;".
struct Setting
{
    bool present = false;
    int start = -1; // statement, ";" included
    int end = -1;
    int valueStart = -1; // the enum member name, when the value has that form
    int valueEnd = -1;
    QString value; // the enum member name, or the text of a plain string value
    QString readOnlyReason;
};

// A statement directly in the constructor's body (not inside a block of it).
struct BodyStatement
{
    int start = -1; // first token
    int end = -1;   // after its ";" or its closing brace
    QString word;   // its first identifier ("PrivateDependencyModuleNames", "if", ...)
    bool inIf = false; // inside an #if region
};

struct Model
{
    Kind kind = Kind::Module;
    QString className;
    int bodyOpen = -1; // braces of the constructor's body
    int bodyClose = -1;
    QList<BodyStatement> statements; // file order
    RuleList list;
    Setting cppStandard;  // module rules
    Setting privatePch;
    Setting sharedPch;
    Setting pchUsage;
    Setting targetType;   // target rules
    QString readOnlyReason; // the whole file
};

// The class the build takes from a file: <Module> in <Module>.Build.cs, <Name>Target in
// <Name>.Target.cs.
QString classNameFor(const QString& path, Kind kind);
Kind kindOf(const QString& path);

// className: the rule class to read when the file has several (empty: the first one).
Model parse(const QString& text, Kind kind, const QString& className = QString());

// Edits: each returns the new text, or sets *error and returns the text unchanged. order is the
// order the view lists the names in; a new name goes after the nearest name before it that the
// file lists (or before the nearest one after it), as a regeneration in that order would put it.
QString addEntries(const QString& text, Kind kind, const QString& className, const QStringList& names,
                   const QStringList& order, QString* error);
// Removes every occurrence of the name from the list; comments stay.
QString removeEntry(const QString& text, Kind kind, const QString& className, const QString& name, QString* error);
// index into cppStandardNames; 0 (Default) drops the statement.
QString setCppStandard(const QString& text, const QString& className, int index, QString* error);
// On: adds the line naming "Private/<module>PrivatePCH.h" or "Public/<module>PublicPCH.h".
QString setPch(const QString& text, const QString& className, bool shared, bool on, const QString& moduleName,
               QString* error);
// index into targetTypeNames.
QString setTargetType(const QString& text, const QString& className, int index, QString* error);

// The header path (relative to the module folder) the PCH line written by setPch names.
QString defaultPchHeader(bool shared, const QString& moduleName);

// "\r\n" when the file's first line ends so, else "\n".
QString lineEndOf(const QString& text);

} // namespace RuleFile
