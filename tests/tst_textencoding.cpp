/*
 * Checks encoding detection, encoding names and in-place conversion to UTF-8 with a BOM, by
 * writing byte fixtures into a sandbox folder and reading them back. Fixture bytes come from
 * sample strings run through QTextCodec, from a hand-built UTF-16 writer, or from a fixed
 * pseudo-random generator for binary data. The data-driven tests detect, convert and
 * refuseLossyOrEmpty each write one fixture and then call detectEncoding or convertToUtf8Bom on
 * its path. The folder is made once in initTestCase, and every file test depends on that step.
 */
#include "core/TextEncoding.h"
#include "testmain.h"
#include "testutil.h"

#include <QTextCodec>
#include <QtTest>

namespace {

// Kanji and hiragana only, with no ASCII: short input like this is where detection is expected to
// differ from the long sample, as the EUC-JP rows show.
const QString kShort = QStringLiteral("日本語");
// Mixes source code, escaped quotes and a backslash with long runs of kanji and kana, giving the
// detector plenty of multi-byte text to decide on.
const QString kLong = QStringLiteral(
    "// プレイヤーの体力を表示する\n"
    "void AHero::ShowHealth() { Print(TEXT(\"体力\")); }\n"
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n");
// One-byte katakana in Shift JIS: the case the old 1.5-times buffer could never hold.
const QString kSpanish = QStringLiteral("// Configuración del señor: año, niño, acción\nint x; // más\n");
const QString kGerman = QStringLiteral("// Größe der Einheit ändern, für später\nvoid f();\n");
const QString kQuotes = QStringLiteral("// “Smart quotes” — and the euro € sign, naïve café\n");
const QString kChinese = QStringLiteral("// 这是一个中文注释，用于测试编码检测\nint x;\n");
const QString kKorean = QStringLiteral("// 이것은 한국어 주석입니다. 인코딩 감지를 테스트합니다\nint x;\n");
// The Chinese, Korean and Traditional Chinese samples are each encoded with their own legacy codec
// below, so detection must name GBK, EUC-KR or Big5 rather than a Japanese encoding.
const QString kTraditional = QStringLiteral("// 這是一個繁體中文註解，用於測試編碼偵測\nint x;\n");

// A fixed seed gives the same bytes on every run, so the Binary rows are reproducible; the state
// is unsigned, so its wrap-around at 32 bits is defined, and each byte takes the state's top eight
// bits.
QByteArray randomBytes(int size)
{
    // Uninitialized skips zero-filling, since the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    return bytes;
}

// Half-width katakana take one byte each in Shift JIS; the convert rows expect them back as
// half-width, not widened.
const QString kHalfWidthKana = QStringLiteral("ｱｲｳｴｵ ｶﾀｶﾅ");
// Lead bytes whose second byte is 0x5C, next to a real backslash and a tilde.
const QString kBackslashTrail = QStringLiteral("表示機能ソフト \\n ~\r\n");

// IgnoreHeader keeps the codec from adding a byte-order mark, so the fixture holds only the
// encoded characters.
QByteArray encoded(const char* codec, const QString& text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// Writes UTF-16 by hand, one code unit per QChar, so byte order and BOM are chosen per row. For
// 'A' (U+0041), little-endian gives 41 00 and big-endian 00 41; for 日 (U+65E5), lo is E5 and hi is
// 65.
QByteArray utf16(const QString& text, bool littleEndian, bool bom)
{
    QByteArray out;
    if (bom)
        out += littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out += littleEndian ? QByteArray(1, lo) + hi : QByteArray(1, hi) + lo;
    }
    return out;
}

} // namespace

// The sandbox member redirects HOME, XDG_DATA_HOME and the working directory for the object's
// whole life, so fixtures never land outside it.
class TestTextEncoding : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;
    QString folder;

    // Each data-driven test passes one fixed name, so all of its rows share a single path in the
    // folder.
    QString writeFixture(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + QLatin1Char('/') + name;
        writeTree(folder, {{name, bytes}});
        return path;
    }

private slots:
    // The sandbox already exists when the object is built; folder stays empty until this slot
    // runs, so no file test may run before it.
    void initTestCase() { folder = sandbox.newFolder(QStringLiteral("files")); }

    void detect_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");

        // Codes are kept as int because detectEncoding's result is compared as int; these names
        // only shorten the rows.
        const int sjis = EDetectedEncoding::ShiftJis, euc = EDetectedEncoding::EucJp,
                  jis = EDetectedEncoding::Iso2022Jp, u8 = EDetectedEncoding::Utf8,
                  le = EDetectedEncoding::Utf16Le, be = EDetectedEncoding::Utf16Be,
                  ascii = EDetectedEncoding::Ascii;

        QTest::newRow("ascii source") << QByteArray("#include \"Hero.h\"\r\nint x = 1; // ~\\\n") << ascii;
        // An empty file counts as ASCII, not Unknown.
        QTest::newRow("empty") << QByteArray() << ascii;
        QTest::newRow("iso-2022-jp short") << encoded("ISO-2022-JP", kShort) << jis;
        QTest::newRow("iso-2022-jp long") << encoded("ISO-2022-JP", kLong) << jis;
        // Seven-bit bytes with a single escape sequence are already enough to name ISO-2022-JP.
        QTest::newRow("7-bit with escape") << QByteArray("abc\x1b(Bdef\n") << jis;
        QTest::newRow("shift jis short") << encoded("Shift-JIS", kShort) << sjis;
        QTest::newRow("shift jis long") << encoded("Shift-JIS", kLong) << sjis;
        QTest::newRow("shift jis half-width kana") << encoded("Shift-JIS", kHalfWidthKana) << sjis;
        QTest::newRow("shift jis 0x5C trail") << encoded("Shift-JIS", kBackslashTrail) << sjis;
        QTest::newRow("shift jis one hiragana") << encoded("Shift-JIS", QStringLiteral("あ")) << sjis;
        // Kanji alone, in a two-byte encoding: GBK text reads the same way, so no encoding is
        // named with confidence.
        QTest::newRow("euc-jp short") << encoded("EUC-JP", kShort) << int(EDetectedEncoding::Unknown);
        // The same codec with the long text is named EUC-JP, so length alone turns Unknown into a
        // confident answer.
        QTest::newRow("euc-jp long") << encoded("EUC-JP", kLong) << euc;
        QTest::newRow("euc-jp kana and kanji")
            << encoded("EUC-JP", QStringLiteral("// ｶﾀｶﾅ and 全角\n")) << euc;
        // One hiragana is enough: unlike kanji alone, kana leaves no Chinese reading open.
        QTest::newRow("euc-jp one hiragana") << encoded("EUC-JP", QStringLiteral("あ")) << euc;
        QTest::newRow("utf-8 short") << kShort.toUtf8() << u8;
        QTest::newRow("utf-8 long") << kLong.toUtf8() << u8;
        QTest::newRow("utf-8 latin") << QStringLiteral("café naïve").toUtf8() << u8;
        QTest::newRow("utf-8 bom") << withUtf8Bom(kLong.toUtf8()) << u8;
        QTest::newRow("utf-8 bom ascii only") << withUtf8Bom("int x;\n") << u8;
        QTest::newRow("utf-16le bom") << utf16(kShort, true, true) << le;
        QTest::newRow("utf-16be bom") << utf16(kShort, false, true) << be;
        QTest::newRow("utf-16le no bom") << utf16(kLong, true, false) << le;
        QTest::newRow("utf-16be no bom") << utf16(kLong, false, false) << be;
        // Even ASCII-only text without a BOM must be taken as UTF-16LE.
        QTest::newRow("utf-16le no bom ascii") << utf16(QStringLiteral("int main() {}\n"), true, false) << le;
        QTest::newRow("utf-16le no bom kanji only")
            << utf16(QStringLiteral("吾輩は猫である。名前はまだ無い。一番\n"), true, false) << le;

        // Text of other languages, which Shift JIS would read as kanji or private-use characters.
        const int cp1252 = EDetectedEncoding::Windows1252;
        QTest::newRow("latin-1 spanish") << kSpanish.toLatin1() << cp1252;
        QTest::newRow("latin-1 short") << QStringLiteral("// Configuración del señor\n").toLatin1() << cp1252;
        QTest::newRow("latin-1 german") << encoded("Windows-1252", kGerman) << cp1252;
        QTest::newRow("windows-1252 quotes") << encoded("Windows-1252", kQuotes) << cp1252;
        QTest::newRow("gbk") << encoded("GBK", kChinese) << int(EDetectedEncoding::Gbk);
        QTest::newRow("euc-kr") << encoded("EUC-KR", kKorean) << int(EDetectedEncoding::EucKr);
        QTest::newRow("big5") << encoded("Big5", kTraditional) << int(EDetectedEncoding::Big5);
        // Too short to tell GBK from Japanese: named, never rewritten.
        QTest::newRow("gbk short") << encoded("GBK", QStringLiteral("// 中文注释\n")) << int(EDetectedEncoding::Unknown);
        QTest::newRow("random bytes") << randomBytes(3000) << int(EDetectedEncoding::Binary);
        // The explicit size of 16 keeps the embedded zero bytes, which a plain char-pointer
        // constructor would stop at.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + randomBytes(200)
                             << int(EDetectedEncoding::Binary);
    }

    void detect()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        const QString path = writeFixture(QStringLiteral("detect.txt"), bytes);
        // Detection reads the file, not the bytes in memory, so the fixture must be written first.
        QCOMPARE(detectEncoding(path), code);
    }

    void detectMissingFileIsAscii()
    {
        // A path that cannot be read reports Ascii, the same as an empty file, rather than an
        // error code.
        QCOMPARE(detectEncoding(folder + QStringLiteral("/no-such-file.h")), int(EDetectedEncoding::Ascii));
    }

    void names()
    {
        // Codes 0 to 5 map to fixed names in that order; Unknown, Binary and Windows1252 have
        // names of their own.
        QCOMPARE(encodingNames.size(), 7);
        QCOMPARE(encodingName(EDetectedEncoding::Ascii), QStringLiteral("ASCII"));
        QCOMPARE(encodingName(0), QStringLiteral("Shift JIS"));
        QCOMPARE(encodingName(1), QStringLiteral("EUC-JP"));
        QCOMPARE(encodingName(2), QStringLiteral("ISO-2022-JP"));
        QCOMPARE(encodingName(3), QStringLiteral("UTF-8"));
        QCOMPARE(encodingName(4), QStringLiteral("UTF-16LE"));
        QCOMPARE(encodingName(5), QStringLiteral("UTF-16BE"));
        // Codes outside the table must not read past the list, nor pass for ASCII.
        QVERIFY(encodingName(6) != QStringLiteral("ASCII"));
        // Out-of-range codes must still yield some non-empty name.
        QVERIFY(!encodingName(-1).isEmpty());
        QVERIFY(!encodingName(1000).isEmpty());
        QCOMPARE(encodingName(EDetectedEncoding::Unknown), QStringLiteral("不明"));
        QCOMPARE(encodingName(EDetectedEncoding::Binary), QStringLiteral("バイナリ"));
        QCOMPARE(encodingName(EDetectedEncoding::Windows1252), QStringLiteral("Windows-1252"));
    }

    void convert_data()
    {
        // Each row pairs stored bytes with the text they must decode to; convert expects exactly
        // that text as UTF-8 after a BOM, so CRLF, tabs and backslashes pass through unchanged.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("shift jis crlf") << encoded("Shift-JIS", kLong + QStringLiteral("\r\nend\r\n")) << kLong + QStringLiteral("\r\nend\r\n");
        QTest::newRow("shift jis 0x5C trail") << encoded("Shift-JIS", kBackslashTrail) << kBackslashTrail;
        QTest::newRow("shift jis half-width kana kept") << encoded("Shift-JIS", kHalfWidthKana) << kHalfWidthKana;
        // 4000 copies of one kanji make 8000 Shift JIS bytes with no ASCII at all, which must
        // still decode in full.
        QTest::newRow("shift jis kanji only") << encoded("Shift-JIS", QString(4000, QChar(0x6F22))) << QString(4000, QChar(0x6F22));
        QTest::newRow("shift jis short") << encoded("Shift-JIS", kShort) << kShort;
        QTest::newRow("euc-jp") << encoded("EUC-JP", kLong) << kLong;
        QTest::newRow("latin-1") << kSpanish.toLatin1() << kSpanish;
        QTest::newRow("windows-1252") << encoded("Windows-1252", kQuotes) << kQuotes;
        QTest::newRow("gbk") << encoded("GBK", kChinese) << kChinese;
        QTest::newRow("euc-kr") << encoded("EUC-KR", kKorean) << kKorean;
        QTest::newRow("big5") << encoded("Big5", kTraditional) << kTraditional;
        QTest::newRow("iso-2022-jp") << encoded("ISO-2022-JP", kLong) << kLong;
        // The Roman set of JIS X 0201 stays ASCII: a backslash must not turn into a yen sign.
        QTest::newRow("iso-2022-jp roman set")
            << QByteArray("\x1b$BF|K\\8l\x1b(J \"a\\n\" ~\x1b(H\\~\x1b(B\r\n")
            << QStringLiteral("日本語 \"a\\n\" ~\\~\r\n");
        QTest::newRow("utf-8 without bom") << kLong.toUtf8() << kLong;
        QTest::newRow("utf-16le bom") << utf16(kLong, true, true) << kLong;
        QTest::newRow("utf-16be bom") << utf16(kLong, false, true) << kLong;
        QTest::newRow("utf-16le no bom") << utf16(kLong, true, false) << kLong;
        // The source itself contains U+FFFD, and this row expects it converted like any other
        // character rather than refused.
        const QString withReplacement = kShort + QChar(QChar::ReplacementCharacter) + QStringLiteral("\n");
        QTest::newRow("utf-16be bom holding U+FFFD") << utf16(withReplacement, false, true) << withReplacement;
        QTest::newRow("ascii") << QByteArray("int x;\r\n\tint y;\n") << QStringLiteral("int x;\r\n\tint y;\n");
        // A file already in UTF-8 with a BOM must come out with one BOM, not two.
        QTest::newRow("already utf-8 bom") << withUtf8Bom(kLong.toUtf8()) << kLong;
    }

    void convert()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = writeFixture(QStringLiteral("convert.txt"), bytes);
        // After conversion the file must be exactly BOM plus UTF-8 and must detect as Utf8. A
        // second call must also succeed and leave the bytes as they are.
        QVERIFY(convertToUtf8Bom(path));
        QCOMPARE(fileBytes(path), withUtf8Bom(text.toUtf8()));
        QCOMPARE(detectEncoding(path), int(EDetectedEncoding::Utf8));
        // Converting again changes nothing: no second BOM.
        QVERIFY(convertToUtf8Bom(path));
        QCOMPARE(fileBytes(path), withUtf8Bom(text.toUtf8()));
    }

    void refuseLossyOrEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // Every character of kShort is two bytes in Shift JIS and in EUC-JP, so dropping the last
        // byte leaves a lead byte with no trail.
        QByteArray cutShiftJis = encoded("Shift-JIS", kShort);
        cutShiftJis.chop(1);
        QByteArray cutEuc = encoded("EUC-JP", kLong + kShort);
        cutEuc.chop(1);
        // Each row here must be refused and left byte for byte as it was.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("shift jis cut in a character") << cutShiftJis;
        QTest::newRow("euc-jp cut in a character") << cutEuc;
        QTest::newRow("unassigned shift jis code") << QByteArray("\x93\xFA\x96\x7B\x85\x40");
        QTest::newRow("latin-1") << QByteArray("caf\xE9 na\xEFve \xFF\n");
        QTest::newRow("binary") << randomBytes(500);
        QTest::newRow("gbk too short to tell") << encoded("GBK", QStringLiteral("// 中文注释\n"));
        QTest::newRow("utf-8 bom with broken bytes") << withUtf8Bom("A\xC0\xAF");
        QTest::newRow("utf-16le bom odd length") << QByteArray("\xFF\xFE\x41\x00\x42");
        // The size 6 is given because the bytes hold zeros; the last two bytes form a
        // little-endian high surrogate with nothing after it.
        QTest::newRow("utf-16le bom lone surrogate") << QByteArray("\xFF\xFE\x41\x00\x00\xD8", 6);
        QTest::newRow("iso-2022-jp cut in a character") << QByteArray("\x1b$BF|K\\8\x1b(B");
    }

    void refuseLossyOrEmpty()
    {
        QFETCH(QByteArray, bytes);
        const QString path = writeFixture(QStringLiteral("lossy.txt"), bytes);
        // A refusal returns false, and comparing the file with the original bytes shows nothing
        // was written.
        QVERIFY(!convertToUtf8Bom(path));
        QCOMPARE(fileBytes(path), bytes);
    }

    void convertMissingFileCreatesNothing()
    {
        const QString path = folder + QStringLiteral("/missing.cpp");
        // A missing file fails the conversion and must not be created by it.
        QVERIFY(!convertToUtf8Bom(path));
        QVERIFY(!QFileInfo::exists(path));
    }
};

KESTRUM_GUILESS_TEST_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
