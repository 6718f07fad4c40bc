/*
 * Text, byte and JSON file access with a chosen encoding. Text reads first pass the path through
 * FileReader's check, then read through QFile and QTextStream set up by applyEncoding; writes go
 * through QSaveFile, so the file on disk is replaced only by a complete write, and commitSaveFile
 * commits or discards. writeJsonFile and jsonFileBytes share the serialisation, and parsePoint,
 * parseSize and jsonArrayToStringList read values back from a loaded object.
 */
#include "core/FileIO.h"

#include "platform/FileReader.h"
#include "core/PathUtility.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

namespace {
// The stream's own default is the locale codec, which is what SystemDefault and unknown values use.
void applyEncoding(QTextStream& stream, int encoding, bool writing)
{
    // Reads and writes take the same codec; only a write with Utf8Bom adds the byte order mark.
    switch (encoding) {
    case EEncodingType::Utf8Bom:
        stream.setCodec("UTF-8");
        stream.setGenerateByteOrderMark(writing);
        break;
    case EEncodingType::Utf8:
        stream.setCodec("UTF-8");
        break;
    case EEncodingType::ShiftJis:
        stream.setCodec("Shift-JIS");
        break;
    default:
        break;
    }
}

// Flushes and commits; any failure on the way discards the temporary file and keeps the old one.
bool commitSaveFile(QSaveFile& file)
{
    // After cancelWriting, commit fails and the temporary file is dropped, so a flush failure
    // reaches the false return below.
    if (!file.flush())
        file.cancelWriting();
    if (file.commit())
        return true;
    qDebug().noquote() << "file write error:" << file.fileName() << file.errorString();
    return false;
}
} // namespace

QByteArray readAllBytes(const QString& path)
{
    QByteArray bytes;
    FileReader::readAll(path, &bytes);
    return bytes;
}

namespace {
// Text reads take only regular files of source size: a link to a pipe would block forever and
// one to a device would never end.
bool readableTextFile(const QString& path)
{
    // Qt's resources (":/res/style.qss") are no files of the disk.
    return path.startsWith(QLatin1Char(':')) || FileReader::check(path) == FileReader::Result::Ok;
}
} // namespace

QStringList readAllLines(const QString& path, int encoding)
{
    if (!readableTextFile(path)) {
        qDebug() << "error readAllLines";
        // A failed read and an empty file both give an empty list; readLines returns a bool for
        // callers that must tell them apart.
        return QStringList();
    }
    QFile file(path);
    // Text mode turns CRLF into LF and readLine drops the line end, so a file ending with a
    // newline gives no trailing empty line.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "error readAllLines";
        return QStringList();
    }
    QTextStream stream(&file);
    applyEncoding(stream, encoding, false);
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return lines;
}

bool readLines(const QString& path, int encoding, const std::function<void(const QString& line)>& callback)
{
    if (!readableTextFile(path)) {
        qDebug().noquote() << "error readAllLines:" << path;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "error readAllLines:" << path;
        return false;
    }
    QTextStream stream(&file);
    applyEncoding(stream, encoding, false);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // A null callback still reads the file through; the return only reports that the file
        // opened.
        if (callback)
            callback(line);
    }
    return true;
}

bool readLines(const QString& path, const std::function<void(const QString& line)>& callback)
{
    // Without an encoding the lines read as UTF-8.
    return readLines(path, EEncodingType::Utf8Bom, callback);
}

QString readAllText(const QString& path, int encoding)
{
    // Failures give an empty, non-null string, so callers need not test isNull.
    if (!readableTextFile(path))
        return QLatin1String("");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QLatin1String("");
    QTextStream stream(&file);
    applyEncoding(stream, encoding, false);
    QString text = stream.readAll();
    if (text.isNull())
        return QLatin1String("");
    return text;
}

bool writeAllLines(const QString& path, const QStringList& lines, int encoding)
{
    // The parent folder is created first; writeAllBytes and writeJsonFile do not do this.
    makePath(parentDirOf(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "file.open error:" << path;
        return false;
    }
    {
        // The stream lives in its own block so it is gone before the commit; a stream error
        // discards the temporary file.
        QTextStream stream(&file);
        applyEncoding(stream, encoding, true);
        for (const QString& line : lines)
            stream << line << '\n';
        // Each line, the last included, ended with one "\n": ("a", "b") writes "a\nb\n".
        stream.flush();
        if (stream.status() != QTextStream::Ok)
            file.cancelWriting();
    }
    return commitSaveFile(file);
}

bool writeAllBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "file.open error:" << path;
        return false;
    }
    // A short write discards the temporary file; commit then fails and the old file stays.
    if (file.write(bytes) != bytes.size())
        file.cancelWriting();
    return commitSaveFile(file);
}

bool readJsonFile(const QString& path, const std::function<void(const QJsonObject& object)>& reader)
{
    // Missing and empty files give false; invalid JSON does not: the reader sees an empty object
    // and true comes back.
    if (!isFile(path))
        return false;
    const QByteArray bytes = readAllBytes(path);
    if (bytes.isEmpty())
        return false;
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    if (reader)
        reader(object);
    return true;
}

bool writeJsonFile(const QString& path, const std::function<void(QJsonObject& object)>& writer)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Couldn't open save.json");
        return false;
    }
    // Serialised before the comparison, so the disk is checked against exactly what would be
    // written.
    const QByteArray bytes = jsonFileBytes(writer);
    // Each write waits for the disk and replaces the file: the same content is not written again
    // (the temporary file goes unused).
    QByteArray onDisk;
    // Returning here leaves the QSaveFile uncommitted; its destructor discards the temporary file
    // and the original is untouched.
    if (FileReader::read(path, &onDisk) == FileReader::Result::Ok && onDisk == bytes)
        return true;
    if (file.write(bytes) != bytes.size())
        file.cancelWriting();
    return commitSaveFile(file);
}

QByteArray jsonFileBytes(const std::function<void(QJsonObject& object)>& writer)
{
    QJsonObject object;
    if (writer)
        writer(object);
    // QJsonObject keeps its keys sorted, so the same object gives the same bytes, which the
    // comparison in writeJsonFile relies on.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

namespace {
// Two numbers separated by exactly one blank; anything else gives the fallback.
bool parsePair(const QJsonValue& value, int& first, int& second)
{
    // A missing key reads as undefined, not null, and goes on to the split, where its empty string
    // gives one part and fails.
    if (value.isNull())
        return false;
    const QStringList parts = value.toString().split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Exactly one blank: "640 480" gives 640 and 480, while "640  480" splits into three parts and
    // fails; a part that is no decimal number reads as 0 but still counts.
    if (parts.size() != 2)
        return false;
    first = parts.at(0).toInt(nullptr, 10);
    second = parts.at(1).toInt(nullptr, 10);
    return true;
}
} // namespace

QPoint parsePoint(const QJsonValue& value)
{
    int x = 0;
    int y = 0;
    if (!parsePair(value, x, y))
        return QPoint(0, 0);
    return QPoint(x, y);
}

QSize parseSize(const QJsonValue& value)
{
    int width = 0;
    int height = 0;
    // A malformed size falls back to 100 by 100, not zero.
    if (!parsePair(value, width, height))
        return QSize(100, 100);
    return QSize(width, height);
}

QStringList jsonArrayToStringList(const QJsonValue& value)
{
    QStringList result;
    const QJsonArray array = value.toArray();
    // A value that is no array gives an empty list; an element that is not a string becomes an
    // empty string, keeping the positions.
    for (const QJsonValue& element : array)
        result.append(element.toString());
    return result;
}
