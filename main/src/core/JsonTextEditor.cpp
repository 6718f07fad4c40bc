/*
 * Applies recorded edits to a parsed JSON text by copying the original bytes and writing new text
 * only where an edit lands. Replacements go into m_replaced, and removals and appends into
 * m_containers, each keyed by the node's address. result then walks the tree from the root through
 * render. render copies untouched spans as written, calls a replacement's generator with the
 * layout at the node, or passes an edited container to rebuild. valueText, objectText and
 * arrayText build fresh text for Qt JSON values, and containerText decides between one line and
 * one item per line.
 */
#include "core/JsonTextEditor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

JsonTextEditor::JsonTextEditor(const JsonText& document)
    : m_document(document)
{
}

void JsonTextEditor::replace(const JsonNode& value, const Generator& text)
{
    // The key is the node's address, so the node must be the document's own and not a copy;
    // replacing the same node again overwrites the earlier generator.
    m_replaced[&value] = text;
}

void JsonTextEditor::replace(const JsonNode& value, const QJsonValue& newValue)
{
    replace(value, [newValue](const JsonLayout& layout) { return valueText(newValue, layout); });
}

void JsonTextEditor::remove(const JsonNode& container, int index)
{
    // Indices count the container's original items; removing one index twice has the same effect
    // as removing it once, and appended items cannot be removed this way.
    m_containers[&container].removed.insert(index);
}

void JsonTextEditor::append(const JsonNode& container, const QString& key, const Generator& text)
{
    // Appended items follow the surviving items in call order; rebuild uses the key only when the
    // container is an object.
    m_containers[&container].appended.append(qMakePair(key, text));
}

void JsonTextEditor::append(const JsonNode& container, const QString& key, const QJsonValue& value)
{
    append(container, key, [value](const JsonLayout& layout) { return valueText(value, layout); });
}

bool JsonTextEditor::hasEdits() const
{
    return !m_replaced.empty() || !m_containers.empty();
}

QByteArray JsonTextEditor::result() const
{
    const QByteArray& text = m_document.bytes();
    if (!hasEdits())
        return text;
    const JsonNode& root = m_document.root();
    QByteArray out;
    out.reserve(text.size() + 256);
    // Bytes before and after the root, such as a byte-order mark or white space, are copied as
    // they are, and only the root's span is rendered.
    out.append(text.constData(), root.begin);
    render(root, false, &out);
    out.append(text.constData() + root.end, text.size() - root.end);
    return out;
}

// A container counts as one line when no newline byte lies between its brackets: `[1, 2]` is one
// line, `[\n  1\n]` is not.
bool JsonTextEditor::oneLine(const JsonNode& node, bool parentOneLine) const
{
    // An empty container or a single value takes the layout of what holds it.
    if (!node.isContainer() || node.items.empty())
        return parentOneLine;
    const QByteArray& text = m_document.bytes();
    for (int i = node.begin; i < node.end; ++i) {
        if (text.at(i) == '\n')
            return false;
    }
    return true;
}

JsonLayout JsonTextEditor::layoutAt(int pos, bool oneLine) const
{
    return JsonLayout{m_document.lineIndent(pos), oneLine, m_document.lineEnd(), m_document.indentUnit()};
}

void JsonTextEditor::render(const JsonNode& node, bool parentOneLine, QByteArray* out) const
{
    const QByteArray& text = m_document.bytes();
    const auto replaced = m_replaced.find(&node);
    if (replaced != m_replaced.end()) {
        // A replacement stands for the whole node, so edits recorded for nodes inside it never
        // take effect; it is checked before container edits for the same reason.
        out->append(replaced->second(layoutAt(node.begin, oneLine(node, parentOneLine))));
        return;
    }
    if (!node.isContainer()) {
        out->append(text.constData() + node.begin, node.end - node.begin);
        return;
    }
    const bool one = oneLine(node, parentOneLine);
    const auto edit = m_containers.find(&node);
    if (edit != m_containers.end()) {
        rebuild(node, edit->second, parentOneLine, out);
        return;
    }
    int pos = node.begin;
    // For an untouched container, the gaps between items are copied as written and each item is
    // rendered again, so that edits deeper down still apply.
    for (const JsonNode& item : node.items) {
        out->append(text.constData() + pos, item.begin - pos);
        render(item, one, out);
        pos = item.end;
    }
    out->append(text.constData() + pos, node.end - pos);
}

void JsonTextEditor::rebuild(const JsonNode& node, const ContainerEdit& edit, bool parentOneLine, QByteArray* out) const
{
    const QByteArray& text = m_document.bytes();
    const bool one = oneLine(node, parentOneLine);
    const bool isObject = node.kind == JsonNode::Kind::Object;
    const int n = int(node.items.size());
    const int open = node.begin;
    const int close = node.end - 1;
    const auto slice = [&text](int from, int to) { return text.mid(from, to - from); };

    // Where new items go: beside the last item, or one step in from the container's line.
    JsonLayout itemLayout = layoutAt(open, one);
    // On a multi-line container that has items, new items line up with the line of the last item.
    // Otherwise they go one step in from the opener's line: with the opener indented "  " and a
    // unit of "    ", they get six spaces.
    if (n > 0 && !one)
        itemLayout.indent = m_document.lineIndent(node.items.back().itemBegin);
    else
        itemLayout.indent += itemLayout.unit;
    // The last member's own text between key and value, for example " : ", is reused for new
    // members, so their spacing matches the file.
    const QByteArray keySeparator =
        isObject && n > 0 ? slice(node.items.back().keyEnd, node.items.back().begin) : QByteArrayLiteral(": ");

    struct Piece
    {
        int original; // index in the container, -1 for a new item
        QByteArray text;
    };
    QVector<Piece> pieces;
    for (int i = 0; i < n; ++i) {
        if (edit.removed.count(i))
            continue;
        const JsonNode& item = node.items[size_t(i)];
        // A kept item keeps its key and separator bytes (itemBegin up to begin) as written, and
        // its value is rendered recursively.
        QByteArray piece = slice(item.itemBegin, item.begin);
        render(item, one, &piece);
        pieces.append(Piece{i, piece});
    }
    for (const auto& added : edit.appended) {
        QByteArray piece;
        if (isObject)
            piece = quoted(added.first) + keySeparator;
        piece += added.second(itemLayout);
        pieces.append(Piece{-1, piece});
    }

    out->append(text.at(open));
    if (pieces.isEmpty()) {
        out->append(text.at(close));
        return;
    }
    // A container that had no items has no separators to copy, so the layout supplies them and any
    // blanks that stood between the brackets are dropped. On one line the result is `[a, b]`;
    // otherwise each item goes on its own line, and the closing bracket goes on a line with the
    // opener's indentation.
    if (n == 0) {
        if (one) {
            for (int i = 0; i < pieces.size(); ++i)
                out->append(i ? QByteArrayLiteral(", ") + pieces[i].text : pieces[i].text);
        } else {
            for (int i = 0; i < pieces.size(); ++i)
                out->append((i ? QByteArrayLiteral(",") : QByteArray()) + itemLayout.lineEnd + itemLayout.indent + pieces[i].text);
            out->append(itemLayout.lineEnd + m_document.lineIndent(open));
        }
        out->append(text.at(close));
        return;
    }

    // The file's own separators between the items that stay; new items take the last one.
    const auto separatorAfter = [&](int i) { return slice(node.items[size_t(i)].end, node.items[size_t(i) + 1].itemBegin); };
    // With two or more original items, the gap after the second-to-last is the default. With one,
    // the default is ", " or a comma, a line end and the first item's indentation.
    const QByteArray defaultSeparator = n >= 2 ? separatorAfter(n - 2)
        : one ? QByteArrayLiteral(", ")
              : QByteArrayLiteral(",") + itemLayout.lineEnd + m_document.lineIndent(node.items.front().itemBegin);
    out->append(slice(open + 1, node.items.front().itemBegin));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            const int previous = pieces[i - 1].original;
            // A kept item that originally had a follower keeps the gap that followed it. For
            // example, if item 1 of items 0, 1 and 2 is removed, item 0 still uses its own gap
            // before item 2. After the original last item or a new item, the default gap is used.
            out->append(previous >= 0 && previous < n - 1 ? separatorAfter(previous) : defaultSeparator);
        }
        out->append(pieces[i].text);
    }
    // The blanks before the closing bracket come from after the original last item, even when that
    // item was removed.
    out->append(slice(node.items.back().end, close));
    out->append(text.at(close));
}

QByteArray JsonTextEditor::quoted(const QString& text)
{
    QByteArray out = "\"";
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

QByteArray JsonTextEditor::valueText(const QJsonValue& value, const JsonLayout& layout)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers of magnitude below 2^53 are printed as integer digits, so 1e15 becomes
        // 1000000000000000. Any other number takes the shortest form that reads back to the same
        // double.
        if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
            return QByteArray::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QJsonValue::String:
        return quoted(value.toString());
    case QJsonValue::Array: {
        QVector<Generator> elements;
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            elements.append([element](const JsonLayout& inner) { return valueText(element, inner); });
        return arrayText(elements, layout);
    }
    case QJsonValue::Object: {
        JsonMembers members;
        const QJsonObject object = value.toObject();
        // QJsonObject iterates its keys in sorted order, so the new members come out sorted by
        // key.
        for (auto it = object.begin(); it != object.end(); ++it)
            members.append(qMakePair(it.key(), it.value()));
        return objectText(members, layout);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and Undefined both fall through to here and are written as null.
    return QByteArrayLiteral("null");
}

namespace {

QByteArray containerText(char open, char close, const QVector<QByteArray>& items, const JsonLayout& inner,
                         const JsonLayout& outer)
{
    // An empty container is written as `{}` with no blanks. On one line the result is `{ a, b }`.
    // Otherwise each item gets its own line at the inner indent, and the closing bracket goes at
    // the outer indent.
    if (items.isEmpty())
        return QByteArray() + open + close;
    QByteArray out(1, open);
    if (outer.oneLine) {
        out += ' ' + items.toList().join(", ") + ' ';
    } else {
        for (int i = 0; i < items.size(); ++i)
            out += (i ? QByteArrayLiteral(",") : QByteArray()) + outer.lineEnd + inner.indent + items[i];
        out += outer.lineEnd + outer.indent;
    }
    return out + close;
}

} // namespace

QByteArray JsonTextEditor::objectText(const JsonMembers& members, const JsonLayout& layout)
{
    JsonLayout inner = layout;
    // Nested values are indented one unit deeper, and they inherit oneLine, so a container inside
    // a one-line layout is written on one line too.
    inner.indent += layout.unit;
    QVector<QByteArray> items;
    for (const auto& member : members)
        items.append(quoted(member.first) + ": " + valueText(member.second, inner));
    return containerText('{', '}', items, inner, layout);
}

QByteArray JsonTextEditor::arrayText(const QVector<Generator>& elements, const JsonLayout& layout)
{
    JsonLayout inner = layout;
    inner.indent += layout.unit;
    QVector<QByteArray> items;
    // Each element's generator receives the inner layout, which is one unit deeper than the
    // array's own.
    for (const Generator& element : elements)
        items.append(element(inner));
    return containerText('[', ']', items, inner, layout);
}
