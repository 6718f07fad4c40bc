#pragma once

#include "platform/FileReader.h"

#include <QDateTime>
#include <QString>

class QByteArray;

// What a file row shows beside its name and icon. Everything comes from one read of the file,
// since a folder is listed again on every selection and rename.
struct FileRowInfo
{
    QDateTime modified;  // invalid when the file is gone; shown in local time
    int encoding = 0;    // an EDetectedEncoding
    int lineCount = 0;   // lines as readAllLines(path, EEncodingType::Utf8Bom) would give them; -1: not text
};

// The texts a file row shows for its info: the time in local time to the minute, the encoding's
// name, the line count (empty when not text). Safe to call from any thread.
struct FileRowTexts
{
    QString modified;
    QString encoding;
    QString lines;
};
FileRowTexts fileRowTextsOf(const FileRowInfo& info);

FileRowInfo readFileRowInfo(const QString& path);
// The same from a read already made: the bytes, how the read went, the file's time.
FileRowInfo fileRowInfoOf(const QByteArray& bytes, FileReader::Result read, const QDateTime& modified);

// The number of lines readAllLines yields for a file holding these bytes, read as UTF-8 text
// (a Unicode byte-order mark still wins). Counts line feeds where it can instead of decoding.
int countTextLines(const QByteArray& bytes);
