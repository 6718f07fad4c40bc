/*
 * Tests the file helpers for reading and writing lines, text, bytes and JSON. Encodings are passed
 * as numbers: the rows use 1 for UTF-8 with BOM, 2 for UTF-8 and 3 for Shift-JIS, and an unknown
 * number writes like the default. Reading strips a BOM, and the BOM overrides the given encoding.
 * Line ends are normalised to "\n". Failed writes must leave the old file and no temporary file,
 * and missing files read as empty. A look-up through parsePoint, parseSize and
 * jsonArrayToStringList falls back to defaults on malformed values.
 */
#include "core/FileIO.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Lists hidden and system entries too, so any temporary file left beside a written file would show
// up.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class tst_FileIO : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;

    // Ignores writeTree's result; a failed write would show up as a wrong read in the caller.
    QString newFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = sandbox.path() + QLatin1Char('/') + name;
        writeTree(sandbox.path(), {{name, bytes}});
        return path;
    }

private slots:
    void writtenBytes_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");

        const QStringList ab{"a", "b"};
        QTest::newRow("utf8 with bom") << 1 << ab << QByteArray("\xEF\xBB\xBF" "a\nb\n");
        QTest::newRow("utf8") << 2 << ab << QByteArray("a\nb\n");
        // No lines give an empty file, even with encoding 1, which writes a BOM otherwise.
        QTest::newRow("empty list has no bom") << 1 << QStringList() << QByteArray();
        // Each line gets its own line end, so an empty last line adds a second "\n" rather than
        // vanishing.
        QTest::newRow("empty last line still ends") << 2 << QStringList{"a", ""} << QByteArray("a\n\n");
        QTest::newRow("utf8 japanese") << 2 << QStringList{QStringLiteral("表示")} << QByteArray("\xE8\xA1\xA8\xE7\xA4\xBA\n");
        // 表 and ソ end in 0x5C, the byte of a backslash; it must stay as it is.
        QTest::newRow("shift-jis trail byte 5C") << 3 << QStringList{QStringLiteral("表示"), QStringLiteral("ソース")}
                                                 << QByteArray("\x95\x5C\x8E\xA6\n\x83\x5C\x81\x5B\x83\x58\n");
        // 42 matches no encoding row; the bytes equal the encoding 2 row, without a BOM.
        QTest::newRow("unknown encoding writes like the default, no bom") << 42 << ab << QByteArray("a\nb\n");
    }
    void writtenBytes()
    {
        QFETCH(int, encoding);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        const QString path = sandbox.path() + QStringLiteral("/written.txt");
        // Every row must also survive a read with the same encoding, so what is written must be
        // readable as the same lines.
        QVERIFY(writeAllLines(path, lines, encoding));
        QCOMPARE(fileBytes(path), bytes);
        // Reading back with the same encoding gives the lines again.
        QCOMPARE(readAllLines(path, encoding), lines);
    }

    void readLinesOfFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QStringList>("lines");

        // Empty lines between CRLFs stay as lines, and the final "c" without a line end still
        // counts.
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n\r\nc") << 2 << QStringList{"a", "b", "", "c"};
        QTest::newRow("final line end adds no line") << QByteArray("a\nb\n") << 2 << QStringList{"a", "b"};
        // With a UTF-8 BOM, the bytes decode as UTF-8 although encoding 3 (Shift-JIS) is asked
        // for.
        QTest::newRow("bom overrides shift-jis") << QByteArray("\xEF\xBB\xBF\xE8\xA1\xA8\xE7\xA4\xBA\r\nx") << 3
                                                 << QStringList{QStringLiteral("表示"), "x"};
        QTest::newRow("bom not part of the text") << QByteArray("\xEF\xBB\xBF" "#pragma once\n") << 1
                                                  << QStringList{"#pragma once"};
        QTest::newRow("shift-jis") << QByteArray("\x83\x5C\x81\x5B\x83\x58\r\n") << 3 << QStringList{QStringLiteral("ソース")};
        // The length 6 keeps the embedded zero bytes: FF FE marks UTF-16 little-endian, and "a"
        // then line end follow, again overriding encoding 3.
        QTest::newRow("utf-16 bom wins") << QByteArray("\xFF\xFE" "a\0\n\0", 6) << 3 << QStringList{"a"};
    }
    void readLinesOfFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QStringList, lines);
        const QString path = newFile(QStringLiteral("read.txt"), bytes);
        QCOMPARE(readAllLines(path, encoding), lines);

        QStringList seen;
        // The callback form must see the same lines in the same order as readAllLines.
        QVERIFY(readLines(path, encoding, [&seen](const QString& line) { seen << line; }));
        QCOMPARE(seen, lines);

        const QString text = readAllText(path, encoding);
        QVERIFY(!text.contains(QLatin1Char('\r')));
        QVERIFY(!text.contains(QChar(0xFEFF)));
        // readAllText keeps empty lines as "\n\n", which split with SkipEmptyParts drops. So both
        // sides drop empty entries before comparing.
        QCOMPARE(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines.filter(QRegularExpression(".")));
    }

    void readAllTextNormalisesLineEnds()
    {
        const QString path = newFile(QStringLiteral("text.txt"), "\xEF\xBB\xBF" "a\r\nb\r\n");
        // Unlike the line readers, readAllText keeps the final line end, decodes by the BOM
        // despite encoding 3, and turns CRLF into LF.
        QCOMPARE(readAllText(path, 3), QStringLiteral("a\nb\n"));
    }

    void readingMissingFiles()
    {
        const QString missing = sandbox.path() + QStringLiteral("/missing.txt");
        // readAllLines logs a fixed message; the line-callback reader below logs the path as well.
        QTest::ignoreMessage(QtDebugMsg, "error readAllLines");
        QCOMPARE(readAllLines(missing, 1), QStringList());
        bool called = false;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^error readAllLines: .*missing.txt$"));
        QVERIFY(!readLines(missing, [&called](const QString&) { called = true; }));
        QVERIFY(!called);
        QVERIFY(readAllBytes(missing).isEmpty());
        const QString text = readAllText(missing, 1);
        // A missing file gives an empty but non-null string, so callers can tell it apart from a
        // default-constructed QString.
        QVERIFY(text.isEmpty() && !text.isNull());
        // A folder path also reads as empty text.
        QVERIFY(readAllText(sandbox.path(), 1).isEmpty()); // a folder is no file
    }

    void readLinesDefaultsToUtf8()
    {
        // The overload without an encoding decodes as UTF-8.
        const QString path = newFile(QStringLiteral("utf8.txt"), "\xE8\xA1\xA8\n");
        QStringList seen;
        QVERIFY(readLines(path, [&seen](const QString& line) { seen << line; }));
        QCOMPARE(seen, QStringList{QStringLiteral("表")});
    }

    void writeAllLinesCreatesMissingFolders()
    {
        const QString path = sandbox.path() + QStringLiteral("/one/two/file.h");
        // writeAllLines creates both missing folders one and two.
        QVERIFY(writeAllLines(path, {"x"}, 2));
        QCOMPARE(fileBytes(path), QByteArray("x\n"));
    }

    void writeAllBytesCreatesNoFolder()
    {
        const QString path = sandbox.path() + QStringLiteral("/nofolder/file.bin");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^file.open error: .*file.bin$"));
        // writeAllBytes, by contrast, fails on a missing folder, logs the open error and creates
        // nothing.
        QVERIFY(!writeAllBytes(path, "x"));
        QVERIFY(!QFileInfo::exists(sandbox.path() + QStringLiteral("/nofolder")));
    }

    void writeReplacesOldContent()
    {
        const QString path = newFile(QStringLiteral("replace.txt"), "old old old old\n");
        // The shorter new content leaves no tail of the old bytes.
        QVERIFY(writeAllBytes(path, "new"));
        QCOMPARE(fileBytes(path), QByteArray("new"));
    }

    // A write that fails part-way (here: the disk is "full") must leave the old file as it was and
    // no temporary file behind, and must say that it failed.
    void failedWriteKeepsOldFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("writeAllLines") << 0;
        QTest::newRow("writeAllBytes") << 1;
        QTest::newRow("writeJsonFile") << 2;
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(int, kind);
        const QString folder = sandbox.newFolder(QStringLiteral("failing%1").arg(kind));
        const QString path = folder + QStringLiteral("/Game.Build.cs");
        const QByteArray old("\xEF\xBB\xBF" "the old content\r\n");
        QVERIFY(writeTree(folder, {{"Game.Build.cs", old}}));

        // 200000 characters exceed the 4096-byte file size limit, so each writer fails part-way
        // through.
        const QString big(200000, QLatin1Char('x'));
        bool written = true;
        {
            // The limit lasts only for this block, so the checks below read the file with the
            // normal limit.
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^file write error: "));
            if (kind == 0)
                written = writeAllLines(path, {big, big}, 1);
            else if (kind == 1)
                written = writeAllBytes(path, big.toUtf8());
            else
                written = writeJsonFile(path, [&big](QJsonObject& o) { o["text"] = big; });
        }
        QVERIFY(!written);
        QCOMPARE(fileBytes(path), old);
        // Only the original file remains, so whatever temporary file the writer used has been
        // removed.
        QCOMPARE(entriesOf(folder), QStringList{"Game.Build.cs"});
    }

    void writeOverFolderFails()
    {
        const QString folder = sandbox.newFolder(QStringLiteral("isafolder"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^file.open error: "));
        // The folder stays a folder after the failed write.
        QVERIFY(!writeAllBytes(folder, "x"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void jsonRoundTripAndForm()
    {
        const QString path = sandbox.path() + QStringLiteral("/doc.json");
        QVERIFY(writeJsonFile(path, [](QJsonObject& o) {
            o["b"] = QStringLiteral("日本");
            // The keys are inserted as b then a; the expected bytes list a first.
            o["a"] = 1;
        }));
        // Indented with four spaces, keys sorted, UTF-8 without BOM.
        QCOMPARE(fileBytes(path), QByteArray("{\n    \"a\": 1,\n    \"b\": \"\xE6\x97\xA5\xE6\x9C\xAC\"\n}\n"));
        QJsonObject read;
        QVERIFY(readJsonFile(path, [&read](const QJsonObject& o) { read = o; }));
        QCOMPARE(read.value("b").toString(), QStringLiteral("日本"));
    }

    void readJsonFileCases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("called");
        // An empty file returns false and never calls the callback.
        QTest::newRow("empty file") << QByteArray() << false << false;
        QTest::newRow("array") << QByteArray("[1,2]") << true << true;
        // Text that is not JSON, like an array, still returns true and passes an empty object.
        QTest::newRow("not json") << QByteArray("hello {") << true << true;
        QTest::newRow("empty object") << QByteArray("{}") << true << true;
    }
    void readJsonFileCases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, result);
        QFETCH(bool, called);
        const QString path = newFile(QStringLiteral("case.json"), bytes);
        bool wasCalled = false;
        // The sentinel shows whether the callback replaced the object; when called, it must become
        // empty.
        QJsonObject seen{{"sentinel", 1}};
        QCOMPARE(readJsonFile(path, [&](const QJsonObject& o) { wasCalled = true; seen = o; }), result);
        QCOMPARE(wasCalled, called);
        if (called)
            QVERIFY(seen.isEmpty());
        // A missing file returns false without calling the callback.
        QVERIFY(!readJsonFile(sandbox.path() + QStringLiteral("/none.json"), [&](const QJsonObject&) { QFAIL("called"); }));
    }

    void writeJsonFileToMissingFolder()
    {
        const QString path = sandbox.path() + QStringLiteral("/no/such/save.json");
        bool called = false;
        // The warning names only the file name, not the full path.
        QTest::ignoreMessage(QtWarningMsg, "Couldn't open save.json");
        QVERIFY(!writeJsonFile(path, [&called](QJsonObject&) { called = true; }));
        QVERIFY(!called);
        // writeJsonFile creates no folders and never builds the object when it cannot open the
        // file.
        QVERIFY(!QFileInfo::exists(sandbox.path() + QStringLiteral("/no")));
    }

    void pairs_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QSize>("size");
        // The pair must be two parts split by exactly one blank. Any other form falls back to
        // point 0,0 and size 100,100.
        QTest::newRow("one blank") << QJsonValue("10 20") << QPoint(10, 20) << QSize(10, 20);
        QTest::newRow("negative") << QJsonValue("-5 7") << QPoint(-5, 7) << QSize(-5, 7);
        QTest::newRow("two blanks") << QJsonValue("10  20") << QPoint(0, 0) << QSize(100, 100);
        QTest::newRow("comma") << QJsonValue("10,20") << QPoint(0, 0) << QSize(100, 100);
        // A part that is no number becomes 0 while the pair still counts as parsed: "a 20" gives
        // 0,20.
        QTest::newRow("not a number") << QJsonValue("a 20") << QPoint(0, 20) << QSize(0, 20);
        QTest::newRow("missing key") << QJsonValue(QJsonValue::Undefined) << QPoint(0, 0) << QSize(100, 100);
        QTest::newRow("null") << QJsonValue() << QPoint(0, 0) << QSize(100, 100);
        QTest::newRow("number") << QJsonValue(12) << QPoint(0, 0) << QSize(100, 100);
    }
    void pairs()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QPoint, point);
        QFETCH(QSize, size);
        QCOMPARE(parsePoint(value), point);
        QCOMPARE(parseSize(value), size);
    }

    void stringArrays()
    {
        // Non-string items become empty strings in place, so positions are kept; a value that is
        // no array gives an empty list.
        QCOMPARE(jsonArrayToStringList(QJsonArray{"a", 1, "b"}), (QStringList{"a", "", "b"}));
        QCOMPARE(jsonArrayToStringList(QJsonValue("a")), QStringList());
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_FileIO)
#include "tst_fileio.moc"
