#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The encoding guessed for a text file, handed around as a plain int. 0 to 5 are the kanji
// filter's own codes; Ascii is ours, for 7-bit text that holds no escape byte.
namespace EDetectedEncoding {
enum Type : int {
    ShiftJis = 0,
    EucJp = 1,
    Iso2022Jp = 2,
    Utf8 = 3,
    Utf16Le = 4,
    Utf16Be = 5,
    Ascii = 1001,
    // Ours too: text in other languages' encodings, binary data, and bytes no check names
    // with confidence. A file of the last two is never decoded for rewriting.
    Windows1252 = 1002,
    Gbk = 1003,
    EucKr = 1004,
    Big5 = 1005,
    Binary = 1010,
    Unknown = -1,
};
}

// Display names in the order of the codes; "ASCII" (index 6) stands for 1001.
extern const QStringList encodingNames;

// The guessed encoding of a file, an EDetectedEncoding value. A missing file reads as empty
// and so as ASCII.
int detectEncoding(const QString& path);
// The same guess for bytes already read.
int detectEncodingOfBytes(const QByteArray& bytes);

// The display name of a code; Unknown and any code not listed get "不明".
const QString& encodingName(int code);

// Rewrites the file as UTF-8 with BOM, keeping its text and line ends exactly. True when the
// file now holds its text that way. A file that cannot be decoded without loss, an empty file
// and a file that cannot be read are left byte for byte as they were, and the result is false.
bool convertToUtf8Bom(const QString& path);
