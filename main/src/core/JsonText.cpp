/*
 * Parses JSON bytes into a JsonNode tree that records each value's byte offsets in the source
 * (begin, end, and for members itemBegin and keyEnd), so later work can refer back to the original
 * text. JsonText::parse keeps its own copy of the bytes and runs a recursive-descent Parser over
 * that copy. On failure the root is reset, and the message carries the 1-based byte position where
 * parsing stopped. The parser accepts a leading UTF-8 byte-order mark, checks UTF-8 and surrogate
 * pairs inside strings, and caps nesting at maxDepth. lineEnd, indentUnit and lineIndent read the
 * kept bytes to learn the file's own line ending and indentation.
 */
#include "core/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Deeper nesting than any descriptor holds; the limit keeps the recursion off the stack's end.
constexpr int maxDepth = 200;

// Reads through a raw pointer into the QByteArray it was given, so that array must outlive the
// parser; parse passes its member copy. pos only moves forward, and message holds the reason for
// the first failure.
class Parser
{
public:
    explicit Parser(const QByteArray& bytes)
        : s(bytes.constData())
        , n(bytes.size())
    {
    }

    // Offsets count from the start of the bytes, mark included, so with a mark the root begins at
    // 3 or later. itemBegin is set after the leading blanks. Reported positions are 1-based: a
    // failure at pos 0 is reported as byte 1.
    bool document(JsonNode* root, QString* error)
    {
        if (n >= 3 && s[0] == '\xEF' && s[1] == '\xBB' && s[2] == '\xBF')
            pos = 3;
        skipBlanks();
        root->itemBegin = pos;
        if (!value(root, 0)) {
            *error = message.isEmpty() ? QStringLiteral("JSON として読めません") : message;
            *error += QStringLiteral(" (%1 バイト目)").arg(pos + 1);
            return false;
        }
        skipBlanks();
        if (pos != n) {
            *error = QStringLiteral("JSON の後に余分な文字があります (%1 バイト目)").arg(pos + 1);
            return false;
        }
        return true;
    }

private:
    // Only the first reason is kept. Outer callers that fail after an inner call has failed cannot
    // overwrite it, so the innermost, most specific cause is reported.
    bool fail(const char* why)
    {
        if (message.isEmpty())
            message = QString::fromUtf8(why);
        return false;
    }

    void skipBlanks()
    {
        while (pos < n && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r'))
            ++pos;
    }

    // Checks the remaining length before comparing, so a short tail never reads past n: "tru" at
    // the end has n - pos = 3 < 4 and fails.
    bool literal(const char* word)
    {
        const int length = int(std::char_traits<char>::length(word));
        if (n - pos < length || std::char_traits<char>::compare(s + pos, word, size_t(length)) != 0)
            return fail("JSON として読めない値があります");
        pos += length;
        return true;
    }

    // The first byte picks the kind, and anything unrecognised goes to number, which rejects it.
    // end is recorded even when parsing fails. The root is depth 0, so the 201st nested level
    // fails.
    bool value(JsonNode* node, int depth)
    {
        if (depth > maxDepth)
            return fail("入れ子が深すぎます");
        if (pos >= n)
            return fail("値がありません");
        node->begin = pos;
        bool ok = false;
        switch (s[pos]) {
        case '{':
            node->kind = JsonNode::Kind::Object;
            ok = object(node, depth);
            break;
        case '[':
            node->kind = JsonNode::Kind::Array;
            ok = array(node, depth);
            break;
        case '"':
            node->kind = JsonNode::Kind::String;
            ok = string(&node->string);
            break;
        case 't':
            node->kind = JsonNode::Kind::Bool;
            node->boolean = true;
            ok = literal("true");
            break;
        case 'f':
            node->kind = JsonNode::Kind::Bool;
            ok = literal("false");
            break;
        case 'n':
            node->kind = JsonNode::Kind::Null;
            ok = literal("null");
            break;
        default:
            node->kind = JsonNode::Kind::Number;
            ok = number(&node->number);
            break;
        }
        node->end = pos;
        return ok;
    }

    // Every member must start with a quoted key. In {"a":1,} the ',' is followed by '}', so the
    // key check fails and trailing commas are refused. Members stay in file order, duplicates
    // included; itemBegin is the key's opening quote and keyEnd lies just past its closing quote.
    bool object(JsonNode* node, int depth)
    {
        ++pos; // '{'
        skipBlanks();
        if (pos < n && s[pos] == '}') {
            ++pos;
            return true;
        }
        while (true) {
            if (pos >= n || s[pos] != '"')
                return fail("オブジェクトのキーがありません");
            JsonNode member;
            member.itemBegin = pos;
            if (!string(&member.key))
                return false;
            member.keyEnd = pos;
            skipBlanks();
            if (pos >= n || s[pos] != ':')
                return fail("キーの後に : がありません");
            ++pos;
            skipBlanks();
            if (!value(&member, depth + 1))
                return false;
            node->items.push_back(std::move(member));
            skipBlanks();
            if (pos < n && s[pos] == ',') {
                ++pos;
                skipBlanks();
                continue;
            }
            if (pos < n && s[pos] == '}') {
                ++pos;
                return true;
            }
            return fail("オブジェクトが閉じていません");
        }
    }

    // Elements have no key, so an element's itemBegin is its value's begin. A trailing comma as in
    // [1,] fails in number on the ']'.
    bool array(JsonNode* node, int depth)
    {
        ++pos; // '['
        skipBlanks();
        if (pos < n && s[pos] == ']') {
            ++pos;
            return true;
        }
        while (true) {
            JsonNode element;
            if (!value(&element, depth + 1))
                return false;
            element.itemBegin = element.begin;
            node->items.push_back(std::move(element));
            skipBlanks();
            if (pos < n && s[pos] == ',') {
                ++pos;
                skipBlanks();
                continue;
            }
            if (pos < n && s[pos] == ']') {
                ++pos;
                return true;
            }
            return fail("配列が閉じていません");
        }
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Needs exactly four hex digits, and pos moves only when all four are valid. For example,
    // "00e9" gives 0xE9 and pos advances by 4.
    bool hex4(uint* out)
    {
        if (n - pos < 4)
            return fail("\\u の後に 16 進数 4 桁がありません");
        uint v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(s[pos + i]);
            if (h < 0)
                return fail("\\u の後に 16 進数 4 桁がありません");
            v = v * 16 + uint(h);
        }
        pos += 4;
        *out = v;
        return true;
    }

    // One UTF-8 sequence, checked (no overlong forms, no surrogates, nothing above U+10FFFF).
    bool utf8(QString* out)
    {
        // byte(0) is read only after string has seen pos < n, and later bytes only after the
        // length check. The accepted lead-byte ranges already exclude C0, C1 and F5 and above, and
        // the minimum test catches the remaining overlong forms. For example, E0 80 80 decodes to
        // 0, which is below 0x800 and is refused; ED A0 80 decodes to 0xD800, a surrogate, and is
        // also refused.
        const auto byte = [this](int i) { return uchar(s[pos + i]); };
        const uchar b0 = byte(0);
        int length = 0;
        uint code = 0;
        uint minimum = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2, code = b0 & 0x1F, minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3, code = b0 & 0x0F, minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4, code = b0 & 0x07, minimum = 0x10000;
        } else {
            return fail("UTF-8 として読めない文字があります");
        }
        if (n - pos < length)
            return fail("UTF-8 として読めない文字があります");
        for (int i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80)
                return fail("UTF-8 として読めない文字があります");
            code = (code << 6) | (byte(i) & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return fail("UTF-8 として読めない文字があります");
        pos += length;
        out->append(QString::fromUcs4(&code, 1));
        return true;
    }

    // Text is built locally and stored in *out only at the closing quote, so a failure leaves *out
    // as it was.
    bool string(QString* out)
    {
        ++pos; // '"'
        QString text = QLatin1String("");
        while (true) {
            if (pos >= n)
                return fail("文字列が閉じていません");
            const uchar c = uchar(s[pos]);
            if (c == '"') {
                ++pos;
                *out = text;
                return true;
            }
            if (c < 0x20)
                return fail("文字列に制御文字があります");
            if (c >= 0x80) {
                if (!utf8(&text))
                    return false;
                continue;
            }
            if (c != '\\') {
                // A run of plain ASCII at once.
                const int start = pos;
                // A run stops at a control byte, a quote, a backslash or a non-ASCII byte; the
                // next turn of the loop handles each of these.
                while (pos < n && uchar(s[pos]) >= 0x20 && uchar(s[pos]) < 0x80 && s[pos] != '"' && s[pos] != '\\')
                    ++pos;
                text.append(QLatin1String(s + start, pos - start));
                continue;
            }
            // A backslash as the last byte leaves the string unterminated.
            if (++pos >= n)
                return fail("文字列が閉じていません");
            const char e = s[pos++];
            switch (e) {
            case '"': text.append(QLatin1Char('"')); break;
            case '\\': text.append(QLatin1Char('\\')); break;
            case '/': text.append(QLatin1Char('/')); break;
            case 'b': text.append(QLatin1Char('\b')); break;
            case 'f': text.append(QLatin1Char('\f')); break;
            case 'n': text.append(QLatin1Char('\n')); break;
            case 'r': text.append(QLatin1Char('\r')); break;
            case 't': text.append(QLatin1Char('\t')); break;
            case 'u': {
                uint unit = 0;
                if (!hex4(&unit))
                    return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return fail("対になっていないサロゲートがあります");
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    uint low = 0;
                    if (n - pos < 2 || s[pos] != '\\' || s[pos + 1] != 'u')
                        return fail("対になっていないサロゲートがあります");
                    pos += 2;
                    if (!hex4(&low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail("対になっていないサロゲートがあります");
                    text.append(QChar(ushort(unit)));
                    text.append(QChar(ushort(low)));
                } else {
                    text.append(QChar(ushort(unit)));
                }
                break;
            }
            default:
                return fail("文字列に読めないエスケープがあります");
            }
        }
    }

    // Accepts an optional minus, then either a single 0 or a run of digits, then an optional
    // fraction and exponent. "012" stops after "0", leaving "12" to be reported as extra text or
    // an unclosed container; a leading '+' is refused.
    bool number(double* out)
    {
        const int start = pos;
        if (pos < n && s[pos] == '-')
            ++pos;
        if (pos >= n || !(s[pos] >= '0' && s[pos] <= '9'))
            return fail("JSON として読めない値があります");
        if (s[pos] == '0') {
            ++pos;
        } else {
            while (pos < n && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
        }
        if (pos < n && s[pos] == '.') {
            ++pos;
            if (pos >= n || !(s[pos] >= '0' && s[pos] <= '9'))
                return fail("数値が途中で終わっています");
            while (pos < n && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
        }
        if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
            ++pos;
            if (pos < n && (s[pos] == '+' || s[pos] == '-'))
                ++pos;
            if (pos >= n || !(s[pos] >= '0' && s[pos] <= '9'))
                return fail("数値が途中で終わっています");
            while (pos < n && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
        }
        // The matched span is copied because the source bytes are not NUL-terminated at pos.
        // strtod turns an out-of-range value such as 1e400 into infinity, which toJsonValue later
        // clamps.
        const std::string text(s + start, size_t(pos - start));
        *out = std::strtod(text.c_str(), nullptr);
        return true;
    }

    const char* s;
    int n;
    int pos = 0;
    QString message;
};

} // namespace

// Searches from the back so the last of a repeated key wins, which matches toJsonValue, where a
// later insert replaces an earlier one. Returns null for anything but an object.
const JsonNode* JsonNode::member(const QString& name) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->key == name)
            return &*it;
    }
    return nullptr;
}

// Counts every member with that key, so a result above 1 shows a key that repeats in the file.
int JsonNode::memberCount(const QString& name) const
{
    int count = 0;
    if (kind == Kind::Object) {
        for (const JsonNode& item : items)
            count += item.key == name ? 1 : 0;
    }
    return count;
}

QJsonValue JsonNode::toJsonValue() const
{
    switch (kind) {
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Bool:
        return QJsonValue(boolean);
    case Kind::Number:
        // Qt keeps no infinity; a number too large for a double reads as the largest one.
        return QJsonValue(std::isfinite(number) ? number : std::copysign(1.7976931348623157e308, number));
    case Kind::String:
        return QJsonValue(string);
    case Kind::Array: {
        QJsonArray array;
        for (const JsonNode& item : items)
            array.append(item.toJsonValue());
        return array;
    }
    case Kind::Object: {
        QJsonObject object;
        // QJsonObject::insert replaces an existing key, so a repeated key keeps its last value.
        for (const JsonNode& item : items)
            object.insert(item.key, item.toJsonValue());
        return object;
    }
    }
    return QJsonValue();
}

// The bytes are stored before parsing and the parser reads m_bytes, so every node offset refers to
// m_bytes. On failure the root goes back to a default JsonNode, and error may be null.
bool JsonText::parse(const QByteArray& bytes, QString* error)
{
    m_bytes = bytes;
    m_root = JsonNode();
    QString why;
    Parser parser(m_bytes);
    if (!parser.document(&m_root, &why)) {
        if (error)
            *error = why;
        m_root = JsonNode();
        return false;
    }
    return true;
}

// Follows the first LF only: CR LF when a CR precedes it, else LF. The lf > 0 test keeps at(lf -
// 1) in range, and bytes without any LF give "\n".
QByteArray JsonText::lineEnd() const
{
    const int lf = m_bytes.indexOf('\n');
    return lf > 0 && m_bytes.at(lf - 1) == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QByteArray JsonText::indentUnit() const
{
    // The step from the root's line to its first member's line, as the file indents.
    if (m_root.isContainer() && !m_root.items.empty()) {
        const int first = m_root.items.front().itemBegin;
        // Applies only when a newline lies between the root's start and its first item, that is,
        // when the first item sits on its own line; lastIndexOf returns -1 when there is none. For
        // example, "{" at column 0 with the first member indented by two spaces gives outer "" and
        // inner "  ", so the unit is "  ". Mismatched indentation, such as tabs outside and spaces
        // inside, falls back to a tab.
        if (m_bytes.lastIndexOf('\n', first) >= m_root.begin) {
            const QByteArray outer = lineIndent(m_root.begin);
            const QByteArray inner = lineIndent(first);
            if (inner.size() > outer.size() && inner.startsWith(outer))
                return inner.mid(outer.size());
        }
    }
    return QByteArrayLiteral("\t");
}

// Walks back to the start of the line holding pos and returns that line's leading spaces and tabs,
// whatever lies between them and pos.
QByteArray JsonText::lineIndent(int pos) const
{
    int start = pos;
    while (start > 0 && m_bytes.at(start - 1) != '\n')
        --start;
    int end = start;
    while (end < m_bytes.size() && (m_bytes.at(end) == ' ' || m_bytes.at(end) == '\t'))
        ++end;
    return m_bytes.mid(start, end - start);
}
