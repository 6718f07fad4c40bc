#include "testutil.h"

#include "AppSettings.h"
#include "FileIO.h"
#include "FileRename.h"
#include "FileRowInfo.h"
#include "ItemR_File.h"
#include "StatusMessages.h"
#include "TextEncoding.h"

#include <QFile>
#include <QTextCodec>
#include <QtTest>

namespace
{
QByteArray utf16(const QString& text, const char* codec)
{
    QTextCodec* c = QTextCodec::codecForName(codec);
    QTextEncoder encoder(c, QTextCodec::DefaultConversion); // writes the byte-order mark
    return encoder.fromUnicode(text);
}

struct StatusRecorder
{
    QStringList warnings;
    StatusRecorder()
    {
        setStatusSink([this](EStatusLevel level, const QString& text, int) {
            if (level != EStatusLevel::Info)
                warnings << text;
        });
    }
    ~StatusRecorder() { setStatusSink({}); }
};
}

class tst_SourceFiles : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;
    int fileCounter = 0;

    QString writeFile(const QByteArray& bytes, const QString& name = QString())
    {
        const QString folder = sandbox.newFolder(QStringLiteral("f%1").arg(++fileCounter));
        const QString path = folder + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("file.txt") : name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return path;
    }

private slots:
    // The line count must equal what reading the file as UTF-8 lines gives, without that read.
    void lineCountMatchesReadAllLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line no end") << QByteArray("a");
        QTest::newRow("one line") << QByteArray("a\n");
        QTest::newRow("blank line") << QByteArray("a\n\n");
        QTest::newRow("only feed") << QByteArray("\n");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone cr") << QByteArray("a\rb");
        QTest::newRow("only cr") << QByteArray("\r");
        QTest::newRow("trailing cr") << QByteArray("a\n\r");
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("bom text") << QByteArray("\xEF\xBB\xBF" "a\nb");
        QTest::newRow("bom feed") << QByteArray("\xEF\xBB\xBF\n");
        QTest::newRow("cr before bom") << QByteArray("\r\xEF\xBB\xBF" "a");
        QTest::newRow("cr before bom only") << QByteArray("\r\xEF\xBB\xBF");
        QTest::newRow("only crs") << QByteArray("\r\r\r");
        QTest::newRow("cr before utf16 bom") << QByteArray("\r\xFF\xFE" "a\0\n\0", 6);
        QTest::newRow("bad utf8 before feed") << QByteArray("\xE3\n\xE3\x81\nx\xE3");
        QTest::newRow("shift jis") << QByteArray("\x82\xA0\n\x82\xA2\n\x83\x5C");
        QTest::newRow("nul bytes") << QByteArray("a\0b\n\0", 5);
        QTest::newRow("utf16le bom") << utf16(QStringLiteral("a\nb\n\nc"), "UTF-16LE");
        QTest::newRow("utf16be bom crlf") << utf16(QStringLiteral("a\r\nb"), "UTF-16BE");
        QTest::newRow("utf16le no bom") << QByteArray("a\0\n\0b\0", 6);
        QTest::newRow("utf32le bom") << utf16(QStringLiteral("x\ny\n"), "UTF-32LE");
        QByteArray big;
        for (int i = 0; i < 5000; ++i)
            big += "line " + QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
        QTest::newRow("long") << big;
    }
    void lineCountMatchesReadAllLines()
    {
        QFETCH(QByteArray, bytes);
        const QString path = writeFile(bytes);
        QCOMPARE(countTextLines(bytes), readAllLines(path, EEncodingType::Utf8Bom).size());
        QCOMPARE(readFileRowInfo(path).lineCount, readAllLines(path, EEncodingType::Utf8Bom).size());
    }

    // The one-read detection must agree with the file-based one for every kind of text.
    void encodingMatchesDetectEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << QByteArray("int main() {}\n") << "ASCII";
        QTest::newRow("empty") << QByteArray() << "ASCII";
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF// x\n") << "UTF-8";
        QTest::newRow("utf8") << QString::fromUtf8("// 日本語のコメント\nint a;\n").toUtf8() << "UTF-8";
        QTest::newRow("shift jis") << QTextCodec::codecForName("Shift-JIS")->fromUnicode(QString::fromUtf8("// 日本語のコメントです\n")) << "Shift JIS";
        QTest::newRow("iso-2022-jp") << QByteArray("// \x1b$B$3$s$K$A$O\x1b(B\n") << "ISO-2022-JP";
        QTest::newRow("utf16le") << utf16(QString::fromUtf8("日本語\n"), "UTF-16LE") << "UTF-16LE";
    }
    void encodingMatchesDetectEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString path = writeFile(bytes);
        const FileRowInfo info = readFileRowInfo(path);
        QCOMPARE(info.encoding, detectEncoding(path));
        QCOMPARE(encodingName(info.encoding), name);
    }

    void rowShowsItsFile()
    {
        const QString path = writeFile("a\nb\nc\n", QStringLiteral("Foo.h"));
        QFile::setPermissions(path, QFile::permissions(path)); // touch nothing; time as written
        const QDateTime modified = QFileInfo(path).lastModified();
        ItemR_File row(nullptr, path, nullptr);
        QCOMPARE(row.path, path);
        QCOMPARE(row.text(0), QStringLiteral("Foo.h"));
        QCOMPARE(row.text(1), modified.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
        QCOMPARE(row.text(2), QStringLiteral("ASCII"));
        QCOMPARE(row.text(3), QStringLiteral("3"));
        QVERIFY(row.flags() & Qt::ItemIsEditable);
        QVERIFY(row.flags() & Qt::ItemIsSelectable);
    }

    // After "UTF8にする" the row tells what the file now holds; a refused conversion is reported.
    void convertToUtf8ShowsTheRealEncoding()
    {
        StatusRecorder status;
        const QByteArray sjis = QTextCodec::codecForName("Shift-JIS")->fromUnicode(QString::fromUtf8("// 日本語のコメントです\nint a;\n"));
        const QString path = writeFile(sjis, QStringLiteral("Jp.h"));
        ItemR_File row(nullptr, path, nullptr);
        QCOMPARE(row.text(2), QStringLiteral("Shift JIS"));
        QVERIFY(row.convertToUtf8());
        QVERIFY(fileBytes(path).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(row.text(2), QStringLiteral("UTF-8"));
        QCOMPARE(row.text(3), QStringLiteral("2"));
        QVERIFY(status.warnings.isEmpty());

        const QString empty = writeFile(QByteArray(), QStringLiteral("Empty.h"));
        ItemR_File emptyRow(nullptr, empty, nullptr);
        QVERIFY(!emptyRow.convertToUtf8());
        QCOMPARE(fileBytes(empty), QByteArray());
        QCOMPARE(emptyRow.text(2), QStringLiteral("ASCII"));
        QCOMPARE(status.warnings.size(), 1);
        QVERIFY(status.warnings.first().contains(QStringLiteral("Empty.h")));
    }

    void findClassName_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exported actor") << QByteArray("UCLASS()\nclass MYMODULE_API AMyActor : public AActor\n{") << "MyModule" << "MyActor";
        QTest::newRow("plain object") << QByteArray("class UMyObject : public UObject {};") << "MyModule" << "MyObject";
        QTest::newRow("other module's macro") << QByteArray("class OTHER_API AThing : public AActor") << "MyModule" << "";
        QTest::newRow("struct") << QByteArray("struct FMyStruct : public FTableRowBase {};") << "MyModule" << "";
        QTest::newRow("prefix S") << QByteArray("class SMyWidget : public SCompoundWidget") << "MyModule" << "";
        QTest::newRow("no base list") << QByteArray("class MYMODULE_API UThing\n{") << "MyModule" << "";
        QTest::newRow("first of two") << QByteArray("class FFirst : public FBase {};\nclass ASecond : public AActor {};") << "MyModule" << "First";
        QTest::newRow("later line") << QByteArray("#pragma once\n// class comment\nclass MYMODULE_API TBox : public TBase<int>") << "MyModule" << "Box";
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF" "class AA : B") << "M" << "A";
    }
    void findClassName()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, module);
        QFETCH(QString, expected);
        const QString path = writeFile(text, QStringLiteral("Header.h"));
        QCOMPARE(ItemR_File::findClassName(path, module), expected);
    }
    void findClassNameOfMissingFile()
    {
        QCOMPARE(ItemR_File::findClassName(sandbox.path() + QStringLiteral("/none.h"), QStringLiteral("M")), QString());
    }

    void checkFileRename_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keepExtension");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("newName");
        const int ok = int(EFileRenameCheck::Ok), same = int(EFileRenameCheck::Unchanged),
                  bad = int(EFileRenameCheck::InvalidName), exists = int(EFileRenameCheck::Exists);
        QTest::newRow("plain") << "Foo.h" << "Bar.h" << false << ok << "Bar.h";
        QTest::newRow("unchanged") << "Foo.h" << "Foo.h" << false << same << "Foo.h";
        QTest::newRow("no dot, keep off") << "Foo.h" << "Bar" << false << ok << "Bar";
        QTest::newRow("no dot, keep on") << "Foo.h" << "Bar" << true << ok << "Bar.h";
        QTest::newRow("generated, keep on") << "Foo.generated.h" << "Bar" << true << ok << "Bar.generated.h";
        QTest::newRow("dot given, keep on") << "Foo.h" << "Bar.cpp" << true << ok << "Bar.cpp";
        QTest::newRow("own base, keep on") << "Foo.h" << "Foo" << true << same << "Foo.h";
        QTest::newRow("empty") << "Foo.h" << "" << false << bad << "";
        QTest::newRow("empty, keep on") << "Foo.h" << "" << true << bad << "";
        QTest::newRow("slash") << "Foo.h" << "../Foo.h" << false << bad << "";
        QTest::newRow("backslash") << "Foo.h" << "a\\Foo.h" << false << bad << "";
        QTest::newRow("dot") << "Foo.h" << "." << true << bad << "";
        QTest::newRow("dotdot") << "Foo.h" << ".." << false << bad << "";
        QTest::newRow("existing file") << "Foo.h" << "Other.h" << false << exists << "Other.h";
        QTest::newRow("existing via extension") << "Foo.h" << "Other" << true << exists << "Other.h";
        QTest::newRow("existing folder") << "Foo.h" << "Sub" << false << exists << "Sub";
    }
    void checkFileRename()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, typed);
        QFETCH(bool, keepExtension);
        QFETCH(int, result);
        QFETCH(QString, newName);
        const QString folder = sandbox.newFolder(QStringLiteral("check%1").arg(++fileCounter));
        QVERIFY(writeTree(folder, {{oldName, "x"}, {QStringLiteral("Other.h"), "y"}, {QStringLiteral("Sub/"), {}}}));
        const FileRenameCheck check = ::checkFileRename(folder + QLatin1Char('/') + oldName, typed, keepExtension);
        QCOMPARE(int(check.result), result);
        if (result != int(EFileRenameCheck::InvalidName)) {
            QCOMPARE(check.newName, newName);
            QCOMPARE(check.newPath, folder + QLatin1Char('/') + newName);
        }
    }

    // Renaming a header fixes the includes of it and of its generated header in every module,
    // whole names only; other files are renamed without touching any include.
    void renameSourceFile_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("rewrites");
        QTest::newRow("header") << "Foo.h" << "Bar.h" << true;
        QTest::newRow("source") << "Foo.cpp" << "Bar.cpp" << false;
        QTest::newRow("hpp") << "Foo.hpp" << "Bar.hpp" << false;
        QTest::newRow("upper H") << "Foo.H" << "Bar.H" << false;
        QTest::newRow("generated") << "Foo.generated.h" << "Bar.generated.h" << false;
    }
    void renameSourceFile()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(bool, rewrites);
        appSettings.outputEncoding = EEncodingType::Utf8;
        const QString root = sandbox.newFolder(QStringLiteral("rename%1").arg(++fileCounter));
        const QByteArray user = "#include \"Foo.h\"\n#include \"Sub/Foo.h\"\n#include \"MyFoo.h\"\n#include \"Foo.generated.h\"\n"
                                "#include \"Foo.cpp\"\n#include \"Foo.hpp\"\n#include \"Foo.H\"\n";
        QVERIFY(writeTree(root, {{QStringLiteral("A/Public/") + oldName, "#include \"Foo.generated.h\"\n"},
                                 {QStringLiteral("A/Private/User.cpp"), user},
                                 {QStringLiteral("B/Deep/Other.h"), user},
                                 {QStringLiteral("Outside/User.cpp"), user}}));
        const QString oldPath = root + QStringLiteral("/A/Public/") + oldName;
        const QString newPath = root + QStringLiteral("/A/Public/") + newName;
        QVERIFY(::renameSourceFile(oldPath, newPath, {root + QStringLiteral("/A"), root + QStringLiteral("/B")}));
        QVERIFY(!QFile::exists(oldPath));
        QVERIFY(QFile::exists(newPath));

        const QByteArray fixed = "#include \"Bar.h\"\n#include \"Sub/Bar.h\"\n#include \"MyFoo.h\"\n#include \"Bar.generated.h\"\n"
                                 "#include \"Foo.cpp\"\n#include \"Foo.hpp\"\n#include \"Foo.H\"\n";
        const QByteArray expected = rewrites ? fixed : user;
        QCOMPARE(fileBytes(root + QStringLiteral("/A/Private/User.cpp")), expected);
        QCOMPARE(fileBytes(root + QStringLiteral("/B/Deep/Other.h")), expected);
        QCOMPARE(fileBytes(root + QStringLiteral("/Outside/User.cpp")), user);
        QCOMPARE(fileBytes(newPath), rewrites ? QByteArray("#include \"Bar.generated.h\"\n") : QByteArray("#include \"Foo.generated.h\"\n"));
    }

    // A rename the file system refuses changes nothing, includes included.
    void failedRenameRewritesNothing()
    {
        const QString root = sandbox.newFolder(QStringLiteral("failed"));
        const QByteArray user = "#include \"Foo.h\"\n";
        QVERIFY(writeTree(root, {{QStringLiteral("A/Foo.h"), "x"}, {QStringLiteral("A/User.cpp"), user}}));
        QVERIFY(!::renameSourceFile(root + QStringLiteral("/A/Foo.h"), root + QStringLiteral("/A/NoSuchFolder/Bar.h"),
                                    {root + QStringLiteral("/A")}));
        QVERIFY(QFile::exists(root + QStringLiteral("/A/Foo.h")));
        QCOMPARE(fileBytes(root + QStringLiteral("/A/User.cpp")), user);
    }
};

QTEST_MAIN(tst_SourceFiles)
#include "tst_sourcefiles.moc"
