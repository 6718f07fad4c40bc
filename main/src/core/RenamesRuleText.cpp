/*
 * Reads the C# rule files as code tokens and serves three jobs: collecting the module names a rule
 * file depends on, renaming a module inside a rule file, and finding the literals that add include
 * folders, together with their positions. Each public function lexes the whole text once through
 * the local tokenize and walks the resulting list. A statement is bounded by its next ";" token.
 * Token positions index the original text, so a rewrite must replace spans from the last to the
 * first.
 */
#include "core/RenamesRuleText.h"

#include "core/RuleFileLexer.h"

#include <QList>

namespace {

using RuleFileLexer::Tok;
using RuleFileLexer::Token;

// The code tokens the rename reads: comments, directives and character literals left out, and a
// verbatim identifier (@class) taken as the identifier it stands for.
QList<Token> tokenize(const QString& s)
{
    const QList<Token> all = RuleFileLexer::tokenize(s);
    QList<Token> tokens;
    for (int k = 0; k < all.size(); ++k) {
        const Token& t = all.at(k);
        // Non-code tokens are dropped. An Other token whose first character is a single quote is
        // taken as a character literal and dropped too.
        if (!RuleFileLexer::isCode(t) || (t.type == Tok::Other && s.at(t.start) == QLatin1Char('\'')))
            continue;
        // The "@" is dropped only when an identifier starts right where it ends, with no gap. The
        // identifier that follows is then kept as a plain identifier, so "@class" is read as
        // "class".
        if (RuleFileLexer::isPunct(t, '@') && k + 1 < all.size() && all.at(k + 1).type == Tok::Ident
            && all.at(k + 1).start == t.end)
            continue;
        tokens.append(t);
    }
    return tokens;
}

bool isText(const Token& t, const QString& text)
{
    // Only identifiers match, so a string literal with the same text never counts here.
    return t.type == Tok::Ident && t.text == text;
}

QStringRef valueOf(const QString& s, const Token& t)
{
    // This is a view into s. It stays valid only while s is unchanged, which is why callers copy
    // it with toString.
    return s.midRef(t.valueStart, t.valueEnd - t.valueStart);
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
        if (t.type != Tok::Ident)
            continue;
        bool member = false;
        // A token counts when it is any one of the four list members. Its owner, such as "this."
        // or nothing, is not checked.
        for (const QString& name : members)
            member = member || isText(t, name);
        if (!member)
            continue;
        // The statement's literals, up to its ";" (Add, AddRange, or an assignment of a list).
        for (++k; k < tokens.size() && !RuleFileLexer::isPunct(tokens.at(k), ';'); ++k) {
            const Token& u = tokens.at(k);
            // Example: PublicDependencyModuleNames.AddRange(new string[] { "Core", "Engine" });
            // yields Core and then Engine. After the loop, k stands on the ";" and the outer ++k
            // moves past it.
            if (u.type == Tok::String && !u.prefixed)
                names.append(valueOf(text, u).toString());
        }
    }
    return names;
}

bool rewriteRuleFileText(QString& text, const QString& oldName, const QString& newName, bool ownRuleFile)
{
    // An empty old name is refused, because every text would contain it. A text that never
    // mentions the name cannot change, so it is not lexed.
    if (oldName.isEmpty() || !text.contains(oldName))
        return false;
    const QList<Token> tokens = tokenize(text);
    // Replacements from the end, so earlier positions stay valid.
    QList<QPair<int, int>> spans; // start, length of the old name
    static const QStringList access{QStringLiteral("public"), QStringLiteral("protected"),
                                    QStringLiteral("private"), QStringLiteral("internal")};
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        if (t.type == Tok::String) {
            const QStringRef value = valueOf(text, t);
            // "Old" and "Old/Public" match, but "MyOld" and "OldExtra" do not. Only the leading
            // oldName.size() characters are replaced, so "Old/Public" becomes "New/Public".
            if (value == oldName || value.startsWith(oldName + QLatin1Char('/')))
                spans.append({t.valueStart, oldName.size()});
            continue;
        }
        if (!ownRuleFile || t.type != Tok::Ident || !isText(t, oldName))
            continue;
        const bool afterClass = k > 0 && tokens.at(k - 1).type == Tok::Ident
            && isText(tokens.at(k - 1), QStringLiteral("class"));
        bool constructor = false;
        // A constructor is the name followed by "(" and preceded by an access word, as in "public
        // Old(ReadOnlyTargetRules Target)". A call such as "new Old(" is preceded by "new" and so
        // is not renamed.
        if (k > 0 && k + 1 < tokens.size() && RuleFileLexer::isPunct(tokens.at(k + 1), '(')
            && tokens.at(k - 1).type == Tok::Ident) {
            for (const QString& word : access)
                constructor = constructor || isText(tokens.at(k - 1), word);
        }
        if (afterClass || constructor)
            spans.append({t.start, t.end - t.start});
    }
    for (int i = spans.size() - 1; i >= 0; --i)
        text.replace(spans.at(i).first, spans.at(i).second, newName);
    return !spans.isEmpty();
}

QList<RuleIncludePath> ruleFileIncludePaths(const QString& text)
{
    QList<RuleIncludePath> paths;
    if (!text.contains(QLatin1String("IncludePaths")))
        return paths;
    const QList<Token> tokens = tokenize(text);
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        const bool isPublic = isText(t, QStringLiteral("PublicIncludePaths")) || isText(t, QStringLiteral("PublicSystemIncludePaths"));
        if (!isPublic && !isText(t, QStringLiteral("PrivateIncludePaths")))
            continue;
        // The statement's literals, up to its ";".
        for (++k; k < tokens.size() && !RuleFileLexer::isPunct(tokens.at(k), ';'); ++k) {
            const Token& u = tokens.at(k);
            if (u.type != Tok::String || u.prefixed)
                continue;
            RuleIncludePath path;
            path.value = valueOf(text, u).toString();
            path.valueStart = u.valueStart;
            path.isPublic = isPublic;
            // Path.Combine(ModuleDirectory, "...")
            path.fromModuleDirectory = k >= 5 && RuleFileLexer::isPunct(tokens.at(k - 1), ',')
                && isText(tokens.at(k - 2), QStringLiteral("ModuleDirectory"))
                && RuleFileLexer::isPunct(tokens.at(k - 3), '(') && isText(tokens.at(k - 4), QStringLiteral("Combine"));
            // Literals joined to something else (another folder variable, "+") are not read.
            const Token& before = tokens.at(k - 1);
            // A literal is read when it is an argument of a call other than Combine, as in
            // Add("X"), when it opens a brace list, or when it follows another literal after a
            // comma. In Path.Combine(EngineDir, "X"), the "," follows an identifier, so that
            // literal is not read.
            const bool listed = (RuleFileLexer::isPunct(before, '(') && !isText(tokens.at(k - 2), QStringLiteral("Combine")))
                || RuleFileLexer::isPunct(before, '{')
                || (RuleFileLexer::isPunct(before, ',') && tokens.at(k - 2).type == Tok::String);
            if (path.fromModuleDirectory || listed)
                paths.append(path);
        }
    }
    return paths;
}
