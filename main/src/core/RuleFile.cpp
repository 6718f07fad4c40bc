/*
 * Parses a build rule file (a C# class deriving from ModuleRules or TargetRules) and edits it as
 * text. tokenize() splits the text into tokens that carry their brace depth and whether they sit
 * under an #if. Parser uses these tokens to find the class constructor, the dependency list
 * statements inside it and a few settings, and it records a read-only reason wherever a statement
 * is not in a plain, editable shape. Each public edit (addEntries, removeEntry, setCppStandard,
 * setPch, setTargetType) parses the text again and refuses through checkEditable when a reason is
 * set. Otherwise it splices new characters at token offsets, copying the file's own indentation,
 * line ends and separators, and returns the whole new text. On refusal it returns the input
 * unchanged and fills error.
 */
#include "core/RuleFile.h"

#include "core/UnrealNames.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace RuleFile {

namespace {

// Texts shown to the user for the parts that cannot be edited.
struct Tr
{
    // Gives the anonymous helpers a static tr() under the "RuleFile" translation context, so the
    // messages below can be translated.
    Q_DECLARE_TR_FUNCTIONS(RuleFile)
};

// Every character that is not blank ends up in exactly one token. Char literals become Other. Any
// single character not covered by another kind becomes a one-character Punct.
enum class Tok { Ident, String, Number, Punct, LineComment, BlockComment, Preproc, Other };

struct Token
{
    Tok type;
    // start and end are character offsets into the scanned text, with end exclusive. Every edit
    // below splices the text at these offsets.
    int start;
    int end;
    int depth;      // brace depth before the token
    bool inIf;      // inside an #if region
    QString text;   // identifier or punctuation text; the content of a plain string
    bool plainString = false; // "..." without escapes
};

// Digits cannot start an identifier, so "2D" is read as a Number token and is never matched as a
// name.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Single pass over the characters, not a full C# lexer. It only needs to find statements, strings,
// comments, directives and brace depth. depth rises at each "{" and falls at each "}", clamped at
// zero, so an unbalanced file never yields a negative depth.
QList<Token> tokenize(const QString& s)
{
    QList<Token> tokens;
    const int n = s.size();
    int depth = 0;
    int ifDepth = 0;
    // A "#" is a directive only when it is the first non-blank character of its line. The first
    // token on a line clears this flag, and each newline sets it again.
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
        // The default is a one-character token at the current depth, flagged from ifDepth. Every
        // branch below overrides its type and end.
        Token t{Tok::Other, i, i + 1, depth, ifDepth > 0, QString()};
        if (c == QLatin1Char('#') && lineStart) {
            // A directive runs to the end of its line and includes a trailing "\r" before
            // trimming. Lines continued with a backslash are not joined.
            int e = s.indexOf(QLatin1Char('\n'), i);
            if (e < 0)
                e = n;
            t.type = Tok::Preproc;
            t.end = e;
            t.text = s.mid(i, e - i).trimmed();
            // Captures the directive word, for example "if" from "#  if WITH_X". Only "if" raises
            // ifDepth and only "endif" lowers it, so "#else" and "#elif" leave the region open.
            // The clamp stops a stray "#endif" from going negative.
            static const QRegularExpression word(QStringLiteral("^#\\s*(\\w+)"));
            const QString directive = word.match(t.text).captured(1);
            if (directive == QLatin1String("if")) {
                ++ifDepth;
            } else if (directive == QLatin1String("endif")) {
                ifDepth = qMax(0, ifDepth - 1);
            }
            // Directive tokens never become code tokens, so this flag does not reach the checks
            // that Parser makes on code.
            t.inIf = true;
            tokens.append(t);
            i = e;
            continue;
        }
        lineStart = false;
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
            // The newline is not consumed here, so the next loop iteration sees it and marks the
            // start of a new line.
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
            // An unterminated block comment runs to the end of the text.
            e = e < 0 ? n : e + 2;
            t.type = Tok::BlockComment;
            t.end = e;
            tokens.append(t);
            i = e;
            continue;
        }
        // Strings are plain "..." or start with @ and $ prefixes in any order ($"...", @"...",
        // $@"..."). The prefix loop walks to the opening quote and notes verbatim when it sees an
        // @. Any prefix marks the string as not plain.
        if (c == QLatin1Char('"') || ((c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
                                      && (s.at(i + 1) == QLatin1Char('"') || s.at(i + 1) == QLatin1Char('@')
                                          || s.at(i + 1) == QLatin1Char('$')))) {
            int j = i;
            bool verbatim = false;
            bool prefixed = false;
            while (j < n && s.at(j) != QLatin1Char('"')) {
                if (s.at(j) == QLatin1Char('@'))
                    verbatim = true;
                prefixed = true;
                ++j;
            }
            ++j; // after the opening quote
            bool escapes = false;
            while (j < n) {
                const QChar d = s.at(j);
                // In a verbatim string a doubled quote stands for one quote: @"a""b" is a single
                // token. Backslashes are ordinary characters there.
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
                    // A backslash skips the next character, so \" does not end the string. It also
                    // marks the string as not plain, so it can never become an editable entry.
                    j += 2;
                    continue;
                }
                // A regular string stops at a newline, so a missing closing quote cannot swallow
                // the rest of the file.
                if (!verbatim && (d == QLatin1Char('"') || d == QLatin1Char('\n')))
                    break;
                ++j;
            }
            // e lies just past the closing quote. qMin keeps it inside the text when the string
            // runs off the end.
            const int e = qMin(n, j + 1);
            t.type = Tok::String;
            t.end = e;
            // For "UMG", e - i is 5 and text becomes UMG. A string without its closing quote, or
            // with a prefix or an escape, keeps an empty text.
            t.plainString = !prefixed && !escapes && e - i >= 2 && s.at(e - 1) == QLatin1Char('"');
            if (t.plainString)
                t.text = s.mid(i + 1, e - i - 2);
            tokens.append(t);
            i = e;
            continue;
        }
        // Char literals are skipped whole, so '"' or '{' cannot start a string or change the brace
        // depth.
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
        if (c.isDigit()) {
            int j = i + 1;
            // A number absorbs letters and dots, so 1.5f is one token.
            while (j < n && (isIdentChar(s.at(j)) || s.at(j) == QLatin1Char('.')))
                ++j;
            t.type = Tok::Number;
            t.end = j;
            tokens.append(t);
            i = j;
            continue;
        }
        // Multi-character operators come out as separate one-character Punct tokens, for example
        // "==" as two "=". readSetting tells an assignment from a comparison by whether the two
        // are adjacent.
        t.type = Tok::Punct;
        t.text = QString(c);
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            depth = qMax(0, depth - 1);
            // The opening brace keeps the depth from before it. So in "{ x }" at depth 0 both
            // braces have depth 0 and x has depth 1: the braces of a pair carry the same depth.
            t.depth = depth; // a closing brace stands at the depth it returns to
        }
        tokens.append(t);
        ++i;
    }
    return tokens;
}

bool isCode(const Token& t)
{
    // Strings, numbers and punctuation all count as code. Only comments and directives are set
    // apart.
    return t.type != Tok::LineComment && t.type != Tok::BlockComment && t.type != Tok::Preproc;
}

bool isPunct(const Token& t, char c)
{
    // Punct tokens always hold exactly one character, so at(0) is always valid here.
    return t.type == Tok::Punct && t.text.at(0) == QLatin1Char(c);
}

bool isIdent(const Token& t, const char* word)
{
    return t.type == Tok::Ident && t.text == QLatin1String(word);
}

// Code tokens only, with the comments and directives kept apart for the checks that need them.
struct Scan
{
    // Every token, comments and directives included, in text order.
    QList<Token> all;
    // The methods of Scan and the Parser index code tokens through this list, so comments between
    // tokens are invisible to them.
    QList<int> code; // indexes into all

    const Token& at(int k) const { return all.at(code.at(k)); }
    int size() const { return code.size(); }

    // The code token index that matches the opening bracket at k; -1 when unbalanced.
    int matching(int k) const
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
};

// Offsets in the result are relative to the given text. Callers that scan a substring, such as
// commaAfter, must add the substring's start.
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

// True when a directive of the #if family, or any other token, lies between two text positions.
bool directiveBetween(const Scan& sc, int from, int to)
{
    // Walks every token, and any directive starting in [from, to) counts, whatever its word.
    for (const Token& t : sc.all) {
        if (t.type == Tok::Preproc && t.start >= from && t.start < to)
            return true;
    }
    return false;
}

struct Statement
{
    // Both fields are code token indexes, not character offsets.
    int first; // code token index of the statement's first token
    int last;  // code token index of its ";"
};

// The statement that begins with the code token k: up to the ";" at the same bracket level.
bool statementFrom(const Scan& sc, int k, Statement* st)
{
    int level = 0;
    for (int j = k; j < sc.size(); ++j) {
        const Token& t = sc.at(j);
        if (t.type != Tok::Punct)
            continue;
        const QChar c = t.text.at(0);
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('['))
            ++level;
        else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--level < 0)
                return false;
        } else if (c == QLatin1Char(';') && level == 0) {
            st->first = k;
            st->last = j;
            return true;
        }
    }
    return false;
}

int lineStartOf(const QString& s, int pos)
{
    // Searches back from pos - 1, so a newline at pos itself belongs to the line it ends.
    const int nl = s.lastIndexOf(QLatin1Char('\n'), pos - 1);
    return nl < 0 ? 0 : nl + 1;
}

// The position after the line end of the line holding pos (or the text's end).
int lineEndAfter(const QString& s, int pos)
{
    // Example: in "a\nb" pos 0 gives 2, the start of "b".
    const int nl = s.indexOf(QLatin1Char('\n'), pos);
    return nl < 0 ? s.size() : nl + 1;
}

QString indentOf(const QString& s, int pos)
{
    // Returns only the leading spaces and tabs of the line holding pos, whatever follows them.
    const int ls = lineStartOf(s, pos);
    int j = ls;
    while (j < s.size() && (s.at(j) == QLatin1Char(' ') || s.at(j) == QLatin1Char('\t')))
        ++j;
    return s.mid(ls, j - ls);
}

// True when pos is the first non-blank character of its line. Callers use this to decide whether
// an entry or statement owns its line.
bool onlyBlanksBefore(const QString& s, int pos)
{
    for (int j = lineStartOf(s, pos); j < pos; ++j) {
        if (s.at(j) != QLatin1Char(' ') && s.at(j) != QLatin1Char('\t'))
            return false;
    }
    return true;
}

// True when from pos to the line's end there are only blanks and perhaps a line comment.
bool onlyBlanksOrCommentAfter(const QString& s, int pos)
{
    int j = pos;
    while (j < s.size() && (s.at(j) == QLatin1Char(' ') || s.at(j) == QLatin1Char('\t')))
        ++j;
    if (j >= s.size() || s.at(j) == QLatin1Char('\n') || s.at(j) == QLatin1Char('\r'))
        return true;
    // A trailing "//" comment counts as blank, so a commented entry is still treated as standing
    // alone on its line.
    return s.midRef(j, 2) == QLatin1String("//");
}

// The line end used by the line holding pos; the file's own when that line has none.
QString lineEndAt(const QString& s, int pos)
{
    // Each line keeps its own "\r\n" or "\n", so files with mixed line ends stay mixed.
    const int nl = s.indexOf(QLatin1Char('\n'), pos);
    if (nl < 0)
        return lineEndOf(s);
    return nl > 0 && s.at(nl - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString memberName(Kind kind)
{
    // Module files edit the public dependency list and target files the extra module list. No
    // other list is parsed or written.
    return kind == Kind::Module ? QStringLiteral("PublicDependencyModuleNames") : QStringLiteral("ExtraModuleNames");
}

const QRegularExpression& quotedNamePattern()
{
    // Finds quoted identifier-like names inside comments. A name with a dot or a dash is not
    // matched.
    static const QRegularExpression pattern(QStringLiteral("\"([A-Za-z_][A-Za-z0-9_]*)\""));
    return pattern;
}

struct Parser
{
    // A reference: the text passed in must outlive the Parser, since snippet and readList read
    // from it.
    const QString& text;
    Kind kind;
    Scan sc;
    Model m;
    // The depth of statements written directly in the constructor body. It stays -1 until
    // findConstructor succeeds.
    int bodyDepth = -1;

    Parser(const QString& t, Kind k)
        : text(t)
        , kind(k)
        , sc(scan(t))
    {
        m.kind = k;
        m.list.member = memberName(k);
    }

    QString snippet(int from, int to) const
    {
        // simplified() folds line breaks and runs of blanks into single spaces. Longer text is cut
        // to 57 characters plus "...", which makes 60.
        QString s = text.mid(from, to - from).simplified();
        if (s.size() > 60)
            s = s.left(57) + QStringLiteral("...");
        return s;
    }

    // Looks at the first class written "class Name : Base" whose first base name matches the kind.
    // It returns after that class whether or not a constructor is found. The constructor is the
    // class name followed by "(" exactly one level inside the class body. Its body is the first
    // "{" before any ";", so a bare declaration "Name(...);" leaves bodyOpen unset.
    void findConstructor()
    {
        const QString base = kind == Kind::Module ? QStringLiteral("ModuleRules") : QStringLiteral("TargetRules");
        // k + 3 < size keeps the class, name, colon and base tokens inside the list.
        for (int k = 0; k + 3 < sc.size(); ++k) {
            if (!isIdent(sc.at(k), "class") || sc.at(k + 1).type != Tok::Ident || !isPunct(sc.at(k + 2), ':'))
                continue;
            if (sc.at(k + 3).text != base)
                continue;
            m.className = sc.at(k + 1).text;
            // The class body, then the constructor: the class name followed by "(" inside it.
            int open = k + 4;
            while (open < sc.size() && !isPunct(sc.at(open), '{'))
                ++open;
            if (open >= sc.size())
                return;
            const int classClose = sc.matching(open);
            if (classClose < 0)
                return;
            for (int j = open + 1; j + 1 < classClose; ++j) {
                // The depth check skips calls such as "new Name(...)" in nested blocks, which also
                // put the class name before "(".
                if (sc.at(j).text != m.className || !isPunct(sc.at(j + 1), '(')
                    || sc.at(j).depth != sc.at(open).depth + 1)
                    continue;
                const int close = sc.matching(j + 1);
                if (close < 0)
                    return;
                int b = close + 1;
                // Walks past an initializer such as ": base(Target)" between the parameter list's
                // ")" and the body's "{".
                while (b < classClose && !isPunct(sc.at(b), '{') && !isPunct(sc.at(b), ';'))
                    ++b;
                if (b >= classClose || !isPunct(sc.at(b), '{'))
                    return;
                const int bodyEnd = sc.matching(b);
                if (bodyEnd < 0)
                    return;
                // bodyOpen and bodyClose are the character offsets of the body's braces. All later
                // range checks and insertions are measured against them.
                m.bodyOpen = sc.at(b).start;
                m.bodyClose = sc.at(bodyEnd).start;
                bodyDepth = sc.at(b).depth + 1;
                return;
            }
            return;
        }
    }

    // Why the statement that starts at code token k may not be edited; empty when it may.
    QString reasonFor(int k, int last) const
    {
        // The checks run in order and the first one that applies gives the reason: outside the
        // body, under an #if or with a directive inside the statement, at the wrong depth, and
        // last a missing statement boundary.
        const Token& t = sc.at(k);
        if (m.bodyOpen < 0 || t.start < m.bodyOpen || t.start > m.bodyClose)
            return Tr::tr("コンストラクタの外に記述があります");
        if (t.inIf || directiveBetween(sc, t.start, sc.at(last).end))
            return Tr::tr("#if の中に記述があります");
        if (t.depth != bodyDepth)
            return Tr::tr("条件の中に記述があります");
        // "if (x) Statement;" and "else Statement;" without braces.
        if (k > 0) {
            const Token& prev = sc.at(k - 1);
            if (!(isPunct(prev, ';') || isPunct(prev, '{') || isPunct(prev, '}')))
                return Tr::tr("条件の中に記述があります");
        }
        return QString();
    }

    // The code token index where a statement naming the member at k begins ("this." included),
    // or -1 when the name is a member of something else (Target.Type) or not a statement start.
    int statementStart(int k) const
    {
        // "this.CppStandard" starts at "this". "Target.Type" and other member accesses return -1,
        // so they are not read as settings or lists.
        if (k > 0 && isPunct(sc.at(k - 1), '.')) {
            if (k > 1 && isIdent(sc.at(k - 2), "this"))
                return k - 2;
            return -1;
        }
        return k;
    }

    void readSetting(Setting& setting, const char* name, const char* enumName)
    {
        // Every assignment of the name is visited. Positions and value come from the last one. The
        // first reason recorded is kept, and a second assignment makes the setting read-only when
        // nothing else already did.
        for (int k = 0; k < sc.size(); ++k) {
            if (!isIdent(sc.at(k), name))
                continue;
            const int first = statementStart(k);
            if (first < 0 || k + 1 >= sc.size() || !isPunct(sc.at(k + 1), '='))
                continue;
            // "==" is a comparison, not an assignment.
            if (k + 2 < sc.size() && isPunct(sc.at(k + 2), '=') && sc.at(k + 2).start == sc.at(k + 1).end)
                continue;
            Statement st;
            if (!statementFrom(sc, first, &st))
                continue;
            QString reason = reasonFor(first, st.last);
            if (setting.present && reason.isEmpty())
                reason = Tr::tr("%1 が複数回設定されています").arg(QLatin1String(name));
            setting.present = true;
            setting.start = sc.at(first).start;
            setting.end = sc.at(st.last).end;
            if (!reason.isEmpty() && setting.readOnlyReason.isEmpty())
                setting.readOnlyReason = reason;
            setting.value.clear();
            setting.valueStart = setting.valueEnd = -1;
            // A null enumName, used for the PCH files and PCHUsage, records only presence and
            // range, not a value.
            if (enumName) {
                // Exactly "Name = Enum.Member;".
                if (st.last == k + 5 && isIdent(sc.at(k + 2), enumName) && isPunct(sc.at(k + 3), '.')
                    && sc.at(k + 4).type == Tok::Ident) {
                    setting.value = sc.at(k + 4).text;
                    setting.valueStart = sc.at(k + 4).start;
                    setting.valueEnd = sc.at(k + 4).end;
                } else if (setting.readOnlyReason.isEmpty()) {
                    setting.readOnlyReason = Tr::tr("読み取れない記述です: %1").arg(snippet(setting.start, setting.end));
                }
            }
        }
    }

    void listReadOnly(const QString& reason)
    {
        // The first reason wins. The list stays readable, but no edit is made to it.
        if (m.list.readOnlyReason.isEmpty())
            m.list.readOnlyReason = reason;
    }

    void collectCommented(int from, int to)
    {
        // Gathers quoted names from comments lying wholly inside [from, to), for example a line
        // "// \"UMG\"," between an AddRange's braces.
        for (const Token& t : sc.all) {
            if ((t.type != Tok::LineComment && t.type != Tok::BlockComment) || t.start < from || t.end > to)
                continue;
            auto it = quotedNamePattern().globalMatch(text.mid(t.start, t.end - t.start));
            while (it.hasNext())
                m.list.commentedOut.append(it.next().captured(1));
        }
    }

    void readList()
    {
        const QString member = m.list.member;
        // Each statement naming the member is read on its own. One unreadable statement makes the
        // whole list read-only, but the entries of the others are still collected and shown.
        for (int k = 0; k < sc.size(); ++k) {
            if (sc.at(k).type != Tok::Ident || sc.at(k).text != member)
                continue;
            const int first = statementStart(k);
            if (first < 0)
                continue;
            Statement st;
            if (!statementFrom(sc, first, &st)) {
                listReadOnly(Tr::tr("読み取れない記述です: %1").arg(snippet(sc.at(first).start, sc.at(k).end)));
                continue;
            }
            const int start = sc.at(first).start;
            const int end = sc.at(st.last).end;
            const QString reason = reasonFor(first, st.last);
            if (!reason.isEmpty())
                listReadOnly(reason);
            // Reading still runs when a reason was recorded, so names in a conditional or #if
            // statement appear in the model even though nothing may be written.
            if (!readListStatement(k, st.last, start, end))
                listReadOnly(Tr::tr("読み取れない記述です: %1").arg(snippet(start, end)));
        }
        // Commented-out statements of the list: "// PublicDependencyModuleNames.Add("UMG");".
        if (m.bodyOpen >= 0) {
            // Only comments inside the constructor body that contain the member name count, and
            // comments strictly inside a recognised statement are skipped. collectCommented has
            // already gathered those for AddRange braces, so no comment is read twice.
            for (const Token& t : sc.all) {
                if ((t.type != Tok::LineComment && t.type != Tok::BlockComment) || t.start < m.bodyOpen
                    || t.end > m.bodyClose)
                    continue;
                const QString comment = text.mid(t.start, t.end - t.start);
                if (!comment.contains(member))
                    continue;
                bool inside = false;
                for (const ListStatement& ls : qAsConst(m.list.statements)) {
                    if (t.start > ls.start && t.end < ls.end)
                        inside = true;
                }
                if (inside)
                    continue;
                auto it = quotedNamePattern().globalMatch(comment);
                while (it.hasNext())
                    m.list.commentedOut.append(it.next().captured(1));
            }
        }
        // A commented name that the list names anyway is just a note.
        QStringList clean;
        // Drops names that the list holds and also duplicates. Example: commented ["UMG", "Slate",
        // "UMG"] with "Slate" listed leaves ["UMG"].
        for (const QString& name : qAsConst(m.list.commentedOut)) {
            bool listed = false;
            for (const Entry& e : qAsConst(m.list.entries))
                listed = listed || e.name == name;
            if (!listed && !clean.contains(name))
                clean.append(name);
        }
        m.list.commentedOut = clean;
    }

    // member . AddRange ( new string[] / new[] / new List<string>() { "A", "B", } ) ;
    // member . Add ( "A" ) ;
    bool readListStatement(int k, int last, int start, int end)
    {
        // k is the member token. A valid statement needs at least member, ".", method and "("
        // before its ";".
        if (k + 3 > last || !isPunct(sc.at(k + 1), '.'))
            return false;
        const QString method = sc.at(k + 2).text;
        ListStatement ls;
        ls.start = start;
        ls.end = end;
        // The statement's future index. Entries store it so they can find their ListStatement
        // after it is appended.
        const int index = m.list.statements.size();
        if (method == QLatin1String("Add")) {
            // Add ( "X" ) ;
            if (last != k + 6 || !isPunct(sc.at(k + 3), '(') || sc.at(k + 4).type != Tok::String
                || !sc.at(k + 4).plainString || !isPunct(sc.at(k + 5), ')'))
                return false;
            ls.isAdd = true;
            m.list.statements.append(ls);
            Entry e;
            e.name = sc.at(k + 4).text;
            e.start = start;
            e.end = end;
            e.statement = index;
            m.list.entries.append(e);
            return true;
        }
        if (method != QLatin1String("AddRange") || !isPunct(sc.at(k + 3), '(') || !isIdent(sc.at(k + 4), "new"))
            return false;
        int j = k + 5;
        // The array or list type: "string[]", "[]", "List<string>", "List<string>()".
        while (j < last && !isPunct(sc.at(j), '{')) {
            const Token& t = sc.at(j);
            const bool typeToken = isIdent(t, "string") || isIdent(t, "List") || isPunct(t, '[') || isPunct(t, ']')
                                   || isPunct(t, '<') || isPunct(t, '>') || isPunct(t, '(') || isPunct(t, ')');
            if (!typeToken)
                return false;
            ++j;
        }
        if (j >= last)
            return false;
        const int open = j;
        const int close = sc.matching(open);
        // After the braces only ") ;" may follow.
        if (close < 0 || close + 2 != last || !isPunct(sc.at(close + 1), ')'))
            return false;
        // The names are still shown; nothing is written to such a list.
        if (directiveBetween(sc, sc.at(open).start, sc.at(close).end))
            listReadOnly(Tr::tr("#if の中に記述があります"));
        ls.openBrace = sc.at(open).start;
        ls.closeBrace = sc.at(close).start;
        QList<Entry> found;
        // Names and commas must alternate. "A", "B", with a trailing comma is accepted; "A" "B" or
        // a leading comma is rejected. Empty braces give a statement with no entries, which
        // insertIntoEmpty can later fill.
        bool expectName = true;
        for (int i = open + 1; i < close; ++i) {
            const Token& t = sc.at(i);
            if (expectName && t.type == Tok::String && t.plainString) {
                Entry e;
                e.name = t.text;
                e.start = t.start;
                e.end = t.end;
                e.statement = index;
                found.append(e);
                expectName = false;
            } else if (!expectName && isPunct(t, ',')) {
                expectName = true;
            } else {
                return false; // a condition, a concatenation, a variable: nothing safe to edit
            }
        }
        // Only a fully read statement is stored. A rejected one adds neither its statement nor any
        // of its names.
        m.list.statements.append(ls);
        m.list.entries.append(found);
        collectCommented(ls.openBrace, ls.closeBrace);
        return true;
    }

    Model run()
    {
        // Without a constructor only the model-wide reason is set. The list and settings stay
        // unread, and every edit is refused by checkEditable.
        findConstructor();
        if (m.bodyOpen < 0) {
            m.readOnlyReason = m.className.isEmpty()
                                   ? Tr::tr("%1 を継承するクラスが見つかりません")
                                         .arg(kind == Kind::Module ? QStringLiteral("ModuleRules")
                                                                   : QStringLiteral("TargetRules"))
                                   : Tr::tr("クラス %1 のコンストラクタが見つかりません").arg(m.className);
            return m;
        }
        readList();
        // Module files read four settings; target files read only Type.
        if (kind == Kind::Module) {
            readSetting(m.cppStandard, "CppStandard", "CppStandardVersion");
            readSetting(m.privatePch, "PrivatePCHHeaderFile", nullptr);
            readSetting(m.sharedPch, "SharedPCHHeaderFile", nullptr);
            readSetting(m.pchUsage, "PCHUsage", nullptr);
        } else {
            readSetting(m.targetType, "Type", "TargetType");
        }
        return m;
    }
};

QString replaced(const QString& text, int from, int to, const QString& with)
{
    // Replaces [from, to) in a copy. When from equals to the call is a pure insertion.
    QString out = text;
    out.replace(from, to - from, with);
    return out;
}

// The range to cut so that a statement or entry disappears with its line when it stands alone on
// it (its line comment goes with it), or with its own characters otherwise.
void wholeLineRange(const QString& s, int start, int end, int* from, int* to)
{
    // Example: "    PCHUsage = X; // note" alone on its line is cut from the line start through
    // its newline. In "A = 1; B = 2;" removing the first cuts "A = 1; " and leaves "B = 2;".
    if (onlyBlanksBefore(s, start) && onlyBlanksOrCommentAfter(s, end)) {
        *from = lineStartOf(s, start);
        *to = lineEndAfter(s, end);
    } else {
        *from = start;
        *to = end;
        while (*to < s.size() && (s.at(*to) == QLatin1Char(' ') || s.at(*to) == QLatin1Char('\t')))
            ++*to;
    }
}

// One indentation step, in the file's manner.
QString indentUnit(const QString& indent)
{
    // A tab when the indentation holds a tab or is empty; otherwise four spaces.
    return indent.contains(QLatin1Char('\t')) || indent.isEmpty() ? QStringLiteral("\t") : QStringLiteral("    ");
}

// The indentation of the constructor's statements.
QString bodyIndent(const QString& s, const Model& m)
{
    // Only the first line after the body's "{" is looked at. If it holds a statement, its
    // indentation is used, for example "\t\t". An empty or brace-only first line falls back to the
    // closing brace's indentation plus one step.
    const int firstLine = lineEndAfter(s, m.bodyOpen);
    if (firstLine < m.bodyClose) {
        int j = firstLine;
        while (j < m.bodyClose && (s.at(j) == QLatin1Char(' ') || s.at(j) == QLatin1Char('\t')))
            ++j;
        if (j < m.bodyClose && s.at(j) != QLatin1Char('\n') && s.at(j) != QLatin1Char('\r') && s.at(j) != QLatin1Char('}'))
            return s.mid(firstLine, j - firstLine);
    }
    const QString closeIndent = indentOf(s, m.bodyClose);
    return closeIndent + indentUnit(closeIndent);
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool checkEditable(const Model& m, const QString& partReason, QString* error)
{
    // A file-wide reason is reported before the reason of the part being edited.
    if (!m.readOnlyReason.isEmpty()) {
        *error = m.readOnlyReason;
        return false;
    }
    if (!partReason.isEmpty()) {
        *error = partReason;
        return false;
    }
    return true;
}

// The position of the comma that follows entry e inside its statement, or -1.
int commaAfter(const QString& s, const Entry& e, const ListStatement& ls)
{
    // Scans the text between the entry and the closing brace and returns the comma only if it is
    // the first code token there. A comment before the comma is skipped, but any other token gives
    // -1. The local offset is shifted by e.end back into s.
    const Scan sc = scan(s.mid(e.end, ls.closeBrace - e.end));
    for (int k = 0; k < sc.size(); ++k) {
        if (isPunct(sc.at(k), ','))
            return e.end + sc.at(k).start;
        return -1;
    }
    return -1;
}

// The separator between two names on one line ("," or ", "), as the file writes it.
QString inlineSeparator(const QString& s, const Model& m)
{
    // The first two adjacent names of one AddRange on a single line give the separator exactly as
    // written, for example ", " or ",". Add statements are skipped.
    for (int i = 0; i + 1 < m.list.entries.size(); ++i) {
        const Entry& a = m.list.entries.at(i);
        const Entry& b = m.list.entries.at(i + 1);
        if (a.statement != b.statement || m.list.statements.at(a.statement).isAdd)
            continue;
        const QString between = s.mid(a.end, b.start - a.end);
        if (!between.contains(QLatin1Char('\n')) && between.trimmed() == QLatin1String(","))
            return between;
    }
    // The target template joins its names with a bare comma.
    return m.kind == Kind::Target ? QStringLiteral(",") : QStringLiteral(", ");
}

// Inserts one name next to an entry of the list (after it, or before it).
QString insertNextTo(const QString& s, const Model& m, int entryIndex, bool after, const QString& name)
{
    const Entry& e = m.list.entries.at(entryIndex);
    const ListStatement& ls = m.list.statements.at(e.statement);
    const QString eol = lineEndAt(s, e.start);
    // For Add entries, the copy keeps everything before the first quote and after the last quote.
    // So PublicDependencyModuleNames.Add("Core"); becomes the same statement with "UMG".
    if (ls.isAdd) {
        // A copy of the neighbour's statement on its own line, without its comment.
        const QString statement = s.mid(e.start, e.end - e.start);
        const QString copy = statement.left(statement.indexOf(QLatin1Char('"')))
                             + quotedName(name) + statement.mid(statement.lastIndexOf(QLatin1Char('"')) + 1);
        // A statement alone on its line gets a new line of its own, placed below or above it.
        // Otherwise the copy goes on the same line, separated by one space.
        if (onlyBlanksBefore(s, e.start) && onlyBlanksOrCommentAfter(s, e.end)) {
            const QString line = indentOf(s, e.start) + copy + eol;
            return replaced(s, after ? lineEndAfter(s, e.end) : lineStartOf(s, e.start),
                            after ? lineEndAfter(s, e.end) : lineStartOf(s, e.start), line);
        }
        return after ? replaced(s, e.end, e.end, QLatin1Char(' ') + copy) : replaced(s, e.start, e.start, copy + QLatin1Char(' '));
    }
    const int comma = commaAfter(s, e, ls);
    // The entry owns its line when nothing precedes it and only blanks or a comment follow its
    // comma (or the entry itself, without one).
    const bool ownLine = onlyBlanksBefore(s, e.start)
                         && onlyBlanksOrCommentAfter(s, comma >= 0 ? comma + 1 : e.end);
    if (ownLine) {
        if (after) {
            // The new line copies the neighbour's comma; a neighbour without one gets one.
            QString out = s;
            // The insertion goes at the line end past the comma, and only then is the missing
            // comma put at e.end. Since e.end lies before that point, the second insertion does
            // not move the first. Example: "\t\"Core\"\n" becomes "\t\"Core\",\n\t\"UMG\"\n".
            const int at = lineEndAfter(s, comma >= 0 ? comma : e.end);
            out.insert(at, indentOf(s, e.start) + quotedName(name) + (comma >= 0 ? QStringLiteral(",") : QString()) + eol);
            if (comma < 0)
                out.insert(e.end, QLatin1Char(','));
            return out;
        }
        // A new line placed before an entry always ends with a comma, since an entry follows it.
        return replaced(s, lineStartOf(s, e.start), lineStartOf(s, e.start),
                        indentOf(s, e.start) + quotedName(name) + QLatin1Char(',') + eol);
    }
    const QString sep = inlineSeparator(s, m);
    if (after)
        return replaced(s, e.end, e.end, sep + quotedName(name));
    return replaced(s, e.start, e.start, quotedName(name) + sep);
}

// Inserts one name into an AddRange statement that holds no name.
QString insertIntoEmpty(const QString& s, const ListStatement& ls, const QString& name)
{
    // When the closing brace stands on its own line below the opening brace, the name gets a line
    // of its own just above the brace.
    const bool closeOnOwnLine = onlyBlanksBefore(s, ls.closeBrace);
    if (closeOnOwnLine && lineStartOf(s, ls.closeBrace) > ls.openBrace) {
        // One step in from the line of the opening brace, unless the closing brace stands deeper.
        const QString openIndent = indentOf(s, ls.openBrace);
        const QString closeIndent = indentOf(s, ls.closeBrace);
        const QString indent = closeIndent.size() > openIndent.size() ? closeIndent : openIndent + indentUnit(openIndent);
        return replaced(s, lineStartOf(s, ls.closeBrace), lineStartOf(s, ls.closeBrace),
                        indent + quotedName(name) + QLatin1Char(',') + lineEndAt(s, ls.closeBrace));
    }
    const QString inside = s.mid(ls.openBrace + 1, ls.closeBrace - ls.openBrace - 1);
    // Braces holding only blanks, as in "{ }", become "{ \"UMG\" }".
    if (inside.trimmed().isEmpty())
        return replaced(s, ls.openBrace + 1, ls.closeBrace, QLatin1Char(' ') + quotedName(name) + QLatin1Char(' '));
    // Only comments inside: the name goes right after the brace.
    return replaced(s, ls.openBrace + 1, ls.openBrace + 1, QLatin1Char(' ') + quotedName(name) + QLatin1Char(','));
}

// A new list statement where the fixed lines of a regenerated file put it.
QString insertNewStatement(const QString& s, const Model& m, const QString& name)
{
    // For targets a one-line AddRange goes at the start of the closing brace's line. For modules a
    // three-line block is built whose "} );" sits one step deeper than the statement.
    const QString indent = bodyIndent(s, m);
    const QString eol = lineEndAt(s, m.bodyOpen);
    if (m.kind == Kind::Target) {
        const int at = lineStartOf(s, m.bodyClose);
        return replaced(s, at, at,
                        indent + QStringLiteral("ExtraModuleNames.AddRange( new string[] { %1 } );").arg(quotedName(name)) + eol);
    }
    const QString block = indent + QStringLiteral("PublicDependencyModuleNames.AddRange( new string[] {") + eol + indent
                          + indentUnit(indent) + quotedName(name) + QLatin1Char(',') + eol + indent + indentUnit(indent)
                          + QStringLiteral("} );") + eol;
    // Before the private list when there is one, else at the end of the constructor.
    const Scan sc = scan(s);
    for (int k = 0; k < sc.size(); ++k) {
        const Token& t = sc.at(k);
        // The block goes before the first private list that starts its own line inside the body,
        // outside any #if, followed by an extra empty line.
        if (t.type == Tok::Ident && t.text == QLatin1String("PrivateDependencyModuleNames") && t.start > m.bodyOpen
            && t.start < m.bodyClose && onlyBlanksBefore(s, t.start) && !t.inIf) {
            const int at = lineStartOf(s, t.start);
            return replaced(s, at, at, block + eol);
        }
    }
    // When the closing brace shares its line with code, the block goes right before the brace,
    // after a new line end.
    const int at = onlyBlanksBefore(s, m.bodyClose) ? lineStartOf(s, m.bodyClose) : m.bodyClose;
    return replaced(s, at, at, eol + block);
}

QString insertOne(const QString& s, Kind kind, const QString& name, const QStringList& order)
{
    // Parsed again for each name, because every earlier insertion moved the offsets.
    const Model m = parse(s, kind);
    const QList<Entry>& entries = m.list.entries;
    auto lastIndexOf = [&entries](const QString& n) {
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).name == n)
                return i;
        }
        return -1;
    };
    // Between its neighbours only when the file keeps the view's order; else at the end.
    bool ordered = true;
    int last = -1;
    // Only names in order are checked, and their positions must not decrease. Example: order
    // [Core, Engine, UMG] with entries [Core, UMG] is ordered, while [UMG, Core] is not.
    for (const Entry& e : entries) {
        const int i = order.indexOf(e.name);
        if (i < 0)
            continue;
        ordered = ordered && i >= last;
        last = i;
    }
    // A name missing from order, or a file out of order, takes the end of the list.
    const int at = ordered ? order.indexOf(name) : -1;
    if (at >= 0) {
        // Preferred: after the last occurrence of the nearest earlier name in order. With the
        // example above, Engine goes after Core. Failing that, it goes before the first occurrence
        // of the nearest later name.
        for (int i = at - 1; i >= 0; --i) {
            const int e = lastIndexOf(order.at(i));
            if (e >= 0)
                return insertNextTo(s, m, e, true, name);
        }
        for (int i = at + 1; i < order.size(); ++i) {
            for (int e = 0; e < entries.size(); ++e) {
                if (entries.at(e).name == order.at(i))
                    return insertNextTo(s, m, e, false, name);
            }
        }
    }
    if (!entries.isEmpty())
        return insertNextTo(s, m, entries.size() - 1, true, name);
    // With no names at all, the first AddRange statement is filled. Failing that, a new statement
    // is written.
    for (const ListStatement& ls : m.list.statements) {
        if (!ls.isAdd)
            return insertIntoEmpty(s, ls, name);
    }
    return insertNewStatement(s, m, name);
}

// Inserts a line where the fixed lines of a regenerated file have it: before the line at
// beforePos, with extra lines after it.
QString insertLineBefore(const QString& s, int beforePos, const QString& indent, const QString& line, int blankLinesAfter)
{
    // The line takes the line end of the line it is placed before. Each blank line after it uses
    // that same line end.
    const int at = lineStartOf(s, beforePos);
    const QString eol = lineEndAt(s, beforePos);
    QString insert = indent + line + eol;
    for (int i = 0; i < blankLinesAfter; ++i)
        insert += eol;
    return replaced(s, at, at, insert);
}

QString insertLineAfter(const QString& s, int afterPos, const QString& indent, const QString& line)
{
    // The line takes the line end of the line at afterPos and goes right after that line.
    const int at = lineEndAfter(s, afterPos);
    const QString eol = lineEndAt(s, afterPos);
    // A last line without its line end gets one first.
    if (at == s.size() && !s.endsWith(QLatin1Char('\n')))
        return s + eol + indent + line;
    return replaced(s, at, at, indent + line + eol);
}

QString removeStatement(const QString& s, int start, int end)
{
    int from = 0;
    int to = 0;
    wholeLineRange(s, start, end, &from, &to);
    return replaced(s, from, to, QString());
}

bool isBlankLineAt(const QString& s, int lineStart)
{
    // A line start at or past the text's end is not a blank line, so a cut never tries to run past
    // the end.
    if (lineStart >= s.size())
        return false;
    const int e = lineEndAfter(s, lineStart);
    return s.mid(lineStart, e - lineStart).trimmed().isEmpty() && e > lineStart;
}

} // namespace

Model parse(const QString& text, Kind kind)
{
    // Each call tokenizes the text again; no state is kept between calls.
    Parser parser(text, kind);
    return parser.run();
}

QString lineEndOf(const QString& text)
{
    // The first newline of the text decides. A text without a newline gets "\n". nl > 0 keeps the
    // check from reading before offset 0.
    const int nl = text.indexOf(QLatin1Char('\n'));
    return nl > 0 && text.at(nl - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString addEntries(const QString& text, Kind kind, const QStringList& names, const QStringList& order, QString* error)
{
    const Model m = parse(text, kind);
    // Editability is checked once, on the original text: first the file-wide reason, then the
    // list's reason.
    if (!checkEditable(m, m.list.readOnlyReason, error))
        return text;
    // Every name is validated before any insertion, so one bad name leaves the text untouched and
    // no name is added.
    for (const QString& name : names) {
        if (!isIdentifierName(name)) {
            *error = Tr::tr("モジュール名には英字・数字・_ だけが使えます: %1").arg(name);
            return text;
        }
    }
    QString out = text;
    for (const QString& name : names)
        out = insertOne(out, kind, name, order);
    return out;
}

QString removeEntry(const QString& text, Kind kind, const QString& name, int occurrence, QString* error)
{
    const Model m = parse(text, kind);
    if (!checkEditable(m, m.list.readOnlyReason, error))
        return text;
    int seen = 0;
    int index = -1;
    // occurrence is the 0-based count among entries with this name. If it exceeds the matches,
    // index stays at the last match. Example: entries A, B, A with occurrence 5 removes the second
    // A.
    for (int i = 0; i < m.list.entries.size(); ++i) {
        if (m.list.entries.at(i).name != name)
            continue;
        index = i;
        if (seen++ == occurrence)
            break;
    }
    if (index < 0)
        return text; // already absent
    const Entry& e = m.list.entries.at(index);
    const ListStatement& ls = m.list.statements.at(e.statement);
    // An Add entry spans its whole statement, so the statement goes, with its line when it stands
    // alone.
    if (ls.isAdd)
        return removeStatement(text, e.start, e.end);
    const int comma = commaAfter(text, e, ls);
    const int after = comma >= 0 ? comma + 1 : e.end;
    // A name alone on its line goes with its comma, trailing comment and line end.
    if (onlyBlanksBefore(text, e.start) && onlyBlanksOrCommentAfter(text, after))
        return replaced(text, lineStartOf(text, e.start), lineEndAfter(text, after), QString());
    if (comma >= 0) {
        // An inline name takes its comma and the blanks after it: "\"A\", \"B\"" without A becomes
        // "\"B\"".
        int to = comma + 1;
        while (to < text.size() && (text.at(to) == QLatin1Char(' ') || text.at(to) == QLatin1Char('\t')))
            ++to;
        return replaced(text, e.start, to, QString());
    }
    // The last name without a comma: the comma before it goes with it.
    const Entry* prev = index > 0 && m.list.entries.at(index - 1).statement == e.statement ? &m.list.entries.at(index - 1) : nullptr;
    if (prev) {
        const int prevComma = commaAfter(text, *prev, ls);
        if (prevComma >= 0 && !text.mid(prevComma, e.start - prevComma).contains(QLatin1Char('\n')))
            return replaced(text, prevComma, e.end, QString());
    }
    return replaced(text, e.start, e.end, QString());
}

QString setCppStandard(const QString& text, int index, QString* error)
{
    const Model m = parse(text, Kind::Module);
    if (!checkEditable(m, m.cppStandard.readOnlyReason, error))
        return text;
    // index selects from cppStandardNames; out-of-range values are refused before the text is
    // touched.
    if (index < 0 || index >= cppStandardNames.size()) {
        *error = Tr::tr("C++ 標準の値が不正です");
        return text;
    }
    const Setting& st = m.cppStandard;
    // Choosing Default removes the statement, since without one no standard is set in the file.
    if (index == ECppStandard::Default)
        return st.present ? removeStatement(text, st.start, st.end) : text;
    const QString value = cppStandardNames.at(index);
    // An existing statement keeps its form; only the enum member word is replaced.
    if (st.present)
        return replaced(text, st.valueStart, st.valueEnd, value);
    const QString line = QStringLiteral("CppStandard = CppStandardVersion.%1;").arg(value);
    // A new statement goes after an editable PCHUsage line with its indentation. Otherwise it
    // becomes the first line of the constructor body.
    if (m.pchUsage.present && m.pchUsage.readOnlyReason.isEmpty())
        return insertLineAfter(text, m.pchUsage.end, indentOf(text, m.pchUsage.start), line);
    return insertLineAfter(text, m.bodyOpen, bodyIndent(text, m), line);
}

QString setPch(const QString& text, bool shared, bool on, const QString& moduleName, QString* error)
{
    const Model m = parse(text, Kind::Module);
    // own is the setting being switched; other is the second PCH file, which decides the placement
    // and the blank-line rule.
    const Setting& own = shared ? m.sharedPch : m.privatePch;
    const Setting& other = shared ? m.privatePch : m.sharedPch;
    if (!checkEditable(m, own.readOnlyReason, error))
        return text;
    if (!on) {
        if (!own.present)
            return text;
        int from = 0;
        int to = 0;
        wholeLineRange(text, own.start, own.end, &from, &to);
        // The empty line that follows the precompiled-header lines goes with the last of them.
        if (!other.present && from == lineStartOf(text, own.start) && from > 0
            && isBlankLineAt(text, lineStartOf(text, from - 1)) && isBlankLineAt(text, to))
            to = lineEndAfter(text, to);
        return replaced(text, from, to, QString());
    }
    // Switching on a setting that is already present changes nothing, whatever header it names.
    if (own.present)
        return text;
    if (!isIdentifierName(moduleName)) {
        *error = Tr::tr("モジュール名には英字・数字・_ だけが使えます: %1").arg(moduleName);
        return text;
    }
    const QString line = shared ? QStringLiteral("SharedPCHHeaderFile  = \"Public/%1PublicPCH.h\";").arg(moduleName)
                                : QStringLiteral("PrivatePCHHeaderFile = \"Private/%1PrivatePCH.h\";").arg(moduleName);
    // The private line goes before an existing shared line and the shared line after an existing
    // private line, so private always comes first.
    if (other.present && other.readOnlyReason.isEmpty() && onlyBlanksBefore(text, other.start)) {
        if (shared)
            return insertLineAfter(text, other.end, indentOf(text, other.start), line);
        return insertLineBefore(text, other.start, indentOf(text, other.start), line, 0);
    }
    // Before the public dependency list, followed by an empty line.
    for (const ListStatement& ls : m.list.statements) {
        // Otherwise the line goes before the first list statement that starts its own line in the
        // body, with one empty line after it.
        if (ls.start > m.bodyOpen && ls.start < m.bodyClose && onlyBlanksBefore(text, ls.start))
            return insertLineBefore(text, ls.start, indentOf(text, ls.start), line, 1);
    }
    // With no list, the line goes on its own line before a closing brace that starts its line, or
    // else right after the body's opening line.
    const int at = onlyBlanksBefore(text, m.bodyClose) ? m.bodyClose : -1;
    if (at >= 0)
        return insertLineBefore(text, at, bodyIndent(text, m), line, 0);
    return insertLineAfter(text, m.bodyOpen, bodyIndent(text, m), line);
}

QString setTargetType(const QString& text, int index, QString* error)
{
    const Model m = parse(text, Kind::Target);
    if (!checkEditable(m, m.targetType.readOnlyReason, error))
        return text;
    // index selects from targetTypeNames. An existing Type statement has only its enum member word
    // replaced.
    if (index < 0 || index >= targetTypeNames.size()) {
        *error = Tr::tr("ターゲットタイプの値が不正です");
        return text;
    }
    const QString value = targetTypeNames.at(index);
    if (m.targetType.present)
        return replaced(text, m.targetType.valueStart, m.targetType.valueEnd, value);
    // A missing Type statement becomes the first line of the constructor body, indented as the
    // body's statements are.
    return insertLineAfter(text, m.bodyOpen, bodyIndent(text, m), QStringLiteral("Type = TargetType.%1;").arg(value));
}

} // namespace RuleFile
