// The reader of rule files: finds the rule class the build takes, its constructor, and in it the
// statements the views edit, with the reason why one of them may not be edited.
#include "core/RuleFile.h"

#include "core/PathUtility.h"
#include "core/RuleFileLexer.h"
#include "core/UnrealNames.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace RuleFile {

namespace {

using namespace RuleFileLexer;

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(RuleFile)
};

QString memberName(Kind kind)
{
    return kind == Kind::Module ? QStringLiteral("PublicDependencyModuleNames") : QStringLiteral("ExtraModuleNames");
}

const QRegularExpression& quotedNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\"([A-Za-z_][A-Za-z0-9_]*)\""));
    return pattern;
}

// True when every branch of every #if region opens as many braces as it closes: otherwise the
// braces of the code cannot be paired without knowing which branch the build takes.
bool directivesKeepBraces(const QList<Token>& all)
{
    QList<int> branchDepth;
    for (const Token& t : all) {
        if (t.type != Tok::Preproc)
            continue;
        static const QRegularExpression word(QStringLiteral("^#\\s*(\\w+)"));
        const QString directive = word.match(t.text).captured(1);
        if (directive == QLatin1String("if")) {
            branchDepth.append(t.depth);
        } else if (directive == QLatin1String("elif") || directive == QLatin1String("else")
                   || directive == QLatin1String("endif")) {
            if (branchDepth.isEmpty() || branchDepth.last() != t.depth)
                return false;
            if (directive == QLatin1String("endif"))
                branchDepth.removeLast();
        }
    }
    return branchDepth.isEmpty();
}

struct Statement
{
    int first; // code token index of the statement's first token
    int last;  // code token index of its ";"
};

// The statement that begins with the code token k: up to the ";" at the same bracket level.
bool statementFrom(const Scan& sc, int k, int limit, Statement* st)
{
    int level = 0;
    for (int j = k; j < limit; ++j) {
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

struct Parser
{
    const QString& text;
    Kind kind;
    QString wantedClass;
    Scan sc;
    Model m;
    int bodyDepth = -1;
    int classOpen = -1; // code token indexes
    int classClose = -1;
    int bodyOpen = -1;
    int bodyClose = -1;

    Parser(const QString& t, Kind k, const QString& className)
        : text(t)
        , kind(k)
        , wantedClass(className)
        , sc(scan(t))
    {
        m.kind = k;
        m.list.member = memberName(k);
    }

    QString snippet(int from, int to) const
    {
        QString s = text.mid(from, to - from).simplified();
        if (s.size() > 60)
            s = s.left(57) + QStringLiteral("...");
        return s;
    }

    // The rule classes of the file: "class Name : ModuleRules" (or TargetRules).
    QList<int> ruleClasses() const
    {
        const char* base = kind == Kind::Module ? "ModuleRules" : "TargetRules";
        QList<int> found;
        for (int k = 0; k + 3 < sc.size(); ++k) {
            if (isIdent(sc.at(k), "class") && sc.at(k + 1).type == Tok::Ident && isPunct(sc.at(k + 2), ':')
                && isIdent(sc.at(k + 3), base))
                found.append(k);
        }
        return found;
    }

    void findConstructor()
    {
        const QList<int> classes = ruleClasses();
        int k = -1;
        for (int c : classes) {
            if (sc.at(c + 1).text == wantedClass)
                k = c;
        }
        // A file with one rule class of another name is still read; of several, none is guessed.
        if (k < 0 && (wantedClass.isEmpty() || classes.size() == 1))
            k = classes.value(0, -1);
        if (k < 0) {
            if (classes.size() > 1)
                m.readOnlyReason = Tr::tr("クラス %1 が見つかりません").arg(wantedClass);
            return;
        }
        m.className = sc.at(k + 1).text;
        // The class body, then the constructor: the class name followed by "(" inside it.
        int open = k + 4;
        while (open < sc.size() && !isPunct(sc.at(open), '{'))
            ++open;
        if (open >= sc.size())
            return;
        const int close = sc.matching(open);
        if (close < 0)
            return;
        classOpen = open;
        classClose = close;
        for (int j = open + 1; j + 1 < close; ++j) {
            if (sc.at(j).text != m.className || !isPunct(sc.at(j + 1), '(') || sc.at(j).depth != sc.at(open).depth + 1
                || isIdent(sc.at(j - 1), "new") || isPunct(sc.at(j - 1), '.'))
                continue;
            const int paramsClose = sc.matching(j + 1);
            if (paramsClose < 0)
                return;
            // ") : base(...) {" or ") {": anything else has no body of its own that we can follow.
            int b = paramsClose + 1;
            if (b + 2 < close && isPunct(sc.at(b), ':') && (isIdent(sc.at(b + 1), "base") || isIdent(sc.at(b + 1), "this"))
                && isPunct(sc.at(b + 2), '(')) {
                const int argsClose = sc.matching(b + 2);
                if (argsClose < 0)
                    return;
                b = argsClose + 1;
            }
            if (b >= close || !isPunct(sc.at(b), '{'))
                return;
            const int bodyEnd = sc.matching(b);
            if (bodyEnd < 0 || bodyEnd >= close)
                return;
            bodyOpen = b;
            bodyClose = bodyEnd;
            m.bodyOpen = sc.at(b).start;
            m.bodyClose = sc.at(bodyEnd).start;
            bodyDepth = sc.at(b).depth + 1;
            return;
        }
    }

    bool isWord(int k, std::initializer_list<const char*> words) const
    {
        for (const char* w : words) {
            if (isIdent(sc.at(k), w))
                return true;
        }
        return false;
    }

    // The last code token of the statement that starts at k, or -1 when it cannot be told.
    int statementEnd(int k, int nesting = 0) const
    {
        // Statements nested deeper than any rule file has them are not followed.
        if (k >= bodyClose || nesting > 100)
            return -1;
        const Token& t = sc.at(k);
        if (isPunct(t, '{')) {
            const int c = sc.matching(k);
            return c < 0 || c >= bodyClose ? -1 : c;
        }
        if (isPunct(t, ';'))
            return k;
        if (isWord(k, {"if", "while", "for", "foreach", "switch", "lock", "fixed"})
            || (isIdent(t, "using") && k + 1 < bodyClose && isPunct(sc.at(k + 1), '('))) {
            if (k + 1 >= bodyClose || !isPunct(sc.at(k + 1), '('))
                return -1;
            const int head = sc.matching(k + 1);
            if (head < 0 || head + 1 >= bodyClose)
                return -1;
            if (isIdent(t, "switch"))
                return statementEnd(head + 1, nesting + 1);
            int end = statementEnd(head + 1, nesting + 1);
            while (end >= 0 && isIdent(t, "if") && end + 1 < bodyClose && isIdent(sc.at(end + 1), "else"))
                end = statementEnd(end + 2, nesting + 1);
            return end;
        }
        if (isIdent(t, "do")) {
            const int end = statementEnd(k + 1, nesting + 1);
            Statement st;
            if (end < 0 || !statementFrom(sc, end + 1, bodyClose, &st))
                return -1;
            return st.last;
        }
        if (isWord(k, {"try", "checked", "unchecked", "unsafe"})) {
            int end = statementEnd(k + 1, nesting + 1);
            while (end >= 0 && end + 1 < bodyClose && isWord(end + 1, {"catch", "finally"})) {
                int next = end + 2;
                if (next < bodyClose && isPunct(sc.at(next), '(')) {
                    next = sc.matching(next);
                    if (next < 0)
                        return -1;
                    ++next;
                }
                end = statementEnd(next, nesting + 1);
            }
            return end;
        }
        Statement st;
        return statementFrom(sc, k, bodyClose, &st) ? st.last : -1;
    }

    void collectBodyStatements()
    {
        for (int k = bodyOpen + 1; k < bodyClose;) {
            const int last = statementEnd(k);
            if (last < 0)
                return; // the rest is not known: edits anchor on the braces only
            BodyStatement bs;
            bs.start = sc.at(k).start;
            bs.end = sc.at(last).end;
            bs.inIf = sc.at(k).inIf;
            int w = k;
            if (isIdent(sc.at(k), "this") && k + 2 < bodyClose && isPunct(sc.at(k + 1), '.'))
                w = k + 2;
            if (sc.at(w).type == Tok::Ident)
                bs.word = sc.at(w).text;
            m.statements.append(bs);
            k = last + 1;
        }
    }

    // Why the statement from code token k to last may not be edited; empty when it may.
    QString reasonFor(int k, int last) const
    {
        const Token& t = sc.at(k);
        if (bodyOpen < 0 || k <= bodyOpen || k >= bodyClose)
            return Tr::tr("コンストラクタの外に記述があります");
        if (t.inIf || directiveBetween(sc, t.start, sc.at(last).end))
            return Tr::tr("#if の中に記述があります");
        if (t.depth != bodyDepth)
            return Tr::tr("条件の中に記述があります");
        const Token& prev = sc.at(k - 1);
        if (isPunct(prev, ';') || isPunct(prev, '{') || isPunct(prev, '}'))
            return QString();
        // Not at a statement's start: "if (x) Statement;", "else Statement;", or the statement
        // before it does not end with ";" and runs on into this one.
        const int head = statementHead(k);
        if (isWord(head, {"if", "else", "while", "for", "foreach", "do", "switch", "using", "lock", "fixed"}))
            return Tr::tr("条件の中に記述があります");
        return Tr::tr("前の記述が ; で終わっていません: %1").arg(snippet(sc.at(head).start, prev.end));
    }

    // The first code token of the statement that holds code token k (at the body's depth).
    int statementHead(int k) const
    {
        int level = 0;
        int j = k - 1;
        for (; j > bodyOpen; --j) {
            const Token& t = sc.at(j);
            if (isPunct(t, ')') || isPunct(t, ']'))
                ++level;
            else if (isPunct(t, '(') || isPunct(t, '['))
                --level;
            else if (level <= 0 && (isPunct(t, ';') || isPunct(t, '{') || isPunct(t, '}')) && t.depth == bodyDepth)
                break;
        }
        return j + 1;
    }

    // The code token index where a statement naming the member at k begins ("this." included),
    // or -1 when the name is a member of something else (Target.Type) or not a statement start.
    int statementStart(int k) const
    {
        if (k > 0 && isPunct(sc.at(k - 1), '.')) {
            if (k > 1 && isIdent(sc.at(k - 2), "this"))
                return k - 2;
            return -1;
        }
        return k;
    }

    void readSetting(Setting& setting, const char* name, const char* enumName)
    {
        for (int k = classOpen + 1; k < classClose; ++k) {
            if (!isIdent(sc.at(k), name))
                continue;
            const int first = statementStart(k);
            if (first < 0 || k + 1 >= sc.size() || !isPunct(sc.at(k + 1), '='))
                continue;
            // "==" is a comparison, not an assignment.
            if (k + 2 < sc.size() && isPunct(sc.at(k + 2), '=') && sc.at(k + 2).start == sc.at(k + 1).end)
                continue;
            Statement st;
            const bool ended = statementFrom(sc, first, classClose, &st);
            // The view writes exactly "Name = Enum.Member;" or "Name = \"text\";": any other
            // statement is shown but never edited, since an edit could not tell where it ends.
            const int valueLast = enumName ? k + 4 : k + 2;
            const bool valueShape = valueLast < sc.size()
                                    && (enumName ? isIdent(sc.at(k + 2), enumName) && isPunct(sc.at(k + 3), '.')
                                                       && sc.at(k + 4).type == Tok::Ident
                                                 : sc.at(k + 2).type == Tok::String && sc.at(k + 2).plainString);
            const bool exact = ended && valueShape && st.last == valueLast + 1;
            QString reason = ended ? reasonFor(first, st.last) : QString();
            if (reason.isEmpty() && !exact) {
                // A name or the body's end right after the value: the ";" was left out.
                const Token* next = valueLast + 1 < sc.size() ? &sc.at(valueLast + 1) : nullptr;
                if (valueShape && (!next || next->type == Tok::Ident || isPunct(*next, '}')))
                    reason = Tr::tr("; がありません: %1").arg(snippet(sc.at(first).start, sc.at(valueLast).end));
                else
                    reason = Tr::tr("読み取れない記述です: %1")
                                 .arg(snippet(sc.at(first).start, sc.at(ended ? st.last : qMin(k + 1, sc.size() - 1)).end));
            }
            if (setting.present && reason.isEmpty())
                reason = Tr::tr("%1 が複数回設定されています").arg(QLatin1String(name));
            setting.present = true;
            setting.start = sc.at(first).start;
            setting.end = sc.at(ended ? st.last : qMin(valueLast, sc.size() - 1)).end;
            if (!reason.isEmpty() && setting.readOnlyReason.isEmpty())
                setting.readOnlyReason = reason;
            setting.value.clear();
            setting.valueStart = setting.valueEnd = -1;
            if (exact) {
                setting.value = sc.at(valueLast).text;
                setting.valueStart = sc.at(valueLast).start;
                setting.valueEnd = sc.at(valueLast).end;
            }
        }
    }

    void listReadOnly(const QString& reason)
    {
        if (m.list.readOnlyReason.isEmpty())
            m.list.readOnlyReason = reason;
    }

    void collectCommented(int from, int to)
    {
        for (const Token& t : sc.all) {
            if (!isComment(t) || t.start < from || t.end > to)
                continue;
            auto it = quotedNamePattern().globalMatch(text.mid(t.start, t.end - t.start));
            while (it.hasNext())
                m.list.commentedOut.append(it.next().captured(1));
        }
    }

    void readList()
    {
        const QString member = m.list.member;
        for (int k = classOpen + 1; k < classClose; ++k) {
            if (sc.at(k).type != Tok::Ident || sc.at(k).text != member)
                continue;
            const int first = statementStart(k);
            if (first < 0)
                continue;
            Statement st;
            if (!statementFrom(sc, first, classClose, &st)) {
                listReadOnly(Tr::tr("読み取れない記述です: %1").arg(snippet(sc.at(first).start, sc.at(k).end)));
                continue;
            }
            const int start = sc.at(first).start;
            const int end = sc.at(st.last).end;
            const QString reason = reasonFor(first, st.last);
            if (!reason.isEmpty())
                listReadOnly(reason);
            if (!readListStatement(k, st.last, start, end))
                listReadOnly(Tr::tr("読み取れない記述です: %1").arg(snippet(start, end)));
            k = st.last;
        }
        // Commented-out statements of the list: "// PublicDependencyModuleNames.Add("UMG");".
        if (m.bodyOpen >= 0) {
            for (const Token& t : sc.all) {
                if (!isComment(t) || t.start < m.bodyOpen || t.end > m.bodyClose)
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
        if (k + 3 > last || !isPunct(sc.at(k + 1), '.'))
            return false;
        const QString method = sc.at(k + 2).text;
        ListStatement ls;
        ls.start = start;
        ls.end = end;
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
            e.identifier = isIdentifierName(e.name);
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
        bool expectName = true;
        for (int i = open + 1; i < close; ++i) {
            const Token& t = sc.at(i);
            if (expectName && t.type == Tok::String && t.plainString) {
                Entry e;
                e.name = t.text;
                e.start = t.start;
                e.end = t.end;
                e.statement = index;
                e.identifier = isIdentifierName(e.name);
                found.append(e);
                expectName = false;
            } else if (!expectName && isPunct(t, ',')) {
                expectName = true;
            } else {
                return false; // a condition, a concatenation, a variable: nothing safe to edit
            }
        }
        m.list.statements.append(ls);
        m.list.entries.append(found);
        collectCommented(ls.openBrace, ls.closeBrace);
        return true;
    }

    Model run()
    {
        if (!directivesKeepBraces(sc.all)) {
            m.readOnlyReason = Tr::tr("#if の中で括弧の対応が分かりません");
            return m;
        }
        findConstructor();
        if (bodyOpen < 0) {
            if (m.readOnlyReason.isEmpty()) {
                m.readOnlyReason = m.className.isEmpty()
                                       ? Tr::tr("%1 を継承するクラスが見つかりません")
                                             .arg(kind == Kind::Module ? QStringLiteral("ModuleRules")
                                                                       : QStringLiteral("TargetRules"))
                                       : Tr::tr("クラス %1 のコンストラクタが見つかりません").arg(m.className);
            }
            m.bodyOpen = m.bodyClose = -1;
            return m;
        }
        if (sc.at(bodyOpen).inIf || sc.at(bodyClose).inIf) {
            m.readOnlyReason = Tr::tr("#if の中で括弧の対応が分かりません");
            return m;
        }
        collectBodyStatements();
        readList();
        if (kind == Kind::Module) {
            readSetting(m.cppStandard, "CppStandard", "CppStandardVersion");
            readSetting(m.privatePch, "PrivatePCHHeaderFile", nullptr);
            readSetting(m.sharedPch, "SharedPCHHeaderFile", nullptr);
            readSetting(m.pchUsage, "PCHUsage", "PCHUsageMode");
        } else {
            readSetting(m.targetType, "Type", "TargetType");
        }
        return m;
    }
};

} // namespace

QString classNameFor(const QString& path, Kind kind)
{
    const QString base = fileNameOf(path).section(QLatin1Char('.'), 0, 0);
    return kind == Kind::Target ? base + QStringLiteral("Target") : base;
}

Kind kindOf(const QString& path)
{
    return path.endsWith(QLatin1String(".Target.cs"), Qt::CaseInsensitive) ? Kind::Target : Kind::Module;
}

Model parse(const QString& text, Kind kind, const QString& className)
{
    Parser parser(text, kind, className);
    return parser.run();
}

QString lineEndOf(const QString& text)
{
    return fileLineEnd(text);
}

QString defaultPchHeader(bool shared, const QString& moduleName)
{
    return shared ? QStringLiteral("Public/%1PublicPCH.h").arg(moduleName)
                  : QStringLiteral("Private/%1PrivatePCH.h").arg(moduleName);
}

} // namespace RuleFile
