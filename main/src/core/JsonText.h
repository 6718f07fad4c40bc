#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <vector>

// One value of a JSON text with the place it stands at, so that an edit can change only its
// own characters and every other byte of the file stays as written.
struct JsonNode
{
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    int begin = 0; // first byte of the value
    int end = 0;   // one past its last byte
    // Members of an object: the key as read and the bytes of its quoted text. Elements of an
    // array have no key; their itemBegin is begin.
    QString key;
    int itemBegin = 0;
    int keyEnd = 0;

    bool boolean = false;
    double number = 0;
    QString string;
    std::vector<JsonNode> items; // elements, or members in file order (a key may come twice)

    bool isContainer() const { return kind == Kind::Array || kind == Kind::Object; }
    // The last member of that name (the one a JSON reader keeps), or null.
    const JsonNode* member(const QString& name) const;
    int memberCount(const QString& name) const;
    // As Qt's JSON types hold it; a key written twice keeps its last value.
    QJsonValue toJsonValue() const;
};

// A parsed JSON text that keeps its bytes. Strict JSON (RFC 8259) in UTF-8, a leading
// byte-order mark allowed; anything else is refused rather than guessed.
class JsonText
{
public:
    bool parse(const QByteArray& bytes, QString* error = nullptr);

    const QByteArray& bytes() const { return m_bytes; }
    const JsonNode& root() const { return m_root; }

    // The file's own line end and indentation step, for text that an edit adds.
    QByteArray lineEnd() const;
    QByteArray indentUnit() const;
    // The blanks at the start of the line that holds pos.
    QByteArray lineIndent(int pos) const;

private:
    QByteArray m_bytes;
    JsonNode m_root;
};
