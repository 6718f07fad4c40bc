#include "core/TextEncoding.h"

#include "platform/EncodingDetector.h"
#include "core/FileIO.h"

#include <cstring>
#include <limits>

const QStringList encodingNames = {
    QStringLiteral("Shift JIS"), QStringLiteral("EUC-JP"),   QStringLiteral("ISO-2022-JP"), QStringLiteral("UTF-8"),
    QStringLiteral("UTF-16LE"),  QStringLiteral("UTF-16BE"), QStringLiteral("ASCII"),
};

int detectEncodingOfBytes(const QByteArray& bytes)
{
    const int code = EncodingDetector::guess(bytes);
    // 7-bit text is ISO-2022-JP only when it actually switches character sets.
    if (code == EDetectedEncoding::Iso2022Jp && !std::memchr(bytes.constData(), '\x1b', size_t(bytes.size())))
        return EDetectedEncoding::Ascii;
    return code;
}

int detectEncoding(const QString& path)
{
    return detectEncodingOfBytes(readAllBytes(path));
}

const QString& encodingName(int code)
{
    static const QString unknown = QStringLiteral("不明");
    if (code == EDetectedEncoding::Ascii)
        return encodingNames.at(6);
    if (code >= 0 && code <= 5)
        return encodingNames.at(code);
    static const QString windows1252 = QStringLiteral("Windows-1252");
    static const QString gbk = QStringLiteral("GBK");
    static const QString eucKr = QStringLiteral("EUC-KR");
    static const QString big5 = QStringLiteral("Big5");
    static const QString binary = QStringLiteral("バイナリ");
    switch (code) {
    case EDetectedEncoding::Windows1252: return windows1252;
    case EDetectedEncoding::Gbk: return gbk;
    case EDetectedEncoding::EucKr: return eucKr;
    case EDetectedEncoding::Big5: return big5;
    case EDetectedEncoding::Binary: return binary;
    default: return unknown;
    }
}

bool convertToUtf8Bom(const QString& path, bool* rewritten)
{
    if (rewritten)
        *rewritten = false;
    const QByteArray bytes = readAllBytes(path);
    if (bytes.isEmpty())
        return false;
    // Sized for the worst case: a buffer of one and a half times the input is too small for
    // Shift JIS half-width katakana and for short kanji text plus the BOM.
    const qint64 capacity = EncodingDetector::worstCaseOutputSize(bytes.size());
    if (capacity > qint64(std::numeric_limits<int>::max()) - 64)
        return false;
    QByteArray out(int(capacity), Qt::Uninitialized);
    qint64 written = 0;
    EncodingDetector detector;
    detector.setMode(EncodingDetector::Mode::ToUtf8Bom);
    if (!detector.process(bytes, out.data(), capacity, &written) || written <= 0)
        return false;
    out.truncate(int(written));
    if (out == bytes) // already UTF-8 with BOM: nothing to rewrite
        return true;
    if (!writeAllBytes(path, out))
        return false;
    if (rewritten)
        *rewritten = true;
    return true;
}
