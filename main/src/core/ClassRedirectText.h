#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One class redirect as the engine reads it from an "ActiveClassRedirects" value: each field is
// found by its name followed by "=" anywhere in the value (case-insensitive, outside quotes),
// whatever blanks stand between the fields, e.g.
// (OldClassName="/Script/A.B", NewClassName="/Script/A.C", OldSubobjName="X").
struct ClassRedirectText
{
    bool valid = false; // both class names were found
    QString oldClassName;
    QString newClassName;
    // Where each name stands in the value (inside its quotes when quoted).
    int oldStart = -1;
    int oldLength = 0;
    int newStart = -1;
    int newLength = 0;

    static ClassRedirectText parse(const QString& value);
    // The value with the two class names replaced; every other character stays.
    QString withClassNames(const QString& value, const QString& oldName, const QString& newName) const;
    // A name that can stand in either form, quoted or not: not empty, no blank, quote, comma,
    // parenthesis or line break.
    static bool isUsableClassName(const QString& name);
    // "+ActiveClassRedirects", ".ActiveClassRedirects" or "ActiveClassRedirects", blanks around
    // it and letter case aside: the keys whose values the engine reads as class redirects.
    static bool isRedirectKey(const QString& key);
};

// One kind of redirect of the engine section: its key (without the "+") and its two fields.
struct RedirectKind
{
    QString key;
    QString oldField;
    QString newField;
};

// The array operation of an entry's key ('+', '.', '-', '!' or none) when it is the kind's key,
// blanks around it and letter case aside.
bool redirectOperation(const RedirectKind& kind, const QString& entryKey, QChar* operation);

// The text of a field of a redirect value ("OldGameName", "NewClassName"...), found as
// ClassRedirectText finds its two names; false when the value has no such field.
bool redirectField(const QString& value, const QString& field, QString* text);
// Where that text stands in the value (inside its quotes when quoted); false when it is missing.
bool redirectFieldSpan(const QString& value, const QString& field, int* start, int* length);

// The redirects of a module rename from a header's lines: one pair per class declared right after
// a UCLASS macro in code (with an export macro or without, as for a minimalapi class), named
// without its type prefix (the A of AMyActor) as the engine names the class, e.g.
// ("Old.MyActor", "New.MyActor").
void appendUClassRedirects(const QStringList& lines, const QString& oldModule, const QString& newModule,
                           QList<QPair<QString, QString>>* pairs);

// Whether a header's code (not its comments) declares a type the engine reflects: a UCLASS,
// USTRUCT, UENUM or UINTERFACE.
bool declaresReflectedType(const QStringList& lines);
