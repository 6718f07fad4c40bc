#pragma once

#include <QByteArray>
#include <QtGlobal>

// Guesses whether a byte buffer holds Shift JIS, EUC-JP, ISO-2022-JP, UTF-8 or UTF-16 text and
// converts it to UTF-8 with a byte-order mark. It stands in for the Windows kanji-filter library
// and keeps that library's shape: set a mode, feed a buffer with a bounded output, then ask for
// the guessed code. Unlike the library it keeps no global state, so any thread may own one.
class EncodingDetector
{
public:
    // The numbering the rest of the program stores and shows.
    // 0 to 5 are the library's codes. The others name text the library would have read as
    // Japanese: 8-bit text of other languages, binary data, and text whose encoding no check
    // names with confidence (Unknown); such text must never be decoded and written back.
    enum Code : int {
        Unknown = -1,
        ShiftJis = 0,
        EucJp = 1,
        Iso2022Jp = 2,
        Utf8 = 3,
        Utf16Le = 4,
        Utf16Be = 5,
        Windows1252 = 1002,
        Gbk = 1003,
        EucKr = 1004,
        Big5 = 1005,
        Binary = 1010,
    };
    enum class Mode { Guess, ToUtf8Bom };

    void setMode(Mode mode) { m_mode = mode; }

    // Guess mode: guesses the input's encoding; out may be null and nothing is written.
    // ToUtf8Bom mode: decodes the input with the guessed encoding and writes a BOM followed by
    // the text as UTF-8 into out. True only when the text decoded without loss and all of it
    // fitted into outCapacity bytes; *written then holds its length. On false nothing usable
    // is in out and *written is 0.
    bool process(const QByteArray& input, char* out, qint64 outCapacity, qint64* written);

    // The guess for the last input. Pure 7-bit text, with or without escape sequences, is
    // reported as Iso2022Jp, as the library did.
    int guessedCode() const { return m_code; }

    // An output size that every input of the given length fits into once converted:
    // at most three UTF-8 bytes per input byte (a one-byte half-width katakana of Shift JIS
    // becomes three), plus the BOM.
    static qint64 worstCaseOutputSize(qint64 inputLength);

    // The guess alone, for callers that need no conversion.
    static int guess(const QByteArray& input);

    // The text of input read in the encoding code names; false when it does not decode and
    // encode back to the same bytes (a byte-order mark of the encoding is skipped).
    static bool decode(const QByteArray& input, int code, QString* text);
    // The Qt codec name for a code (empty for Unknown, Binary and 7-bit text).
    static QByteArray codecName(int code);

private:
    Mode m_mode = Mode::Guess;
    int m_code = Iso2022Jp;
};
