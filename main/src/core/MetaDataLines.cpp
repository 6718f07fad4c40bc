#include "core/MetaDataLines.h"

#include "core/FileIO.h"
#include "core/SourceText.h"

#include <functional>
#include <QRegularExpression>

namespace MetaDataLines {

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Calls stop for every character from `from` on that lies outside double quotes, with the depth of
// parentheses before it, until stop says so; returns that index, or -1 at the end of the text or
// of an unclosed quote.
int walkOutsideQuotes(const QString& text, int from, const std::function<bool(int i, QChar c, int depth)>& stop)
{
    int depth = 0;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            for (++i; i < text.size() && text.at(i) != QLatin1Char('"'); ++i) {
                if (text.at(i) == QLatin1Char('\\'))
                    ++i;
            }
            if (i >= text.size())
                return -1;
            continue;
        }
        if (stop(i, c, depth))
            return i;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
    }
    return -1;
}

// The index of the first '=' outside quotes and parentheses; -1 when there is none.
int topLevelEquals(const QString& entry)
{
    return walkOutsideQuotes(entry, 0, [](int, QChar c, int depth) { return c == QLatin1Char('=') && depth <= 0; });
}

// The inside of a meta part ("meta = ( ... )"); false when the entry is none.
bool metaInside(const QString& entry, QString* inside)
{
    if (entryKey(entry).compare(QLatin1String("meta"), Qt::CaseInsensitive) != 0)
        return false;
    const QString value = entryValue(entry);
    if (!value.startsWith(QLatin1Char('(')) || matchingParenthesis(value, 0) != value.size() - 1)
        return false;
    *inside = value.mid(1, value.size() - 2);
    return true;
}

// The first macro of that name in the line whose parentheses close on the line.
bool findMacro(const QString& code, const QString& macroName, SpecifierMacro* macro)
{
    const QString opening = macroName + QLatin1Char('(');
    for (int at = code.indexOf(opening); at >= 0; at = code.indexOf(opening, at + 1)) {
        if (at > 0 && isIdentifierChar(code.at(at - 1)))
            continue; // part of a longer name
        const int open = at + macroName.size();
        const int close = matchingParenthesis(code, open);
        if (close < 0)
            return false;
        macro->column = at;
        macro->macroText = code.mid(at, close - at + 1);
        macro->specifierText = code.mid(open + 1, close - open - 1);
        return true;
    }
    return false;
}

bool declaredFunction(QString code, QString* name)
{
    static const QRegularExpression pattern(QStringLiteral("[a-zA-Z_]?\\w*\\s*\\**\\s+([\\w]+)\\s*\\(.*"));
    code.remove(QStringLiteral("static"));
    const QRegularExpressionMatch match = pattern.match(code);
    if (match.hasMatch())
        *name = match.captured(1);
    return match.hasMatch();
}

bool declaredProperty(const QString& code, QString* name)
{
    static const QRegularExpression pattern(QStringLiteral(".*\\s+([a-zA-Z_]+[a-zA-Z0-9_]*)\\s*=*.*;"));
    const QRegularExpressionMatch match = pattern.match(code);
    if (!match.hasMatch())
        return false;
    // The name stands before an initialiser, not in it (Mesh = nullptr is Mesh).
    const int equals = code.indexOf(QLatin1Char('='));
    const QRegularExpressionMatch declared =
        equals < 0 ? match : pattern.match(code.left(equals) + QLatin1Char(';'));
    *name = (declared.hasMatch() ? declared : match).captured(1);
    return true;
}

WriteResult readForWrite(const QString& path, int lineIndex, int column, const QString& oldMacro, SourceText* text)
{
    if (!readSourceText(path, text))
        return WriteResult::Unreadable;
    if (!text->lossless)
        return WriteResult::NotDecodable;
    if (lineIndex < 0 || lineIndex >= text->lines.size() || column < 0 || oldMacro.isEmpty()
        || text->lines.at(lineIndex).mid(column, oldMacro.size()) != oldMacro)
        return WriteResult::LineChanged;
    return WriteResult::Written;
}

} // namespace

QList<SpecifierMacro> scan(const QStringList& lines, bool* found)
{
    if (found)
        *found = false;
    struct Pending
    {
        bool active = false;
        SpecifierMacro macro;
    };
    Pending function;
    Pending property;
    QList<SpecifierMacro> functions;
    QList<SpecifierMacro> properties;

    for (int i = 0; i < lines.size(); ++i) {
        QString code = lines.at(i);
        const int comment = code.lastIndexOf(QLatin1String("//"));
        if (comment >= 0)
            code.truncate(comment);

        // While a macro waits for its declaration, no other macro is looked for.
        if (function.active) {
            if (declaredFunction(code, &function.macro.name)) {
                functions.append(function.macro);
                function.active = false;
            }
            continue;
        }
        if (property.active) {
            if (declaredProperty(code, &property.macro.name)) {
                properties.append(property.macro);
                property.active = false;
            }
            continue;
        }

        SpecifierMacro macro;
        macro.lineIndex = i;
        if (findMacro(code, QStringLiteral("UFUNCTION"), &macro)) {
            if (found)
                *found = true;
            macro.isFunction = true;
            // A declaration on the macro's own line names it; otherwise a later line does.
            if (declaredFunction(code.mid(macro.column + macro.macroText.size()), &macro.name))
                functions.append(macro);
            else
                function = {true, macro};
        }
        if (findMacro(code, QStringLiteral("UPROPERTY"), &macro)) {
            if (found)
                *found = true;
            macro.isFunction = false;
            macro.name.clear();
            if (declaredProperty(code.mid(macro.column + macro.macroText.size()), &macro.name))
                properties.append(macro);
            else
                property = {true, macro};
        }
    }
    return properties + functions;
}

QStringList splitEntries(const QString& text)
{
    QStringList entries;
    int start = 0;
    // An unclosed quote runs to the end.
    walkOutsideQuotes(text, 0, [&](int i, QChar c, int depth) {
        if (c == QLatin1Char(',') && depth <= 0) {
            entries.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
        return false;
    });
    entries.append(text.mid(start).trimmed());
    return entries;
}

SpecifierParts split(const QString& specifierText)
{
    SpecifierParts parts;
    const QStringList entries = splitEntries(specifierText);
    int meta = 0;
    QString inside;
    while (meta < entries.size() && !metaInside(entries.at(meta), &inside))
        ++meta;
    parts.specifiers = entries.mid(0, meta);
    if (meta < entries.size()) {
        parts.metas = splitEntries(inside);
        parts.trailing = entries.mid(meta + 1);
    }
    return parts;
}

QString entryKey(const QString& entry)
{
    const int equals = topLevelEquals(entry);
    return (equals < 0 ? entry : entry.left(equals)).trimmed();
}

QString entryValue(const QString& entry)
{
    const int equals = topLevelEquals(entry);
    return equals < 0 ? QString() : entry.mid(equals + 1).trimmed();
}

bool fieldValue(const QString& value, QString* text)
{
    static const QRegularExpression bareWord(QStringLiteral("^[^\\s\"(),\\\\=]+$"));
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        const QString inside = value.mid(1, value.size() - 2);
        if (!refusalReason(inside).isEmpty())
            return false;
        *text = inside;
        return true;
    }
    if (!bareWord.match(value).hasMatch())
        return false;
    *text = value;
    return true;
}

QString refusalReason(const QString& text)
{
    if (text.contains(QLatin1Char('"')))
        return QStringLiteral("ダブルクォート（\"）は使えません");
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QStringLiteral("改行は使えません");
    if (text.endsWith(QLatin1Char('\\')))
        return QStringLiteral("末尾にバックスラッシュ（\\）は使えません");
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            break;
    }
    if (depth != 0)
        return QStringLiteral("括弧（ ）の対応が取れていません");
    return QString();
}

int matchingParenthesis(const QString& text, int open)
{
    if (open < 0 || open >= text.size() || text.at(open) != QLatin1Char('('))
        return -1;
    return walkOutsideQuotes(text, open, [](int, QChar c, int depth) { return c == QLatin1Char(')') && depth == 1; });
}

QString macroText(bool isFunction, const QString& specifierText)
{
    return QStringLiteral("%1( %2 )")
        .arg(isFunction ? QStringLiteral("UFUNCTION") : QStringLiteral("UPROPERTY"), specifierText);
}

WriteResult checkMacro(const QString& path, int lineIndex, int column, const QString& oldMacro)
{
    SourceText text;
    return readForWrite(path, lineIndex, column, oldMacro, &text);
}

WriteResult writeMacro(const QString& path, int lineIndex, int column, const QString& oldMacro,
                       const QString& newMacro, int* newColumn)
{
    SourceText text;
    const WriteResult checked = readForWrite(path, lineIndex, column, oldMacro, &text);
    if (checked != WriteResult::Written)
        return checked;
    QString& line = text.lines[lineIndex];
    int start = 0;
    while (start < column && line.at(start).isSpace())
        ++start;
    const QString before = line.mid(start, column - start);
    line = QLatin1Char('\t') + before + newMacro + line.mid(column + oldMacro.size());
    QByteArray bytes;
    if (!encodeSourceText(text, EEncodingType::Utf8Bom, &bytes))
        return WriteResult::NotDecodable;
    if (!writeAllBytes(path, bytes))
        return WriteResult::NotWritten;
    *newColumn = 1 + before.size();
    return WriteResult::Written;
}

} // namespace MetaDataLines
