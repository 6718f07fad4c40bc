#include "core/ClassRedirectText.h"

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
    const QString match = field + QLatin1Char('=');
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || (i > 0 && isNameChar(value.at(i - 1))))
            continue;
        if (value.midRef(i, match.size()).compare(match, Qt::CaseInsensitive) != 0)
            continue;
        int begin = i + match.size();
        int end = begin;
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
        return;
    }
}

} // namespace

ClassRedirectText ClassRedirectText::parse(const QString& value)
{
    ClassRedirectText result;
    findField(value, QStringLiteral("OldClassName"), &result.oldStart, &result.oldLength);
    findField(value, QStringLiteral("NewClassName"), &result.newStart, &result.newLength);
    result.valid = result.oldStart >= 0 && result.newStart >= 0;
    if (result.valid) {
        result.oldClassName = value.mid(result.oldStart, result.oldLength);
        result.newClassName = value.mid(result.newStart, result.newLength);
    }
    return result;
}

QString ClassRedirectText::withClassNames(const QString& value, const QString& oldName, const QString& newName) const
{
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
    if (name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.compare(QLatin1String("ActiveClassRedirects"), Qt::CaseInsensitive) == 0;
}

void appendUClassRedirects(const QStringList& lines, const QString& oldModule, const QString& newModule,
                           QList<QPair<QString, QString>>* pairs)
{
    // The class name is the identifier right after the "_API" macro, so specifiers such as
    // "final" between it and the base list stay out of it.
    static const QRegularExpression classLine(QStringLiteral("_API\\s+(\\w+)[^:;(]*:"));
    bool afterUClass = false;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("UCLASS")))
            afterUClass = true;
        if (!afterUClass)
            continue;
        const QRegularExpressionMatch match = classLine.match(line);
        if (!match.hasMatch())
            continue;
        const QString className = match.captured(1).mid(1);
        if (!className.isEmpty())
            pairs->append({QStringLiteral("%1.%2").arg(oldModule, className), QStringLiteral("%1.%2").arg(newModule, className)});
        afterUClass = false;
    }
}
