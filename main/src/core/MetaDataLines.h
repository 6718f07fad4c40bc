#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One UFUNCTION or UPROPERTY macro of a header, with the declaration that follows it.
struct SpecifierMacro
{
    int lineIndex = 0;
    bool isFunction = false;
    QString specifierText; // between the macro's parentheses
    QString macroText;     // from the macro name to its matching closing parenthesis, as in the line
    int column = 0;        // where macroText starts in its line
    QString name;          // the declared function or property
};

// A specifier text split into its entries. Commas inside quoted values or nested parentheses do
// not split an entry; every entry is trimmed, empty ones are kept.
struct SpecifierParts
{
    QStringList specifiers; // the entries before the meta part (all of them when there is none)
    QStringList metas;      // the entries inside the meta part's parentheses
    QStringList trailing;   // the entries after the meta part
};

namespace MetaDataLines {

// The macros of a header's lines: every UPROPERTY first, then every UFUNCTION, each in file
// order. A macro counts only when its closing parenthesis is on its own line; its declaration is
// the rest of that line or the first later line that reads like one. *found tells whether any
// macro was seen, even one still waiting for its declaration at the end.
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

// "UFUNCTION( text )" or "UPROPERTY( text )".
QString macroText(bool isFunction, const QString& specifierText);

enum class WriteResult { Written, LineChanged, NotDecodable, Unreadable, NotWritten };

// Replaces the macro oldMacro, which the scan found at column of line lineIndex, by newMacro: the
// file is read again in its own encoding, the line's leading white space becomes one tab and the
// rest of the line stays; the file is written as UTF-8 with byte-order mark and line feeds.
// Nothing is written when the line no longer holds oldMacro there or the file does not decode
// without loss. *newColumn receives where newMacro starts in the written line.
WriteResult writeMacro(const QString& path, int lineIndex, int column, const QString& oldMacro,
                       const QString& newMacro, int* newColumn);

// Whether the file still holds oldMacro at that place and can be rewritten (the checks of
// writeMacro, without writing).
WriteResult checkMacro(const QString& path, int lineIndex, int column, const QString& oldMacro);

} // namespace MetaDataLines
