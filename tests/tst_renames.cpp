#include "testmain.h"
#include "testutil.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/ProjectDescriptor.h"
#include "core/Renames.h"
#include "window/FolderRowFileOps.h"
#include "core/SourceText.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"

#include <QDirIterator>
#include <QTextCodec>
#include <QtTest>

namespace {

QByteArray sjis(const QString& text)
{
    return QTextCodec::codecForName("Shift-JIS")->fromUnicode(text);
}

const QByteArray utf8Bom("\xEF\xBB\xBF");

QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class TestRenames : public QObject
{
    Q_OBJECT

public:
    TestRenames()
    {
    }

private:
    TestSandbox& sandbox = testSandbox();
    QList<QPair<EStatusLevel, QString>> messages;
    QList<PromptRequest> prompts;

    // A project folder with the given files, opened as the current project.
    QString openProject(const QMap<QString, QByteArray>& files)
    {
        static int counter = 0;
        const QString root = sandbox.newFolder(QStringLiteral("p%1").arg(++counter));
        QMap<QString, QByteArray> all = files;
        all.insert(QStringLiteral("Game.uproject"), "{ \"FileVersion\": 3, \"Modules\": [ { \"Name\": \"MyGame\", \"Type\": \"Runtime\" } ] }");
        writeTree(root, all);
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        messages.clear();
        prompts.clear();
        return root;
    }

    bool warned(const QString& part) const
    {
        for (const auto& m : messages) {
            if (m.first == EStatusLevel::Warning && m.second.contains(part))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        setStatusSink([this](EStatusLevel level, const QString& text, int) { messages.append({level, text}); });
        setPromptHandler([this](QWidget*, const PromptRequest& request) {
            prompts.append(request);
            return QMessageBox::Ok;
        });
    }
    void cleanupTestCase()
    {
        setWritableCheck({});
    }
    void init()
    {
        appSettings.outputEncoding = EEncodingType::Utf8Bom;
        setWritableCheck({});
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "Widgets" << true;
        QTest::newRow("dotted") << "Foo.Bar" << true;
        QTest::newRow("japanese") << "画面" << true;
        QTest::newRow("inner blank") << "My Folder" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("escape") << "../Other" << false;
        QTest::newRow("leading blank") << " UI" << false;
        QTest::newRow("trailing blank") << "UI " << false;
        QTest::newRow("trailing tab") << "UI\t" << false;
    }
    void folderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QString reason;
        QCOMPARE(isValidFolderName(name, &reason), valid);
        QCOMPARE(reason.isEmpty(), valid);
    }

    void moduleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "MyShooter" << true;
        QTest::newRow("underscore first") << "_Core2" << true;
        QTest::newRow("digit first") << "2Game" << false;
        QTest::newRow("dash") << "My-Game" << false;
        QTest::newRow("dot") << "My.Game" << false;
        QTest::newRow("slash") << "../Game" << false;
        QTest::newRow("blank") << "My Game" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("non-ascii") << "ゲーム" << false;
    }
    void moduleNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidModuleName(name), valid);
    }

    void includeLines_data()
    {
        QTest::addColumn<QString>("oldInclude");
        QTest::addColumn<QString>("newInclude");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("named");
        QTest::newRow("moved header") << "UI/Foo.h" << "HUD/Foo.h" << "#include \"UI/Foo.h\"" << "#include \"HUD/Foo.h\"" << true;
        // Same base name: the generated header stays, but the file is still written back.
        QTest::newRow("generated, same base") << "UI/Foo.h" << "HUD/Foo.h" << "#include \"Foo.generated.h\"" << "#include \"Foo.generated.h\"" << true;
        QTest::newRow("renamed header") << "Foo.h" << "Bar.h" << "#include \"Foo.h\"" << "#include \"Bar.h\"" << true;
        QTest::newRow("renamed generated") << "Foo.h" << "Bar.h" << "#include \"Foo.generated.h\"" << "#include \"Bar.generated.h\"" << true;
        QTest::newRow("renamed without a dot") << "Foo.h" << "Bar" << "#include \"Foo.generated.h\"" << "#include \"Bar.generated.h\"" << true;
        QTest::newRow("path ending in name") << "Foo.h" << "Bar.h" << "#include \"Sub/Foo.h\"" << "#include \"Sub/Bar.h\"" << true;
        QTest::newRow("angle brackets") << "Foo.h" << "Bar.h" << "#include <Foo.h>" << "#include <Bar.h>" << true;
        QTest::newRow("longer name untouched") << "Foo.h" << "Bar.h" << "#include \"MyFoo.h\"" << "#include \"MyFoo.h\"" << false;
        QTest::newRow("longer generated untouched") << "Foo.h" << "Bar.h" << "#include \"MyFoo.generated.h\"" << "#include \"MyFoo.generated.h\"" << false;
        QTest::newRow("longer folder untouched") << "UI/Foo.h" << "HUD/Foo.h" << "#include \"MyUI/Foo.h\"" << "#include \"MyUI/Foo.h\"" << false;
        QTest::newRow("not an include") << "Foo.h" << "Bar.h" << "// see \"Foo.h\"" << "// see \"Foo.h\"" << false;
        QTest::newRow("other header") << "Foo.h" << "Bar.h" << "#include \"Baz.h\"" << "#include \"Baz.h\"" << false;
    }
    void includeLines()
    {
        QFETCH(QString, oldInclude);
        QFETCH(QString, newInclude);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(bool, named);
        QStringList lines{QStringLiteral("#pragma once"), line, QStringLiteral("int x;")};
        QCOMPARE(rewriteIncludeLines(lines, {{oldInclude, newInclude}}), named);
        QCOMPARE(lines, (QStringList{QStringLiteral("#pragma once"), expected, QStringLiteral("int x;")}));
    }

    void moduleSourceLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("written");
        QTest::newRow("game module") << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGame );"
                                     << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyShooter );" << true;
        QTest::newRow("game module, indented") << "  IMPLEMENT_GAME_MODULE(FDefaultGameModuleImpl,MyGame);"
                                               << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyShooter );" << true;
        QTest::newRow("primary module") << "IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, MyGame, \"MyGame\");"
                                        << "IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, MyShooter, \"MyGame\" );" << true;
        QTest::newRow("digits in first argument") << "IMPLEMENT_GAME_MODULE( F_Impl2, MyGame );"
                                                  << "IMPLEMENT_GAME_MODULE( F_Impl2, MyGame );" << true;
        QTest::newRow("other module") << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGameEditor );"
                                      << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGameEditor );" << true;
        QTest::newRow("include") << "#include \"MyGame.h\"" << "#include \"MyShooter.h\"" << true;
        QTest::newRow("include of another") << "#include \"CoreMinimal.h\"" << "#include \"CoreMinimal.h\"" << true;
        QTest::newRow("api macro") << "class MYGAME_API AThing : public AActor"
                                   << "class MYSHOOTER_API AThing : public AActor" << true;
        QTest::newRow("plain line") << "int MyGame = 0;" << "int MyGame = 0;" << false;
    }
    void moduleSourceLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(bool, written);
        QStringList lines{line};
        QCOMPARE(rewriteModuleSourceLines(lines, QStringLiteral("MyGame"), QStringLiteral("MyShooter")), written);
        QCOMPARE(lines.first(), expected);
    }

    void ruleFileLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("class") << "public class MyGame : ModuleRules" << "public class MyShooter : ModuleRules";
        QTest::newRow("string") << "ExtraModuleNames.Add(\"MyGame\");" << "ExtraModuleNames.Add(\"MyShooter\");";
        QTest::newRow("path") << "PublicIncludePaths.Add(\"MyGame/Public\");" << "PublicIncludePaths.Add(\"MyShooter/Public\");";
        QTest::newRow("other module") << "\"MyGameEditor\"," << "\"MyGameEditor\",";
        QTest::newRow("target class") << "public class MyGameTarget : TargetRules" << "public class MyGameTarget : TargetRules";
    }
    void ruleFileLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QStringList lines{line};
        QCOMPARE(rewriteRuleFileLines(lines, QStringLiteral("MyGame"), QStringLiteral("MyShooter")), line != expected);
        QCOMPARE(lines.first(), expected);
    }

    void sourceTextRoundTrip()
    {
        const QString text = QStringLiteral("// 日本語のコメント\r\n#include \"A.h\"\nint x;");
        SourceText decoded;
        QVERIFY(decodeSourceText(sjis(text), 0, &decoded));
        QCOMPARE(decoded.codecName, QByteArray("Shift-JIS"));
        QCOMPARE(decoded.lines, (QStringList{QStringLiteral("// 日本語のコメント"), QStringLiteral("#include \"A.h\""), QStringLiteral("int x;")}));

        // A BOM wins over the detection.
        SourceText withBom;
        QVERIFY(decodeSourceText(utf8Bom + text.toUtf8(), 0, &withBom));
        QCOMPARE(withBom.codecName, QByteArray("UTF-8"));
        QVERIFY(withBom.hadBom);

        // Bytes that are no text in the detected encoding are refused.
        SourceText broken;
        QVERIFY(!decodeSourceText(QByteArray("abc\xFF\xFE\xFDxyz"), 3, &broken));
        QVERIFY(!broken.lossless);

        // Shift-JIS cannot hold an emoji: the file keeps its own encoding.
        SourceText utf8;
        QVERIFY(decodeSourceText(QStringLiteral("// 😀\n").toUtf8(), 3, &utf8));
        QByteArray out;
        QVERIFY(encodeSourceText(utf8, EEncodingType::ShiftJis, &out));
        QCOMPARE(out, QStringLiteral("// 😀\n").toUtf8());
        QVERIFY(encodeSourceText(decoded, EEncodingType::Utf8Bom, &out));
        QCOMPARE(out, utf8Bom + QStringLiteral("// 日本語のコメント\n#include \"A.h\"\nint x;\n").toUtf8());
    }

    void rewriteIncludesKeepsText()
    {
        const QString root = sandbox.newFolder(QStringLiteral("rewrite"));
        const QString comment = QStringLiteral("// ｶﾀｶﾅと漢字の説明");
        writeTree(root, {
            {QStringLiteral("A.cpp"), sjis(comment + QStringLiteral("\r\n#include \"UI/Foo.h\"\r\n"))},
            {QStringLiteral("B.cpp"), QByteArray("#include \"UI/Foo.h\"\n// \x82\xA0\xFF\xFF broken\n")},
            {QStringLiteral("C.cpp"), QByteArray("#include \"Other.h\"\r\n")},
            {QStringLiteral("D.cpp"), utf16le(QStringLiteral("// 説明\n#include \"UI/Foo.h\"\n"))},
            {QStringLiteral("E.cpp"), utf16le(QStringLiteral("#include \"UI/Foo.h\"\n")).mid(2)},
        });
        appSettings.outputEncoding = EEncodingType::ShiftJis;
        const QStringList left = rewriteIncludes({root + "/A.cpp", root + "/B.cpp", root + "/C.cpp", root + "/D.cpp", root + "/E.cpp", root + "/Missing.cpp"},
                                                 QStringLiteral("UI/Foo.h"), QStringLiteral("HUD/Foo.h"));
        QCOMPARE(fileBytes(root + "/A.cpp"), sjis(comment + QStringLiteral("\n#include \"HUD/Foo.h\"\n")));
        // Undecodable: left byte for byte and named.
        QCOMPARE(fileBytes(root + "/B.cpp"), QByteArray("#include \"UI/Foo.h\"\n// \x82\xA0\xFF\xFF broken\n"));
        QCOMPARE(left, QStringList{root + "/B.cpp"});
        QVERIFY(warned(QStringLiteral("B.cpp")));
        // UTF-16 text is found too, and comes out in the output encoding.
        QCOMPARE(fileBytes(root + "/D.cpp"), sjis(QStringLiteral("// 説明\n#include \"HUD/Foo.h\"\n")));
        // Also without a byte-order mark, though every byte of it is 7-bit.
        QCOMPARE(fileBytes(root + "/E.cpp"), QByteArray("#include \"HUD/Foo.h\"\n"));
        // Not named: not touched at all.
        QCOMPARE(fileBytes(root + "/C.cpp"), QByteArray("#include \"Other.h\"\r\n"));
    }

    void renameModuleSampleGame()
    {
        const QString root = sandbox.newFolder(QStringLiteral("sample"));
        const QString uproject = copySampleGame(root);
        UProjectFileUtility::openProject(uproject);
        const QString src = root + QStringLiteral("/Source");
        // A header in Shift JIS must come through with its text intact.
        const QString sjisHeader = QStringLiteral("#pragma once\n// 拾えるアイテムの部品\n#include \"SampleGame.h\"\n");
        writeTree(src, {{QStringLiteral("SampleGame/Public/Items/Note.h"), sjis(sjisHeader)}});
        messages.clear();

        QVERIFY(renameModule(QStringLiteral("SampleGame"), QStringLiteral("MyShooter")));

        QVERIFY(!QFileInfo::exists(src + "/SampleGame"));
        const QString mod = src + QStringLiteral("/MyShooter");
        QVERIFY(QFileInfo(mod + "/MyShooter.cpp").isFile());
        QVERIFY(QFileInfo(mod + "/MyShooter.h").isFile());
        QVERIFY(QFileInfo(mod + "/MyShooter.Build.cs").isFile());
        QVERIFY(QFileInfo(src + "/SampleGame.Target.cs").isFile());

        const QString cpp = readAllText(mod + "/MyShooter.cpp", EEncodingType::Utf8Bom);
        QVERIFY(cpp.contains(QStringLiteral("#include \"MyShooter.h\"")));
        QVERIFY(cpp.contains(QStringLiteral("IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, MyShooter, \"SampleGame\" );")));
        QVERIFY(fileBytes(mod + "/MyShooter.cpp").startsWith(utf8Bom));

        const QString build = readAllText(mod + "/MyShooter.Build.cs", EEncodingType::Utf8Bom);
        QVERIFY(build.contains(QStringLiteral("public class MyShooter : ModuleRules")));
        QVERIFY(build.contains(QStringLiteral("public MyShooter(ReadOnlyTargetRules Target)")));

        const QString target = readAllText(src + "/SampleGame.Target.cs", EEncodingType::Utf8Bom);
        QVERIFY(target.contains(QStringLiteral("public class SampleGameTarget : TargetRules")));
        QVERIFY(target.contains(QStringLiteral("{ \"MyShooter\" }")));
        const QString editorTarget = readAllText(src + "/SampleGameEditor.Target.cs", EEncodingType::Utf8Bom);
        QVERIFY(editorTarget.contains(QStringLiteral("\"MyShooter\",")));
        QVERIFY(editorTarget.contains(QStringLiteral("\"SampleGameEditor\"")));
        // The editor module keeps its own name and depends on the renamed one.
        const QString editorBuild = readAllText(src + "/SampleGameEditor/SampleGameEditor.Build.cs", EEncodingType::Utf8Bom);
        QVERIFY(editorBuild.contains(QStringLiteral("public class SampleGameEditor : ModuleRules")));
        QVERIFY(editorBuild.contains(QStringLiteral("\"MyShooter\",")));

        const QString character = readAllText(mod + "/Public/SampleCharacter.h", EEncodingType::Utf8Bom);
        QVERIFY(!character.contains(QStringLiteral("SAMPLEGAME_API")));
        QVERIFY(character.contains(QStringLiteral("MYSHOOTER_API")));

        const QByteArray note = fileBytes(mod + "/Public/Items/Note.h");
        QCOMPARE(note, utf8Bom + QStringLiteral("#pragma once\n// 拾えるアイテムの部品\n#include \"MyShooter.h\"\n").toUtf8());

        IniFile ini(root + "/Config/DefaultEngine.ini");
        const QStringList redirects = ini.section(QStringLiteral("/Script/Engine.Engine"))->values(QStringLiteral("+ActiveClassRedirects"));
        QVERIFY(redirects.contains(QStringLiteral("(OldClassName=\"/Script/SampleGame.SampleGameModeBase\", NewClassName=\"/Script/MyShooter.SampleGameModeBase\")")));

        const ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
        QCOMPARE(project->Modules.first().Name, QStringLiteral("MyShooter"));
        QVERIFY(readAllText(uproject, EEncodingType::Utf8).contains(QStringLiteral("\"MyShooter\"")));
        QVERIFY(!readAllText(uproject, EEncodingType::Utf8).contains(QStringLiteral("\"SampleGame\"")));
    }

    void renameModuleReportsUnsavedDescriptor()
    {
        const QString root = sandbox.newFolder(QStringLiteral("unsaved"));
        writeTree(root, {
            {QStringLiteral("Game.uproject"), "{ not json"},
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
        });
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        messages.clear();
        // The folder is renamed, but the descriptor was never read and is not overwritten: the
        // caller must hear of it rather than report plain success.
        QString reason;
        QVERIFY(renameModule(QStringLiteral("MyGame"), QStringLiteral("MyShooter"), &reason));
        QVERIFY(QFileInfo(root + "/Source/MyShooter/MyShooter.Build.cs").isFile());
        QCOMPARE(fileBytes(root + "/Game.uproject"), QByteArray("{ not json"));
        QVERIFY(reason.contains(QStringLiteral("プロジェクトファイルを保存できませんでした")));
    }

    void renameModuleRefused_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("locked");
        QTest::newRow("invalid name") << "MyGame" << "My Game" << false;
        QTest::newRow("escaping name") << "MyGame" << "../Out" << false;
        QTest::newRow("target exists") << "MyGame" << "Other" << false;
        QTest::newRow("target is a file") << "MyGame" << "Notes" << false;
        QTest::newRow("not in Source") << "Deep" << "Deeper" << false;
        QTest::newRow("old name is a path") << "../Config" << "Stolen" << false;
        QTest::newRow("locked file") << "MyGame" << "MyShooter" << true;
    }
    void renameModuleRefused()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(bool, locked);
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
            {QStringLiteral("Source/MyGame/MyGame.cpp"), "#include \"MyGame.h\"\nIMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGame );\n"},
            {QStringLiteral("Source/MyGame/Sub/Deep/Deep.Build.cs"), "public class Deep : ModuleRules {}\n"},
            {QStringLiteral("Source/Other/Other.Build.cs"), "public class Other : ModuleRules {}\n"},
            {QStringLiteral("Source/Notes"), "notes\n"},
            {QStringLiteral("Config/DefaultEngine.ini"), "[/Script/Engine.Engine]\n"},
        });
        if (locked)
            setWritableCheck([](const QString& path) { return !path.endsWith(QLatin1String("MyGame.cpp")); });
        const auto before = snapshot(root);
        QString reason;
        QVERIFY(!renameModule(oldName, newName, &reason));
        QCOMPARE(snapshot(root), before);
        QCOMPARE(prompts.size(), locked ? 1 : 0);
        if (locked) {
            QCOMPARE(prompts.first().title, QStringLiteral("上書きする可能性があるので、ファイルを閉じてください"));
            QVERIFY(prompts.first().text.endsWith(QLatin1String("/Source/MyGame/MyGame.cpp")));
        } else {
            QVERIFY(!reason.isEmpty());
        }
    }

    void unwritableList()
    {
        const QString root = openProject({
            {QStringLiteral("Source/A/A.Build.cs"), "x\n"},
            {QStringLiteral("Source/A/A.cpp"), "x\n"},
            {QStringLiteral("Source/A/A.txt"), "x\n"},
        });
        setWritableCheck([](const QString&) { return false; });
        QStringList files = unwritableSourceFiles();
        files.sort();
        QCOMPARE(files, (QStringList{root + "/Source/A/A.Build.cs", root + "/Source/A/A.cpp"}));
    }

    void renameSourceFolder()
    {
        const QString sjisCpp = QStringLiteral("// 画面の部品\n#include \"UI/Foo.h\"\n#include \"UI/Widgets/Bar.h\"\n#include <UI/Foo.h>\n");
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#include \"Foo.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Widgets/Bar.h"), "#include \"UI/Foo.h\"\n"},
            {QStringLiteral("Source/MyGame/Private/Game.cpp"), sjis(sjisCpp)},
            {QStringLiteral("Source/MyGame/Private/Plain.cpp"), "#include \"Plain.h\"\r\n"},
            {QStringLiteral("Source/MyGame/Public/HUDOld/"), QByteArray()},
        });
        const QString mod = root + QStringLiteral("/Source/MyGame");
        ItemL_SourceDirectory moduleRow(nullptr, mod, -1, EFolderKind::ModuleRoot);
        auto* publicRow = new ItemL_SourceDirectory(nullptr, mod + "/Public", 0, EFolderKind::SubFolder);
        auto* uiRow = new ItemL_SourceDirectory(nullptr, mod + "/Public/UI", 1, EFolderKind::SubFolder);
        moduleRow.addChild(publicRow);
        publicRow->addChild(uiRow);

        QVERIFY(::renameSourceFolder(uiRow, QStringLiteral("HUD"), {&moduleRow}));
        QVERIFY(QFileInfo(mod + "/Public/HUD/Widgets/Bar.h").isFile());
        QCOMPARE(fileBytes(mod + "/Private/Game.cpp"),
                 utf8Bom + QStringLiteral("// 画面の部品\n#include \"HUD/Foo.h\"\n#include \"HUD/Widgets/Bar.h\"\n#include <UI/Foo.h>\n").toUtf8());
        QCOMPARE(fileBytes(mod + "/Public/HUD/Widgets/Bar.h"), utf8Bom + "#include \"HUD/Foo.h\"\n");
        QCOMPARE(fileBytes(mod + "/Private/Plain.cpp"), QByteArray("#include \"Plain.h\"\r\n"));
        QCOMPARE(uiRow->path, mod + "/Public/UI"); // the caller moves the row
    }

    void renameSourceFolderRefused_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::newRow("sibling") << "HUD";
        QTest::newRow("sibling base name") << "Menu";
        QTest::newRow("file") << "readme.txt";
        QTest::newRow("escape") << "../UI2";
        QTest::newRow("empty") << "";
    }
    void renameSourceFolderRefused()
    {
        QFETCH(QString, newName);
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#include \"Foo.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Private/Game.cpp"), "#include \"UI/Foo.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/HUD/"), QByteArray()},
            {QStringLiteral("Source/MyGame/Public/Menu.Old/"), QByteArray()},
            {QStringLiteral("Source/MyGame/Public/readme.txt"), "x\n"},
        });
        const QString mod = root + QStringLiteral("/Source/MyGame");
        ItemL_SourceDirectory moduleRow(nullptr, mod, -1, EFolderKind::ModuleRoot);
        auto* publicRow = new ItemL_SourceDirectory(nullptr, mod + "/Public", 0, EFolderKind::SubFolder);
        auto* uiRow = new ItemL_SourceDirectory(nullptr, mod + "/Public/UI", 1, EFolderKind::SubFolder);
        moduleRow.addChild(publicRow);
        publicRow->addChild(uiRow);
        const auto before = snapshot(root);
        QString reason;
        QVERIFY(!::renameSourceFolder(uiRow, newName, {&moduleRow}, &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(snapshot(root), before);
    }
};

// The project service lives in the App, which must come after the sandbox.
KESTRUM_TEST_MAIN(TestRenames)
#include "tst_renames.moc"
