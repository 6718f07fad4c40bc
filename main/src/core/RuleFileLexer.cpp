/*
 * Splits rule-file text into tokens and answers questions about positions in the raw text.
 * tokenize makes one left-to-right pass and records each token's start and end offsets, its brace
 * depth and whether an #if is open at that point. scan keeps that list together with the indices
 * of its code tokens, and Scan::matching pairs brackets over it. The line helpers (line starts and
 * ends, indentation, blanks, line-end style) work on character offsets alone and never need the
 * tokens.
 */
#include "core/RuleFileLexer.h"

#include <QRegularExpression>

namespace RuleFileLexer {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

// Whitespace does not clear lineStart, so a '#' preceded only by blanks still opens a directive;
// any other token clears it until the next '\n'.
QList<Token> tokenize(const QString& s)
{
    QList<Token> tokens;
    const int n = s.size();
    int depth = 0;
    int ifDepth = 0;
    bool lineStart = true;
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\n')) {
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t{Tok::Other, i, i + 1, depth, ifDepth > 0, QString()};
        // A directive runs to the end of its line. Only the word "if" raises ifDepth and only
        // "endif" lowers it, never below zero. The directive token is itself marked inIf.
        if (c == QLatin1Char('#') && lineStart) {
            int e = s.indexOf(QLatin1Char('\n'), i);
            if (e < 0)
                e = n;
            t.type = Tok::Preproc;
            t.end = e;
            t.text = s.mid(i, e - i).trimmed();
            static const QRegularExpression word(QStringLiteral("^#\\s*(\\w+)"));
            const QString directive = word.match(t.text).captured(1);
            if (directive == QLatin1String("if")) {
                ++ifDepth;
            } else if (directive == QLatin1String("endif")) {
                ifDepth = qMax(0, ifDepth - 1);
            }
            t.inIf = true;
            tokens.append(t);
            i = e;
            continue;
        }
        lineStart = false;
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
            int e = s.indexOf(QLatin1Char('\n'), i);
            if (e < 0)
                e = n;
            // The line end itself is not part of the comment.
            if (e > i && s.at(e - 1) == QLatin1Char('\r'))
                --e;
            t.type = Tok::LineComment;
            t.end = e;
            tokens.append(t);
            i = e;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            int e = s.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            t.type = Tok::BlockComment;
            t.end = e;
            tokens.append(t);
            i = e;
            continue;
        }
        // A string is either a plain quote or a quote after a run of '@' and '$'. Any '@' makes it
        // verbatim, where "" stands for one quote and line ends may appear inside. A non-verbatim
        // string stops at a quote or a line end, and a backslash skips the character after it.
        if (c == QLatin1Char('"') || ((c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
                                      && (s.at(i + 1) == QLatin1Char('"') || s.at(i + 1) == QLatin1Char('@')
                                          || s.at(i + 1) == QLatin1Char('$')))) {
            int j = i;
            bool verbatim = false;
            bool prefixed = false;
            while (j < n && (s.at(j) == QLatin1Char('@') || s.at(j) == QLatin1Char('$'))) {
                if (s.at(j) == QLatin1Char('@'))
                    verbatim = true;
                prefixed = true;
                ++j;
            }
            if (j >= n || s.at(j) != QLatin1Char('"')) {
                // "@@" or "$x": no string follows.
                t.type = Tok::Other;
                t.end = j;
                tokens.append(t);
                i = j;
                continue;
            }
            ++j; // after the opening quote
            const int open = j;
            bool escapes = false;
            while (j < n) {
                const QChar d = s.at(j);
                if (verbatim && d == QLatin1Char('"')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('"')) {
                        escapes = true;
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (!verbatim && d == QLatin1Char('\\')) {
                    escapes = true;
                    j += 2;
                    continue;
                }
                if (!verbatim && (d == QLatin1Char('"') || d == QLatin1Char('\n')))
                    break;
                ++j;
            }
            // e takes in the closing quote, or the line end when the string is cut off, and is
            // clamped to the text's size. Example: "Core" at offset 10 gives start 10, end 16,
            // value 11..15 and text Core. Any prefix, escape or missing closing quote leaves
            // plainString false and text empty.
            const int e = qMin(n, j + 1);
            t.type = Tok::String;
            t.end = e;
            t.prefixed = prefixed;
            t.valueStart = open;
            t.valueEnd = qMin(n, j);
            t.plainString = !prefixed && !escapes && e - i >= 2 && s.at(e - 1) == QLatin1Char('"');
            if (t.plainString)
                t.text = s.mid(i + 1, e - i - 2);
            tokens.append(t);
            i = e;
            continue;
        }
        // A character literal is consumed as one Other token, so a '"' inside it cannot open a
        // string.
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && s.at(j) != QLatin1Char('\'') && s.at(j) != QLatin1Char('\n'))
                j += s.at(j) == QLatin1Char('\\') ? 2 : 1;
            t.type = Tok::Other;
            t.end = qMin(n, j + 1);
            tokens.append(t);
            i = t.end;
            continue;
        }
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(s.at(j)))
                ++j;
            t.type = Tok::Ident;
            t.end = j;
            t.text = s.mid(i, j - i);
            tokens.append(t);
            i = j;
            continue;
        }
        // Letters and dots stay in the number, so 1.5f is a single token.
        if (c.isDigit()) {
            int j = i + 1;
            while (j < n && (isIdentChar(s.at(j)) || s.at(j) == QLatin1Char('.')))
                ++j;
            t.type = Tok::Number;
            t.end = j;
            tokens.append(t);
            i = j;
            continue;
        }
        t.type = Tok::Punct;
        t.text = QString(c);
        // An opening brace records the depth before it, and the tokens inside record one more. For
        // example a '{' at depth 0 records 0, its contents 1, and its '}' records 0 again.
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            depth = qMax(0, depth - 1);
            t.depth = depth; // a closing brace stands at the depth it returns to
        }
        tokens.append(t);
        ++i;
    }
    return tokens;
}

// Strings, numbers, identifiers and punctuation all count as code; only comments and directives do
// not.
bool isCode(const Token& t)
{
    return t.type != Tok::LineComment && t.type != Tok::BlockComment && t.type != Tok::Preproc;
}

bool isComment(const Token& t)
{
    return t.type == Tok::LineComment || t.type == Tok::BlockComment;
}

bool isPunct(const Token& t, char c)
{
    return t.type == Tok::Punct && t.text.at(0) == QLatin1Char(c);
}

bool isIdent(const Token& t, const char* word)
{
    return t.type == Tok::Ident && t.text == QLatin1String(word);
}

// k must index an opening '(', '{' or '['; any other character is paired with ']'. Only brackets
// of that same kind are counted. The result is the index, in the same numbering as k, of the
// bracket that brings the count back to zero, or -1 when none does.
int Scan::matching(int k) const
{
    const QChar open = at(k).text.at(0);
    const QChar close = open == QLatin1Char('(') ? QLatin1Char(')')
                        : open == QLatin1Char('{') ? QLatin1Char('}') : QLatin1Char(']');
    int level = 0;
    for (int j = k; j < size(); ++j) {
        if (at(j).type != Tok::Punct)
            continue;
        if (at(j).text.at(0) == open)
            ++level;
        else if (at(j).text.at(0) == close && --level == 0)
            return j;
    }
    return -1;
}

// code holds indices into all, in order, of every token that isCode accepts.
Scan scan(const QString& text)
{
    Scan sc;
    sc.all = tokenize(text);
    for (int i = 0; i < sc.all.size(); ++i) {
        if (isCode(sc.all.at(i)))
            sc.code.append(i);
    }
    return sc;
}

// The range is half-open on token starts: a directive starting exactly at to is not counted.
bool directiveBetween(const Scan& sc, int from, int to)
{
    for (const Token& t : sc.all) {
        if (t.type == Tok::Preproc && t.start >= from && t.start < to)
            return true;
    }
    return false;
}

// Only space and tab are blanks; '\r' is not, so a "\r\n" line end is never taken for trailing
// blanks.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A '\n' at pos belongs to the line it ends. Example: in "ab\ncd", pos 2 gives 0 and pos 3 gives
// 3.
int lineStartOf(const QString& s, int pos)
{
    const int nl = pos > 0 ? s.lastIndexOf(QLatin1Char('\n'), pos - 1) : -1;
    return nl < 0 ? 0 : nl + 1;
}

// The result lies just past the '\n', so the line end is included; on the last line it is the
// text's size.
int lineEndAfter(const QString& s, int pos)
{
    const int nl = s.indexOf(QLatin1Char('\n'), pos);
    return nl < 0 ? s.size() : nl + 1;
}

QString indentOf(const QString& s, int pos)
{
    const int ls = lineStartOf(s, pos);
    int j = ls;
    while (j < s.size() && isBlank(s.at(j)))
        ++j;
    return s.mid(ls, j - ls);
}

bool onlyBlanksBefore(const QString& s, int pos)
{
    for (int j = lineStartOf(s, pos); j < pos; ++j) {
        if (!isBlank(s.at(j)))
            return false;
    }
    return true;
}

// True at the end of the text, at '\n' or at "\r\n"; a lone '\r' is not treated as a line end.
bool onlyBlanksAfter(const QString& s, int pos)
{
    int j = pos;
    while (j < s.size() && isBlank(s.at(j)))
        ++j;
    return j >= s.size() || s.at(j) == QLatin1Char('\n') || (s.at(j) == QLatin1Char('\r') && j + 1 < s.size() && s.at(j + 1) == QLatin1Char('\n'));
}

// Only a line comment qualifies; a block comment after pos makes the result false.
bool onlyBlanksOrCommentAfter(const QString& s, int pos)
{
    int j = pos;
    while (j < s.size() && isBlank(s.at(j)))
        ++j;
    if (onlyBlanksAfter(s, j))
        return true;
    return s.midRef(j, 2) == QLatin1String("//");
}

// Only the first '\n' in the text decides; text without any line end gets "\n".
QString fileLineEnd(const QString& s)
{
    const int nl = s.indexOf(QLatin1Char('\n'));
    return nl > 0 && s.at(nl - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// Returns the style of the line end that closes the line holding pos. Past the last line end, the
// file's first line end decides.
QString lineEndAt(const QString& s, int pos)
{
    const int nl = s.indexOf(QLatin1Char('\n'), pos);
    if (nl < 0)
        return fileLineEnd(s);
    return nl > 0 && s.at(nl - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

} // namespace RuleFileLexer
