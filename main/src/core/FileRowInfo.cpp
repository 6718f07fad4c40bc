#include "core/FileRowInfo.h"

#include "platform/FileReader.h"
#include "core/TextEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <limits>

namespace
{
bool startsWith(const QByteArray& bytes, const char* prefix, int size)
{
    return bytes.size() >= size && memcmp(bytes.constData(), prefix, size_t(size)) == 0;
}

// A UTF-16 or UTF-32 byte-order mark makes the text stream switch codecs; such files are
// rare in a source tree, so they take the slow, exact road through a stream.
bool hasWideByteOrderMark(const QByteArray& bytes)
{
    return startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2)
        || startsWith(bytes, "\x00\x00\xFE\xFF", 4);
}

int countLinesThroughStream(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    int count = 0;
    while (!stream.atEnd()) {
        stream.readLine();
        ++count;
    }
    return count;
}
}

int countTextLines(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    // The stream picks its codec from a byte-order mark at the very start of the file.
    if (hasWideByteOrderMark(bytes))
        return countLinesThroughStream(bytes);

    // Text mode drops every carriage return after decoding, so a lone CR never ends a line and
    // CR LF counts once. Undecodable UTF-8 becomes replacement characters and never swallows a
    // line feed, so counting feeds is exact.
    const int begin = startsWith(bytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    int count = 0;
    const char* lineStart = data + begin;
    while (const void* feed = memchr(lineStart, '\n', size_t(end - lineStart))) {
        ++count;
        lineStart = static_cast<const char*>(feed) + 1;
    }
    bool tailHasText = false;
    for (const char* p = lineStart; p < end && !tailHasText; ++p)
        tailHasText = *p != '\r';
    if (tailHasText)
        ++count;
    // A file holding nothing but a BOM or CRs still yields one empty line: the stream reads once
    // before it knows it is at the end.
    return count == 0 ? 1 : count;
}

FileRowTexts fileRowTextsOf(const FileRowInfo& info)
{
    FileRowTexts texts;
    if (info.modified.isValid()) {
        // Files of a folder often share their second (a checkout, a generator), and one second
        // always shows as the same local minute: the conversion, which takes the C library's
        // time-zone lock, runs once per second met.
        thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
        thread_local QString lastText;
        const qint64 msecs = info.modified.toMSecsSinceEpoch();
        const qint64 second = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        if (second != lastSecond) {
            lastText = info.modified.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm"));
            lastSecond = second;
        }
        texts.modified = lastText;
    }
    texts.encoding = encodingName(info.encoding);
    if (info.lineCount >= 0)
        texts.lines = QString::number(info.lineCount);
    return texts;
}

FileRowInfo readFileRowInfo(const QString& path)
{
    // The time comes from the open file, which spares a second look-up of the path.
    QByteArray bytes;
    QDateTime modified;
    const FileReader::Result read = FileReader::read(path, &bytes, &modified);
    if (!modified.isValid())
        modified = QFileInfo(path).lastModified();
    return fileRowInfoOf(bytes, read, modified);
}

FileRowInfo fileRowInfoOf(const QByteArray& bytes, FileReader::Result read, const QDateTime& modified)
{
    FileRowInfo info;
    info.modified = modified;
    // Pipes, devices and files too large for a source are not read: no encoding, no lines.
    if (read == FileReader::Result::NotRegular || read == FileReader::Result::TooLarge) {
        info.encoding = EDetectedEncoding::Unknown;
        info.lineCount = -1;
        return info;
    }
    info.encoding = detectEncodingOfBytes(bytes);
    // Binary data has no lines to count.
    info.lineCount = info.encoding == EDetectedEncoding::Binary ? -1 : countTextLines(bytes);
    return info;
}
