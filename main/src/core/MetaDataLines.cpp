#include "core/MetaDataLines.h"

#include "core/FileIO.h"
#include "core/SourceText.h"
#include "core/TextEncoding.h"
#include "platform/FileReader.h"

#include <functional>
#include <QHash>
#include <QRegularExpression>
#include <QTextCodec>

bool operator==(const SpecifierMacro& a, const SpecifierMacro& b)
{
    return a.lineIndex == b.lineIndex && a.isFunction == b.isFunction && a.specifierText == b.specifierText
           && a.macroText == b.macroText && a.column == b.column && a.name == b.name
           && a.declarationLine == b.declarationLine && a.declarationText == b.declarationText && a.ordinal == b.ordinal;
}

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

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

void blank(QString& code, int from, int to)
{
    for (int i = from; i < to; ++i)
        code[i] = QLatin1Char(' ');
}

// The end of a quoted literal that starts at open (the index of its closing quote), or the end
// of the line when it does not close there.
int literalEnd(const QString& line, int open)
{
    const QChar quote = line.at(open);
    int i = open + 1;
    while (i < line.size() && line.at(i) != quote)
        i += line.at(i) == QLatin1Char('\\') ? 2 : 1;
    return qMin(i, int(line.size()));
}

// The parenthesis closing the one at open in code, where literals are masked already.
int closingParenthesis(const QString& code, int open)
{
    int depth = 0;
    for (int i = open; i < code.size(); ++i) {
        if (code.at(i) == QLatin1Char('('))
            ++depth;
        else if (code.at(i) == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

struct Declaration
{
    QString name;
    int end = -1; // where the code after the declaration starts; -1: none found
};

// A function declaration in code from `from` on: the first name that follows white space, a
// pointer or reference mark or a template's end and is followed by its parameter list.
Declaration functionDeclaration(const QString& code, int from)
{
    const int n = code.size();
    int i = from;
    while (i < n) {
        const QChar c = code.at(i);
        if (!isIdentifierChar(c)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && isIdentifierChar(code.at(i)))
            ++i;
        if (!isIdentifierStart(c) || start == from)
            continue;
        const QChar before = code.at(start - 1);
        if (!before.isSpace() && before != QLatin1Char('*') && before != QLatin1Char('&') && before != QLatin1Char('>'))
            continue;
        const QStringRef token = code.midRef(start, i - start);
        if (token == QLatin1String("static"))
            continue;
        int j = i;
        while (j < n && code.at(j).isSpace())
            ++j;
        if (j < n && code.at(j) == QLatin1Char('(')) {
            const int close = closingParenthesis(code, j);
            return {token.toString(), close < 0 ? n : close + 1};
        }
    }
    return {};
}

// A property declaration in code from `from` on: the statement up to the first semicolon; the
// name is its last identifier before an initialiser, a bit-field width, an array size or a
// second declarator, with a type before it.
Declaration propertyDeclaration(const QString& code, int from)
{
    const int semicolon = code.indexOf(QLatin1Char(';'), from);
    if (semicolon < 0)
        return {};
    int angle = 0;
    int paren = 0;
    int identifiers = 0;
    QString last;
    for (int i = from; i < semicolon;) {
        const QChar c = code.at(i);
        if (isIdentifierChar(c)) {
            const int start = i;
            while (i < semicolon && isIdentifierChar(code.at(i)))
                ++i;
            if (isIdentifierStart(c)) {
                ++identifiers;
                last = code.mid(start, i - start);
            }
            continue;
        }
        const bool colon = c == QLatin1Char(':') && (i + 1 >= semicolon || code.at(i + 1) != QLatin1Char(':'))
                           && (i == from || code.at(i - 1) != QLatin1Char(':'));
        if (paren == 0
            && (c == QLatin1Char('=') || c == QLatin1Char('{') || c == QLatin1Char('[') || colon
                || (c == QLatin1Char(',') && angle == 0)))
            break;
        if (c == QLatin1Char('('))
            ++paren;
        else if (c == QLatin1Char(')') && paren > 0)
            --paren;
        else if (c == QLatin1Char('<'))
            ++angle;
        else if (c == QLatin1Char('>') && angle > 0)
            --angle;
        ++i;
    }
    if (identifiers < 2)
        return {};
    return {last, semicolon + 1};
}

// The next UFUNCTION( or UPROPERTY( in code from `from` on, as a whole name; the positions of each
// kind are remembered, so that a long line is searched once.
class MacroFinder
{
public:
    explicit MacroFinder(const QString& code) : m_code(code) {}

    // The index of the macro name, -1 when there is none.
    int next(int from, bool* isFunction)
    {
        const int function = find(m_function, QStringLiteral("UFUNCTION("), from);
        const int property = find(m_property, QStringLiteral("UPROPERTY("), from);
        if (function < 0 && property < 0)
            return -1;
        *isFunction = property < 0 || (function >= 0 && function < property);
        return *isFunction ? function : property;
    }

private:
    int find(int& cached, const QString& opening, int from)
    {
        if (cached == -1 || (cached >= 0 && cached >= from))
            return cached;
        for (int at = m_code.indexOf(opening, from); ; at = m_code.indexOf(opening, at + 1)) {
            if (at < 0 || at == 0 || !isIdentifierChar(m_code.at(at - 1))) {
                cached = at;
                return at;
            }
        }
    }

    const QString& m_code;
    int m_function = -2; // -2: not searched yet
    int m_property = -2;
};

void splitHeaderLines(HeaderText* header)
{
    const QString& text = header->text;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('\n'))
            continue;
        int end = i;
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        header->lineStarts.append(start);
        header->lines.append(text.mid(start, end - start));
        start = i + 1;
    }
    if (start < n) {
        header->lineStarts.append(start);
        header->lines.append(text.mid(start));
    }
}

// The listed macro in a scan, or null.
const SpecifierMacro* findListed(const QList<SpecifierMacro>& macros, const SpecifierMacro& listed)
{
    for (const SpecifierMacro& macro : macros) {
        if (macro == listed)
            return &macro;
    }
    return nullptr;
}

// Kind, name and text of every macro but the one at (line, column): what a write-back of that
// one must leave as it was.
QStringList othersOf(const QList<SpecifierMacro>& macros, int line, int column)
{
    QStringList others;
    for (const SpecifierMacro& macro : macros) {
        if (macro.lineIndex == line && macro.column == column)
            continue;
        others.append(QStringLiteral("%1|%2|%3").arg(macro.isFunction).arg(macro.name, macro.macroText));
    }
    return others;
}

WriteResult readHeader(const QString& path, HeaderText* header)
{
    QByteArray bytes;
    if (!FileReader::readAll(path, &bytes))
        return WriteResult::Unreadable;
    *header = decodeHeader(bytes);
    return WriteResult::Written;
}

// Whether a header's text is what its bytes say: decoded in a known encoding, or read without
// one with every ASCII byte sure to be ASCII (no zero byte, no shift of a 7-bit encoding).
bool readAsText(const HeaderText& header)
{
    return header.lossless || asciiBytesAreCharacters(header.text.toLatin1());
}

// Whether the macro of a header read without a known encoding can change byte for byte: its
// lines are plain ASCII.
WriteResult inPlaceCheck(const HeaderText& header, const SpecifierMacro& macro)
{
    if (header.lossless)
        return WriteResult::Written;
    const int last = qMin(header.lines.size() - 1, macro.lineIndex + int(macro.macroText.count(QLatin1Char('\n'))));
    for (int i = macro.lineIndex; i <= last; ++i) {
        if (!isPlainAsciiLine(header.lines.at(i)))
            return WriteResult::NotAsciiLine;
    }
    return WriteResult::Written;
}

// The listed macro among a header's macros, when it may be written there; else why not.
WriteResult findWritable(const HeaderText& header, const QList<SpecifierMacro>& macros, const SpecifierMacro& listed,
                         const SpecifierMacro** macro)
{
    if (!readAsText(header))
        return WriteResult::NotDecodable;
    *macro = findListed(macros, listed);
    if (!*macro)
        return WriteResult::LineChanged;
    return inPlaceCheck(header, **macro);
}

// Whether bytes decode, in the header's own encoding and with its byte-order mark, to the text.
bool decodesInOwnEncoding(const HeaderText& header, const QByteArray& bytes, const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName(header.codecName);
    if (!codec || !bytes.startsWith(header.byteOrderMark))
        return false;
    const QByteArray body = bytes.mid(header.byteOrderMark.size());
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString decoded = codec->toUnicode(body.constData(), body.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 && decoded == text;
}

// The new bytes of a header whose text becomes text: in its own encoding, or byte for byte when
// that is not known. *again receives the text as it is then to be read.
WriteResult encodeHeader(const HeaderText& header, const QString& text, QByteArray* bytes, HeaderText* again)
{
    if (!header.lossless) {
        int line = -1;
        switch (editBytesInPlace(header.text.toLatin1(), text, bytes, &line)) {
        case InPlaceEdit::Done:
            break;
        case InPlaceEdit::NotAsciiFile:
            return WriteResult::NotDecodable;
        case InPlaceEdit::NotAsciiLine:
            return WriteResult::NotAsciiLine;
        case InPlaceEdit::NotAsciiNewText:
            return WriteResult::NotEncodable;
        }
    } else {
        QTextCodec* codec = QTextCodec::codecForName(header.codecName);
        if (!codec)
            return WriteResult::NotDecodable;
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QByteArray body = codec->fromUnicode(text.constData(), text.size(), &state);
        if (state.invalidChars != 0)
            return WriteResult::NotEncodable;
        *bytes = header.byteOrderMark + body;
        if (!decodesInOwnEncoding(header, *bytes, text))
            return WriteResult::NotEncodable;
    }
    // A listing must read the new bytes as that text. The encoding it names them may differ
    // (ASCII, once the last other character is gone); a reading without a known encoding is
    // edited byte for byte later. Read with confidence as another text, they are refused.
    *again = decodeHeader(*bytes);
    if (again->text != text && again->lossless)
        return WriteResult::ReadsOtherwise;
    again->text = text;
    again->lines.clear();
    again->lineStarts.clear();
    splitHeaderLines(again);
    return WriteResult::Written;
}

} // namespace

QStringList codeLines(const QStringList& lines)
{
    enum class State { Code, BlockComment, LineComment, RawString };
    State state = State::Code;
    QString rawEnd; // )delimiter" of the raw string in progress
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines) {
        QString code = line;
        const int n = line.size();
        int i = 0;
        while (i < n) {
            if (state == State::BlockComment) {
                const int end = line.indexOf(QLatin1String("*/"), i);
                const int stop = end < 0 ? n : end + 2;
                blank(code, i, stop);
                i = stop;
                if (end >= 0)
                    state = State::Code;
                continue;
            }
            if (state == State::LineComment) {
                blank(code, i, n);
                break;
            }
            if (state == State::RawString) {
                const int end = line.indexOf(rawEnd, i);
                if (end < 0) {
                    blank(code, i, n);
                    break;
                }
                blank(code, i, end + rawEnd.size() - 1); // the closing quote stays
                i = end + rawEnd.size();
                state = State::Code;
                continue;
            }
            const QChar c = line.at(i);
            const QChar next = i + 1 < n ? line.at(i + 1) : QChar();
            if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
                state = State::LineComment;
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                blank(code, i, i + 2);
                i += 2;
                state = State::BlockComment;
                continue;
            }
            if (c != QLatin1Char('"') && c != QLatin1Char('\'')) {
                ++i;
                continue;
            }
            int word = i;
            while (word > 0 && isIdentifierChar(line.at(word - 1)))
                --word;
            const QStringRef prefix = line.midRef(word, i - word);
            if (c == QLatin1Char('\'') && !prefix.isEmpty() && prefix.at(0).isDigit()) {
                ++i; // a digit separator
                continue;
            }
            if (c == QLatin1Char('"')
                && (prefix == QLatin1String("R") || prefix == QLatin1String("LR") || prefix == QLatin1String("uR")
                    || prefix == QLatin1String("UR") || prefix == QLatin1String("u8R"))) {
                // A delimiter of up to 16 characters, then the opening parenthesis.
                int open = i + 1;
                while (open < n && open - i - 1 <= 16 && line.at(open) != QLatin1Char('(') && !line.at(open).isSpace()
                       && line.at(open) != QLatin1Char(')') && line.at(open) != QLatin1Char('\\')
                       && line.at(open) != QLatin1Char('"'))
                    ++open;
                if (open < n && line.at(open) == QLatin1Char('(') && open - i - 1 <= 16) {
                    rawEnd = QLatin1Char(')') + line.mid(i + 1, open - i - 1) + QLatin1Char('"');
                    state = State::RawString;
                    ++i;
                    continue;
                }
            }
            const int end = literalEnd(line, i);
            blank(code, i + 1, end);
            i = end + 1;
        }
        // A line comment goes on only past a line that ends in a backslash.
        if (state == State::LineComment && !line.endsWith(QLatin1Char('\\')))
            state = State::Code;
        result.append(code);
    }
    return result;
}

QList<SpecifierMacro> scan(const QStringList& lines, bool* found)
{
    if (found)
        *found = false;
    const QStringList code = codeLines(lines);
    bool pending = false;
    SpecifierMacro waiting;
    QList<SpecifierMacro> macros;

    const auto declarationIn = [](const QString& codeLine, int from, bool isFunction) {
        return isFunction ? functionDeclaration(codeLine, from) : propertyDeclaration(codeLine, from);
    };
    const auto add = [&](SpecifierMacro macro, const Declaration& declaration, int line) {
        macro.name = declaration.name;
        macro.declarationLine = line;
        macro.declarationText = lines.at(line);
        macros.append(macro);
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QString& codeLine = code.at(i);
        MacroFinder finder(codeLine);
        int pos = 0;
        bool isFunction = false;
        if (pending) {
            const Declaration declaration = declarationIn(codeLine, 0, waiting.isFunction);
            const int macro = finder.next(0, &isFunction);
            // A macro before the end of the declaration takes over: the waiting one had none.
            if (declaration.end >= 0 && (macro < 0 || macro >= declaration.end)) {
                add(waiting, declaration, i);
                pending = false;
                pos = declaration.end;
            } else if (macro < 0) {
                continue;
            } else {
                pending = false;
            }
        }
        for (int at = finder.next(pos, &isFunction); at >= 0; at = finder.next(pos, &isFunction)) {
            const int open = at + 9;
            const int close = closingParenthesis(codeLine, open);
            if (close < 0)
                break; // arguments that go on past the line are not read
            if (found)
                *found = true;
            SpecifierMacro macro;
            macro.lineIndex = i;
            macro.isFunction = isFunction;
            macro.column = at;
            macro.macroText = lines.at(i).mid(at, close - at + 1);
            macro.specifierText = lines.at(i).mid(open + 1, close - open - 1);
            const Declaration declaration = declarationIn(codeLine, close + 1, isFunction);
            if (declaration.end < 0) {
                waiting = macro;
                pending = true;
                break;
            }
            // Another macro before the end of the declaration: this one has none of its own.
            bool nextIsFunction = false;
            const int next = finder.next(close + 1, &nextIsFunction);
            if (next >= 0 && next < declaration.end) {
                pos = next;
                continue;
            }
            add(macro, declaration, i);
            pos = declaration.end;
        }
    }

    QList<SpecifierMacro> ordered;
    ordered.reserve(macros.size());
    for (bool functions : {false, true}) {
        for (const SpecifierMacro& macro : qAsConst(macros)) {
            if (macro.isFunction == functions)
                ordered.append(macro);
        }
    }
    QHash<QString, int> seen;
    for (SpecifierMacro& macro : ordered)
        macro.ordinal = seen[QStringLiteral("%1|%2|%3").arg(macro.isFunction).arg(macro.name, macro.macroText)]++;
    return ordered;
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

QList<ExclusiveSpecifiers> exclusiveSpecifiers(bool isFunction)
{
    if (isFunction)
        return {{QStringLiteral("イベントの種類"),
                 {QStringLiteral("BlueprintImplementableEvent"), QStringLiteral("BlueprintNativeEvent")}}};
    return {{QStringLiteral("編集/表示指定子"),
             {QStringLiteral("EditAnywhere"), QStringLiteral("EditDefaultsOnly"), QStringLiteral("EditInstanceOnly"),
              QStringLiteral("VisibleAnywhere"), QStringLiteral("VisibleDefaultsOnly"), QStringLiteral("VisibleInstanceOnly")}},
            {QStringLiteral("Blueprint の読み書き"), {QStringLiteral("BlueprintReadOnly"), QStringLiteral("BlueprintReadWrite")}}};
}

QStringList groupMembers(const ExclusiveSpecifiers& group, const QStringList& entries)
{
    QStringList members;
    for (const QString& entry : entries) {
        if (group.names.contains(entryKey(entry), Qt::CaseInsensitive))
            members.append(entry);
    }
    return members;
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

HeaderText decodeHeader(const QByteArray& bytes)
{
    HeaderText header;
    SourceText source;
    QTextCodec* codec = nullptr;
    if (decodeSourceText(bytes, detectSourceEncoding(bytes), &source))
        codec = QTextCodec::codecForName(source.codecName);
    if (codec) {
        header.codecName = source.codecName;
        header.byteOrderMark = source.hadBom ? byteOrderMarkFor(source.codecName) : QByteArray();
        const QByteArray body = bytes.mid(header.byteOrderMark.size());
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        header.text = codec->toUnicode(body.constData(), body.size(), &state);
        header.lossless = true;
    } else {
        header.text = QString::fromLatin1(bytes.constData(), bytes.size()); // past a zero byte too
    }
    splitHeaderLines(&header);
    return header;
}

WriteResult replaceMacro(const HeaderText& header, const SpecifierMacro& listed, const QString& newMacro,
                         QByteArray* bytes, SpecifierMacro* written)
{
    const QList<SpecifierMacro> before = scan(header.lines);
    const SpecifierMacro* macro = nullptr;
    const WriteResult writable = findWritable(header, before, listed, &macro);
    if (writable != WriteResult::Written)
        return writable;

    const int offset = header.lineStarts.at(macro->lineIndex) + macro->column;
    QString text = header.text;
    text.replace(offset, macro->macroText.size(), newMacro);
    HeaderText again;
    const WriteResult encoded = encodeHeader(header, text, bytes, &again);
    if (encoded != WriteResult::Written)
        return encoded;

    // The new bytes must read back, as a listing reads them, to this macro of this declaration
    // and leave every other macro as it was.
    const QList<SpecifierMacro> after = scan(again.lines);
    const SpecifierMacro* found = nullptr;
    for (const SpecifierMacro& m : after) {
        if (m.lineIndex == macro->lineIndex && m.column == macro->column)
            found = &m;
    }
    if (!found || found->macroText != newMacro || found->isFunction != macro->isFunction || found->name != macro->name
        || found->declarationLine != macro->declarationLine
        || othersOf(after, found->lineIndex, found->column) != othersOf(before, macro->lineIndex, macro->column))
        return WriteResult::WouldBreak;
    *written = *found;
    return WriteResult::Written;
}

WriteResult checkMacro(const QString& path, const SpecifierMacro& listed)
{
    HeaderText header;
    const WriteResult read = readHeader(path, &header);
    if (read != WriteResult::Written)
        return read;
    const SpecifierMacro* macro = nullptr;
    return findWritable(header, scan(header.lines), listed, &macro);
}

WriteResult writeMacro(const QString& path, const SpecifierMacro& listed, const QString& newMacro,
                       SpecifierMacro* written)
{
    HeaderText header;
    const WriteResult read = readHeader(path, &header);
    if (read != WriteResult::Written)
        return read;
    QByteArray bytes;
    const WriteResult replaced = replaceMacro(header, listed, newMacro, &bytes, written);
    if (replaced != WriteResult::Written)
        return replaced;
    if (!writeAllBytes(path, bytes))
        return WriteResult::NotWritten;
    return WriteResult::Written;
}

} // namespace MetaDataLines
