#pragma once

#include "core/JsonText.h"

#include <QJsonValue>
#include <QPair>
#include <QVector>
#include <functional>
#include <map>
#include <set>

// How new text is laid out where it goes: the indentation of its first line, whether its
// container keeps everything on one line, and the file's line end and indentation step.
struct JsonLayout
{
    QByteArray indent;
    bool oneLine = false;
    QByteArray lineEnd;
    QByteArray unit;
};

// An object whose keys keep the order given (QJsonObject sorts them).
using JsonMembers = QVector<QPair<QString, QJsonValue>>;

// Edits of a JsonText that change only the edited values' characters: everything else keeps
// its bytes, and new values follow the file's indentation and line ends. Nodes are those of the
// document passed in, which must outlive the editor.
class JsonTextEditor
{
public:
    using Generator = std::function<QByteArray(const JsonLayout& layout)>;

    explicit JsonTextEditor(const JsonText& document);

    void replace(const JsonNode& value, const Generator& text);
    void replace(const JsonNode& value, const QJsonValue& newValue);
    // Removes an element or a member, with its separator.
    void remove(const JsonNode& container, int index);
    // Adds an element (key null) or a member at the end of the container.
    void append(const JsonNode& container, const QString& key, const Generator& text);
    void append(const JsonNode& container, const QString& key, const QJsonValue& value);

    bool hasEdits() const;
    // The document's text with the edits applied.
    QByteArray result() const;

    // New JSON text in a layout.
    static QByteArray valueText(const QJsonValue& value, const JsonLayout& layout);
    static QByteArray objectText(const JsonMembers& members, const JsonLayout& layout);
    static QByteArray arrayText(const QVector<Generator>& elements, const JsonLayout& layout);
    static QByteArray quoted(const QString& text);

private:
    struct ContainerEdit
    {
        std::set<int> removed;
        QVector<QPair<QString, Generator>> appended;
    };

    void render(const JsonNode& node, bool parentOneLine, QByteArray* out) const;
    void rebuild(const JsonNode& node, const ContainerEdit& edit, bool parentOneLine, QByteArray* out) const;
    bool oneLine(const JsonNode& node, bool parentOneLine) const;
    JsonLayout layoutAt(int pos, bool oneLine) const;

    const JsonText& m_document;
    std::map<const JsonNode*, Generator> m_replaced;
    std::map<const JsonNode*, ContainerEdit> m_containers;
};
