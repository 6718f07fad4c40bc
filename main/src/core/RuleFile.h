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
    QString value;
    QString readOnlyReason;
};

struct Model
{
    Kind kind = Kind::Module;
    QString className;
    int bodyOpen = -1; // braces of the constructor's body
    int bodyClose = -1;
    RuleList list;
    Setting cppStandard;  // module rules
    Setting privatePch;
    Setting sharedPch;
    Setting pchUsage;
    Setting targetType;   // target rules
    QString readOnlyReason; // the whole file
};

Model parse(const QString& text, Kind kind);

// Edits: each returns the new text, or sets *error and returns the text unchanged. order is the
// order the view lists the names in; a new name goes after the nearest name before it that the
// file lists (or before the nearest one after it), as a regeneration in that order would put it.
QString addEntries(const QString& text, Kind kind, const QStringList& names, const QStringList& order, QString* error);
// Removes the occurrence-th statement entry of the name (0: the first in file order).
QString removeEntry(const QString& text, Kind kind, const QString& name, int occurrence, QString* error);
// index into cppStandardNames; 0 (Default) drops the statement.
QString setCppStandard(const QString& text, int index, QString* error);
// On: adds the line naming "Private/<module>PrivatePCH.h" or "Public/<module>PublicPCH.h".
QString setPch(const QString& text, bool shared, bool on, const QString& moduleName, QString* error);
// index into targetTypeNames.
QString setTargetType(const QString& text, int index, QString* error);

// "\r\n" when the file's first line ends so, else "\n".
QString lineEndOf(const QString& text);

} // namespace RuleFile
