#pragma once

#include <QList>
#include <QString>

// The tokens of a C# rule file and the text positions its edits need. Internal to the rule-file
// reader and its edits (core/RuleFile.h is the interface for everyone else).
namespace RuleFileLexer {

enum class Tok { Ident, String, Number, Punct, LineComment, BlockComment, Preproc, Other };

struct Token
{
    Tok type;
    int start;
    int end;
    int depth;      // brace depth before the token (a closing brace: the depth it returns to)
    bool inIf;      // inside an #if region, or a directive itself
    QString text;   // identifier or punctuation text; the content of a plain string
    bool plainString = false; // "..." without escapes or prefixes
    bool prefixed = false;    // a string with @ or $ before its quote
    int valueStart = 0;       // a string's characters between its quotes (to the text's end when open)
    int valueEnd = 0;
};

QList<Token> tokenize(const QString& s);

bool isCode(const Token& t);
bool isComment(const Token& t);
bool isPunct(const Token& t, char c);
bool isIdent(const Token& t, const char* word);

// The code tokens of a text, with the comments and directives kept apart for the checks that
// need them.
struct Scan
{
    QList<Token> all;
    QList<int> code; // indexes into all

    const Token& at(int k) const { return all.at(code.at(k)); }
    int size() const { return code.size(); }
    // The code token index that matches the opening bracket at k; -1 when unbalanced.
    int matching(int k) const;
};

Scan scan(const QString& text);

// True when a preprocessor directive starts between two text positions.
bool directiveBetween(const Scan& sc, int from, int to);

// Text positions.
int lineStartOf(const QString& s, int pos);
// The position after the line end of the line holding pos (or the text's end).
int lineEndAfter(const QString& s, int pos);
QString indentOf(const QString& s, int pos);
bool onlyBlanksBefore(const QString& s, int pos);
// True when from pos to the line's end there are only blanks and perhaps a line comment.
bool onlyBlanksOrCommentAfter(const QString& s, int pos);
// True when from pos to the line's end there are only blanks.
bool onlyBlanksAfter(const QString& s, int pos);
// The line end used by the line holding pos; the file's own when that line has none.
QString lineEndAt(const QString& s, int pos);
// "\r\n" when the file's first line ends so, else "\n".
QString fileLineEnd(const QString& s);
bool isBlank(QChar c);

} // namespace RuleFileLexer
