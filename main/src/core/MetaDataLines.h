#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One UFUNCTION or UPROPERTY macro of a header, with the declaration that follows it. All its
// fields together identify it: a write-back goes ahead only while the file still holds it so.
struct SpecifierMacro
{
    int lineIndex = 0;
    bool isFunction = false;
    QString specifierText; // between the macro's parentheses
    QString macroText;     // from the macro name to its matching closing parenthesis, as in the line
    int column = 0;        // where macroText starts in its line
    QString name;          // the declared function or property
    int declarationLine = 0;  // the line that names it
    QString declarationText;  // that line as the scan read it
    int ordinal = 0; // how many earlier macros of the file have the same kind, text and name
};

bool operator==(const SpecifierMacro& a, const SpecifierMacro& b);
inline bool operator!=(const SpecifierMacro& a, const SpecifierMacro& b) { return !(a == b); }

// A specifier text split into its entries. Commas inside quoted values or nested parentheses do
// not split an entry; every entry is trimmed, empty ones are kept.
struct SpecifierParts
{
    QStringList specifiers; // the entries before the meta part (all of them when there is none)
    QStringList metas;      // the entries inside the meta part's parentheses
    QStringList trailing;   // the entries after the meta part
};

// A header as the scan and the write-back see it: decoded in its own encoding, with every line
// end kept in text, and the lines without their ends (one carriage return before a line feed
// belongs to the end; any other stays in the line).
struct HeaderText
{
    QByteArray codecName;
    QByteArray byteOrderMark; // as the file starts, or empty
    bool lossless = false; // false: text is a Latin-1 reading, written back only byte for byte
    QString text;
    QStringList lines;
    QList<int> lineStarts; // where each line starts in text
};

// Specifiers of which the engine's header tool accepts at most one in a macro; it reads their
// names ignoring case, with or without a value.
struct ExclusiveSpecifiers
{
    QString title; // what the group is to the user
    QStringList names;
};

namespace MetaDataLines {

// Decodes a header's bytes; the lines are always set.
HeaderText decodeHeader(const QByteArray& bytes);

// The lines with comments blanked and the insides of string and character literals masked, column
// for column: what is left is code. Block comments and raw strings may span lines.
QStringList codeLines(const QStringList& lines);

// The macros in the code of a header's lines: every UPROPERTY first, then every UFUNCTION, each
// in file order. A macro counts only when its closing parenthesis is on its own line; its
// declaration is the rest of that line or the first later line that reads like one. Several
// macros with their declarations on one line give a row each. *found tells whether any macro
// was seen, even one still waiting for its declaration at the end.
QList<SpecifierMacro> scan(const QStringList& lines, bool* found = nullptr);

SpecifierParts split(const QString& specifierText);
QStringList splitEntries(const QString& text);

// "Key = Value" gives Key and Value; a bare word gives itself and a null value.
QString entryKey(const QString& entry);
QString entryValue(const QString& entry);

// The text of a value as a field shows it: a quoted string without its quotes, or a bare word.
// False when the value holds what a field would refuse (escapes, quotes, parentheses, commas).
bool fieldValue(const QString& value, QString* text);

// Why a field's text cannot go between the quotes of a macro entry; empty when it can.
QString refusalReason(const QString& text);

// The index of the parenthesis closing the one at open, skipping quoted text; -1 when there is none.
int matchingParenthesis(const QString& text, int open);

// The groups of a function's or a property's specifiers.
QList<ExclusiveSpecifiers> exclusiveSpecifiers(bool isFunction);

// The entries that belong to the group, as written.
QStringList groupMembers(const ExclusiveSpecifiers& group, const QStringList& entries);

// "UFUNCTION( text )" or "UPROPERTY( text )".
QString macroText(bool isFunction, const QString& specifierText);

// NotDecodable: the file's bytes cannot be read as text; NotAsciiLine: its encoding cannot be
// told and the macro's line holds other than plain ASCII; NotEncodable: the new text has a
// character that the file's encoding cannot hold (only ASCII, when the encoding is not known);
// ReadsOtherwise: the new bytes would be taken with confidence for another encoding.
enum class WriteResult {
    Written, LineChanged, NotDecodable, NotAsciiLine, NotEncodable, ReadsOtherwise, Unreadable, NotWritten, WouldBreak
};

// The new bytes of a header whose macro listed is replaced by newMacro: only the macro's
// characters change; encoding, byte-order mark, indentation, line ends and the rest stay. A header
// whose encoding cannot be told changes byte for byte, when the macro's lines are plain ASCII.
// Refused (LineChanged) when the header no longer holds listed as the scan found it, and
// (WouldBreak) when the new text would not read back as that macro of that declaration.
// *written receives the macro as a scan of the new text finds it.
WriteResult replaceMacro(const HeaderText& header, const SpecifierMacro& listed, const QString& newMacro,
                         QByteArray* bytes, SpecifierMacro* written);

// Reads the file again and writes replaceMacro's bytes to it; nothing is written on refusal.
WriteResult writeMacro(const QString& path, const SpecifierMacro& listed, const QString& newMacro,
                       SpecifierMacro* written);

// Whether the file still holds listed and can be rewritten (the checks of writeMacro).
WriteResult checkMacro(const QString& path, const SpecifierMacro& listed);

} // namespace MetaDataLines
