#include "platform/EncodingDetector.h"

#include <QString>
#include <QTextCodec>
#include <cstring>
#include <uchardet.h>

namespace {

using Byte = unsigned char;

inline Byte byteAt(const char* p, qint64 i)
{
    return static_cast<Byte>(p[i]);
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kUtf16LeBom[] = "\xFF\xFE";
const char kUtf16BeBom[] = "\xFE\xFF";

// What may follow ESC in ISO-2022-JP text, with its JIS X 0212 / 0213 extensions.
// A designation starting with '$' switches to two-byte characters.
const char* const kIsoDesignations[] = {"$@", "$B", "$(D", "$(O", "$(P", "$(Q", "(B", "(J", "(I", "(H"};

// Length of the designation that follows the ESC at index i, or 0 when none does.
int designationAfter(const QByteArray& bytes, qint64 i, bool* twoByte)
{
    for (const char* d : kIsoDesignations) {
        const qint64 len = qint64(std::strlen(d));
        if (i + 1 + len <= bytes.size() && std::memcmp(bytes.constData() + i + 1, d, size_t(len)) == 0) {
            if (twoByte)
                *twoByte = d[0] == '$';
            return int(len);
        }
    }
    return 0;
}

// The position of the first ch at or after from, or -1: memchr, where QByteArray looks at one
// byte at a time (every file of a folder listing is searched several times).
int findByte(const QByteArray& bytes, char ch, int from = 0)
{
    if (from >= bytes.size())
        return -1;
    const void* found = std::memchr(bytes.constData() + from, ch, size_t(bytes.size() - from));
    return found ? int(static_cast<const char*>(found) - bytes.constData()) : -1;
}

bool hasIso2022Escape(const QByteArray& bytes)
{
    for (int i = findByte(bytes, '\x1b'); i >= 0; i = findByte(bytes, '\x1b', i + 1)) {
        if (designationAfter(bytes, i, nullptr) > 0)
            return true;
    }
    return false;
}

bool hasHighByte(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<Byte>(c) >= 0x80)
            return true;
    }
    return false;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(const char* p, qint64 n)
{
    qint64 i = 0;
    while (i < n) {
        const Byte c = byteAt(p, i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        quint32 cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            const Byte cc = byteAt(p, i + k);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            return false;
        i += len;
    }
    return true;
}

// Whole code units with every surrogate in a proper pair.
bool isValidUtf16(const char* p, qint64 n, bool littleEndian)
{
    if (n % 2 != 0)
        return false;
    auto unitAt = [&](qint64 i) -> quint16 {
        const Byte a = byteAt(p, i);
        const Byte b = byteAt(p, i + 1);
        return littleEndian ? quint16(a | (b << 8)) : quint16((a << 8) | b);
    };
    for (qint64 i = 0; i < n; i += 2) {
        const quint16 u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= n)
                return false;
            const quint16 next = unitAt(i + 2);
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Whether a UTF-16 code unit is something ordinary text is made of: white space, printable
// ASCII, Latin letters, punctuation, kana, CJK ideographs, full-width forms, surrogates. A unit
// whose low byte is zero is only taken below U+0100 (and for the ideographic space): read in the
// wrong byte order, every ASCII character turns into such a unit.
bool isPlausibleUnit(quint16 u)
{
    if (u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF))
        return true;
    if ((u & 0xFF) == 0)
        return u == 0x3000;
    return (u >= 0x100 && u <= 0x24F) || (u >= 0x2000 && u <= 0x206F) || (u >= 0x3000 && u <= 0x30FF)
        || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xD800 && u <= 0xDFFF);
}

qint64 plausibleUnits(const char* p, qint64 n, bool littleEndian)
{
    qint64 count = 0;
    for (qint64 i = 0; i + 1 < n; i += 2) {
        const Byte a = byteAt(p, i);
        const Byte b = byteAt(p, i + 1);
        if (isPlausibleUnit(littleEndian ? quint16(a | (b << 8)) : quint16((a << 8) | b)))
            ++count;
    }
    return count;
}

// Zero bytes never occur in 8-bit Japanese text, so a buffer holding them is UTF-16 without a
// BOM when one byte order reads as ordinary text, or else not text at all.
int guessUtf16WithoutBom(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qint64 n = bytes.size();
    if (n < 2 || n % 2 != 0 || !bytes.contains('\0'))
        return -1;
    const qint64 units = n / 2;
    const qint64 le = isValidUtf16(p, n, true) ? plausibleUnits(p, n, true) : -1;
    const qint64 be = isValidUtf16(p, n, false) ? plausibleUnits(p, n, false) : -1;
    if (le > be && le * 10 >= units * 9)
        return EncodingDetector::Utf16Le;
    if (be > le && be * 10 >= units * 9)
        return EncodingDetector::Utf16Be;
    return -1;
}

// How well a buffer reads as one of the two 8-bit Japanese encodings: the number of bytes that
// break its structure, and a score of characters that ordinary Japanese text is made of
// (punctuation, kana and first-level kanji).
struct JapaneseScan
{
    qint64 errors = 0;
    qint64 score = 0;
};

JapaneseScan scanShiftJis(const char* p, qint64 n)
{
    JapaneseScan scan;
    qint64 i = 0;
    while (i < n) {
        const Byte c = byteAt(p, i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) { // half-width katakana: rare in real text, common in EUC-JP read as Shift JIS
            --scan.score;
            ++i;
            continue;
        }
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < n) {
            const Byte t = byteAt(p, i + 1);
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) {
                if (c <= 0x83 || (c >= 0x88 && c <= 0x98))
                    scan.score += 2;
                i += 2;
                continue;
            }
        }
        ++scan.errors;
        ++i;
    }
    return scan;
}

JapaneseScan scanEucJp(const char* p, qint64 n)
{
    JapaneseScan scan;
    auto isGraphic = [&](qint64 i) { return i < n && byteAt(p, i) >= 0xA1 && byteAt(p, i) <= 0xFE; };
    qint64 i = 0;
    while (i < n) {
        const Byte c = byteAt(p, i);
        if (c < 0x80) {
            ++i;
        } else if (c == 0x8E && i + 1 < n && byteAt(p, i + 1) >= 0xA1 && byteAt(p, i + 1) <= 0xDF) {
            ++scan.score;
            i += 2; // half-width katakana
        } else if (c == 0x8F && isGraphic(i + 1) && isGraphic(i + 2)) {
            i += 3; // JIS X 0212
        } else if (isGraphic(i) && isGraphic(i + 1)) {
            if (c == 0xA1 || c == 0xA4 || c == 0xA5 || (c >= 0xB0 && c <= 0xCF))
                scan.score += 2;
            i += 2;
        } else {
            ++scan.errors;
            ++i;
        }
    }
    return scan;
}

// What uchardet names the bytes, upper-cased; empty when it names nothing.
QByteArray askUchardet(const QByteArray& bytes)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return QByteArray();
    QByteArray result;
    if (uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        if (const char* charset = uchardet_get_charset(detector))
            result = QByteArray(charset).toUpper();
    }
    uchardet_delete(detector);
    return result;
}

// Whether the text round-trips through the codec: every byte read as a character and written
// back as the same byte.
bool roundTrips(const char* name, const QByteArray& bytes, QString* text)
{
    QTextCodec* codec = QTextCodec::codecForName(name);
    if (!codec)
        return false;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString decoded = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0 || decoded.contains(QChar::ReplacementCharacter))
        return false;
    QTextCodec::ConverterState back(QTextCodec::IgnoreHeader);
    if (codec->fromUnicode(decoded.constData(), decoded.size(), &back) != bytes || back.invalidChars != 0)
        return false;
    if (text)
        *text = decoded;
    return true;
}

// Bytes that no text holds: NUL and most C0 controls. Text of any 8-bit encoding has none
// (UTF-16 is recognised before this is asked).
bool looksBinary(const QByteArray& bytes)
{
    qint64 controls = 0;
    for (const char ch : bytes) {
        const Byte c = static_cast<Byte>(ch);
        if (c == 0)
            return true;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1B)
            ++controls;
    }
    return controls * 100 > bytes.size();
}

// Latin-1 text puts its few accented letters between ASCII letters; Japanese and Chinese text
// put their non-ASCII bytes side by side. True when most non-ASCII bytes stand alone.
bool looksLatin(const QByteArray& bytes)
{
    qint64 high = 0;
    qint64 alone = 0;
    const qint64 n = bytes.size();
    for (qint64 i = 0; i < n; ++i) {
        if (byteAt(bytes.constData(), i) < 0x80)
            continue;
        ++high;
        const bool before = i > 0 && byteAt(bytes.constData(), i - 1) >= 0x80;
        const bool after = i + 1 < n && byteAt(bytes.constData(), i + 1) >= 0x80;
        if (!before && !after)
            ++alone;
    }
    return high > 0 && alone * 2 >= high;
}

// Shift JIS text that reads as Japanese: whole two-byte characters, none of the half-width
// katakana that Chinese and Korean text turns into (unless a run of them has odd length), or
// else some kana or Japanese punctuation; and not the lone accents of Latin text.
bool plausibleShiftJis(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qint64 n = bytes.size();
    qint64 pairs = 0, halfWidth = 0, kana = 0;
    qint64 run = 0;
    bool oddRun = false;
    qint64 i = 0;
    while (i < n) {
        const Byte c = byteAt(p, i);
        if (c < 0xA1 || c > 0xDF) {
            oddRun = oddRun || run % 2 == 1;
            run = 0;
        }
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xA1 && c <= 0xDF) {
            ++halfWidth;
            ++run;
            ++i;
        } else if (i + 1 < n) {
            ++pairs;
            if (c >= 0x81 && c <= 0x83)
                ++kana;
            i += 2;
        } else {
            return false;
        }
    }
    oddRun = oddRun || run % 2 == 1;
    // A run of half-width katakana of odd length is no text of a two-byte encoding.
    return scanShiftJis(p, n).errors == 0 && (pairs > 0 || oddRun) && (kana > 0 || halfWidth == 0 || oddRun)
        && !looksLatin(bytes);
}

// EUC-JP text that reads as Japanese: some kana (also half-width) or Japanese punctuation.
bool plausibleEucJp(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qint64 n = bytes.size();
    if (scanEucJp(p, n).errors != 0 || looksLatin(bytes))
        return false;
    for (qint64 i = 0; i + 1 < n; ++i) {
        const Byte c = byteAt(p, i);
        if (c < 0x80)
            continue;
        if (c == 0xA1 || c == 0xA4 || c == 0xA5 || c == 0x8E)
            return true;
        ++i; // the second byte of the character
    }
    return false;
}

bool isLatinCharset(const QByteArray& charset)
{
    return charset == "WINDOWS-1252" || charset == "ISO-8859-1" || charset == "ISO-8859-15";
}

// Windows-1252 leaves five bytes without a character; text holding them is not Windows-1252.
bool isWindows1252Text(const QByteArray& bytes)
{
    for (const char ch : bytes) {
        const Byte c = static_cast<Byte>(ch);
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return false;
    }
    return roundTrips("Windows-1252", bytes, nullptr);
}

// 8-bit text that is not UTF-8. An answer only when the checks agree on it: uchardet's guess
// alone mistakes short Japanese text for Windows-1252, and the structure of Shift JIS alone
// takes Latin-1 accents and Chinese for kanji.
int guessEightBit(const QByteArray& bytes)
{
    if (looksBinary(bytes))
        return EncodingDetector::Binary;
    const QByteArray charset = askUchardet(bytes);
    if ((charset == "GB18030" || charset == "GBK" || charset == "GB2312") && roundTrips("GB18030", bytes, nullptr))
        return EncodingDetector::Gbk;
    if ((charset == "EUC-KR" || charset == "UHC" || charset == "CP949") && roundTrips("windows-949", bytes, nullptr))
        return EncodingDetector::EucKr;
    if (charset == "BIG5" && roundTrips("Big5", bytes, nullptr))
        return EncodingDetector::Big5;
    const JapaneseScan sjis = scanShiftJis(bytes.constData(), bytes.size());
    const JapaneseScan euc = scanEucJp(bytes.constData(), bytes.size());
    if ((charset == "SHIFT_JIS" || charset == "WINDOWS-31J") && sjis.errors == 0)
        return EncodingDetector::ShiftJis;
    if (charset == "EUC-JP" && euc.errors == 0)
        return EncodingDetector::EucJp;
    const bool asShiftJis = plausibleShiftJis(bytes);
    const bool asEucJp = plausibleEucJp(bytes);
    if (asShiftJis && asEucJp) // both read as Japanese: the one that looks more like prose
        return euc.score > sjis.score ? EncodingDetector::EucJp : EncodingDetector::ShiftJis;
    if (asShiftJis)
        return EncodingDetector::ShiftJis;
    if (asEucJp)
        return EncodingDetector::EucJp;
    if (isLatinCharset(charset) && looksLatin(bytes) && isWindows1252Text(bytes))
        return EncodingDetector::Windows1252;
    return EncodingDetector::Unknown;
}

int guessCode(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return EncodingDetector::Utf8;
    if (bytes.startsWith(kUtf16LeBom))
        return EncodingDetector::Utf16Le;
    if (bytes.startsWith(kUtf16BeBom))
        return EncodingDetector::Utf16Be;
    const bool sevenBit = !hasHighByte(bytes);
    if (sevenBit && hasIso2022Escape(bytes))
        return EncodingDetector::Iso2022Jp;
    // Zero bytes are no part of 7-bit text; they point at UTF-16 below.
    if (sevenBit && findByte(bytes, '\0') < 0)
        return EncodingDetector::Iso2022Jp;
    const int utf16 = guessUtf16WithoutBom(bytes);
    if (utf16 >= 0)
        return utf16;
    if (isValidUtf8(bytes.constData(), bytes.size()) && !bytes.contains('\0'))
        return EncodingDetector::Utf8;
    return guessEightBit(bytes);
}

// Two-byte characters come whole, and ESC only starts a known designation; the decoder would
// drop a cut-off character without a trace.
bool isWellFormedIso2022Jp(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qint64 n = bytes.size();
    bool twoByte = false;
    qint64 i = 0;
    while (i < n) {
        const Byte c = byteAt(p, i);
        if (c >= 0x80)
            return false;
        if (c == 0x1B) {
            const int len = designationAfter(bytes, i, &twoByte);
            if (len == 0)
                return false;
            i += 1 + len;
            continue;
        }
        if (twoByte && c >= 0x21 && c <= 0x7E) {
            if (i + 1 >= n || byteAt(p, i + 1) < 0x21 || byteAt(p, i + 1) > 0x7E)
                return false;
            i += 2;
            continue;
        }
        ++i;
    }
    return true;
}

// Decodes with a named codec; a replacement character means the codec met a byte sequence
// it has no character for (none of these encodings can hold U+FFFD itself).
bool decodeWithCodec(const char* name, const char* p, qint64 n, QString* text)
{
    QTextCodec* codec = QTextCodec::codecForName(name);
    if (!codec)
        return false;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *text = codec->toUnicode(p, int(n), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 && !text->contains(QChar::ReplacementCharacter);
}

bool decodeLossless(const QByteArray& bytes, int code, QString* text)
{
    const char* p = bytes.constData();
    const qint64 n = bytes.size();
    switch (code) {
    case EncodingDetector::Utf8: {
        const qint64 skip = bytes.startsWith(kUtf8Bom) ? 3 : 0;
        if (!isValidUtf8(p + skip, n - skip))
            return false;
        *text = QString::fromUtf8(p + skip, int(n - skip));
        return true;
    }
    case EncodingDetector::Utf16Le:
    case EncodingDetector::Utf16Be: {
        const bool le = code == EncodingDetector::Utf16Le;
        const qint64 skip = bytes.startsWith(le ? kUtf16LeBom : kUtf16BeBom) ? 2 : 0;
        if (!isValidUtf16(p + skip, n - skip, le))
            return false;
        // Checked whole above, so the units are the text; a codec would hide a U+FFFD the file
        // really holds among its own replacements.
        const qint64 units = (n - skip) / 2;
        QString decoded(int(units), Qt::Uninitialized);
        for (qint64 i = 0; i < units; ++i) {
            const Byte a = byteAt(p, skip + 2 * i);
            const Byte b = byteAt(p, skip + 2 * i + 1);
            decoded[int(i)] = QChar(le ? ushort(a | (b << 8)) : ushort((a << 8) | b));
        }
        *text = decoded;
        return true;
    }
    case EncodingDetector::Iso2022Jp: {
        if (hasHighByte(bytes))
            return false;
        if (!hasIso2022Escape(bytes)) { // plain 7-bit text
            *text = QString::fromLatin1(p, int(n));
            return true;
        }
        if (!isWellFormedIso2022Jp(bytes))
            return false;
        // The codec reads the JIS X 0201 Roman set as yen sign and overline in place of backslash
        // and tilde, which would break every escape in a string literal. Read it as ASCII, as the
        // kanji filter does; ESC never occurs inside a two-byte character, so the swap is safe.
        QByteArray ascii = bytes;
        ascii.replace("\x1b(J", 3, "\x1b(B", 3).replace("\x1b(H", 3, "\x1b(B", 3);
        // The extended codec also knows JIS X 0212, which the plain one turns into replacements.
        return decodeWithCodec("ISO-2022-JP", ascii.constData(), n, text)
            || decodeWithCodec("ISO-2022-JP-2", ascii.constData(), n, text);
    }
    case EncodingDetector::ShiftJis:
        return scanShiftJis(p, n).errors == 0 && decodeWithCodec("Shift-JIS", p, n, text);
    case EncodingDetector::EucJp:
        return scanEucJp(p, n).errors == 0 && decodeWithCodec("EUC-JP", p, n, text);
    case EncodingDetector::Windows1252:
    case EncodingDetector::Gbk:
    case EncodingDetector::EucKr:
    case EncodingDetector::Big5:
        return roundTrips(EncodingDetector::codecName(code).constData(), bytes, text);
    default:
        return false;
    }
}

} // namespace

int EncodingDetector::guess(const QByteArray& input)
{
    return guessCode(input);
}

bool EncodingDetector::decode(const QByteArray& input, int code, QString* text)
{
    return decodeLossless(input, code, text);
}

QByteArray EncodingDetector::codecName(int code)
{
    switch (code) {
    case ShiftJis: return "Shift-JIS";
    case EucJp: return "EUC-JP";
    case Iso2022Jp: return "ISO-2022-JP";
    case Utf8: return "UTF-8";
    case Utf16Le: return "UTF-16LE";
    case Utf16Be: return "UTF-16BE";
    case Windows1252: return "Windows-1252";
    case Gbk: return "GB18030";
    case EucKr: return "windows-949";
    case Big5: return "Big5";
    default: return QByteArray();
    }
}

qint64 EncodingDetector::worstCaseOutputSize(qint64 inputLength)
{
    return 3 + 3 * qMax<qint64>(0, inputLength);
}

bool EncodingDetector::process(const QByteArray& input, char* out, qint64 outCapacity, qint64* written)
{
    if (written)
        *written = 0;
    m_code = guessCode(input);
    if (m_mode == Mode::Guess)
        return true;

    QString text;
    if (input.isEmpty() || !decodeLossless(input, m_code, &text))
        return false;
    const QByteArray utf8 = text.toUtf8();
    const qint64 total = 3 + qint64(utf8.size());
    if (!out || total > outCapacity)
        return false;
    std::memcpy(out, kUtf8Bom, 3);
    std::memcpy(out + 3, utf8.constData(), size_t(utf8.size()));
    if (written)
        *written = total;
    return true;
}
