/*
 * Reads C# rule-file text as code tokens, for the module rename and its include fix-ups. Each
 * public function first runs the local tokenize, so text inside comments, directives or character
 * literals is never read or rewritten. Module names are the string literals of statements led by
 * known member names, read up to the statement's ";". rewriteRuleFileText collects the spans of
 * those literals, of include paths and of the class and constructor, then replaces them from the
 * end. ruleFileIncludePaths follows each include-path statement through Path.Combine,
 * concatenation, interpolation and variables set in the same file, up to four levels deep, and
 * reports what it cannot follow through unread and unfollowed.
 */
#include "core/renames/RenamesRuleText.h"

#include "core/RuleFileLexer.h"

#include <QList>
#include <functional>

#include <algorithm>

namespace {

using RuleFileLexer::Tok;
using RuleFileLexer::Token;

// The code tokens the rename reads: comments, directives and character literals left out, and a
// verbatim identifier (@class) taken as the identifier it stands for.
QList<Token> tokenize(const QString& s)
{
    // Because dropped tokens leave the list, later neighbour checks (a '.' before a word, a '('
    // after a name) look straight across comments.
    const QList<Token> all = RuleFileLexer::tokenize(s);
    QList<Token> tokens;
    for (int k = 0; k < all.size(); ++k) {
        const Token& t = all.at(k);
        // Character literals name no module or folder. They are recognised as Other tokens whose
        // first character is a single quote.
        if (!RuleFileLexer::isCode(t) || (t.type == Tok::Other && s.at(t.start) == QLatin1Char('\'')))
            continue;
        // The '@' is dropped only when an identifier starts exactly where it ends, so @class is
        // read as the identifier class. An '@' followed by a space stays a token.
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
    // valueStart..valueEnd cover the literal's characters without its prefix and quotes. Positions
    // taken from here index the original text, so they can be replaced in place.
    return s.midRef(t.valueStart, t.valueEnd - t.valueStart);
}

} // namespace

QStringList ruleFileDependencies(const QString& text)
{
    // Only the four dependency lists. The wider set in moduleListMembers is the one used when
    // renaming.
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
        // After a member's statement, k stands on its ';' and the outer ++k moves past it. A
        // member word inside another statement's list is therefore never taken as a leader.
        bool member = false;
        for (const QString& name : members)
            member = member || isText(t, name);
        if (!member)
            continue;
        // The statement's literals, up to its ";" (Add, AddRange, or an assignment of a list).
        for (++k; k < tokens.size() && !RuleFileLexer::isPunct(tokens.at(k), ';'); ++k) {
            const Token& u = tokens.at(k);
            // Prefixed literals are skipped here, so AddRange(new string[] { "Core", @"X" })
            // yields only Core.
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
        // Unlike ruleFileDependencies, this keeps prefixed strings; callers decide which of them
        // count.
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
    // Besides the dependency lists: the target's module lists and the arguments of the third-party
    // helpers. LaunchModuleName is an assignment, so its literal is found up to the ';' in the
    // same way.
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
    // The region from the token start to valueStart holds the prefix and opening quote. For
    // @"Core" it has no '$', so Core is kept; for $"{X}" it has one, so the literal is dropped.
    for (const Token& t : statementLiterals(tokenize(text), moduleListMembers())) {
        // A verbatim string names a module as a plain one does; an interpolated one is no name.
        if (!text.midRef(t.start, t.valueStart - t.start).contains(QLatin1Char('$')))
            names.append({valueOf(text, t).toString(), t.valueStart});
    }
    return names;
}

bool rewriteRuleFileText(QString& text, const QString& oldName, const QString& newName, bool ownRuleFile)
{
    // Exit before lexing when the text cannot hold the name. An empty oldName also returns here.
    if (oldName.isEmpty() || !text.contains(oldName))
        return false;
    const QList<Token> tokens = tokenize(text);
    // Replacements from the end, so earlier positions stay valid.
    QList<QPair<int, int>> spans; // start, length of the old name
    // Only literals equal to the whole name count: with oldName Game, "GameEditor" is left alone.
    for (const RuleModuleLiteral& literal : ruleFileModuleLiterals(text)) {
        if (literal.name == oldName)
            spans.append({literal.start, oldName.size()});
    }
    static const QStringList includePaths{QStringLiteral("PublicIncludePaths"), QStringLiteral("PublicSystemIncludePaths"),
                                          QStringLiteral("PrivateIncludePaths")};
    for (const Token& t : statementLiterals(tokens, includePaths)) {
        // Only the leading folder part is replaced. With Game renamed to Shooter, "Game/Public"
        // becomes "Shooter/Public", while "Game" alone or "MyGame/Public" is untouched.
        if (valueOf(text, t).startsWith(oldName + QLatin1Char('/')))
            spans.append({t.valueStart, oldName.size()});
    }
    static const QStringList access{QStringLiteral("public"), QStringLiteral("protected"),
                                    QStringLiteral("private"), QStringLiteral("internal")};
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        // Identifiers are renamed only in the module's own rule file, and only right after class
        // or as a constructor name.
        if (!ownRuleFile || t.type != Tok::Ident || !isText(t, oldName))
            continue;
        const bool afterClass = k > 0 && tokens.at(k - 1).type == Tok::Ident
            && isText(tokens.at(k - 1), QStringLiteral("class"));
        bool constructor = false;
        // A constructor is the name followed by "(" and preceded by an access word, as in public
        // Game(ReadOnlyTargetRules Target). In new Game() the word before is new, so the name is
        // left.
        if (k > 0 && k + 1 < tokens.size() && RuleFileLexer::isPunct(tokens.at(k + 1), '(')
            && tokens.at(k - 1).type == Tok::Ident) {
            for (const QString& word : access)
                constructor = constructor || isText(tokens.at(k - 1), word);
        }
        if (afterClass || constructor)
            spans.append({t.start, t.end - t.start});
    }
    // The three kinds of span are collected out of order. Sorting by start and replacing from the
    // last keeps every earlier start valid, even when newName and oldName differ in length.
    std::sort(spans.begin(), spans.end());
    for (int i = spans.size() - 1; i >= 0; --i)
        text.replace(spans.at(i).first, spans.at(i).second, newName);
    return !spans.isEmpty();
}

namespace {

// base is written only when the word is a folder variable, so a caller's preset value survives any
// other word.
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
    // Verbatim and interpolated strings carry prefixed, so only plain literals become path pieces.
    return t.type == Tok::String && !t.prefixed;
}

RuleIncludePiece pieceOf(const QString& s, const Token& t)
{
    return {valueOf(s, t).toString(), t.valueStart};
}

} // namespace

QList<RuleIncludePath> ruleFileIncludePaths(const QString& text, QList<RuleIncludePiece>* unread,
                                           QList<RuleIncludePiece>* unfollowed)
{
    QList<RuleIncludePath> paths;
    // Exit before lexing: all three statement members read below contain "IncludePaths".
    if (!text.contains(QLatin1String("IncludePaths")))
        return paths;
    const QList<Token> tokens = tokenize(text);
    // Callers always pass at least one piece. The path's value is the piece values joined by join,
    // and its position is that of the first piece.
    const auto add = [&](QList<RuleIncludePath>& out, const QList<RuleIncludePiece>& pieces, IncludeBase base, bool isPublic,
                         const QString& join) {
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
        out.append(path);
    };
    // Bounds-checked, so asking about a token before the first or past the last is simply false.
    const auto punct = [&](int k, char c) { return k >= 0 && k < tokens.size() && RuleFileLexer::isPunct(tokens.at(k), c); };
    // The words of the statements and expressions read here; any other word is a variable, a
    // property or a method whose value the reader follows to where it is set, if it can.
    static const QStringList known{QStringLiteral("Add"),    QStringLiteral("AddRange"), QStringLiteral("AddUnique"),
                                   QStringLiteral("new"),    QStringLiteral("string"),   QStringLiteral("var"),
                                   QStringLiteral("return"), QStringLiteral("this"),     QStringLiteral("Path"),
                                   QStringLiteral("Combine"), QStringLiteral("ModuleDirectory"), QStringLiteral("PluginDirectory")};
    // Folders of the engine, never of the project.
    static const QStringList outside{QStringLiteral("EngineDirectory"), QStringLiteral("EngineSourceDirectory"),
                                     QStringLiteral("UEThirdPartySourceDirectory"), QStringLiteral("UEThirdPartyBinariesDirectory")};
    const auto isVariable = [&](int k) {
        const Token& t = tokens.at(k);
        // A word touching a '.' on either side is member access, such as Target.Platform or
        // Path.Combine, never a variable of the file.
        return t.type == Tok::Ident && !known.contains(t.text) && !outside.contains(t.text) && !punct(k - 1, '.') && !punct(k + 1, '.');
    };
    // Where a variable, property or method without arguments named at k is given its value: the
    // expression after its "=" or "=>", or after "return" in its body; each as (first token, end).
    const auto valuesOf = [&](int k) {
        QList<QPair<int, int>> ranges;
        const QString& name = tokens.at(k).text;
        const auto statementEnd = [&](int from) {
            int j = from;
            while (j < tokens.size() && !punct(j, ';'))
                ++j;
            return j;
        };
        for (int j = 0; j + 1 < tokens.size(); ++j) {
            // Every other occurrence of the name not after a '.' is a possible definition site. A
            // use such as Add(D) fails all three tests below and adds nothing.
            if (j == k || !isText(tokens.at(j), name) || punct(j - 1, '.'))
                continue;
            // For a method X() the tests look past the empty parentheses. A call with arguments is
            // not read as a definition.
            const int after = punct(j + 1, '(') && punct(j + 2, ')') ? j + 3 : j + 1; // "X()"
            if (punct(after, '=') && punct(after + 1, '>')) {
                ranges.append({after + 2, statementEnd(after + 2)});
            } else if (after == j + 1 && punct(after, '=') && !punct(after + 1, '=')) {
                ranges.append({after + 1, statementEnd(after + 1)});
            } else if (punct(after, '{')) {
                // "X { get { return ...; } }" or "X() { ... return ...; }"
                const int depth = tokens.at(after).depth;
                // Tokens deeper than the opening brace form its body. Each return inside adds one
                // range, so a getter with two returns yields two values.
                for (int g = after + 1; g < tokens.size() && tokens.at(g).depth > depth; ++g) {
                    if (isText(tokens.at(g), QStringLiteral("return")))
                        ranges.append({g + 1, statementEnd(g + 1)});
                }
            }
        }
        return ranges;
    };
    // What reading an expression found: a folder or a literal, or a word whose value it cannot
    // follow (the folder may be any).
    struct Found
    {
        // Set when the expression names a folder or literal of any kind, including engine folders
        // and the bare module or plugin folder.
        bool something = false;
        // Set when some word's value could not be followed, so the statement's folders are
        // unknown.
        bool opaque = false;
    };
    // Reads the include folders of tokens [from, to) into out: the literals of a list, joined to a
    // folder variable in each ordinary spelling, or through a variable set in the file.
    // afterAssignment: the literal may follow "=" or "return".
    std::function<Found(int, int, bool, bool, int, QList<RuleIncludePath>&)> read =
        [&](int from, int to, bool isPublic, bool afterAssignment, int level, QList<RuleIncludePath>& out) {
        Found found;
        // The one folder a variable holds, read where it is set; false when it holds another.
        const auto heldFolder = [&](int k, RuleIncludePath* held) {
            const QList<QPair<int, int>> ranges = valuesOf(k);
            QList<RuleIncludePath> values;
            // A folder is held only when the variable is set exactly once, within four levels, to
            // exactly one path with nothing opaque. For example, string D =
            // Path.Combine(ModuleDirectory, "Private") holds base ModuleDirectory with the piece
            // Private. The read goes into a local list, so the held path is not itself reported.
            if (ranges.size() != 1 || level >= 4 || read(ranges.first().first, ranges.first().second, isPublic, true, level + 1, values).opaque
                || values.size() != 1)
                return false;
            *held = values.first();
            return true;
        };
        for (int k = from; k < to; ++k) {
            const Token& u = tokens.at(k);
            IncludeBase base = IncludeBase::SourceFolder;
            // The arguments are read from k+2 up to the first ')', so a nested call ends the scan
            // early.
            if (isText(u, QStringLiteral("Combine")) && punct(k + 1, '(')) {
                // Path.Combine(ModuleDirectory, "Private", "Helpers"), from a variable holding a
                // folder, or of literals alone.
                int j = k + 2;
                QList<RuleIncludePiece> pieces, strings;
                RuleIncludePath held;
                // A leading folder variable sets base and is skipped together with its comma.
                // Literals alone keep base SourceFolder, so Path.Combine("Game", "Private") reads
                // as Game/Private.
                if (j < to && isFolderVariable(tokens.at(j), &base) && punct(j + 1, ',')) {
                    j += 2;
                } else if (j < to && isVariable(j) && punct(j + 1, ',')) {
                    // If the held folder cannot be read, the statement is opaque, and the default
                    // held path gives base SourceFolder with no pieces.
                    if (!heldFolder(j, &held))
                        found.opaque = true;
                    base = held.base;
                    pieces = held.pieces;
                    j += 2;
                }
                // heldPieces counts the pieces that came from the variable, so the test below
                // requires at least one literal of this call.
                const int heldPieces = pieces.size();
                bool plain = true;
                for (; j < to && !punct(j, ')'); ++j) {
                    const Token& a = tokens.at(j);
                    if (a.type == Tok::String)
                        strings.append(pieceOf(text, a));
                    // A literal is a piece only as a whole argument. Any other token except a
                    // comma, such as an interpolated string or a word, makes the call not plain.
                    if (isPlainLiteral(a) && (punct(j + 1, ',') || punct(j + 1, ')')))
                        pieces.append(pieceOf(text, a));
                    else if (!punct(j, ','))
                        plain = false;
                    // An engine folder marks the statement as understood, though no project path
                    // comes of it. Any other unknown word outside member access makes it opaque.
                    if (a.type == Tok::Ident && outside.contains(a.text))
                        found.something = true; // below the engine
                    else if (a.type == Tok::Ident && !known.contains(a.text) && !punct(j - 1, '.'))
                        found.opaque = true;
                }
                // Example: Path.Combine(D, "Helpers") with D held as ModuleDirectory/Private gives
                // the pieces Private and Helpers, and the value Private/Helpers. A call that is
                // not plain reports all its literals as unread instead.
                if (plain && pieces.size() > heldPieces)
                    add(out, pieces, base, isPublic, QStringLiteral("/"));
                else if (unread)
                    *unread += strings;
                found.something = found.something || pieces.size() > heldPieces || !strings.isEmpty();
                // k stands on the ')', so the loop's ++k resumes after the call.
                k = j;
                continue;
            }
            if (isFolderVariable(u, &base) && punct(k + 1, '+') && k + 2 < to && isPlainLiteral(tokens.at(k + 2))) {
                // ModuleDirectory + "/Private" + "/Helpers"
                QList<RuleIncludePiece> pieces;
                int j = k + 2;
                // Each step of two moves from one literal over its '+' to the next. The pieces are
                // joined with nothing, because the literals carry their own slashes: "/Private" +
                // "/Helpers" gives /Private/Helpers.
                for (; j < to && isPlainLiteral(tokens.at(j)); j += 2) {
                    pieces.append(pieceOf(text, tokens.at(j)));
                    if (!punct(j + 1, '+'))
                        break;
                }
                add(out, pieces, base, isPublic, QString());
                found.something = true;
                k = j;
                continue;
            }
            if (u.type == Tok::Ident) {
                // Below the engine, or the module's or plugin's folder itself.
                if (outside.contains(u.text) || (isFolderVariable(u, &base) && !punct(k + 1, '+')))
                    found.something = true;
                // Known words such as Add, new or this carry no value and are passed over.
                if (!isVariable(k))
                    continue;
                // A variable, property or method of the file, followed to its values.
                const QList<QPair<int, int>> ranges = valuesOf(k);
                // If the file has no definition for the word, or the depth limit of four is
                // reached, the statement is opaque.
                found.opaque = found.opaque || ranges.isEmpty() || level >= 4;
                for (int r = 0; r < ranges.size() && level < 4; ++r) {
                    // Values go straight into out, each read as if assigned, so a getter with
                    // several returns can add several paths.
                    const Found value = read(ranges.at(r).first, ranges.at(r).second, isPublic, true, level + 1, out);
                    found.something = found.something || value.something;
                    found.opaque = found.opaque || value.opaque;
                }
                continue;
            }
            if (u.type != Tok::String)
                continue;
            // Any literal, followed or not, means the statement names something, so the statement
            // is not reported as unfollowed.
            found.something = true;
            if (u.prefixed) {
                // $"{ModuleDirectory}/Private/Helpers"
                const QStringRef value = valueOf(text, u);
                bool followed = false;
                for (const auto& variable : {qMakePair(QStringLiteral("{ModuleDirectory}"), IncludeBase::ModuleDirectory),
                                             qMakePair(QStringLiteral("{PluginDirectory}"), IncludeBase::PluginDirectory)}) {
                    // Only an interpolation that starts with the folder placeholder and has no
                    // other placeholder or quote is read. The piece starts right after the
                    // placeholder, so $"{ModuleDirectory}/Private" gives /Private relative to
                    // ModuleDirectory.
                    if (!followed && value.startsWith(variable.first) && !value.mid(variable.first.size()).contains(QLatin1Char('{'))
                        && !value.contains(QLatin1Char('"'))) {
                        const int at = u.valueStart + variable.first.size();
                        add(out, {RuleIncludePiece{text.mid(at, u.valueEnd - at), at}}, variable.second, isPublic, QString());
                        followed = true;
                    }
                }
                if (!followed && unread)
                    unread->append(pieceOf(text, u));
                continue;
            }
            // A literal of the list itself, not joined to something else.
            const Token& before = tokens.at(k - 1);
            // A literal counts as listed in four cases: as the argument of Add, AddRange or
            // AddUnique; as the first element after '{' in new string[] { "A", "B" }; as a later
            // element after a comma that follows a literal; or as the whole value right after "="
            // or return.
            const bool listed = (RuleFileLexer::isPunct(before, '(')
                                 && (isText(tokens.at(k - 2), QStringLiteral("Add")) || isText(tokens.at(k - 2), QStringLiteral("AddRange"))
                                     || isText(tokens.at(k - 2), QStringLiteral("AddUnique"))))
                || RuleFileLexer::isPunct(before, '{')
                || (RuleFileLexer::isPunct(before, ',') && tokens.at(k - 2).type == Tok::String)
                || (afterAssignment && k == from);
            // The literal must also end its element. "Game" + Sub fails this test, so its
            // characters go to unread rather than being taken as a folder.
            const bool alone = k + 1 == to || punct(k + 1, ')') || punct(k + 1, ',') || punct(k + 1, '}');
            if (listed && alone)
                add(out, {pieceOf(text, u)}, IncludeBase::SourceFolder, isPublic, QString());
            else if (unread)
                unread->append(pieceOf(text, u));
        }
        return found;
    };
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        const bool isPublic = isText(t, QStringLiteral("PublicIncludePaths")) || isText(t, QStringLiteral("PublicSystemIncludePaths"));
        if (!isPublic && !isText(t, QStringLiteral("PrivateIncludePaths")))
            continue;
        // The statement, up to its ";".
        int end = k + 1;
        while (end < tokens.size() && !punct(end, ';'))
            ++end;
        const int pathsBefore = paths.size();
        const Found found = read(k + 1, end, isPublic, false, 0, paths);
        // A non-empty statement is reported when some word was not followed, or when it read
        // nothing at all. For example, PrivateIncludePaths.AddRange(Folders) is reported when
        // Folders is set nowhere in the file.
        if ((found.opaque || (!found.something && paths.size() == pathsBefore)) && unfollowed && end > k + 1)
            unfollowed->append({text.mid(t.start, tokens.at(end - 1).end - t.start), t.start});
        // k is left on the ';', so the scan for the next statement starts after it.
        k = end;
    }
    return paths;
}
