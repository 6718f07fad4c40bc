#include "core/RenamesRuleText.h"

#include <QList>

namespace {

struct Token
{
    enum Type { Identifier, String, Punct } type;
    int start;   // first character (for a string: after the opening quote)
    int length;  // for a string: the characters between the quotes
    bool verbatimOrInterpolated = false;
};

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The code tokens of a C# text: comments and preprocessor lines are left out.
QList<Token> tokenize(const QString& s)
{
    QList<Token> tokens;
    const int n = s.size();
    int i = 0;
    bool lineStart = true;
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
        if (lineStart && c == QLatin1Char('#')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        lineStart = false;
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Strings: "..." with escapes, @"..." with doubled quotes, $"..." and $@"...".
        int prefix = 0;
        bool verbatim = false;
        while (i + prefix < n && (s.at(i + prefix) == QLatin1Char('@') || s.at(i + prefix) == QLatin1Char('$'))
               && prefix < 2) {
            if (s.at(i + prefix) == QLatin1Char('@'))
                verbatim = true;
            ++prefix;
        }
        if (i + prefix < n && s.at(i + prefix) == QLatin1Char('"')) {
            const int open = i + prefix + 1;
            int j = open;
            while (j < n) {
                if (verbatim && s.at(j) == QLatin1Char('"') && j + 1 < n && s.at(j + 1) == QLatin1Char('"')) {
                    j += 2;
                    continue;
                }
                if (!verbatim && s.at(j) == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (s.at(j) == QLatin1Char('"') || (!verbatim && s.at(j) == QLatin1Char('\n')))
                    break;
                ++j;
            }
            tokens.append({Token::String, open, qMin(j, n) - open, prefix > 0});
            i = qMin(j + 1, n);
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && s.at(j) != QLatin1Char('\'') && s.at(j) != QLatin1Char('\n'))
                j += s.at(j) == QLatin1Char('\\') ? 2 : 1;
            i = qMin(j + 1, n);
            continue;
        }
        if (identStart(c) || (c == QLatin1Char('@') && i + 1 < n && identStart(s.at(i + 1)))) {
            int j = i + 1;
            while (j < n && identChar(s.at(j)))
                ++j;
            const int start = c == QLatin1Char('@') ? i + 1 : i;
            tokens.append({Token::Identifier, start, j - start});
            i = j;
            continue;
        }
        tokens.append({Token::Punct, i, 1});
        ++i;
    }
    return tokens;
}

bool isText(const QString& s, const Token& t, const QString& text)
{
    return t.length == text.size() && s.midRef(t.start, t.length) == text;
}

bool isPunct(const QString& s, const Token& t, char c)
{
    return t.type == Token::Punct && s.at(t.start) == QLatin1Char(c);
}

} // namespace

QStringList ruleFileDependencies(const QString& text)
{
    static const QStringList members{QStringLiteral("PublicDependencyModuleNames"),
                                     QStringLiteral("PrivateDependencyModuleNames"),
                                     QStringLiteral("PublicIncludePathModuleNames"),
                                     QStringLiteral("PrivateIncludePathModuleNames")};
    const QList<Token> tokens = tokenize(text);
    QStringList names;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        if (t.type != Token::Identifier)
            continue;
        bool member = false;
        for (const QString& name : members)
            member = member || isText(text, t, name);
        if (!member)
            continue;
        // The statement's literals, up to its ";" (Add, AddRange, or an assignment of a list).
        for (++k; k < tokens.size() && !isPunct(text, tokens.at(k), ';'); ++k) {
            const Token& u = tokens.at(k);
            if (u.type == Token::String && !u.verbatimOrInterpolated)
                names.append(text.mid(u.start, u.length));
        }
    }
    return names;
}

bool rewriteRuleFileText(QString& text, const QString& oldName, const QString& newName, bool ownRuleFile)
{
    if (oldName.isEmpty() || !text.contains(oldName))
        return false;
    const QList<Token> tokens = tokenize(text);
    // Replacements from the end, so earlier positions stay valid.
    QList<QPair<int, int>> spans; // start, length of the old name
    static const QStringList access{QStringLiteral("public"), QStringLiteral("protected"),
                                    QStringLiteral("private"), QStringLiteral("internal")};
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        if (t.type == Token::String) {
            const QStringRef value = text.midRef(t.start, t.length);
            if (value == oldName || value.startsWith(oldName + QLatin1Char('/')))
                spans.append({t.start, oldName.size()});
            continue;
        }
        if (!ownRuleFile || t.type != Token::Identifier || !isText(text, t, oldName))
            continue;
        const bool afterClass = k > 0 && tokens.at(k - 1).type == Token::Identifier
            && isText(text, tokens.at(k - 1), QStringLiteral("class"));
        bool constructor = false;
        if (k > 0 && k + 1 < tokens.size() && isPunct(text, tokens.at(k + 1), '(')
            && tokens.at(k - 1).type == Token::Identifier) {
            for (const QString& word : access)
                constructor = constructor || isText(text, tokens.at(k - 1), word);
        }
        if (afterClass || constructor)
            spans.append({t.start, t.length});
    }
    for (int i = spans.size() - 1; i >= 0; --i)
        text.replace(spans.at(i).first, spans.at(i).second, newName);
    return !spans.isEmpty();
}
