#include "core/renames/RenamesRuleText.h"

#include "core/RuleFileLexer.h"

#include <QList>

#include <algorithm>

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
        if (!RuleFileLexer::isCode(t) || (t.type == Tok::Other && s.at(t.start) == QLatin1Char('\'')))
            continue;
        if (RuleFileLexer::isPunct(t, '@') && k + 1 < all.size() && all.at(k + 1).type == Tok::Ident
            && all.at(k + 1).start == t.end)
            continue;
        tokens.append(t);
    }
    return tokens;
}

bool isText(const Token& t, const QString& text)
{
    return t.type == Tok::Ident && t.text == text;
}

QStringRef valueOf(const QString& s, const Token& t)
{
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
        for (const QString& name : members)
            member = member || isText(t, name);
        if (!member)
            continue;
        // The statement's literals, up to its ";" (Add, AddRange, or an assignment of a list).
        for (++k; k < tokens.size() && !RuleFileLexer::isPunct(tokens.at(k), ';'); ++k) {
            const Token& u = tokens.at(k);
            if (u.type == Tok::String && !u.prefixed)
                names.append(valueOf(text, u).toString());
        }
    }
    return names;
}

namespace {

// The string tokens of the statements led by one of the members (up to the statement's ";").
QList<Token> statementLiterals(const QList<Token>& tokens, const QStringList& members)
{
    QList<Token> literals;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        if (t.type != Tok::Ident || !members.contains(t.text))
            continue;
        for (++k; k < tokens.size() && !RuleFileLexer::isPunct(tokens.at(k), ';'); ++k) {
            if (tokens.at(k).type == Tok::String)
                literals.append(tokens.at(k));
        }
    }
    return literals;
}

const QStringList& moduleListMembers()
{
    static const QStringList members{
        QStringLiteral("PublicDependencyModuleNames"), QStringLiteral("PrivateDependencyModuleNames"),
        QStringLiteral("PublicIncludePathModuleNames"), QStringLiteral("PrivateIncludePathModuleNames"),
        QStringLiteral("DynamicallyLoadedModuleNames"), QStringLiteral("CircularlyReferencedDependentModules"),
        QStringLiteral("ExtraModuleNames"), QStringLiteral("OutExtraModuleNames"), QStringLiteral("LaunchModuleName"),
        QStringLiteral("AddEngineThirdPartyPrivateStaticDependencies"),
        QStringLiteral("AddEngineThirdPartyPrivateDynamicDependencies")};
    return members;
}

} // namespace

QList<RuleModuleLiteral> ruleFileModuleLiterals(const QString& text)
{
    QList<RuleModuleLiteral> names;
    for (const Token& t : statementLiterals(tokenize(text), moduleListMembers())) {
        // A verbatim string names a module as a plain one does; an interpolated one is no name.
        if (!text.midRef(t.start, t.valueStart - t.start).contains(QLatin1Char('$')))
            names.append({valueOf(text, t).toString(), t.valueStart});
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
    for (const RuleModuleLiteral& literal : ruleFileModuleLiterals(text)) {
        if (literal.name == oldName)
            spans.append({literal.start, oldName.size()});
    }
    static const QStringList includePaths{QStringLiteral("PublicIncludePaths"), QStringLiteral("PublicSystemIncludePaths"),
                                          QStringLiteral("PrivateIncludePaths")};
    for (const Token& t : statementLiterals(tokens, includePaths)) {
        if (valueOf(text, t).startsWith(oldName + QLatin1Char('/')))
            spans.append({t.valueStart, oldName.size()});
    }
    static const QStringList access{QStringLiteral("public"), QStringLiteral("protected"),
                                    QStringLiteral("private"), QStringLiteral("internal")};
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        if (!ownRuleFile || t.type != Tok::Ident || !isText(t, oldName))
            continue;
        const bool afterClass = k > 0 && tokens.at(k - 1).type == Tok::Ident
            && isText(tokens.at(k - 1), QStringLiteral("class"));
        bool constructor = false;
        if (k > 0 && k + 1 < tokens.size() && RuleFileLexer::isPunct(tokens.at(k + 1), '(')
            && tokens.at(k - 1).type == Tok::Ident) {
            for (const QString& word : access)
                constructor = constructor || isText(tokens.at(k - 1), word);
        }
        if (afterClass || constructor)
            spans.append({t.start, t.end - t.start});
    }
    std::sort(spans.begin(), spans.end());
    for (int i = spans.size() - 1; i >= 0; --i)
        text.replace(spans.at(i).first, spans.at(i).second, newName);
    return !spans.isEmpty();
}

namespace {

bool isFolderVariable(const Token& t, IncludeBase* base)
{
    if (isText(t, QStringLiteral("ModuleDirectory")))
        *base = IncludeBase::ModuleDirectory;
    else if (isText(t, QStringLiteral("PluginDirectory")))
        *base = IncludeBase::PluginDirectory;
    else
        return false;
    return true;
}

bool isPlainLiteral(const Token& t)
{
    return t.type == Tok::String && !t.prefixed;
}

RuleIncludePiece pieceOf(const QString& s, const Token& t)
{
    return {valueOf(s, t).toString(), t.valueStart};
}

} // namespace

QList<RuleIncludePath> ruleFileIncludePaths(const QString& text, QList<RuleIncludePiece>* unread)
{
    QList<RuleIncludePath> paths;
    if (!text.contains(QLatin1String("IncludePaths")))
        return paths;
    const QList<Token> tokens = tokenize(text);
    const auto add = [&](const QList<RuleIncludePiece>& pieces, IncludeBase base, bool isPublic, const QString& join) {
        RuleIncludePath path;
        QStringList values;
        for (const RuleIncludePiece& piece : pieces)
            values.append(piece.value);
        path.value = values.join(join);
        path.valueStart = pieces.first().valueStart;
        path.base = base;
        path.fromModuleDirectory = base == IncludeBase::ModuleDirectory;
        path.isPublic = isPublic;
        path.pieces = pieces;
        path.separator = join;
        paths.append(path);
    };
    const auto punct = [&](int k, char c) { return k < tokens.size() && RuleFileLexer::isPunct(tokens.at(k), c); };
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        const bool isPublic = isText(t, QStringLiteral("PublicIncludePaths")) || isText(t, QStringLiteral("PublicSystemIncludePaths"));
        if (!isPublic && !isText(t, QStringLiteral("PrivateIncludePaths")))
            continue;
        // The statement's literals, up to its ";".
        for (++k; k < tokens.size() && !punct(k, ';'); ++k) {
            const Token& u = tokens.at(k);
            IncludeBase base = IncludeBase::SourceFolder;
            if (isText(u, QStringLiteral("Combine")) && punct(k + 1, '(')) {
                // Path.Combine(ModuleDirectory, "Private", "Helpers") or of literals alone.
                int j = k + 2;
                const bool fromFolder = j < tokens.size() && isFolderVariable(tokens.at(j), &base) && punct(j + 1, ',');
                if (fromFolder)
                    j += 2;
                QList<RuleIncludePiece> pieces, strings;
                bool plain = true;
                for (; j < tokens.size() && !punct(j, ')') && !punct(j, ';'); ++j) {
                    const Token& a = tokens.at(j);
                    if (a.type == Tok::String)
                        strings.append(pieceOf(text, a));
                    if (isPlainLiteral(a) && (punct(j + 1, ',') || punct(j + 1, ')')))
                        pieces.append(pieceOf(text, a));
                    else if (!punct(j, ','))
                        plain = false;
                }
                if (plain && !pieces.isEmpty())
                    add(pieces, base, isPublic, QStringLiteral("/"));
                else if (unread)
                    *unread += strings;
                k = j;
                continue;
            }
            if (isFolderVariable(u, &base) && punct(k + 1, '+') && k + 2 < tokens.size() && isPlainLiteral(tokens.at(k + 2))) {
                // ModuleDirectory + "/Private" + "/Helpers"
                QList<RuleIncludePiece> pieces;
                int j = k + 2;
                for (; j < tokens.size() && isPlainLiteral(tokens.at(j)); j += 2) {
                    pieces.append(pieceOf(text, tokens.at(j)));
                    if (!punct(j + 1, '+'))
                        break;
                }
                add(pieces, base, isPublic, QString());
                k = j;
                continue;
            }
            if (u.type != Tok::String)
                continue;
            if (u.prefixed) {
                // $"{ModuleDirectory}/Private/Helpers"
                const QStringRef value = valueOf(text, u);
                bool read = false;
                for (const auto& variable : {qMakePair(QStringLiteral("{ModuleDirectory}"), IncludeBase::ModuleDirectory),
                                             qMakePair(QStringLiteral("{PluginDirectory}"), IncludeBase::PluginDirectory)}) {
                    if (!read && value.startsWith(variable.first) && !value.mid(variable.first.size()).contains(QLatin1Char('{'))
                        && !value.contains(QLatin1Char('"'))) {
                        const int at = u.valueStart + variable.first.size();
                        add({RuleIncludePiece{text.mid(at, u.valueEnd - at), at}}, variable.second, isPublic, QString());
                        read = true;
                    }
                }
                if (!read && unread)
                    unread->append(pieceOf(text, u));
                continue;
            }
            // A literal of the list itself, not joined to something else.
            const Token& before = tokens.at(k - 1);
            const bool listed = (RuleFileLexer::isPunct(before, '(')
                                 && (isText(tokens.at(k - 2), QStringLiteral("Add")) || isText(tokens.at(k - 2), QStringLiteral("AddRange"))
                                     || isText(tokens.at(k - 2), QStringLiteral("AddUnique"))))
                || RuleFileLexer::isPunct(before, '{')
                || (RuleFileLexer::isPunct(before, ',') && tokens.at(k - 2).type == Tok::String);
            const bool alone = punct(k + 1, ')') || punct(k + 1, ',') || punct(k + 1, '}');
            if (listed && alone)
                add({pieceOf(text, u)}, IncludeBase::SourceFolder, isPublic, QString());
            else if (unread)
                unread->append(pieceOf(text, u));
        }
    }
    return paths;
}
