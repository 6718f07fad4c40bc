#include "core/IniFile.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QTextCodec>
#include <QtTest>

namespace {
const QByteArray utf8Bom("\xEF\xBB\xBF");

QStringList contentLines(const QString& text)
{
    QStringList lines;
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}
} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;

    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString folder = sandbox.newFolder(name);
        writeTree(folder, {{"Test.ini", bytes}});
        return folder + "/Test.ini";
    }

private slots:
    void roundTripOfTheBasicFile()
    {
        const QString path = put("basic", "[A]\nx=1\nx=2\n\n[B]\ny=a=b\n");
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.sectionOrder.size(), 2);
        QCOMPARE(ini.section("A")->entries, QList<IniEntry>({{"x", "1"}, {"x", "2"}}));
        QCOMPARE(ini.section("B")->entries, QList<IniEntry>({{"y", "a=b"}}));
        QCOMPARE(ini.section("A")->values("x"), QStringList({"1", "2"}));
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), utf8Bom + "[A]\nx=1\nx=2\n\n[B]\ny=a=b\n\n");
    }

    void entryLinesAreSplitAtTheFirstEquals_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks kept") << "key = value" << "key " << " value";
        QTest::newRow("empty value") << "key=" << "key" << "";
        QTest::newRow("no equals") << "; a comment" << "; a comment" << "";
        QTest::newRow("plus key") << "+Paths=(A=1)" << "+Paths" << "(A=1)";
        QTest::newRow("header with blank") << " [NotAHeader]" << " [NotAHeader]" << "";
        QTest::newRow("carriage returns") << "k=v\r\r" << "k" << "v";
    }
    void entryLinesAreSplitAtTheFirstEquals()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniFile ini(put(QTest::currentDataTag(), "[S]\n" + line.toUtf8() + "\n"));
        QCOMPARE(ini.section("S")->entries, QList<IniEntry>({{key, value}}));
    }

    void headerNameRunsToTheLastBracket()
    {
        IniFile ini(put("header", "[/Script/A.B] ; trailing\n[x]y]\n"));
        QCOMPARE(ini.sectionOrder.size(), 2);
        QCOMPARE(ini.sectionOrder[0]->name, QStringLiteral("/Script/A.B"));
        QCOMPARE(ini.sectionOrder[1]->name, QStringLiteral("x]y"));
    }

    // Old Mac line ends and comments after a header lose nothing on a save.
    void lineEndsAndHeaderTails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("cr only") << QByteArray("[A]\rx=1\r[B]\ry=2\r") << QByteArray("[A]\nx=1\n\n[B]\ny=2\n\n");
        QTest::newRow("mixed") << QByteArray("[A]\r\nx=1\ry=2\n") << QByteArray("[A]\nx=1\ny=2\n\n");
        QTest::newRow("text after the bracket") << QByteArray("[A] ; engine\nx=1\n") << QByteArray("[A] ; engine\nx=1\n\n");
    }
    void lineEndsAndHeaderTails()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        const QString path = put("ends", bytes);
        IniFile ini;
        QVERIFY(ini.load(path));
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), utf8Bom + saved);
    }

    void repeatedSectionsAreBothKept()
    {
        const QString path = put("repeated", "[A]\na=1\n[B]\nb=1\n[A]\na=2\n");
        IniFile ini(path);
        QCOMPARE(ini.sectionOrder.size(), 3);
        QCOMPARE(ini.section("A")->entries, QList<IniEntry>({{"a", "2"}}));
        ini.section("New")->addEntry("k", "v");
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), utf8Bom + "[A]\na=1\n\n[B]\nb=1\n\n[A]\na=2\n\n[New]\nk=v\n\n");
    }

    void realisticFileKeepsEveryLine()
    {
        // CRLF, a byte-order mark, lines above the first section, "+"/"-" keys, repeated keys,
        // a line of blanks and non-ASCII text.
        const QByteArray original = utf8Bom +
            "; Written by hand, keep this note\r\n"
            ";METADATA=(Diff=true, UseCommands=true)\r\n"
            "[/Script/EngineSettings.GameMapsSettings]\r\n"
            "GameDefaultMap=/Game/Maps/Main.Main\r\n"
            "\r\n"
            "[/Script/WindowsTargetPlatform.WindowsTargetSettings]\r\n"
            "-D3D12TargetedShaderFormats=PCD3D_SM5\r\n"
            "+D3D12TargetedShaderFormats=PCD3D_SM6\r\n"
            "+D3D12TargetedShaderFormats=PCD3D_SM6\r\n"
            "   \r\n"
            "[/Script/Engine.Engine]\r\n"
            "+ActiveClassRedirects=(OldClassName=\"/Script/Game.Old\",NewClassName=\"/Script/Game.New\")\r\n"
            "+ActiveClassRedirects=(OldClassName=\"/Script/Game.Old2\",NewClassName=\"/Script/Game.New2\")\r\n"
            "[/Script/Engine.CollisionProfile]\r\n" +
            QStringLiteral("+Profiles=(Name=\"Pickup\",HelpMessage=\"拾えるアイテム\")\r\n").toUtf8();
        const QString path = put("realistic", original);
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.leadingLines.size(), 2);
        QCOMPARE(ini.section("/Script/WindowsTargetPlatform.WindowsTargetSettings")->entries.size(), 3);
        QVERIFY(ini.save());

        const QByteArray saved = fileBytes(path);
        QVERIFY(saved.startsWith(utf8Bom + "; Written by hand, keep this note\n;METADATA="));
        QVERIFY(!saved.contains('\r'));
        QCOMPARE(contentLines(QString::fromUtf8(saved.mid(3))),
                 contentLines(QString::fromUtf8(original.mid(3))).filter(QRegularExpression("\\S")));

        // A second round changes nothing more.
        QVERIFY(ini.load(path));
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), saved);
    }

    void sampleGameDefaultEngineKeepsItsContent()
    {
        const QString root = sandbox.newFolder("sample");
        const QString uproject = copySampleGame(root);
        const QString path = QFileInfo(uproject).absolutePath() + "/Config/DefaultEngine.ini";
        const QByteArray original = fileBytes(path);
        IniFile ini(path);
        QVERIFY(ini.save());
        QCOMPARE(contentLines(QString::fromUtf8(fileBytes(path).mid(3))), contentLines(QString::fromUtf8(original)));
    }

    void unicodeFilesAreRead_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("little endian") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
        QTest::newRow("big endian") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF");
        // The UTF-32 little-endian mark starts with the UTF-16 one.
        QTest::newRow("UTF-32 little endian") << QByteArray("UTF-32LE") << QByteArray("\xFF\xFE\0\0", 4);
        QTest::newRow("UTF-32 big endian") << QByteArray("UTF-32BE") << QByteArray("\0\0\xFE\xFF", 4);
    }
    void unicodeFilesAreRead()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, mark);
        const QString text = QStringLiteral("[/Script/UnrealEd.ContentBrowserSettings]\r\nFolder=(Path=\"/Game/マップ\")\r\n");
        // Qt's UTF-16 codecs write the byte-order mark themselves, as the engine does.
        const QByteArray bytes = QTextCodec::codecForName(codec)->fromUnicode(text);
        QVERIFY(bytes.startsWith(mark));
        const QString path = put(QTest::currentDataTag(), bytes);
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.section("/Script/UnrealEd.ContentBrowserSettings")->values("Folder"),
                 QStringList({QStringLiteral("(Path=\"/Game/マップ\")")}));
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path),
                 utf8Bom + QStringLiteral("[/Script/UnrealEd.ContentBrowserSettings]\nFolder=(Path=\"/Game/マップ\")\n\n").toUtf8());
    }

    void filesThatCannotBeLoadedAreLeftAlone()
    {
        IniFile ini;
        QVERIFY(!ini.load(QString()));
        QVERIFY(!ini.load(sandbox.path() + "/Missing.ini"));
        QVERIFY(ini.path.isEmpty());
        QVERIFY(!ini.save()); // nothing loaded, nothing to write to

        // Bytes that are not UTF-8 (here Shift-JIS) would come back as replacement characters.
        const QByteArray sjis = "[A]\nName=" + QTextCodec::codecForName("Shift-JIS")->fromUnicode(QStringLiteral("日本語")) + "\n";
        const QString path = put("sjis", sjis);
        QVERIFY(!ini.load(path));
        QVERIFY(!ini.save());
        QCOMPARE(fileBytes(path), sjis);

        // A lone surrogate in UTF-16 has no UTF-8 form.
        const QString lone = put("surrogate", QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x00\xD8\n\0", 18));
        QVERIFY(!ini.load(lone));

        // A failed load keeps the document it had.
        const QString good = put("good", "[A]\nk=v\n");
        QVERIFY(ini.load(good));
        QVERIFY(!ini.load(path));
        QCOMPARE(ini.path, good);
        QCOMPARE(ini.section("A")->values("k"), QStringList({"v"}));
    }

    void saveReportsAFailedWrite()
    {
        const QString path = put("blocked", "[A]\nk=v\n");
        IniFile ini(path);
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path)); // a folder where the file must go
        QVERIFY(!ini.save());
    }

    void removeEntryRemovesOnlyEqualPairs()
    {
        IniSection section;
        section.addEntry("k", "1");
        section.addEntry("k", "2");
        section.addEntry("k", "1");
        section.addEntry("j", "1");
        QVERIFY(section.findEntry("k", "2"));
        QVERIFY(!section.findEntry("K", "2"));
        section.removeEntry("k", "1");
        QCOMPARE(section.entries, QList<IniEntry>({{"k", "2"}, {"j", "1"}}));
        QVERIFY(!section.findEntry("k", "1"));
    }

    void setSectionEntriesReplacesTheEntries()
    {
        IniFile ini;
        ini.section("P")->addEntry("old", "x");
        ini.setSectionEntries("P", {{"a", "1"}, {"a", "2"}});
        QCOMPARE(ini.section("P")->entries, QList<IniEntry>({{"a", "1"}, {"a", "2"}}));
        QCOMPARE(ini.sectionOrder.size(), 1);
    }

    void activeClassRedirectsLine()
    {
        const QString path = put("redirects", "[/Script/Engine.Engine]\n+ActiveGameNameRedirects=(A)\n");
        IniFile ini(path);
        ini.addActiveClassRedirects({{"Old.MyActor", "New.MyActor"}, {"Old.B", "New.B"}});
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), utf8Bom +
                 "[/Script/Engine.Engine]\n"
                 "+ActiveGameNameRedirects=(A)\n"
                 "+ActiveClassRedirects=(OldClassName=\"/Script/Old.MyActor\", NewClassName=\"/Script/New.MyActor\")\n"
                 "+ActiveClassRedirects=(OldClassName=\"/Script/Old.B\", NewClassName=\"/Script/New.B\")\n\n");
    }

    void gamepadEditorControl_data()
    {
        QTest::addColumn<QList<IniEntry>>("before");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QList<IniEntry>>("after");
        const IniEntry other("bUseSelectionOutline", "True");
        const IniEntry on("bLevelEditorJoystickControls", "True");
        const IniEntry off("bLevelEditorJoystickControls", "False");
        QTest::newRow("disable, key present") << QList<IniEntry>{other, on} << true << QList<IniEntry>{other, off};
        QTest::newRow("disable, already disabled twice") << QList<IniEntry>{off, other, off} << true << QList<IniEntry>{other, off};
        QTest::newRow("disable, key missing") << QList<IniEntry>{other} << true << QList<IniEntry>{other, off};
        QTest::newRow("enable, key missing") << QList<IniEntry>{other} << false << QList<IniEntry>{other};
        QTest::newRow("enable, key present twice") << QList<IniEntry>{off, other, off} << false << QList<IniEntry>{other};
    }
    void gamepadEditorControl()
    {
        QFETCH(QList<IniEntry>, before);
        QFETCH(bool, disable);
        QFETCH(QList<IniEntry>, after);
        IniFile ini;
        ini.setSectionEntries("/Script/UnrealEd.LevelEditorViewportSettings", before);
        ini.setGamepadEditorControlDisabled(disable);
        QCOMPARE(ini.section("/Script/UnrealEd.LevelEditorViewportSettings")->entries, after);
    }

    void gamepadSectionIsCreatedWhenMissing()
    {
        IniFile ini;
        ini.setGamepadEditorControlDisabled(false);
        QCOMPARE(ini.sectionOrder.size(), 1);
        QVERIFY(ini.section("/Script/UnrealEd.LevelEditorViewportSettings")->entries.isEmpty());
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_IniFile)
#include "tst_inifile.moc"
