#pragma once

#include "platform/EncodingDetector.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The encoding guessed for a text file, handed around as a plain int: the detector's codes
// (the kanji filter's 0 to 5 and ours for other languages, binary and unknown text, which is
// never decoded for rewriting), and Ascii, for 7-bit text that holds no escape byte.
namespace EDetectedEncoding {
enum Type : int {
    ShiftJis = EncodingDetector::ShiftJis,
    EucJp = EncodingDetector::EucJp,
    Iso2022Jp = EncodingDetector::Iso2022Jp,
    Utf8 = EncodingDetector::Utf8,
    Utf16Le = EncodingDetector::Utf16Le,
    Utf16Be = EncodingDetector::Utf16Be,
    Ascii = 1001,
    Windows1252 = EncodingDetector::Windows1252,
    Gbk = EncodingDetector::Gbk,
    EucKr = EncodingDetector::EucKr,
    Big5 = EncodingDetector::Big5,
    Binary = EncodingDetector::Binary,
    Unknown = EncodingDetector::Unknown,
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
// file now holds its text that way; *rewritten tells whether it had to be written for that. A
// file that cannot be decoded without loss, an empty file and a file that cannot be read are left
// byte for byte as they were, and the result is false.
bool convertToUtf8Bom(const QString& path, bool* rewritten = nullptr);
