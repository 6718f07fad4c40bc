/*
 * Tests IniFile, which reads engine ini files into sections and writes them back so that every
 * unedited line keeps its bytes. The sections are kept in sectionOrder, each with an ordered list
 * of key and value pairs. Preserved bytes include line ends, comments, blank lines, continuation
 * lines, the lines before the first section, the byte-order mark and the encoding. An edit to a
 * section's entries is written only at the lines it touches. save() refuses, with a message from
 * error(), any document that would read back as other entries, or whose text the encoding cannot
 * hold or would no longer be recognised in. The rest covers the entry checks, ClassRedirectText's
 * parsing and renaming of redirect values, and the helpers for redirects, path colours and the
 * gamepad setting.
 */
#include "core/ClassRedirectText.h"
#include "core/IniFile.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QTextCodec>
#include <QtTest>

namespace {
// The UTF-8 byte-order mark.
const QByteArray utf8Bom("\xEF\xBB\xBF");

} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;

    // A UTF-8 file with a mark and CR LF ends, holding each kind of line an edit must leave alone.
    // These are a comment above the first section, a comment inside one, a blank line, two
    // redirect lines with different spacing, a value continued over two lines, a line of blanks, a
    // hash comment and a final blank line.
    static QByteArray fixture()
    {
        return utf8Bom +
            "; top comment\r\n"
            "[/Script/Engine.Engine]\r\n"
            "; keep me\r\n"
            "+ActiveClassRedirects=(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\",OldSubobjName=\"S\",NewSubobjName=\"T\")\r\n"
            "\r\n"
            "+ActiveClassRedirects=(OldClassName=\"/Script/G.C\", NewClassName=\"/Script/G.D\")\r\n"
            "Paths=first \\\r\n"
            "  second\r\n"
            "   \r\n"
            "[PathColor]\r\n"
            "# colours\r\n"
            "/Game/Maps=(R=1,G=0,B=0,A=1.000000)\r\n"
            "\r\n";
    }

    // Uses a new folder per name, so each data row works on its own Test.ini; returns its path.
    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString folder = sandbox.newFolder(name);
        writeTree(folder, {{"Test.ini", bytes}});
        return folder + "/Test.ini";
    }

private slots:
    void roundTripOfTheBasicFile()
    {
        // Duplicate keys, and an equals sign inside a value.
        const QString path = put("basic", "[A]\nx=1\nx=2\n\n[B]\ny=a=b\n");
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.sectionOrder.size(), 2);
        // Both x lines stay, in file order.
        QCOMPARE(ini.section("A")->entries, QList<IniEntry>({{"x", "1"}, {"x", "2"}}));
        // Only the first equals sign splits, so the value is "a=b".
        QCOMPARE(ini.section("B")->entries, QList<IniEntry>({{"y", "a=b"}}));
        QCOMPARE(ini.section("A")->values("x"), QStringList({"1", "2"}));
        QVERIFY(ini.save());
        // The blank line between the sections comes back too.
        QCOMPARE(fileBytes(path), QByteArray("[A]\nx=1\nx=2\n\n[B]\ny=a=b\n"));
    }

    void entryLinesAreSplitAtTheFirstEquals_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Blanks around the equals sign stay part of the key and of the value.
        QTest::newRow("blanks kept") << "key = value" << "key " << " value";
        QTest::newRow("empty value") << "key=" << "key" << "";
        // A line without an equals sign is an entry with an empty value.
        QTest::newRow("no equals") << "Key" << "Key" << "";
        QTest::newRow("plus key") << "+Paths=(A=1)" << "+Paths" << "(A=1)";
        // A leading blank keeps a bracket line from being a header.
        QTest::newRow("header with blank") << " [NotAHeader]" << " [NotAHeader]" << "";
        // The trailing CRs end the line and add no entry of their own.
        QTest::newRow("carriage returns") << "k=v\r\r" << "k" << "v";
    }
    void entryLinesAreSplitAtTheFirstEquals()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The constructor that takes a path loads the file at once.
        IniFile ini(put(QTest::currentDataTag(), "[S]\n" + line.toUtf8() + "\n"));
        QCOMPARE(ini.section("S")->entries, QList<IniEntry>({{key, value}}));
    }

    void headerNameRunsToTheLastBracket()
    {
        // The name runs from the first bracket to the last one on its line: text after it is not
        // part of the name, and a bracket inside it is, so "[x]y]" gives "x]y".
        IniFile ini(put("header", "[/Script/A.B] ; trailing\n[x]y]\n"));
        QCOMPARE(ini.sectionOrder.size(), 2);
        QCOMPARE(ini.sectionOrder[0]->name, QStringLiteral("/Script/A.B"));
        QCOMPARE(ini.sectionOrder[1]->name, QStringLiteral("x]y"));
    }

    // A save without an edit writes the file's own bytes: line ends, blank lines, comments,
    // continuation lines, lines above the first section, byte-order mark and encoding.
    void unchangedFilesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // CR alone as every line end.
        QTest::newRow("cr only") << QByteArray("[A]\rx=1\r[B]\ry=2\r");
        QTest::newRow("mixed line ends") << QByteArray("[A]\r\nx=1\ry=2\n");
        QTest::newRow("text after the bracket") << QByteArray("[A] ; engine\nx=1\n");
        // The last line has no end, and save adds none.
        QTest::newRow("no final line end") << QByteArray("[A]\nx=1");
        QTest::newRow("comments and blanks") << QByteArray("; top\n\n[A]\n; keep me\n# hash\n   \n\t\nx = 1 \n\n\n");
        QTest::newRow("continuation") << QByteArray("[A]\nPaths=a \\\n  b \\\n\n[B]\ny=2\n");
        QTest::newRow("bom and crlf") << utf8Bom + "[A]\r\nx=1\r\n\r\n";
        QTest::newRow("bom only") << utf8Bom;
        QTest::newRow("empty") << QByteArray();
        // Japanese text in UTF-16LE; Qt's codec writes the mark.
        QTest::newRow("utf-16le") << QTextCodec::codecForName("UTF-16LE")->fromUnicode(QStringLiteral("[A]\r\n; ノート\r\nx=マップ\r\n"));
        QTest::newRow("utf-16be") << QTextCodec::codecForName("UTF-16BE")->fromUnicode(QStringLiteral("[A]\nx=1\n"));
        QTest::newRow("utf-32le") << QTextCodec::codecForName("UTF-32LE")->fromUnicode(QStringLiteral("[A]\nx=1\n"));
    }
    void unchangedFilesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        const QString path = put(QTest::currentDataTag(), bytes);
        IniFile ini;
        QVERIFY(ini.load(path));
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), bytes);
    }

    void commentsBlanksAndContinuationsAreNoEntries()
    {
        IniFile ini;
        // loadBytes reads from memory, with no file and no path.
        QVERIFY(ini.loadBytes("; top\n[A]\n; note\n# hash\n   \nPaths=a \\\n  b\nx=1\n"));
        // Only the comment above [A] is a leading line.
        QCOMPARE(ini.leadingLines.size(), 1);
        // A continued value keeps its backslash, the line end and the next line's leading blanks.
        // Comments, hash lines and the blank line give no entries.
        QCOMPARE(ini.section("A")->entries, QList<IniEntry>({{"Paths", "a \\\n  b"}, {"x", "1"}}));
    }

    // Each edit changes its own lines and nothing else: comments, blank lines, continuation
    // lines, CR LF and the byte-order mark stay.
    void editsChangeOnlyTheirLines_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray r1 = "+ActiveClassRedirects=(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\",OldSubobjName=\"S\",NewSubobjName=\"T\")\r\n";
        const QByteArray r2 = "+ActiveClassRedirects=(OldClassName=\"/Script/G.C\", NewClassName=\"/Script/G.D\")\r\n";
        QByteArray f = fixture();
        // addEntry puts the line after the section's last entry, here after the continuation line
        // and before the blank lines; the new line takes the file's CR LF.
        QTest::newRow("add at the end of a section")
            << "add" << QByteArray(f).replace("  second\r\n", "  second\r\n+ActiveClassRedirects=(X)\r\n");
        // Changing a value rewrites only its own line.
        QTest::newRow("edit in place")
            << "rename" << QByteArray(f).replace(r1, QByteArray(r1).replace("G.B", "G.Better"));
        // The removed entry takes its line end with it; the blank line above it stays.
        QTest::newRow("remove one line") << "remove" << QByteArray(f).replace(r2, "");
        // Taken out, saved, reloaded and put back at its old line, the entry leaves the file
        // exactly as the fixture.
        QTest::newRow("remove and put back") << "off and on" << f;
        // The new section goes after the file's last line, with its entry and a closing blank
        // line, in CR LF.
        QTest::newRow("new section at the end")
            << "gamepad" << f + "[/Script/UnrealEd.LevelEditorViewportSettings]\r\nbLevelEditorJoystickControls=False\r\n\r\n";
        // Replacing a section's entries rewrites the old line and adds the new one right after it.
        QTest::newRow("replace a section's entries")
            << "path colours"
            << QByteArray(f).replace("/Game/Maps=(R=1,G=0,B=0,A=1.000000)\r\n",
                                     "/Game/Maps=(R=0,G=1,B=0,A=1.000000)\r\n/Game/New=(R=0,G=0,B=1,A=1.000000)\r\n");
        // The names gain the /Script/ prefix, and the line uses the form with a blank after the
        // comma.
        QTest::newRow("module rename redirects")
            << "module rename"
            << QByteArray(f).replace("  second\r\n", "  second\r\n+ActiveClassRedirects=(OldClassName=\"/Script/Old.A\", NewClassName=\"/Script/New.A\")\r\n");
    }
    void editsChangeOnlyTheirLines()
    {
        QFETCH(QString, edit);
        QFETCH(QByteArray, expected);
        const QString path = put(QTest::currentDataTag(), fixture());
        IniFile ini(path);
        IniSection* engine = ini.section("/Script/Engine.Engine");
        if (edit == "add") {
            engine->addEntry("+ActiveClassRedirects", "(X)");
        } else if (edit == "rename") {
            // entries[0] is the first redirect; the edit goes straight into the list.
            engine->entries[0].second.replace("G.B", "G.Better");
        } else if (edit == "remove") {
            engine->entries.removeAt(1);
        } else if (edit == "off and on") {
            // lineOfEntry is read before the entry is taken out, giving the position to put it
            // back at.
            const int line = engine->lineOfEntry(1);
            const IniEntry entry = engine->entries.takeAt(1);
            // After this save and reload the file no longer has the entry, yet the line number
            // still marks the place it left.
            QVERIFY(ini.save());
            QVERIFY(ini.load(path));
            ini.section("/Script/Engine.Engine")->insertEntryAtLine(line, entry.first, entry.second);
        } else if (edit == "gamepad") {
            ini.setGamepadEditorControlDisabled(true);
        } else if (edit == "path colours") {
            ini.setSectionEntries("PathColor", {{"/Game/Maps", "(R=0,G=1,B=0,A=1.000000)"},
                                                {"/Game/New", "(R=0,G=0,B=1,A=1.000000)"}});
        } else if (edit == "module rename") {
            ini.addActiveClassRedirects({{"Old.A", "New.A"}});
        }
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), expected);
    }

    // A line written anew next to a lone CR and an empty LF line takes a CR LF end, so that the
    // two do not read back as one line end and the lines around it keep their count.
    void newLinesNeverJoinALoneCrAndAnLf_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("after");
        // The new line goes between the header's LF and an empty LF line. Ending it with CR alone
        // would join it with that LF and lose the empty line, so it ends in CR LF.
        QTest::newRow("an entry ending in CR before an empty LF line")
            << QByteArray("\r[/Script/Engine.Engine]\n\n\n") << "/Script/Engine.Engine"
            << QByteArray("\r[/Script/Engine.Engine]\n+ActiveClassRedirects=(X)\r\n\n\n");
        // The new section's separating blank line follows x=1's lone CR. Written as LF alone it
        // would join that CR into one line end, so it is written as CR LF.
        QTest::newRow("a new section's blank line after a line ending in CR")
            << QByteArray("[A]\nx=1\r") << "B" << QByteArray("[A]\nx=1\r\r\n[B]\n+ActiveClassRedirects=(X)\n\n");
        // With CR as the only line end, the new line takes CR; no LF follows for it to join.
        QTest::newRow("CR only: as the file writes it") << QByteArray("[A]\rx=1\r\r") << "A"
                                                        << QByteArray("[A]\rx=1\r+ActiveClassRedirects=(X)\r\r");
    }
    void newLinesNeverJoinALoneCrAndAnLf()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        IniFile ini;
        QVERIFY(ini.loadBytes(before));
        ini.section(section)->addEntry("+ActiveClassRedirects", "(X)");
        QCOMPARE(ini.toBytes(), after);
        IniFile again;
        // Reading the result back shows the new entry stands as its own line.
        QVERIFY(again.loadBytes(after));
        QCOMPARE(again.section(section)->entries.last(), IniEntry("+ActiveClassRedirects", "(X)"));
    }

    // A UTF-16 file stays UTF-16 with its mark; the edited line is written in it too.
    void editsKeepTheEncoding()
    {
        QTextCodec* codec = QTextCodec::codecForName("UTF-16LE");
        // The codec writes a mark, so the file starts with one and the saved bytes must too.
        const QString path = put("utf16", codec->fromUnicode(QStringLiteral("[A]\r\n; マップ\r\nx=1\r\n")));
        IniFile ini(path);
        // A character outside ASCII, so the edited line must be encoded in UTF-16LE, not UTF-8.
        ini.section("A")->entries[0].second = QStringLiteral("色");
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), codec->fromUnicode(QStringLiteral("[A]\r\n; マップ\r\nx=色\r\n")));
    }

    void repeatedSectionsAreBothKept()
    {
        // Section A appears twice, with B between.
        const QString path = put("repeated", "[A]\na=1\n[B]\nb=1\n[A]\na=2\n");
        IniFile ini(path);
        QCOMPARE(ini.sectionOrder.size(), 3);
        // section() returns the last section of that name.
        QCOMPARE(ini.section("A")->entries, QList<IniEntry>({{"a", "2"}}));
        // sectionsNamed returns both.
        QCOMPARE(ini.sectionsNamed("A").size(), 2);
        // section() with a new name creates that section and appends it to sectionOrder.
        ini.section("New")->addEntry("k", "v");
        QVERIFY(ini.save());
        // Both A sections stay; the new one follows a blank line and uses the file's LF ends.
        QCOMPARE(fileBytes(path), QByteArray("[A]\na=1\n[B]\nb=1\n[A]\na=2\n\n[New]\nk=v\n\n"));
    }

    void newDocumentIsUtf8WithMark()
    {
        IniFile ini;
        ini.section("A")->addEntry("x", "1");
        // A document not loaded from a file is written as UTF-8 with a mark and LF ends, and a
        // section ends with a blank line.
        QCOMPARE(ini.toBytes(), utf8Bom + "[A]\nx=1\n\n");
    }

    // A new entry must be one plain line; an entry put back as it was loaded may go on over
    // lines ending in "\" (readsBack), as long as it reads back as itself.
    void canWriteEntry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("readsBack");
        QTest::addColumn<bool>("readsBackLast"); // with a header or the file's end next
        QTest::addColumn<QString>("refusal");
        QTest::newRow("folder") << "/Game/Maps" << "(R=1)" << true << true << true << QString();
        // An equals sign in the key would split the line early: key "/Game/A" with value
        // "B=(R=1)".
        QTest::newRow("equals in the key") << "/Game/A=B" << "(R=1)" << false << false << false << "名前に = を含みます";
        QTest::newRow("line feed") << "/Game/A\nB" << "(R=1)" << false << false << false << "改行を含みます";
        QTest::newRow("carriage return") << "/Game/A\rB" << "(R=1)" << false << false << false << "改行を含みます";
        QTest::newRow("comment") << "; x" << "1" << false << false << false << "; や # で始まりコメントとして読まれます";
        QTest::newRow("header") << "[A]" << "1" << false << false << false << "[ で始まりセクションの見出しとして読まれます";
        // "=1" reads back as an empty key, but a new entry with no name is refused.
        QTest::newRow("empty key") << "" << "1" << false << true << true << "名前が空です";
        // A trailing backslash continues the value into the next line, so it reads back only when
        // nothing follows.
        QTest::newRow("continued value") << "k" << "a\\" << false << false << true << "行末の \\ で次の行に続きます";
        // Blanks in keys are kept on reading, so it reads back, yet a new key may not have them.
        QTest::newRow("blank at the end of the key") << "/Game/A " << "1" << false << true << true << "名前の前後に空白があります";
        // A value continued by a backslash before its line break reads back as itself, but it is
        // not a plain line.
        QTest::newRow("value over two lines") << "+ActiveClassRedirects" << "(OldClassName=a,\\\nNewClassName=b)" << false << true
                                              << true << "改行を含みます";
        QTest::newRow("value over a blank line") << "k" << "a\\\n\\\n b" << false << true << true << "改行を含みます";
        // Without the backslash, the second line reads as an entry of its own.
        QTest::newRow("line break without a backslash") << "k" << "a\nb=1" << false << false << false << "改行を含みます";
        // The header line ends the value instead of continuing it.
        QTest::newRow("continued into a header") << "k" << "a\\\n[X]" << false << false << false << "改行を含みます";
        // The last line's backslash would swallow the next line, so it reads back only at the end.
        QTest::newRow("continued past its end") << "k" << "a\\\nb\\" << false << false << true << "改行を含みます";
    }
    void canWriteEntry()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, writable);
        QFETCH(bool, readsBack);
        QFETCH(bool, readsBackLast);
        QFETCH(QString, refusal);
        QCOMPARE(IniFile::canWriteEntry(key, value), writable);
        QCOMPARE(IniFile::readsBackAsEntry(key, value), readsBack);
        QCOMPARE(IniFile::readsBackAsLastEntry(key, value), readsBackLast);
        QCOMPARE(IniFile::entryRefusal(key, value), refusal);
        // The file is built with a following entry, the case that readsBackAsEntry answers.
        if (readsBack) {
            IniFile ini;
            QVERIFY(ini.loadBytes("[S]\n" + (key + "=" + value).toUtf8() + "\nnext=1\n"));
            QCOMPARE(ini.section("S")->entries, QList<IniEntry>({{key, value}, {"next", "1"}}));
        }
    }

    void classRedirectFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("renamed"); // with the new name "N"
        // Each row gives the value, whether it is a class redirect, the two names it holds, and
        // the value with the new name set to N.
        QTest::newRow("tool form") << "(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\")" << true
                                   << "/Script/G.A" << "/Script/G.B" << "(OldClassName=\"/Script/G.A\",NewClassName=\"N\")";
        QTest::newRow("blank after the comma") << "(OldClassName=\"/Script/G.A\", NewClassName=\"/Script/G.B\")" << true
                                               << "/Script/G.A" << "/Script/G.B" << "(OldClassName=\"/Script/G.A\", NewClassName=\"N\")";
        QTest::newRow("sub-object fields")
            << "(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\",OldSubobjName=\"S\",NewSubobjName=\"T\")" << true
            << "/Script/G.A" << "/Script/G.B" << "(OldClassName=\"/Script/G.A\",NewClassName=\"N\",OldSubobjName=\"S\",NewSubobjName=\"T\")";
        // Fields in any order, blanks around them and unquoted names; an unquoted name is replaced
        // unquoted.
        QTest::newRow("new name first, unquoted") << "( NewClassName=/Script/G.B , OldClassName=\"/Script/G.A\" )" << true
                                                  << "/Script/G.A" << "/Script/G.B" << "( NewClassName=N , OldClassName=\"/Script/G.A\" )";
        // A continued value is parsed across the break, which stays in place on renaming.
        QTest::newRow("continued line") << "(OldClassName=A,NewClassName=B\\\n )" << true << "A" << "B" << "(OldClassName=A,NewClassName=N\\\n )";
        // Field names match regardless of letter case.
        QTest::newRow("letter case") << "(oldclassname=\"A\",newclassname=\"B\")" << true << "A" << "B" << "(oldclassname=\"A\",newclassname=\"N\")";
        // A field name inside a quoted string is text, not a field, so the value has no old class
        // name.
        QTest::newRow("inside quotes only") << "(OldGameName=\"OldClassName=x\",NewClassName=\"B\")" << false << "" << "" << "";
        // Game name fields make no class redirect.
        QTest::newRow("game name redirect") << "(OldGameName=\"A\",NewGameName=\"B\")" << false << "" << "" << "";
    }
    void classRedirectFields()
    {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(QString, renamed);
        const ClassRedirectText redirect = ClassRedirectText::parse(value);
        QCOMPARE(redirect.valid, valid);
        if (!valid)
            return;
        QCOMPARE(redirect.oldClassName, oldName);
        QCOMPARE(redirect.newClassName, newName);
        // withClassNames replaces only the name text, keeping quotes, blanks and the other fields.
        QCOMPARE(redirect.withClassNames(value, oldName, "N"), renamed);
        // Setting the names it already has gives the value back unchanged.
        QCOMPARE(redirect.withClassNames(value, oldName, newName), value);
    }

    void sampleGameIniFilesKeepTheirBytes()
    {
        const QString root = sandbox.newFolder("sample");
        // copySampleGame returns a file in the copied project; its folder is the root that is
        // searched.
        const QString project = QFileInfo(copySampleGame(root)).absolutePath();
        // Every .ini under the project, in any subfolder.
        QDirIterator it(project, {"*.ini"}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray original = fileBytes(path);
            IniFile ini(path);
            QVERIFY2(ini.save(), qPrintable(path));
            QCOMPARE(fileBytes(path), original);
            ++files;
        }
        // Keeps an empty search from passing without checking a single file.
        QVERIFY(files > 0);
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
        // Confirms the codec wrote the expected mark, so the row really tests mark detection.
        QVERIFY(bytes.startsWith(mark));
        const QString path = put(QTest::currentDataTag(), bytes);
        IniFile ini;
        QVERIFY(ini.load(path));
        // The Japanese path comes through decoded.
        QCOMPARE(ini.section("/Script/UnrealEd.ContentBrowserSettings")->values("Folder"),
                 QStringList({QStringLiteral("(Path=\"/Game/マップ\")")}));
        QVERIFY(ini.save());
        // Saving writes the same encoding and mark.
        QCOMPARE(fileBytes(path), bytes);
    }

    // A file in Shift JIS (a team's Japanese comments) is read and written in its own encoding:
    // an edit changes only its own lines; text the encoding cannot hold, or an edit after which
    // the file would read as another encoding, writes nothing.
    void legacyEncodingKeptByEdits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("key");   // the entry set in section A
        QTest::addColumn<QString>("value"); // empty: the key's entries removed
        QTest::addColumn<QString>("after"); // empty: refused, the file as it was
        QTest::addColumn<QString>("error"); // what the refusal says, before the path
        const QString head = QStringLiteral("; エンジンの設定\r\n[A]\r\nName=日本語\r\n");
        // A new entry is written in Shift JIS with the file's CR LF.
        QTest::newRow("an entry added") << head << "Speed" << "2" << head + QStringLiteral("Speed=2\r\n") << QString();
        QTest::newRow("a Japanese value") << head << "Name" << "速度" << QStringLiteral("; エンジンの設定\r\n[A]\r\nName=速度\r\n")
                                          << QString();
        // The accented letter has no Shift JIS form, so save writes nothing and error() explains
        // why.
        QTest::newRow("a value Shift JIS cannot hold")
            << head << "Name" << "Café" << QString() << QStringLiteral("ファイルの文字コード (Shift-JIS) で書けない文字があるため書き込みませんでした");
        // Removing Name leaves only the half-width ｱ comment as non-ASCII text, and the save is
        // refused.
        QTest::newRow("left reading as another encoding")
            << QStringLiteral("; ｱ\n[A]\nName=速度\n") << "Name" << QString() << QString()
            << QStringLiteral("書き込むと日本語などの文字が少なくなり、文字コード (Shift-JIS) を確実に判別できなくなるため書き込みませんでした");
    }
    void legacyEncodingKeptByEdits()
    {
        QFETCH(QString, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QTextCodec* sjis = QTextCodec::codecForName("Shift-JIS");
        // The file holds the Shift JIS form of the text, without any mark.
        const QString path = put(QTest::currentDataTag(), sjis->fromUnicode(before));
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.section("A")->values("Name").size(), 1);
        // Before any edit, the document writes back the file's own bytes.
        QVERIFY(ini.toBytes() == sjis->fromUnicode(before));
        if (value.isEmpty())
            ini.section("A")->removeEntry(key, ini.section("A")->values(key).value(0));
        else
            ini.section("A")->setValue(key, value);
        QCOMPARE(ini.save(), !after.isEmpty());
        // A refused save leaves the file as it was.
        QCOMPARE(fileBytes(path), sjis->fromUnicode(after.isEmpty() ? before : after));
        QFETCH(QString, error);
        // error() is the refusal, then ": " and the file's path; it is empty after a successful
        // save.
        QCOMPARE(ini.error(), error.isEmpty() ? QString() : error + QStringLiteral(": ") + path);
    }

    void filesThatCannotBeLoadedAreLeftAlone()
    {
        IniFile ini;
        // An empty path and a missing file both fail, and neither sets a path.
        QVERIFY(!ini.load(QString()));
        QVERIFY(!ini.load(sandbox.path() + "/Missing.ini"));
        QVERIFY(ini.path.isEmpty());
        QVERIFY(!ini.save()); // nothing loaded, nothing to write to

        // Bytes that are not UTF-8 and whose encoding no check names with confidence (one
        // Windows code-page apostrophe) would come back as other characters.
        const QByteArray unknown = "[A]\nName=it\x92s\n";
        const QString path = put("unknown", unknown);
        // Loading refuses instead of guessing.
        QVERIFY(!ini.load(path));
        QCOMPARE(ini.error(), QStringLiteral("文字コードを確実に判別できないため読み込めません: %1").arg(path));
        // The path was never set, so nothing can be saved over the file.
        QVERIFY(!ini.save());
        // The unreadable file is left byte for byte.
        QCOMPARE(fileBytes(path), unknown);

        // A lone surrogate in UTF-16 has no UTF-8 form.
        const QString lone = put("surrogate", QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x00\xD8\n\0", 18));
        // A lone surrogate makes the load fail as well.
        QVERIFY(!ini.load(lone));

        // A failed load keeps the document it had.
        const QString good = put("good", "[A]\nk=v\n");
        QVERIFY(ini.load(good));
        QVERIFY(!ini.load(path));
        // The path and the entries are still those of the last good load.
        QCOMPARE(ini.path, good);
        QCOMPARE(ini.section("A")->values("k"), QStringList({"v"}));
    }

    void saveReportsAFailedWrite()
    {
        const QString path = put("blocked", "[A]\nk=v\n");
        IniFile ini(path);
        QVERIFY(QFile::remove(path));
        // Replacing the file with a folder of the same name makes the write fail.
        QVERIFY(QDir().mkdir(path)); // a folder where the file must go
        // save() reports the failed write by returning false.
        QVERIFY(!ini.save());
    }

    // A document that would read back as other entries is never written, and save() says why;
    // a new section whose last value goes on ends the file with it (a blank line after it would
    // become part of it).
    void documentsThatWouldNotReadBackAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("section"); // where the entry is added
        QTest::addColumn<QByteArray>("after"); // empty: refused
        // Inserted between x and y, the entry's trailing backslash would swallow y=2 on reading.
        QTest::newRow("a value going on before an entry") << "k" << "v\\" << "A" << QByteArray();
        // This line would read back as key k with value x=1.
        QTest::newRow("an equals sign in the key") << "k=x" << "1" << "A" << QByteArray();
        // At the end of a new last section, the continued value reads back; the file then ends
        // with it and no blank line follows.
        QTest::newRow("a value going on, in a new section") << "k" << "v\\" << "N" << QByteArray("[A]\nx=1\ny=2\n\n[N]\nk=v\\\n");
    }
    void documentsThatWouldNotReadBackAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        const QByteArray before("[A]\nx=1\ny=2\n");
        const QString path = put(QTest::currentDataTag(), before);
        IniFile ini(path);
        IniSection* edited = ini.section(section);
        // Index 1 in A puts the entry between x and y; a new section is empty, so the index is 0.
        edited->entries.insert(edited->entries.isEmpty() ? 0 : 1, {key, value});
        QCOMPARE(ini.save(), !after.isEmpty());
        QCOMPARE(fileBytes(path), after.isEmpty() ? before : after);
        // The refusal message ends with the path; a successful save leaves error() empty.
        QCOMPARE(ini.error(), after.isEmpty() ? QStringLiteral("書き込むと別の内容として読まれるため書き込みませんでした: ") + path : QString());
    }

    void removeEntryRemovesOnlyEqualPairs()
    {
        // IniSection can stand alone, without a file.
        IniSection section;
        section.addEntry("k", "1");
        section.addEntry("k", "2");
        section.addEntry("k", "1");
        section.addEntry("j", "1");
        QVERIFY(section.findEntry("k", "2"));
        // Keys compare with letter case.
        QVERIFY(!section.findEntry("K", "2"));
        // Removes every pair equal in both key and value, here both k=1 entries, and leaves k=2
        // and j=1 in order.
        section.removeEntry("k", "1");
        QCOMPARE(section.entries, QList<IniEntry>({{"k", "2"}, {"j", "1"}}));
        QVERIFY(!section.findEntry("k", "1"));
    }

    void setSectionEntriesReplacesTheEntries()
    {
        IniFile ini;
        ini.section("P")->addEntry("old", "x");
        // The old entry goes, and the two new ones take its place in the same section.
        ini.setSectionEntries("P", {{"a", "1"}, {"a", "2"}});
        QCOMPARE(ini.section("P")->entries, QList<IniEntry>({{"a", "1"}, {"a", "2"}}));
        // No second section of the same name is made.
        QCOMPARE(ini.sectionOrder.size(), 1);
    }

    void activeClassRedirectsLine()
    {
        const QString path = put("redirects", "[/Script/Engine.Engine]\n+ActiveGameNameRedirects=(A)\n");
        IniFile ini(path);
        // Each pair becomes one line after the section's last entry, with /Script/ put before each
        // name.
        QVERIFY(ini.addActiveClassRedirects({{"Old.MyActor", "New.MyActor"}, {"Old.B", "New.B"}}));
        // A name holding a line break would put lines of its own into the file: nothing is added.
        QVERIFY(!ini.addActiveClassRedirects({{"Old.C", "New.C"}, {"Old.D\r[X]", "New.D"}}));
        QVERIFY(ini.save());
        // The new lines take the file's LF ends.
        QCOMPARE(fileBytes(path), QByteArray(
                 "[/Script/Engine.Engine]\n"
                 "+ActiveGameNameRedirects=(A)\n"
                 "+ActiveClassRedirects=(OldClassName=\"/Script/Old.MyActor\", NewClassName=\"/Script/New.MyActor\")\n"
                 "+ActiveClassRedirects=(OldClassName=\"/Script/Old.B\", NewClassName=\"/Script/New.B\")\n"));
    }

    // The package redirect of a module rename: refused whole when it cannot stand on one line; a
    // redirect back the other way goes, its removal and every other line stay as they were.
    void scriptPackageRedirect()
    {
        // A redirect from New to Old with the dot prefix, then the removal of the same redirect,
        // without the blank after the comma.
        const QByteArray original = "[/Script/Engine.Engine]\r\n; kept\r\n"
                                    ".ActiveGameNameRedirects=(OldGameName=\"/Script/New\", NewGameName=\"/Script/Old\")\r\n"
                                    "-ActiveGameNameRedirects=(OldGameName=\"/Script/New\",NewGameName=\"/Script/Old\")\r\nX=1\r\n";
        const QString path = put("package", original);
        IniFile ini(path);
        // A name with CR and a header cannot stand on one line, so the call returns false and the
        // document is untouched.
        QVERIFY(!ini.addScriptPackageRedirect("Old", "New\r[X]"));
        QCOMPARE(ini.toBytes(), original);
        // The dot line, the redirect back from New to Old, goes. The minus line, the comment and
        // X=1 stay, and the new redirect is added after X=1 with CR LF.
        QVERIFY(ini.addScriptPackageRedirect("Old", "New"));
        QVERIFY(ini.save());
        QCOMPARE(fileBytes(path), QByteArray(
                 "[/Script/Engine.Engine]\r\n; kept\r\n"
                 "-ActiveGameNameRedirects=(OldGameName=\"/Script/New\",NewGameName=\"/Script/Old\")\r\nX=1\r\n"
                 "+ActiveGameNameRedirects=(OldGameName=\"/Script/Old\",NewGameName=\"/Script/New\")\r\n"));
    }

    void gamepadEditorControl_data()
    {
        // Entries of the viewport settings section before and after the call.
        QTest::addColumn<QList<IniEntry>>("before");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QList<IniEntry>>("after");
        const IniEntry other("bUseSelectionOutline", "True");
        const IniEntry on("bLevelEditorJoystickControls", "True");
        const IniEntry off("bLevelEditorJoystickControls", "False");
        // An enabled key is switched to False in place.
        QTest::newRow("disable, key present") << QList<IniEntry>{other, on} << true << QList<IniEntry>{other, off};
        // The first "False" line stays where it is.
        QTest::newRow("disable, already disabled twice") << QList<IniEntry>{off, other, off} << true << QList<IniEntry>{off, other};
        // A missing key is added at the end of the section.
        QTest::newRow("disable, key missing") << QList<IniEntry>{other} << true << QList<IniEntry>{other, off};
        // Enabling removes the key, so nothing changes when it is absent.
        QTest::newRow("enable, key missing") << QList<IniEntry>{other} << false << QList<IniEntry>{other};
        // Enabling removes every copy of the key.
        QTest::newRow("enable, key present twice") << QList<IniEntry>{off, other, off} << false << QList<IniEntry>{other};
    }
    void gamepadEditorControl()
    {
        QFETCH(QList<IniEntry>, before);
        QFETCH(bool, disable);
        QFETCH(QList<IniEntry>, after);
        IniFile ini;
        // setSectionEntries creates the section with these entries.
        ini.setSectionEntries("/Script/UnrealEd.LevelEditorViewportSettings", before);
        ini.setGamepadEditorControlDisabled(disable);
        QCOMPARE(ini.section("/Script/UnrealEd.LevelEditorViewportSettings")->entries, after);
    }

    void gamepadSectionIsCreatedWhenMissing()
    {
        IniFile ini;
        // Even enabling, which writes no entry, leaves an empty section behind.
        ini.setGamepadEditorControlDisabled(false);
        QCOMPARE(ini.sectionOrder.size(), 1);
        QVERIFY(ini.section("/Script/UnrealEd.LevelEditorViewportSettings")->entries.isEmpty());
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_IniFile)
#include "tst_inifile.moc"
