// The edits of rule files: each changes only the characters of its statement, keeps every
// comment, and puts a new statement directly into the constructor's body, outside any block.
#include "core/RuleFile.h"

#include "core/RuleFileLexer.h"
#include "core/UnrealNames.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QSet>

#include <functional>

namespace RuleFile {

namespace {

using namespace RuleFileLexer;

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(RuleFile)
};

QString replaced(const QString& text, int from, int to, const QString& with)
{
    QString out = text;
    out.replace(from, to - from, with);
    return out;
}

int skipBlanks(const QString& s, int pos)
{
    while (pos < s.size() && isBlank(s.at(pos)))
        ++pos;
    return pos;
}

// Removes the text from..to but keeps the comments in it; a line left blank goes, and blanks left
// at the end of a line go too.
QString cutKeepingComments(const QString& s, int from, int to)
{
    QString kept;
    for (const Token& t : tokenize(s.mid(from, to - from))) {
        if (!isComment(t))
            continue;
        if (!kept.isEmpty() && !kept.endsWith(QLatin1Char('\n')))
            kept += QLatin1Char(' ');
        kept += s.mid(from + t.start, t.end - t.start);
        // A line comment keeps its line end when the cut goes beyond it.
        if (t.type == Tok::LineComment && from + t.end < to)
            kept += lineEndAt(s, from + t.end);
    }
    if (!kept.isEmpty() && !kept.endsWith(QLatin1Char('\n')) && to > from && isBlank(s.at(to - 1))
        && !onlyBlanksAfter(s, to))
        kept += QLatin1Char(' ');
    QString out = replaced(s, from, to, kept);
    const int cutEnd = from + kept.size();
    const int ls = lineStartOf(out, from);
    if (kept.isEmpty() && onlyBlanksBefore(out, from) && onlyBlanksAfter(out, cutEnd))
        return replaced(out, ls, lineEndAfter(out, cutEnd), QString()); // the line holds nothing any more
    if (kept.isEmpty() && onlyBlanksAfter(out, cutEnd)) {
        int b = from;
        while (b > ls && isBlank(out.at(b - 1)))
            --b;
        if (b > ls)
            out.remove(b, from - b);
    }
    return out;
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool checkEditable(const Model& m, const QString& partReason, QString* error)
{
    if (!m.readOnlyReason.isEmpty()) {
        *error = m.readOnlyReason;
        return false;
    }
    if (m.bodyOpen < 0) {
        *error = Tr::tr("コンストラクタが見つかりません");
        return false;
    }
    if (!partReason.isEmpty()) {
        *error = partReason;
        return false;
    }
    return true;
}

// One indentation step, in the file's manner.
QString indentUnit(const QString& indent)
{
    return indent.contains(QLatin1Char('\t')) || indent.isEmpty() ? QStringLiteral("\t") : QStringLiteral("    ");
}

// The indentation of the constructor's statements.
QString bodyIndent(const QString& s, const Model& m)
{
    for (const BodyStatement& st : m.statements) {
        if (onlyBlanksBefore(s, st.start) && !st.inIf)
            return indentOf(s, st.start);
    }
    const QString closeIndent = onlyBlanksBefore(s, m.bodyClose) ? indentOf(s, m.bodyClose) : indentOf(s, m.bodyOpen);
    return closeIndent + indentUnit(closeIndent);
}

// The first statement of the body that begins with the word, stands at the start of its line and
// is outside any #if; null when there is none.
const BodyStatement* bodyStatement(const QString& s, const Model& m, const QString& word)
{
    for (const BodyStatement& st : m.statements) {
        if (st.word == word && !st.inIf && onlyBlanksBefore(s, st.start))
            return &st;
    }
    return nullptr;
}

// Inserts whole lines before the line at pos.
QString insertLinesBefore(const QString& s, int pos, const QStringList& lines)
{
    const int at = lineStartOf(s, pos);
    const QString eol = lineEndAt(s, pos);
    return replaced(s, at, at, lines.join(eol) + eol);
}

// Inserts whole lines after the line holding pos.
QString insertLinesAfter(const QString& s, int pos, const QStringList& lines)
{
    const int at = lineEndAfter(s, pos);
    const QString eol = lineEndAt(s, pos);
    // A last line without its line end gets one first.
    if (at == s.size() && !s.endsWith(QLatin1Char('\n')))
        return s + eol + lines.join(eol);
    return replaced(s, at, at, lines.join(eol) + eol);
}

// A statement at the start of the constructor's body: on a line of its own when the opening
// brace ends its line, else right after the brace.
QString insertAtBodyStart(const QString& s, const Model& m, const QString& statement)
{
    if (onlyBlanksOrCommentAfter(s, m.bodyOpen + 1))
        return insertLinesAfter(s, m.bodyOpen, {bodyIndent(s, m) + statement});
    QString insert = QLatin1Char(' ') + statement;
    if (!isBlank(s.at(m.bodyOpen + 1)))
        insert += QLatin1Char(' ');
    return replaced(s, m.bodyOpen + 1, m.bodyOpen + 1, insert);
}

// Statements at the end of the constructor's body: on lines of their own when the closing brace
// starts its line, else the one-line form right before the brace. Refused when the body does not
// end with a whole statement: the new one would become part of it.
QString insertAtBodyEnd(const QString& s, const Model& m, const QStringList& lines, const QString& oneLine, QString* error)
{
    const int tailStart = m.statements.isEmpty() ? m.bodyOpen + 1 : m.statements.last().end;
    for (const Token& t : tokenize(s.mid(tailStart, m.bodyClose - tailStart))) {
        if (isCode(t)) {
            *error = Tr::tr("コンストラクタの記述を読み取れないため追加できません");
            return s;
        }
    }
    if (onlyBlanksBefore(s, m.bodyClose) && lineStartOf(s, m.bodyClose) > m.bodyOpen)
        return insertLinesBefore(s, m.bodyClose, lines);
    QString insert = oneLine + QLatin1Char(' ');
    if (!isBlank(s.at(m.bodyClose - 1)))
        insert.prepend(QLatin1Char(' '));
    return replaced(s, m.bodyClose, m.bodyClose, insert);
}

// The position of the comma that directly follows entry e inside its statement, or -1.
int commaAfter(const QString& s, const Entry& e, const ListStatement& ls)
{
    // Over blanks and comments only: a long list is not read to its end for every name.
    int i = e.end;
    while (i < ls.closeBrace) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (s.midRef(i, 2) == QLatin1String("//")) {
            i = lineEndAfter(s, i);
        } else if (s.midRef(i, 2) == QLatin1String("/*")) {
            const int close = s.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0)
                return -1;
            i = close + 2;
        } else {
            return c == QLatin1Char(',') ? i : -1;
        }
    }
    return -1;
}

// The separator between two names on one line ("," or ", "), as the file writes it.
QString inlineSeparator(const QString& s, const Model& m)
{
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
    if (ls.isAdd) {
        // A copy of the neighbour's statement, without its comments.
        QString copy = s.mid(e.start, e.end - e.start);
        const QList<Token> tokens = tokenize(copy);
        for (int i = tokens.size() - 1; i >= 0; --i) {
            const Token& t = tokens.at(i);
            if (isComment(t))
                copy.remove(t.start, t.end - t.start);
            else if (t.type == Tok::String)
                copy.replace(t.start, t.end - t.start, quotedName(name));
        }
        if (onlyBlanksBefore(s, e.start) && onlyBlanksOrCommentAfter(s, e.end)) {
            if (after)
                return insertLinesAfter(s, e.end, {indentOf(s, e.start) + copy});
            return insertLinesBefore(s, e.start, {indentOf(s, e.start) + copy});
        }
        return after ? replaced(s, e.end, e.end, QLatin1Char(' ') + copy) : replaced(s, e.start, e.start, copy + QLatin1Char(' '));
    }
    const int comma = commaAfter(s, e, ls);
    const bool ownLine = onlyBlanksBefore(s, e.start) && onlyBlanksOrCommentAfter(s, comma >= 0 ? comma + 1 : e.end);
    if (ownLine) {
        if (after) {
            // The new line copies the neighbour's comma; a neighbour without one gets one.
            QString out = insertLinesAfter(s, comma >= 0 ? comma : e.end,
                                           {indentOf(s, e.start) + quotedName(name) + (comma >= 0 ? QStringLiteral(",") : QString())});
            if (comma < 0)
                out.insert(e.end, QLatin1Char(','));
            return out;
        }
        return insertLinesBefore(s, e.start, {indentOf(s, e.start) + quotedName(name) + QLatin1Char(',')});
    }
    const QString sep = inlineSeparator(s, m);
    if (after)
        return replaced(s, e.end, e.end, sep + quotedName(name));
    return replaced(s, e.start, e.start, quotedName(name) + sep);
}

// Inserts one name into an AddRange statement that holds no name.
QString insertIntoEmpty(const QString& s, const ListStatement& ls, const QString& name)
{
    if (onlyBlanksBefore(s, ls.closeBrace) && lineStartOf(s, ls.closeBrace) > ls.openBrace) {
        // One step in from the line of the opening brace, unless the closing brace stands deeper.
        const QString openIndent = indentOf(s, ls.openBrace);
        const QString closeIndent = indentOf(s, ls.closeBrace);
        const QString indent = closeIndent.size() > openIndent.size() ? closeIndent : openIndent + indentUnit(openIndent);
        return insertLinesBefore(s, ls.closeBrace, {indent + quotedName(name) + QLatin1Char(',')});
    }
    const QString inside = s.mid(ls.openBrace + 1, ls.closeBrace - ls.openBrace - 1);
    if (inside.trimmed().isEmpty())
        return replaced(s, ls.openBrace + 1, ls.closeBrace, QLatin1Char(' ') + quotedName(name) + QLatin1Char(' '));
    // Only comments inside: the name goes right after the brace.
    return replaced(s, ls.openBrace + 1, ls.openBrace + 1, QLatin1Char(' ') + quotedName(name) + QLatin1Char(','));
}

// A new list statement where the fixed lines of a regenerated file put it: directly in the
// constructor's body, before the private list when that stands there, else at the body's end.
QString insertNewStatement(const QString& s, const Model& m, const QString& name, QString* error)
{
    if (m.kind == Kind::Target) {
        const QString line = QStringLiteral("ExtraModuleNames.AddRange( new string[] { %1 } );").arg(quotedName(name));
        return insertAtBodyEnd(s, m, {bodyIndent(s, m) + line}, line, error);
    }
    const QString indent = bodyIndent(s, m);
    const QStringList block{indent + QStringLiteral("PublicDependencyModuleNames.AddRange( new string[] {"),
                            indent + indentUnit(indent) + quotedName(name) + QLatin1Char(','),
                            indent + indentUnit(indent) + QStringLiteral("} );")};
    if (const BodyStatement* privateList = bodyStatement(s, m, QStringLiteral("PrivateDependencyModuleNames")))
        return insertLinesBefore(s, privateList->start, block + QStringList{QString()});
    const QString oneLine = QStringLiteral("PublicDependencyModuleNames.AddRange( new string[] { %1 } );").arg(quotedName(name));
    return insertAtBodyEnd(s, m, QStringList{QString()} + block, oneLine, error);
}

QString insertOne(const QString& s, const Model& m, const QString& name, const QStringList& order, QString* error)
{
    const QList<Entry>& entries = m.list.entries;
    QHash<QString, int> orderIndex;
    for (int i = order.size() - 1; i >= 0; --i)
        orderIndex.insert(order.at(i), i);
    QHash<QString, int> firstEntry;
    QHash<QString, int> lastEntry;
    for (int i = 0; i < entries.size(); ++i) {
        if (!firstEntry.contains(entries.at(i).name))
            firstEntry.insert(entries.at(i).name, i);
        lastEntry.insert(entries.at(i).name, i);
    }
    // Between its neighbours only when the file keeps the view's order; else at the end.
    bool ordered = true;
    int last = -1;
    for (const Entry& e : entries) {
        const int i = orderIndex.value(e.name, -1);
        if (i < 0)
            continue;
        ordered = ordered && i >= last;
        last = i;
    }
    const int at = ordered ? orderIndex.value(name, -1) : -1;
    if (at >= 0) {
        for (int i = at - 1; i >= 0; --i) {
            const int e = lastEntry.value(order.at(i), -1);
            if (e >= 0)
                return insertNextTo(s, m, e, true, name);
        }
        for (int i = at + 1; i < order.size(); ++i) {
            const int e = firstEntry.value(order.at(i), -1);
            if (e >= 0)
                return insertNextTo(s, m, e, false, name);
        }
    }
    if (!entries.isEmpty())
        return insertNextTo(s, m, entries.size() - 1, true, name);
    for (const ListStatement& ls : m.list.statements) {
        if (!ls.isAdd)
            return insertIntoEmpty(s, ls, name);
    }
    return insertNewStatement(s, m, name, error);
}

// Takes one entry out of its list; the comments around it stay.
QString removeOne(const QString& s, const Model& m, int index)
{
    const Entry& e = m.list.entries.at(index);
    const ListStatement& ls = m.list.statements.at(e.statement);
    if (ls.isAdd)
        return cutKeepingComments(s, e.start, skipBlanks(s, e.end));
    const int comma = commaAfter(s, e, ls);
    if (comma >= 0)
        return cutKeepingComments(s, e.start, skipBlanks(s, comma + 1));
    // The last name without a comma: the comma before it goes with it when only blanks lie
    // between them on one line.
    const Entry* prev = index > 0 && m.list.entries.at(index - 1).statement == e.statement ? &m.list.entries.at(index - 1) : nullptr;
    if (prev) {
        const int prevComma = commaAfter(s, *prev, ls);
        if (prevComma >= 0 && s.mid(prevComma + 1, e.start - prevComma - 1).trimmed().isEmpty()
            && !s.mid(prevComma, e.start - prevComma).contains(QLatin1Char('\n')))
            return replaced(s, prevComma, e.end, QString());
    }
    // After a comment, the blank that stood before the name goes with it.
    int from = e.start;
    int before = from;
    while (before > 0 && isBlank(s.at(before - 1)))
        --before;
    if (before < from && before > 0 && e.end < s.size() && isBlank(s.at(e.end)) && s.at(before - 1) == QLatin1Char('/'))
        from = e.start - 1;
    return cutKeepingComments(s, from, e.end);
}

// Takes a setting's statement out; the comments on its line stay.
QString removeStatement(const QString& s, int start, int end)
{
    return cutKeepingComments(s, start, skipBlanks(s, end));
}

bool isBlankLineAt(const QString& s, int lineStart)
{
    if (lineStart >= s.size())
        return false;
    const int e = lineEndAfter(s, lineStart);
    return e > lineStart && s.mid(lineStart, e - lineStart).trimmed().isEmpty();
}

} // namespace

namespace {

QString addEntriesAsWritten(const QString& text, Kind kind, const QString& className, const QStringList& names,
                   const QStringList& order, QString* error)
{
    const Model m = parse(text, kind, className);
    if (!checkEditable(m, m.list.readOnlyReason, error))
        return text;
    for (const QString& name : names) {
        if (!isIdentifierName(name)) {
            *error = Tr::tr("モジュール名には英字・数字・_ だけが使えます: %1").arg(name);
            return text;
        }
    }
    QString out = text;
    for (int i = 0; i < names.size(); ++i) {
        QString refused;
        out = insertOne(out, i == 0 ? m : parse(out, kind, className), names.at(i), order, &refused);
        if (!refused.isEmpty()) {
            *error = refused;
            return text;
        }
    }
    return out;
}

QString removeEntryAsWritten(const QString& text, Kind kind, const QString& className, const QString& name, QString* error)
{
    Model m = parse(text, kind, className);
    if (!checkEditable(m, m.list.readOnlyReason, error))
        return text;
    QString out = text;
    // Every occurrence, the last first, so that the earlier places stay where they are.
    for (int i = m.list.entries.size() - 1; i >= 0; --i) {
        if (m.list.entries.at(i).name != name)
            continue;
        out = removeOne(out, m, i);
        m = parse(out, kind, className);
        i = qMin(i, m.list.entries.size());
    }
    return out;
}

QString setCppStandardAsWritten(const QString& text, const QString& className, int index, QString* error)
{
    const Model m = parse(text, Kind::Module, className);
    if (!checkEditable(m, m.cppStandard.readOnlyReason, error))
        return text;
    if (index < 0 || index >= cppStandardNames.size()) {
        *error = Tr::tr("C++ 標準の値が不正です");
        return text;
    }
    const Setting& st = m.cppStandard;
    if (index == ECppStandard::Default)
        return st.present ? removeStatement(text, st.start, st.end) : text;
    const QString value = cppStandardNames.at(index);
    if (st.present)
        return replaced(text, st.valueStart, st.valueEnd, value);
    const QString line = QStringLiteral("CppStandard = CppStandardVersion.%1;").arg(value);
    const Setting& usage = m.pchUsage;
    if (usage.present && usage.readOnlyReason.isEmpty() && onlyBlanksBefore(text, usage.start)
        && onlyBlanksOrCommentAfter(text, usage.end))
        return insertLinesAfter(text, usage.end, {indentOf(text, usage.start) + line});
    return insertAtBodyStart(text, m, line);
}

QString setPchAsWritten(const QString& text, const QString& className, bool shared, bool on, const QString& moduleName,
               QString* error)
{
    const Model m = parse(text, Kind::Module, className);
    const Setting& own = shared ? m.sharedPch : m.privatePch;
    const Setting& other = shared ? m.privatePch : m.sharedPch;
    if (!checkEditable(m, own.readOnlyReason, error))
        return text;
    if (!on) {
        if (!own.present)
            return text;
        const bool ownLine = onlyBlanksBefore(text, own.start) && onlyBlanksAfter(text, own.end);
        const int lineStart = lineStartOf(text, own.start);
        QString out = removeStatement(text, own.start, own.end);
        // The empty line that follows the precompiled-header lines goes with the last of them.
        if (ownLine && !other.present && lineStart > 0 && isBlankLineAt(out, lineStartOf(out, lineStart - 1))
            && isBlankLineAt(out, lineStart))
            out.remove(lineStart, lineEndAfter(out, lineStart) - lineStart);
        return out;
    }
    if (own.present)
        return text;
    if (!isIdentifierName(moduleName)) {
        *error = Tr::tr("モジュール名には英字・数字・_ だけが使えます: %1").arg(moduleName);
        return text;
    }
    const QString line = shared ? QStringLiteral("SharedPCHHeaderFile  = \"%1\";").arg(defaultPchHeader(true, moduleName))
                                : QStringLiteral("PrivatePCHHeaderFile = \"%1\";").arg(defaultPchHeader(false, moduleName));
    if (other.present && other.readOnlyReason.isEmpty() && onlyBlanksBefore(text, other.start)) {
        if (!shared)
            return insertLinesBefore(text, other.start, {indentOf(text, other.start) + line});
        if (onlyBlanksOrCommentAfter(text, other.end))
            return insertLinesAfter(text, other.end, {indentOf(text, other.start) + line});
    }
    // Before the public dependency list, followed by an empty line.
    if (const BodyStatement* list = bodyStatement(text, m, m.list.member))
        return insertLinesBefore(text, list->start, {indentOf(text, list->start) + line, QString()});
    QString refused;
    const QString out = insertAtBodyEnd(text, m, {bodyIndent(text, m) + line}, line, &refused);
    if (!refused.isEmpty())
        *error = refused;
    return refused.isEmpty() ? out : text;
}

QString setTargetTypeAsWritten(const QString& text, const QString& className, int index, QString* error)
{
    const Model m = parse(text, Kind::Target, className);
    if (!checkEditable(m, m.targetType.readOnlyReason, error))
        return text;
    if (index < 0 || index >= targetTypeNames.size()) {
        *error = Tr::tr("ターゲットタイプの値が不正です");
        return text;
    }
    const QString value = targetTypeNames.at(index);
    if (m.targetType.present)
        return replaced(text, m.targetType.valueStart, m.targetType.valueEnd, value);
    return insertAtBodyStart(text, m, QStringLiteral("Type = TargetType.%1;").arg(value));
}

// What the views read of a file: the listed names and the settings.
struct Reading
{
    QSet<QString> names;
    QMap<QString, QPair<bool, QString>> settings; // present, value

    bool operator==(const Reading& other) const { return names == other.names && settings == other.settings; }
};

const char* const settingNames[] = {"CppStandard", "PrivatePCHHeaderFile", "SharedPCHHeaderFile", "PCHUsage", "Type"};

QList<const Setting*> settingsOf(const Model& m)
{
    return {&m.cppStandard, &m.privatePch, &m.sharedPch, &m.pchUsage, &m.targetType};
}

Reading readingOf(const Model& m)
{
    Reading reading;
    for (const Entry& e : m.list.entries)
        reading.names.insert(e.name);
    const QList<const Setting*> settings = settingsOf(m);
    for (int i = 0; i < settings.size(); ++i)
        reading.settings.insert(QLatin1String(settingNames[i]), {settings.at(i)->present, settings.at(i)->value});
    return reading;
}

// A part of the file the reader followed before and no longer follows after: its reason.
QString newReadOnlyReason(const Model& before, const Model& after)
{
    if (before.readOnlyReason.isEmpty() && !after.readOnlyReason.isEmpty())
        return after.readOnlyReason;
    if (before.list.readOnlyReason.isEmpty() && !after.list.readOnlyReason.isEmpty())
        return after.list.readOnlyReason;
    const QList<const Setting*> was = settingsOf(before);
    const QList<const Setting*> now = settingsOf(after);
    for (int i = 0; i < was.size(); ++i) {
        if (was.at(i)->readOnlyReason.isEmpty() && !now.at(i)->readOnlyReason.isEmpty())
            return now.at(i)->readOnlyReason;
    }
    return QString();
}

// The edited text when the program's own reader reads it back as asked (the reading before,
// changed by asked, and nothing it followed before turned unreadable); else the text unchanged
// and the reason.
QString readBack(const QString& text, const QString& out, const QString& refused, Kind kind, const QString& className,
                 const std::function<void(Reading&)>& asked, QString* error)
{
    if (!refused.isEmpty()) {
        *error = refused;
        return text;
    }
    if (out == text)
        return out;
    const Model before = parse(text, kind, className);
    const Model after = parse(out, kind, className);
    QString why = newReadOnlyReason(before, after);
    if (why.isEmpty()) {
        Reading wanted = readingOf(before);
        asked(wanted);
        if (!(readingOf(after) == wanted))
            why = Tr::tr("読み戻した内容が変更と一致しません");
    }
    if (why.isEmpty())
        return out;
    *error = Tr::tr("変更後のファイルを意図どおりに読み戻せないため書き込みませんでした（%1）").arg(why);
    return text;
}

} // namespace

QString addEntries(const QString& text, Kind kind, const QString& className, const QStringList& names,
                   const QStringList& order, QString* error)
{
    QString refused;
    const QString out = addEntriesAsWritten(text, kind, className, names, order, &refused);
    return readBack(text, out, refused, kind, className, [&](Reading& r) {
        for (const QString& name : names)
            r.names.insert(name);
    }, error);
}

QString removeEntry(const QString& text, Kind kind, const QString& className, const QString& name, QString* error)
{
    QString refused;
    const QString out = removeEntryAsWritten(text, kind, className, name, &refused);
    return readBack(text, out, refused, kind, className, [&](Reading& r) { r.names.remove(name); }, error);
}

QString setCppStandard(const QString& text, const QString& className, int index, QString* error)
{
    QString refused;
    const QString out = setCppStandardAsWritten(text, className, index, &refused);
    return readBack(text, out, refused, Kind::Module, className, [&](Reading& r) {
        r.settings[QStringLiteral("CppStandard")] = index == ECppStandard::Default ? qMakePair(false, QString())
                                                                                  : qMakePair(true, cppStandardNames.value(index));
    }, error);
}

QString setPch(const QString& text, const QString& className, bool shared, bool on, const QString& moduleName,
               QString* error)
{
    QString refused;
    const QString out = setPchAsWritten(text, className, shared, on, moduleName, &refused);
    return readBack(text, out, refused, Kind::Module, className, [&](Reading& r) {
        auto& setting = r.settings[QLatin1String(shared ? "SharedPCHHeaderFile" : "PrivatePCHHeaderFile")];
        if (!on)
            setting = qMakePair(false, QString());
        else if (!setting.first)
            setting = qMakePair(true, defaultPchHeader(shared, moduleName));
    }, error);
}

QString setTargetType(const QString& text, const QString& className, int index, QString* error)
{
    QString refused;
    const QString out = setTargetTypeAsWritten(text, className, index, &refused);
    return readBack(text, out, refused, Kind::Target, className,
                    [&](Reading& r) { r.settings[QStringLiteral("Type")] = qMakePair(true, targetTypeNames.value(index)); },
                    error);
}

} // namespace RuleFile
