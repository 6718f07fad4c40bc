/*
 * Parses and rewrites the class-redirect values the engine reads, and scans header code for
 * reflected declarations. findField is the one scanner behind ClassRedirectText::parse,
 * redirectField and redirectFieldSpan: it walks the value once, tracking quotes, and reports where
 * a field's text starts and how long it is. withClassNames reuses the positions parse stored, so
 * it must get the same value string that was parsed. appendUClassRedirects and
 * declaresReflectedType read the code text MetaDataLines::codeLines gives for a header's lines.
 */
#include "core/ClassRedirectText.h"

#include "core/MetaDataLines.h"

#include <QRegularExpression>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The field's value: start and length in the value, or start -1 when the field is missing.
void findField(const QString& value, const QString& field, int* start, int* length)
{
    *start = -1;
    *length = 0;
    // The "=" must follow the field name directly, so "OldClassName =" with a blank before the
    // sign is not found.
    const QString match = field + QLatin1Char('=');
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        // Each quote flips the state, so a field name written inside a quoted value, e.g.
        // NewClassName="OldClassName=X", is never taken for a field.
        if (value.at(i) == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        // A match must start a word: in "XOldClassName=..." the X before it is a name character,
        // so the search goes on.
        if (quoted || (i > 0 && isNameChar(value.at(i - 1))))
            continue;
        if (value.midRef(i, match.size()).compare(match, Qt::CaseInsensitive) != 0)
            continue;
        int begin = i + match.size();
        // end starts at begin, so an "=" followed directly by a blank or comma gives an empty span
        // that still counts as found.
        int end = begin;
        // Quoted: the span is the text between the quotes, without them; a value whose closing
        // quote is missing leaves start at -1, as if the field were absent.
        if (begin < value.size() && value.at(begin) == QLatin1Char('"')) {
            ++begin;
            end = value.indexOf(QLatin1Char('"'), begin);
            if (end < 0)
                return;
        } else {
            // (A backslash before a line break continues the line; it is not part of the name.)
            while (end < value.size() && !value.at(end).isSpace() && value.at(end) != QLatin1Char(',')
                   && value.at(end) != QLatin1Char(')')
                   && !(value.at(end) == QLatin1Char('\\') && value.midRef(end + 1, 1) == QLatin1String("\n")))
                ++end;
        }
        *start = begin;
        *length = end - begin;
        // Only the first occurrence outside quotes counts; later repeats of the field are ignored.
        return;
    }
}

} // namespace

ClassRedirectText ClassRedirectText::parse(const QString& value)
{
    ClassRedirectText result;
    findField(value, QStringLiteral("OldClassName"), &result.oldStart, &result.oldLength);
    findField(value, QStringLiteral("NewClassName"), &result.newStart, &result.newLength);
    // Valid needs both names; with only one found, valid is false and the names stay empty, though
    // the found position stays set.
    result.valid = result.oldStart >= 0 && result.newStart >= 0;
    if (result.valid) {
        result.oldClassName = value.mid(result.oldStart, result.oldLength);
        result.newClassName = value.mid(result.newStart, result.newLength);
    }
    return result;
}

QString ClassRedirectText::withClassNames(const QString& value, const QString& oldName, const QString& newName) const
{
    // Without both positions there is nothing to replace, so the value comes back as given.
    if (!valid)
        return value;
    QString result = value;
    // The later field first, so that the earlier one's position still holds.
    if (oldStart > newStart) {
        result.replace(oldStart, oldLength, oldName);
        result.replace(newStart, newLength, newName);
    } else {
        result.replace(newStart, newLength, newName);
        result.replace(oldStart, oldLength, oldName);
    }
    return result;
}

bool ClassRedirectText::isUsableClassName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Blanks, commas and ")" end an unquoted span in findField and a quote flips its quote state,
    // so a name holding one would not read back as one span.
    for (const QChar c : name) {
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('(')
            || c == QLatin1Char(')'))
            return false;
    }
    return true;
}

bool ClassRedirectText::isRedirectKey(const QString& key)
{
    QString name = key.trimmed();
    // Only one leading "+" or "." is dropped; keys starting with "-" or "!" do not count here,
    // unlike in redirectOperation.
    if (name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.compare(QLatin1String("ActiveClassRedirects"), Qt::CaseInsensitive) == 0;
}

bool redirectOperation(const RedirectKind& kind, const QString& entryKey, QChar* operation)
{
    QString key = entryKey.trimmed();
    *operation = QChar();
    // The first character after trimming is taken as the operation when it is one of + . - !;
    // operation is set even when the rest then fails to match the kind's key, so the return value
    // decides.
    if (!key.isEmpty() && QStringLiteral("+.-!").contains(key.at(0))) {
        *operation = key.at(0);
        key.remove(0, 1);
    }
    return key.compare(kind.key, Qt::CaseInsensitive) == 0;
}

bool redirectFieldSpan(const QString& value, const QString& field, int* start, int* length)
{
    findField(value, field, start, length);
    return *start >= 0;
}

bool redirectField(const QString& value, const QString& field, QString* text)
{
    int start, length;
    findField(value, field, &start, &length);
    if (start < 0)
        return false;
    *text = value.mid(start, length);
    return true;
}

void appendUClassRedirects(const QStringList& lines, const QString& oldModule, const QString& newModule,
                           QList<QPair<QString, QString>>* pairs)
{
    static const QRegularExpression macro(QStringLiteral("(?<![A-Za-z0-9_])UCLASS\\s*\\("));
    // The class keyword right after the macro, then what stands before the base list or body:
    // an export macro or none, the name, perhaps "final".
    static const QRegularExpression declaration(QStringLiteral("\\s*class\\s+([^:;{]*)[:{]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z_]\\w*"));
    const QString code = MetaDataLines::codeLines(lines).join(QLatin1Char('\n'));
    QRegularExpressionMatch found;
    // Each search starts one past the previous match, so the loop always moves forward.
    for (int at = code.indexOf(macro, 0, &found); at >= 0; at = code.indexOf(macro, at + 1, &found)) {
        // capturedEnd() - 1 is the macro's "("; an unbalanced parenthesis stops the scan, since
        // nothing after it can be paired.
        const int close = MetaDataLines::matchingParenthesis(code, found.capturedEnd() - 1);
        if (close < 0)
            break;
        // Anchored at the character after ")", so the class keyword must follow the macro with
        // only blanks between; a forward declaration "class AFoo;" fails because the capture stops
        // at ";" and no ":" or "{" follows.
        const QRegularExpressionMatch match = declaration.match(code, close + 1, QRegularExpression::NormalMatch,
                                                                QRegularExpression::AnchoredMatchOption);
        if (!match.hasMatch())
            continue;
        QString name;
        QRegularExpressionMatchIterator words = word.globalMatch(match.captured(1));
        // The last word that is not final or sealed is the class name: "MYMOD_API AMyActor final"
        // gives AMyActor.
        while (words.hasNext()) {
            const QString next = words.next().captured();
            if (next != QLatin1String("final") && next != QLatin1String("sealed"))
                name = next;
        }
        // mid(1) drops the prefix letter, so AMyActor becomes MyActor and the pair reads
        // ("Old.MyActor", "New.MyActor"); a one-letter name gives an empty name and is skipped.
        const QString className = name.mid(1);
        if (!className.isEmpty())
            pairs->append({QStringLiteral("%1.%2").arg(oldModule, className), QStringLiteral("%1.%2").arg(newModule, className)});
    }
}

bool declaresReflectedType(const QStringList& lines)
{
    static const QRegularExpression macro(QStringLiteral("(?<![A-Za-z0-9_])(UCLASS|USTRUCT|UENUM|UINTERFACE)\\s*\\("));
    static const QRegularExpression name(QStringLiteral("(?<![A-Za-z0-9_])(UCLASS|USTRUCT|UENUM|UINTERFACE)(?![A-Za-z0-9_])"));
    for (const QString& line : lines) {
        // Most headers name none: only those that do are read for their code.
        if (line.contains(name))
            return MetaDataLines::codeLines(lines).join(QLatin1Char('\n')).contains(macro);
    }
    return false;
}
