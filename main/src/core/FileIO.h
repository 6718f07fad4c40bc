#pragma once

#include <functional>
#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QJsonObject;
class QJsonValue;

// The encoding of text files. It is stored as a plain int in the settings, so the values convert
// to int; the namespace keeps their short names out of the global scope. Any other value reads and
// writes like SystemDefault.
namespace EEncodingType {
enum Type : int
{
    SystemDefault = 0,
    Utf8Bom = 1,
    Utf8 = 2,
    ShiftJis = 3,
};
}

// Reading never fails loudly: a missing or unreadable file gives an empty result. A byte-order
// mark at the start of a text file wins over the encoding asked for. CR LF reads as LF.
QByteArray readAllBytes(const QString& path);
QStringList readAllLines(const QString& path, int encoding);
bool readLines(const QString& path, int encoding, const std::function<void(const QString& line)>& callback);
bool readLines(const QString& path, const std::function<void(const QString& line)>& callback);
QString readAllText(const QString& path, int encoding);

// Whole-file writes go to a temporary file beside the target that replaces it only when complete,
// so a failed write leaves the old file as it was. They return whether the new content landed.
// Every line is followed by one LF.
bool writeAllLines(const QString& path, const QStringList& lines, int encoding);
bool writeAllBytes(const QString& path, const QByteArray& bytes);

// JSON documents are UTF-8. readJsonFile calls the callable only for a file with content (with an
// empty object when it is not a JSON object) and returns whether it did. writeJsonFile leaves a
// file that already holds the document's bytes as it is.
bool readJsonFile(const QString& path, const std::function<void(const QJsonObject& object)>& reader);
bool writeJsonFile(const QString& path, const std::function<void(QJsonObject& object)>& writer);
// The bytes writeJsonFile writes for the writer's object.
QByteArray jsonFileBytes(const std::function<void(QJsonObject& object)>& writer);

// "x y" and "width height" texts, and arrays of strings.
QPoint parsePoint(const QJsonValue& value);
QSize parseSize(const QJsonValue& value);
QStringList jsonArrayToStringList(const QJsonValue& value);
