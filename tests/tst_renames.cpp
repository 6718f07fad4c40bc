/*
 * Drives the rename service of the core through its free functions: renaming a file, dropping
 * files on a folder, renaming a folder and renaming a module. It also covers the include and name
 * rewriting these operations do, and the build's include look-up, which a rename must leave
 * working. openProject writes a sandbox project and opens it as the current one. addSourceFault
 * and addLinkFault place fault files in it, runRename picks one of the four entry points by an
 * operation word, and checkOutcome judges a result under a fault. initTestCase routes status
 * messages and prompts into the messages and prompts members, and init resets the output encoding
 * and the writable check before each case. Refused operations are checked by comparing snapshots
 * of the whole project taken before and after.
 */
#include "testmain.h"
#include "testutil.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/EngineModuleLists.h"
#include "core/renames/TakenModuleNames.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/ProjectDescriptor.h"
#include "core/renames/FileRename.h"
#include "core/renames/Renames.h"
#include "core/renames/RenameLeftovers.h"
#include "core/renames/RenameReferences.h"
#include "core/renames/RenamesScan.h"
#include "core/renames/RenamesRuleText.h"
#include "core/renames/FileDrop.h"
#include "core/PathUtility.h"
#include "window/FolderRowFileOps.h"
#include "core/SourceText.h"
#include "core/TextEncoding.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QAbstractButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTextCodec>
#include <QtTest>

namespace {

// Encodes through the codec named Shift-JIS, so cases can build the exact bytes a Shift JIS file
// holds and compare whole files byte for byte.
QByteArray sjis(const QString& text)
{
    return QTextCodec::codecForName("Shift-JIS")->fromUnicode(text);
}

// The three-byte mark a UTF-8 file may start with; cases prepend it to build files and strip it
// where a rewritten file may carry it.
const QByteArray utf8Bom("\xEF\xBB\xBF");

// A CRLF ini with Japanese comments, written in Shift JIS by the ShiftJisIni fault; the module
// rename must insert its redirects after the comment line of the engine section and keep every
// other byte.
const QString shiftJisIni = QStringLiteral("; エンジンの設定（日本語のコメント）\r\n[/Script/Engine.Engine]\r\n; リダイレクト\r\n\r\n[/Script/EngineSettings.GameMapsSettings]\r\nGameDefaultMap=/Game/マップ/Main\r\n");

// Builds UTF-16LE by hand: the FF FE mark, then each UTF-16 unit low byte first, so "A" (0x0041)
// adds 41 00. Callers take mid(2) to get the same text without the mark.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Files larger than this fail to be written while a FileSizeLimit lives (the disk is "full" for
// them); smaller ones still are.
const unsigned long long kFileSizeLimit = 64 * 1024;

// The faults of the rename tables, each set up in a fresh project.
enum class Fault {
    // The baseline row: nothing is planted and the rename must simply succeed.
    None,
    FullDisk,            // a rewritten source is larger than the file-size limit
    FullDiskAtDescriptor, // everything is written but the descriptor
    // After the project is opened, the descriptor is overwritten with text that is not JSON, so
    // the loaded model and the file disagree.
    UnparseableDescriptor,
    // The writable check reports every path ending in .uproject as not writable.
    ReadOnlyDescriptor,
    UnreadableIni,       // a folder where DefaultEngine.ini must be
    Windows1252Ini,      // a code-page byte in a comment of DefaultEngine.ini
    Windows1252IniLine,  // one in a line the rename must change
    ShiftJisIni,         // Japanese comments in Shift JIS
    // The writable check reports every path ending in .ini as not writable.
    ReadOnlyIni,
    // A header link in Private pointing at a FIFO that lives in a sandbox folder outside the
    // project.
    LinkToPipe,
    // A header link in Private pointing at /dev/zero.
    LinkToDevice,
    // Huge.cpp holds an include line and is then resized to 65 MiB, the rest left as a hole.
    OversizedFile,
    // Spanish.cpp with a Latin-1 comment before a plain include; the rename is expected to succeed
    // and keep those bytes.
    Windows1252File,
    // Chinese.cpp whose include line itself ends in a GBK comment.
    UnknownEncodingFile,
    // Note.cpp with a code-page byte in its first and last comment lines, its include line plain
    // ASCII.
    UndecodableComment,
    // The descriptor on disk gains a plugin entry and a huge number after the project is opened,
    // as if another program saved it.
    DescriptorEdited,    // the engine's editor saved the descriptor after the project was opened
};

// Done: renamed with an empty reason. DoneNaming: renamed, and the reason must contain the row's
// named text. Refused: not renamed, project unchanged, and the reason names the text.
enum class Expect { Done, DoneNaming, Refused };

// The include line first, then 2 × 65536 = 131072 blanks and a newline: the file holds more than
// the 64 × 1024-byte limit, so rewriting its include fails under a FileSizeLimit, while the
// include is still found on the first line.
QByteArray bigSource(const QByteArray& include)
{
    return include + QByteArray(int(kFileSizeLimit) * 2, ' ') + "\n";
}

} // namespace

// Each slot gets a fresh project from openProject, so cases never see each other's files; the
// static counters keep folder names unique across data rows as well.
class TestRenames : public QObject
{
    Q_OBJECT

public:
    TestRenames()
    {
    }

private:
    // Bound to the shared sandbox returned by testSandbox; every project and outside folder of
    // these cases is created in it.
    TestSandbox& sandbox = testSandbox();
    // Status messages the core emitted, filled by the sink set in initTestCase and searched by
    // warned.
    QList<QPair<EStatusLevel, QString>> messages;
    // Prompt requests the core raised; the handler set in initTestCase answers each, and
    // renameModuleRefused expects none at all.
    QList<PromptRequest> prompts;

    // A project folder with the given files, opened as the current project.
    QString openProject(const QMap<QString, QByteArray>& files)
    {
        // Static, so every project of every case and data row gets its own folder: p1, p2 and so
        // on.
        static int counter = 0;
        const QString root = sandbox.newFolder(QStringLiteral("p%1").arg(++counter));
        QMap<QString, QByteArray> all = files;
        // A default descriptor naming one Runtime module MyGame, unless the caller supplies its
        // own Game.uproject.
        if (!all.contains(QStringLiteral("Game.uproject")))
            all.insert(QStringLiteral("Game.uproject"), "{ \"FileVersion\": 3, \"Modules\": [ { \"Name\": \"MyGame\", \"Type\": \"Runtime\" } ] }");
        writeTree(root, all);
        // Later calls such as renameModule and UProjectFileUtility::moduleNames act on the project
        // opened here.
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        // Cleared after opening so only what the operation under test reports is inspected.
        messages.clear();
        prompts.clear();
        return root;
    }

    // Fault files that go into the module's Private folder with the project.
    static void addSourceFault(Fault fault, QMap<QString, QByteArray>& files, const QByteArray& include)
    {
        const QString priv = QStringLiteral("Source/MyGame/Private/");
        if (fault == Fault::FullDisk)
            files.insert(priv + "Big.cpp", bigSource(include));
        // toLatin1 writes one byte per accented letter, so the comment holds bytes above 0x7F in a
        // single-byte encoding while the include after it stays plain ASCII.
        if (fault == Fault::Windows1252File)
            files.insert(priv + "Spanish.cpp", QStringLiteral("// Configuración del señor\n").toLatin1() + include);
        // The include line itself holds the text of an encoding no check names with confidence.
        if (fault == Fault::UnknownEncodingFile)
            files.insert(priv + "Chinese.cpp", QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("// 中文注释\n"))
                                                   + include.trimmed() + QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral(" // 注释\n")));
        // One Windows code-page byte in a comment: too little to tell the encoding by.
        if (fault == Fault::UndecodableComment)
            files.insert(priv + "Note.cpp", "// it\x92s the hero\r\n" + include + "// Autor: M\xFCller\n");
    }

    // Faults that are no plain files: links to a pipe and to a device, a sparse oversized file.
    void addLinkFault(Fault fault, const QString& priv, const QByteArray& include)
    {
        // Separate from openProject's counter; numbers the FIFO folders fifo1, fifo2 and so on
        // across rows.
        static int counter = 0;
        if (fault == Fault::LinkToPipe) {
            // The FIFO sits in its own folder outside the project so only the link lies inside;
            // opening a FIFO for reading waits for a writer, so the rename must not read it.
            const QString pipe = sandbox.newFolder(QStringLiteral("fifo%1").arg(++counter)) + QStringLiteral("/pipe");
            // mkfifo returns 0 on success; a failed check returns from this helper only, but the
            // case is still marked as failed.
            QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            QVERIFY(QFile::link(pipe, priv + "Pipe.h"));
        } else if (fault == Fault::LinkToDevice) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), priv + "Zero.h"));
        } else if (fault == Fault::OversizedFile) {
            // A real file, not a link: the include it starts with makes it a file the rename wants
            // to rewrite.
            QFile huge(priv + "Huge.cpp");
            QVERIFY(huge.open(QIODevice::WriteOnly));
            huge.write(include);
            // resize extends the file without writing its bytes, so the 65 MiB cost almost no disk
            // space.
            QVERIFY(huge.resize(65 * 1024 * 1024)); // sparse
        }
    }

    // The result of a rename under a fault: refused with the project byte for byte as before, or
    // done and saying what it skipped. True when the caller is to check the changes.
    bool checkOutcome(bool renamed, const QString& reason, Expect expect, const QString& named, const QString& root,
                      const QMap<QString, QByteArray>& before)
    {
        // The checks run in a lambda because QVERIFY and QCOMPARE return without a value on
        // failure, which this bool function cannot do; the failure is read back through
        // currentTestFailed below.
        [&] {
            if (expect == Expect::Refused) {
                QVERIFY2(!renamed, qPrintable(reason));
                // A refusal must leave every file and folder of the project as it was before the
                // call.
                QCOMPARE(snapshot(root), before);
                QVERIFY2(reason.contains(named), qPrintable(reason));
                return;
            }
            QVERIFY2(renamed, qPrintable(reason));
            if (expect == Expect::DoneNaming)
                QVERIFY2(reason.contains(named), qPrintable(reason));
            else
                QVERIFY2(reason.isEmpty(), qPrintable(reason));
        }();
        // True only for a rename that was to succeed and passed every check above; the caller then
        // inspects the changed files itself.
        return expect != Expect::Refused && !QTest::currentTestFailed();
    }

    // The columns of the fault tables, and one row of them.
    static void faultColumns()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("expect");
        QTest::addColumn<QString>("named");
    }
    // The enums are stored as int in the table and cast back in the test slot.
    static void faultRow(const char* name, Fault fault, Expect expect, const char* named = "")
    {
        QTest::newRow(name) << int(fault) << int(expect) << QString::fromUtf8(named);
    }

    // A rename of the include tables: a file renamed in its folder, dropped on a folder (newName
    // is the folder), a folder or a module renamed.
    static RenameOutcome runRename(const QString& root, const QString& operation, const QString& path, const QString& newName)
    {
        // path and newName are relative to the project root; for "drop", newName is the target
        // folder, relative as well.
        const QString full = root + '/' + path;
        RenameOutcome outcome;
        // "file" renames within its own folder, "drop" moves into root/newName, "folder" renames
        // in place, and any other word renames the module folder.
        if (operation == "file") {
            outcome = renameSourceFileWithIncludes(full, parentDirOf(full) + '/' + newName, {});
        } else if (operation == "drop") {
            QStringList moved;
            outcome = moveFilesToFolder({full}, root + '/' + newName, {}, &moved);
        } else if (operation == "folder") {
            outcome = renameFolderWithIncludes(full, newName, {});
        } else {
            outcome = renameModuleFolder(full, newName);
        }
        return outcome;
    }

    // True when any Warning-level message contains part; messages of other levels never match.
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
        // The third argument of the sink is not needed and is dropped.
        setStatusSink([this](EStatusLevel level, const QString& text, int) { messages.append({level, text}); });
        // Answers every prompt with Ok so nothing waits for a user; the request is kept for
        // inspection.
        setPromptHandler([this](QWidget*, const PromptRequest& request) {
            prompts.append(request);
            return QMessageBox::Ok;
        });
    }
    void cleanupTestCase()
    {
        // An empty function clears any writable check a case installed, so tests run after this
        // class are not affected.
        setWritableCheck({});
    }
    void init()
    {
        // Each case starts with UTF-8 with mark as the output encoding; some cases change it to
        // show that it governs new files only.
        appSettings.outputEncoding = EEncodingType::Utf8Bom;
        // Undoes a writable check left by a previous case.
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
        // The rows from here on are all refused: separators, dot names, leading or trailing
        // blanks, and characters that break a path or an include line.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("escape") << "../Other" << false;
        QTest::newRow("leading blank") << " UI" << false;
        QTest::newRow("trailing blank") << "UI " << false;
        QTest::newRow("trailing tab") << "UI\t" << false;
        // Names Windows refuses, or that break an include line.
        QTest::newRow("quote") << "U\"I" << false;
        QTest::newRow("angle brackets") << "<UI>" << false;
        QTest::newRow("colon") << "C:UI" << false;
        QTest::newRow("asterisk") << "UI*" << false;
        QTest::newRow("pipe") << "UI|2" << false;
        QTest::newRow("trailing dot") << "UI." << false;
    }
    // A reason is given exactly when the name is refused, so its emptiness must equal validity.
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
        // The rows show the rule: ASCII letters, digits and underscores, not starting with a
        // digit, never empty.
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
        // isValidModuleName returns a plain bool; no reason is checked here.
        QCOMPARE(isValidModuleName(name), valid);
    }

    void includeLines_data()
    {
        QTest::addColumn<QString>("oldInclude");
        QTest::addColumn<QString>("newInclude");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("named");
        // named is what rewriteIncludeLines returns, which is not always the same as the line
        // changing: the generated row keeps its text but returns true.
        QTest::newRow("moved header") << "UI/Foo.h" << "HUD/Foo.h" << "#include \"UI/Foo.h\"" << "#include \"HUD/Foo.h\"" << true;
        // Same base name: the generated header stays, but the file is still written back.
        QTest::newRow("generated, same base") << "UI/Foo.h" << "HUD/Foo.h" << "#include \"Foo.generated.h\"" << "#include \"Foo.generated.h\"" << true;
        QTest::newRow("renamed header") << "Foo.h" << "Bar.h" << "#include \"Foo.h\"" << "#include \"Bar.h\"" << true;
        QTest::newRow("renamed generated") << "Foo.h" << "Bar.h" << "#include \"Foo.generated.h\"" << "#include \"Bar.generated.h\"" << true;
        // A new name without an extension still gives the generated header its base name plus
        // .generated.h.
        QTest::newRow("renamed without a dot") << "Foo.h" << "Bar" << "#include \"Foo.generated.h\"" << "#include \"Bar.generated.h\"" << true;
        QTest::newRow("path ending in name") << "Foo.h" << "Bar.h" << "#include \"Sub/Foo.h\"" << "#include \"Sub/Bar.h\"" << true;
        QTest::newRow("angle brackets") << "Foo.h" << "Bar.h" << "#include <Foo.h>" << "#include <Bar.h>" << true;
        // The old name must match whole path parts: MyFoo.h ends in Foo.h yet stays.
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
        // The include is framed by other lines so the comparison shows no neighbour changed.
        QStringList lines{QStringLiteral("#pragma once"), line, QStringLiteral("int x;")};
        QCOMPARE(rewriteIncludeLines(lines, {{oldInclude, newInclude}}), named);
        QCOMPARE(lines, (QStringList{QStringLiteral("#pragma once"), expected, QStringLiteral("int x;")}));
    }

    void moduleSourceLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("written");
        // The module-name argument alone changes: indentation, spacing and comments stay.
        QTest::newRow("game module") << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGame );"
                                     << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyShooter );" << true;
        // Indentation and missing spaces are kept; only the module argument is swapped.
        QTest::newRow("game module, indented") << "  IMPLEMENT_GAME_MODULE(FDefaultGameModuleImpl,MyGame);"
                                               << "  IMPLEMENT_GAME_MODULE(FDefaultGameModuleImpl,MyShooter);" << true;
        QTest::newRow("module") << "IMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);"
                                << "IMPLEMENT_MODULE(FDefaultModuleImpl, MyShooter);" << true;
        // The third argument is the game's name as a string and stays.
        QTest::newRow("primary module keeps the game's name")
            << "\tIMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, MyGame, \"MyGame\");"
            << "\tIMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, MyShooter, \"MyGame\");" << true;
        QTest::newRow("application") << "IMPLEMENT_APPLICATION(MyGame, \"MyGame\")"
                                     << "IMPLEMENT_APPLICATION(MyShooter, \"MyGame\")" << true;
        QTest::newRow("digits and underscores in the class") << "IMPLEMENT_GAME_MODULE( F_Impl2, MyGame );"
                                                             << "IMPLEMENT_GAME_MODULE( F_Impl2, MyShooter );" << true;
        QTest::newRow("blanks before the comma") << "IMPLEMENT_MODULE( FMyGameModule ,  MyGame  ) ;"
                                                 << "IMPLEMENT_MODULE( FMyGameModule ,  MyShooter  ) ;" << true;
        QTest::newRow("no semicolon, comment after")
            << "IMPLEMENT_MODULE(FDefaultModuleImpl, MyGame) // registers MyGame"
            << "IMPLEMENT_MODULE(FDefaultModuleImpl, MyShooter) // registers MyGame" << true;
        // The row is split on line feeds by moduleSourceLines, so this macro spans three list
        // entries with a block comment inside.
        QTest::newRow("over lines") << "IMPLEMENT_GAME_MODULE(\n\tFDefaultGameModuleImpl, /* name: */\n\tMyGame\n);"
                                    << "IMPLEMENT_GAME_MODULE(\n\tFDefaultGameModuleImpl, /* name: */\n\tMyShooter\n);" << true;
        // Not read by the build, or not this module.
        QTest::newRow("line comment") << "// IMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);"
                                      << "// IMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);" << false;
        QTest::newRow("block comment") << "/*\nIMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);\n*/"
                                       << "/*\nIMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);\n*/" << false;
        // The backslash continues the line comment onto the next line, so the macro there is still
        // inside the comment.
        QTest::newRow("line comment continued") << "// old: \\\nIMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);"
                                                << "// old: \\\nIMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);" << false;
        QTest::newRow("in a string") << "const char* s = \"IMPLEMENT_MODULE(F, MyGame)\";"
                                     << "const char* s = \"IMPLEMENT_MODULE(F, MyGame)\";" << false;
        QTest::newRow("other module") << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGameEditor );"
                                      << "IMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGameEditor );" << false;
        // Only the module-name argument counts; MyGame as the class argument is left alone.
        QTest::newRow("class named like the module") << "IMPLEMENT_MODULE(MyGame, OtherModule);"
                                                     << "IMPLEMENT_MODULE(MyGame, OtherModule);" << false;
        QTest::newRow("include") << "#include \"MyGame.h\"" << "#include \"MyShooter.h\"" << true;
        QTest::newRow("include of another") << "#include \"CoreMinimal.h\"" << "#include \"CoreMinimal.h\"" << false;
        // The export macro is the module name in upper case with _API: MYGAME_API becomes
        // MYSHOOTER_API.
        QTest::newRow("api macro") << "class MYGAME_API AThing : public AActor"
                                   << "class MYSHOOTER_API AThing : public AActor" << true;
        // Whole names only: another module's header and macro, an engine header ending alike.
        QTest::newRow("include ending alike") << "#include \"OtherMyGame.h\"" << "#include \"OtherMyGame.h\"" << false;
        // A header whose last part only ends in the module's name stays.
        QTest::newRow("include in a folder") << "#include \"GameFramework/MyMyGame.h\""
                                             << "#include \"GameFramework/MyMyGame.h\"" << false;
        QTest::newRow("other api macro") << "class OTHERMYGAME_API AThing : public AActor"
                                         << "class OTHERMYGAME_API AThing : public AActor" << false;
        QTest::newRow("api macro prefix") << "class MYGAME_API_EX AThing;" << "class MYGAME_API_EX AThing;" << false;
        // Only the build's code: a comment or a string naming the macro stays.
        QTest::newRow("api macro twice, comment after") << "class MYGAME_API A; class MYGAME_API B; // MYGAME_API"
                                                        << "class MYSHOOTER_API A; class MYSHOOTER_API B; // MYGAME_API" << true;
        QTest::newRow("api macro in a string") << "const char* M = \"MYGAME_API\";" << "const char* M = \"MYGAME_API\";" << false;
        // Includes through the module's folder follow it.
        QTest::newRow("include through the folder") << "#include \"MyGame/MyGameMode.h\""
                                                    << "#include \"MyShooter/MyGameMode.h\"" << true;
        // Through the module folder both the folder and the main header named like the module
        // follow.
        QTest::newRow("main header through the folder") << "#include \"MyGame/MyGame.h\""
                                                        << "#include \"MyShooter/MyShooter.h\"" << true;
        QTest::newRow("angle brackets") << "#include <MyGame/Public/Hero.h>" << "#include <MyShooter/Public/Hero.h>" << true;
        QTest::newRow("folder ending alike") << "#include \"OtherMyGame/Foo.h\"" << "#include \"OtherMyGame/Foo.h\"" << false;
        QTest::newRow("plain line") << "int MyGame = 0;" << "int MyGame = 0;" << false;
    }
    void moduleSourceLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(bool, written);
        QStringList lines = line.split(QLatin1Char('\n'));
        // The return value tells whether any line was changed; the rows give it in written.
        QCOMPARE(rewriteModuleSourceLines(lines, QStringLiteral("MyGame"), QStringLiteral("MyShooter")), written);
        QCOMPARE(lines.join(QLatin1Char('\n')), expected);
    }

    void ruleFileLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // The class of the module's own rules, a module name in a string and a path through its
        // folder all change.
        QTest::newRow("class") << "public class MyGame : ModuleRules" << "public class MyShooter : ModuleRules";
        QTest::newRow("string") << "ExtraModuleNames.Add(\"MyGame\");" << "ExtraModuleNames.Add(\"MyShooter\");";
        QTest::newRow("path") << "PublicIncludePaths.Add(\"MyGame/Public\");" << "PublicIncludePaths.Add(\"MyShooter/Public\");";
        // A longer name and the target class named after the game both stay.
        QTest::newRow("other module") << "\"MyGameEditor\"," << "\"MyGameEditor\",";
        QTest::newRow("target class") << "public class MyGameTarget : TargetRules" << "public class MyGameTarget : TargetRules";
    }
    void ruleFileLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QStringList lines{line};
        // rewriteRuleFileLines reports a change exactly when the row's line differs from its
        // expected form.
        QCOMPARE(rewriteRuleFileLines(lines, QStringLiteral("MyGame"), QStringLiteral("MyShooter")), line != expected);
        QCOMPARE(lines.first(), expected);
    }

    void sourceTextRoundTrip()
    {
        const QString text = QStringLiteral("// 日本語のコメント\r\n#include \"A.h\"\nint x;");
        SourceText decoded;
        // The Japanese comment leads the detection to Shift-JIS; lines come back without their
        // ends.
        QVERIFY(decodeSourceText(sjis(text), 0, &decoded));
        QCOMPARE(decoded.codecName, QByteArray("Shift-JIS"));
        QCOMPARE(decoded.lines, (QStringList{QStringLiteral("// 日本語のコメント"), QStringLiteral("#include \"A.h\""), QStringLiteral("int x;")}));

        // A BOM wins over the detection.
        SourceText withBom;
        // The same text behind a UTF-8 mark is read as UTF-8 and remembers the mark in hadBom.
        QVERIFY(decodeSourceText(utf8Bom + text.toUtf8(), 0, &withBom));
        QCOMPARE(withBom.codecName, QByteArray("UTF-8"));
        QVERIFY(withBom.hadBom);

        // Bytes that are no text in the detected encoding are refused.
        SourceText broken;
        // The bytes after abc form no text in the detected encoding; decoding fails and the result
        // is marked as not lossless.
        QVERIFY(!decodeSourceText(QByteArray("abc\xFF\xFE\xFDxyz"), 3, &broken));
        QVERIFY(!broken.lossless);

        // Written back, the file keeps its encoding, mark, line ends and missing final newline.
        QByteArray out;
        QVERIFY(encodeSourceText(decoded, &out));
        // Re-encoding gives back the original bytes: the CRLF of the first line, the LF of the
        // second, no newline after the last.
        QCOMPARE(out, sjis(text));
        QVERIFY(encodeSourceText(withBom, &out));
        QCOMPARE(out, utf8Bom + text.toUtf8());
        // A character the file's encoding cannot hold is refused, not written in another one.
        decoded.lines[2] = QStringLiteral("// 😀");
        // The emoji has no Shift JIS form, so encoding fails instead of switching to another
        // encoding.
        QVERIFY(!encodeSourceText(decoded, &out));
    }

    void rewriteKeepsBytes_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("text"); // "@" stands for the include path that changes
        const QString body = QStringLiteral("// 説明\r\n#include \"@\"\r\n\tint x;\r\n");
        // The line ends and a blank before the last CRLF must survive the rewrite.
        QTest::newRow("crlf") << QByteArray("UTF-8") << QByteArray() << QStringLiteral("// x\r\n#include \"@\"\r\n\tint x; \r\n");
        // LF, CRLF, CR followed by CRLF, and a lone CR in one file, with two includes to rewrite,
        // the second indented and followed by a comment.
        QTest::newRow("mixed ends") << QByteArray("UTF-8") << QByteArray()
                                    << QStringLiteral("a\n#include \"@\"\r\nb\r\r\nc\rd\n  #include \"@\" // again\n");
        QTest::newRow("no final newline") << QByteArray("UTF-8") << QByteArray() << QStringLiteral("#pragma once\r\n#include \"@\"");
        QTest::newRow("crlf, last line open") << QByteArray("UTF-8") << QByteArray() << QStringLiteral("#include \"@\"\r\nint y;");
        QTest::newRow("shift jis") << QByteArray("Shift-JIS") << QByteArray() << body;
        // Rows with a mark carry it in the mark column; the codec itself adds none.
        QTest::newRow("utf-16le bom") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << body;
        QTest::newRow("utf-8 bom") << QByteArray("UTF-8") << utf8Bom << body;
        QTest::newRow("utf-8 no bom") << QByteArray("UTF-8") << QByteArray() << body;
    }

    // An include fix-up changes the include's characters and nothing else of the file.
    void rewriteKeepsBytes()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, mark);
        QFETCH(QString, text);
        QTextCodec* c = QTextCodec::codecForName(codec);
        const auto bytesOf = [&](const QString& include) {
            // IgnoreHeader keeps the codec from writing a mark of its own, so only the row's mark
            // column decides whether the bytes start with one.
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QString t = QString(text).replace(QLatin1Char('@'), include);
            return mark + c->fromUnicode(t.constData(), t.size(), &state);
        };
        const QString root = sandbox.newFolder(QStringLiteral("keep"));
        const QString path = root + QStringLiteral("/A.cpp");
        writeTree(root, {{QStringLiteral("A.cpp"), bytesOf(QStringLiteral("UI/Foo.h"))}});
        // Three output settings in turn; the same file must come out in its own encoding each
        // time.
        for (const int output : {int(EEncodingType::Utf8Bom), int(EEncodingType::Utf8), int(EEncodingType::ShiftJis)}) {
            appSettings.outputEncoding = output; // the setting is for new files only
            // The direction alternates so each pass finds what the last one left: UI to HUD under
            // Utf8Bom, back to UI under Utf8, then UI to HUD again under ShiftJis.
            const QString from = output == EEncodingType::Utf8 ? QStringLiteral("HUD/Foo.h") : QStringLiteral("UI/Foo.h");
            const QString to = output == EEncodingType::Utf8 ? QStringLiteral("UI/Foo.h") : QStringLiteral("HUD/Foo.h");
            // An empty list: no file was left unrewritten.
            QCOMPARE(rewriteIncludes({path}, from, to), QStringList());
            // The expected bytes are built with the row's codec and mark, so only the include's
            // characters may differ from the start.
            QCOMPARE(fileBytes(path), bytesOf(to));
        }
    }

    void lineEndsOfEditedLines_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("expected");
        const QString crlf = QStringLiteral("\r\n");
        const QString lf = QStringLiteral("\n");
        // ends gives each line's terminator; an empty string marks an open last line.
        QTest::newRow("same count") << QStringList{"a", "b"} << QStringList{crlf, ""} << QStringList{"a", "B"} << QStringList{crlf, ""};
        // The inserted line takes CRLF like its neighbours, and the last line keeps its LF.
        QTest::newRow("added in the middle") << QStringList{"a", "b", "c"} << QStringList{crlf, crlf, lf}
                                             << QStringList{"a", "x", "b", "c"} << QStringList{crlf, crlf, crlf, lf};
        // The old open line now needs an end and gets LF; the new last line stays open.
        QTest::newRow("added after an open last line") << QStringList{"a", "b"} << QStringList{lf, ""}
                                                       << QStringList{"a", "b", "c"} << QStringList{lf, lf, ""};
        QTest::newRow("edited last line split in two") << QStringList{"a", "b"} << QStringList{crlf, ""}
                                                       << QStringList{"a", "b1", "b2"} << QStringList{crlf, crlf, ""};
        // Removing b keeps c's own LF rather than taking b's CRLF.
        QTest::newRow("removed") << QStringList{"a", "b", "c"} << QStringList{lf, crlf, lf} << QStringList{"a", "c"}
                                 << QStringList{lf, lf};
    }

    // A rewrite that adds or removes lines keeps the ends of the lines it did not touch.
    void lineEndsOfEditedLines()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, ends);
        QFETCH(QStringList, after);
        QFETCH(QStringList, expected);
        // alignLineEnds maps the old ends onto the new list of lines.
        QCOMPARE(alignLineEnds(before, ends, after), expected);
    }

    // A file of unknown encoding changes byte for byte: only in plain ASCII lines, into ASCII,
    // and only where its ASCII bytes are sure to be ASCII characters.
    void bytesEditedInPlace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("newText"); // the Latin-1 reading of the file, edited
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("after");
        // Three lines: a CRLF comment with a byte above 0x7F, a plain ASCII include with CRLF, and
        // an LF comment with another such byte.
        const QByteArray file("// it\x92s\r\n#include \"A.h\"\r\n// M\xFC\n");
        // Latin-1 maps every byte to one character, so an edit of this string can be mapped back
        // byte for byte.
        const QString text = QString::fromLatin1(file);
        // line is -1 where no line is named, as in every Done row.
        QTest::newRow("an ASCII line changed") << file << QString(text).replace("A.h", "B/A.h") << int(InPlaceEdit::Done) << -1
                                               << QByteArray(file).replace("A.h", "B/A.h");
        QTest::newRow("an ASCII line added") << file << QString(text).replace("#include", "#pragma once\r\n#include")
                                             << int(InPlaceEdit::Done) << -1 << QByteArray(file).replace("#include", "#pragma once\r\n#include");
        QTest::newRow("a line of other bytes changed") << file << QString(text).replace("it", "It") << int(InPlaceEdit::NotAsciiLine) << 0
                                                       << QByteArray();
        QTest::newRow("a line of other bytes removed") << file << QString(text).remove(QStringLiteral("// M\xFC\n"))
                                                       << int(InPlaceEdit::NotAsciiLine) << 2 << QByteArray();
        QTest::newRow("a character not ASCII written") << file << QString(text).replace("A.h", QStringLiteral("Ä.h"))
                                                       << int(InPlaceEdit::NotAsciiNewText) << 1 << QByteArray();
        // The length 5 keeps the zero byte, at which a plain C string would end; with it the whole
        // file is refused as not ASCII text.
        QTest::newRow("a zero byte") << QByteArray("a\0\nb\n", 5) << QString::fromLatin1("a\0\nB\n", 5)
                                     << int(InPlaceEdit::NotAsciiFile) << 1 << QByteArray();
        // Escape sequences of a 7-bit encoding make the file unfit even though every byte is below
        // 0x80.
        QTest::newRow("a shift of a 7-bit encoding") << QByteArray("\x1b$B$\"\x1b(B\nb\n") << QStringLiteral("\x1b$B$\"\x1b(B\nB\n")
                                                     << int(InPlaceEdit::NotAsciiFile) << 1 << QByteArray();
    }
    void bytesEditedInPlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, newText);
        QFETCH(int, result);
        QFETCH(int, line);
        QFETCH(QByteArray, after);
        QByteArray out;
        // Starts at -2 so a function that never sets it cannot pass a row that expects a line.
        int at = -2;
        QCOMPARE(int(editBytesInPlace(bytes, newText, &out, &at)), result);
        // Only a Done row has output to compare; the others compare the line where one is given.
        if (result == int(InPlaceEdit::Done))
            QCOMPARE(out, after);
        else if (line >= 0)
            QCOMPARE(at, line);
    }

    // A module rename changes names only: CRLF rule files and sources, a source without a final
    // newline and a Shift JIS header keep everything else byte for byte.
    void renameModuleKeepsFileForms()
    {
        // No newline after the last line; the rename must not add one.
        const QByteArray cpp = "#include \"MyGame.h\"\r\nIMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, MyGame, \"MyGame\" );";
        const QByteArray rules = "public class MyGame : ModuleRules\r\n{\r\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target) { }\r\n}\r\n";
        const QByteArray header = sjis(QStringLiteral("#pragma once\r\n// 主人公\r\nclass MYGAME_API AHero {};\n"));
        // UTF-8 with mark in another module, including the main header through the module folder.
        const QByteArray other = utf8Bom + "#include \"MyGame/MyGame.h\"\r\n";
        // A comment running over an include line, then the module line the build reads.
        const QByteArray module = "/* IMPLEMENT_MODULE(FDefaultModuleImpl, MyGame);\r\n#include \"Old.h\" */\r\n"
                                  "\tIMPLEMENT_MODULE( F_Impl2 , MyGame ) // MyGame\r\n";
        // The rule file and sources use CRLF, the header Shift JIS with a mixed last line end, and
        // Module.cpp a block comment over an include line before the macro.
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), rules},
            {QStringLiteral("Source/MyGame/MyGame.h"), "#pragma once\r\n"},
            {QStringLiteral("Source/MyGame/MyGame.cpp"), cpp},
            {QStringLiteral("Source/MyGame/Public/Hero.h"), header},
            {QStringLiteral("Source/MyGame/Private/Module.cpp"), module},
            {QStringLiteral("Source/Other/Other.Build.cs"), "public class Other : ModuleRules { void D() { PublicDependencyModuleNames.AddRange(new string[] { \"MyGame\" }); } }\r\n"},
            {QStringLiteral("Source/Other/Private/Other.cpp"), other},
        });
        QString reason;
        QVERIFY2(renameModule(QStringLiteral("MyGame"), QStringLiteral("MyShooter"), &reason), qPrintable(reason));
        const QString mod = root + QStringLiteral("/Source/MyShooter/");
        // The expected bytes are the originals with exactly the names replaced, so line ends,
        // marks and the missing final newline are checked too.
        QCOMPARE(fileBytes(mod + "MyShooter.cpp"), QByteArray(cpp).replace("MyGame.h", "MyShooter.h").replace("Impl, MyGame,", "Impl, MyShooter,"));
        QCOMPARE(fileBytes(mod + "MyShooter.Build.cs"), QByteArray(rules).replace("MyGame", "MyShooter"));
        // Only ", MyGame )" changes: the trailing comment and the commented-out macro and include
        // stay.
        QCOMPARE(fileBytes(mod + "Private/Module.cpp"), QByteArray(module).replace(", MyGame )", ", MyShooter )"));
        // The Shift JIS comment keeps its bytes; only the macro name changes.
        QCOMPARE(fileBytes(mod + "Public/Hero.h"), QByteArray(header).replace("MYGAME_API", "MYSHOOTER_API"));
        QCOMPARE(fileBytes(root + "/Source/Other/Private/Other.cpp"), QByteArray(other).replace("MyGame/MyGame.h", "MyShooter/MyShooter.h"));
        // The dependency string in another module's rule file follows the new name.
        QCOMPARE(fileBytes(root + "/Source/Other/Other.Build.cs"),
                 QByteArray("public class Other : ModuleRules { void D() { PublicDependencyModuleNames.AddRange(new string[] { \"MyShooter\" }); } }\r\n"));
    }

    // A new name that the file's own encoding cannot hold refuses the rename, naming the file,
    // and changes nothing (the file is not converted to another encoding behind the user's back).
    void newNameOutsideTheFilesEncodingRefuses()
    {
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Private/Spanish.cpp"),
             QStringLiteral("// Configuración del señor\n#include \"UI/Foo.h\"\n").toLatin1()},
        });
        const auto before = snapshot(root);
        // The new folder name is Japanese, which the Latin-1 file cannot hold.
        const RenameOutcome outcome =
            renameFolderWithIncludes(root + QStringLiteral("/Source/MyGame/Public/UI"), QStringLiteral("画面"), {});
        QVERIFY(!outcome.done);
        // The reason carries a fixed phrase of the message and the file's name.
        QVERIFY2(outcome.reason.contains(QStringLiteral("文字コードで表せない")) && outcome.reason.contains("Spanish.cpp"),
                 qPrintable(outcome.reason));
        // The folder was not renamed and no file was rewritten.
        QCOMPARE(snapshot(root), before);
    }

    void rewriteIncludesKeepsText()
    {
        const QString root = sandbox.newFolder(QStringLiteral("rewrite"));
        const QString comment = QStringLiteral("// ｶﾀｶﾅと漢字の説明");
        // A is Shift JIS with CRLF; B and F hold undecodable bytes, after the include line in B
        // and on it in F; C has another include; D is UTF-16LE with its mark; E is the same
        // without it.
        writeTree(root, {
            {QStringLiteral("A.cpp"), sjis(comment + QStringLiteral("\r\n#include \"UI/Foo.h\"\r\n"))},
            {QStringLiteral("B.cpp"), QByteArray("#include \"UI/Foo.h\"\n// \x82\xA0\xFF\xFF broken\n")},
            {QStringLiteral("F.cpp"), QByteArray("#include \"UI/Foo.h\" // \x82\xA0\xFF\xFF broken\n")},
            {QStringLiteral("C.cpp"), QByteArray("#include \"Other.h\"\r\n")},
            {QStringLiteral("D.cpp"), utf16le(QStringLiteral("// 説明\n#include \"UI/Foo.h\"\n"))},
            {QStringLiteral("E.cpp"), utf16le(QStringLiteral("#include \"UI/Foo.h\"\n")).mid(2)},
        });
        // Shift JIS as the output must not change any existing file's encoding.
        appSettings.outputEncoding = EEncodingType::ShiftJis;
        // Missing.cpp does not exist and is passed as well.
        const QStringList left = rewriteIncludes({root + "/A.cpp", root + "/B.cpp", root + "/C.cpp", root + "/D.cpp", root + "/E.cpp", root + "/F.cpp", root + "/Missing.cpp"},
                                                 QStringLiteral("UI/Foo.h"), QStringLiteral("HUD/Foo.h"));
        // A stays Shift JIS with CRLF; B is edited byte for byte, its other bytes untouched.
        QCOMPARE(fileBytes(root + "/A.cpp"), sjis(comment + QStringLiteral("\r\n#include \"HUD/Foo.h\"\r\n")));
        // Undecodable: an ASCII include line changes byte for byte, the other bytes stay; one in a
        // line holding such bytes is left byte for byte and named with its line.
        QCOMPARE(fileBytes(root + "/B.cpp"), QByteArray("#include \"HUD/Foo.h\"\n// \x82\xA0\xFF\xFF broken\n"));
        QCOMPARE(fileBytes(root + "/F.cpp"), QByteArray("#include \"UI/Foo.h\" // \x82\xA0\xFF\xFF broken\n"));
        // Only F is handed back: B was edited in place and the missing file is not listed.
        QCOMPARE(left, QStringList{root + "/F.cpp"});
        // The warning names the file with its line number 1.
        QVERIFY(warned(QStringLiteral("書き換える行に文字コードを確実に判別できない文字があるため書き換えなかったファイル: %1/F.cpp:1").arg(root)));
        // UTF-16 text is found too, and stays UTF-16 (the output encoding is for new files).
        QCOMPARE(fileBytes(root + "/D.cpp"), utf16le(QStringLiteral("// 説明\n#include \"HUD/Foo.h\"\n")));
        // Also without a byte-order mark, though every byte of it is 7-bit.
        QCOMPARE(fileBytes(root + "/E.cpp"), utf16le(QStringLiteral("#include \"HUD/Foo.h\"\n")).mid(2));
        // Not named: not touched at all.
        QCOMPARE(fileBytes(root + "/C.cpp"), QByteArray("#include \"Other.h\"\r\n"));
    }

    void renameModuleSampleGame()
    {
        const QString root = sandbox.newFolder(QStringLiteral("sample"));
        // copySampleGame fills root with the sample project and returns the path of its .uproject.
        const QString uproject = copySampleGame(root);
        UProjectFileUtility::openProject(uproject);
        const QString src = root + QStringLiteral("/Source");
        // A header in Shift JIS must come through with its text intact.
        const QString sjisHeader = QStringLiteral("#pragma once\n// 拾えるアイテムの部品\n#include \"SampleGame.h\"\n");
        // An extra Shift JIS header is written into the copy before the rename.
        writeTree(src, {{QStringLiteral("SampleGame/Public/Items/Note.h"), sjis(sjisHeader)}});
        // Clears what opening the project reported.
        messages.clear();

        QVERIFY(renameModule(QStringLiteral("SampleGame"), QStringLiteral("MyShooter")));

        QVERIFY(!QFileInfo::exists(src + "/SampleGame"));
        const QString mod = src + QStringLiteral("/MyShooter");
        QVERIFY(QFileInfo(mod + "/MyShooter.cpp").isFile());
        QVERIFY(QFileInfo(mod + "/MyShooter.h").isFile());
        QVERIFY(QFileInfo(mod + "/MyShooter.Build.cs").isFile());
        // Target files keep their names; only the module lists inside them change.
        QVERIFY(QFileInfo(src + "/SampleGame.Target.cs").isFile());

        const QString cpp = readAllText(mod + "/MyShooter.cpp", EEncodingType::Utf8Bom);
        QVERIFY(cpp.contains(QStringLiteral("#include \"MyShooter.h\"")));
        // The primary game module macro swaps the module argument and keeps the game's name
        // string.
        QVERIFY(cpp.contains(QStringLiteral("\nIMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, MyShooter, \"SampleGame\");\n")));
        // The rename edits names only: the file keeps its own form (no byte-order mark added).
        QVERIFY(!fileBytes(mod + "/MyShooter.cpp").startsWith(utf8Bom));

        const QString build = readAllText(mod + "/MyShooter.Build.cs", EEncodingType::Utf8Bom);
        QVERIFY(build.contains(QStringLiteral("public class MyShooter : ModuleRules")));
        QVERIFY(build.contains(QStringLiteral("public MyShooter(ReadOnlyTargetRules Target)")));

        const QString target = readAllText(src + "/SampleGame.Target.cs", EEncodingType::Utf8Bom);
        QVERIFY(target.contains(QStringLiteral("public class SampleGameTarget : TargetRules")));
        QVERIFY(target.contains(QStringLiteral("{ \"MyShooter\" }")));
        const QString editorTarget = readAllText(src + "/SampleGameEditor.Target.cs", EEncodingType::Utf8Bom);
        QVERIFY(editorTarget.contains(QStringLiteral("\"MyShooter\",")));
        // The editor target lists both the renamed module and the editor module under its own
        // name.
        QVERIFY(editorTarget.contains(QStringLiteral("\"SampleGameEditor\"")));
        // The editor module keeps its own name and depends on the renamed one.
        const QString editorBuild = readAllText(src + "/SampleGameEditor/SampleGameEditor.Build.cs", EEncodingType::Utf8Bom);
        QVERIFY(editorBuild.contains(QStringLiteral("public class SampleGameEditor : ModuleRules")));
        QVERIFY(editorBuild.contains(QStringLiteral("\"MyShooter\",")));

        const QString character = readAllText(mod + "/Public/SampleCharacter.h", EEncodingType::Utf8Bom);
        QVERIFY(!character.contains(QStringLiteral("SAMPLEGAME_API")));
        QVERIFY(character.contains(QStringLiteral("MYSHOOTER_API")));

        const QByteArray note = fileBytes(mod + "/Public/Items/Note.h");
        // The whole file compared in Shift JIS: the comment survives and only the include changes.
        QCOMPARE(note, sjis(QStringLiteral("#pragma once\n// 拾えるアイテムの部品\n#include \"MyShooter.h\"\n")));

        IniFile ini(root + "/Config/DefaultEngine.ini");
        const QStringList redirects = ini.section(QStringLiteral("/Script/Engine.Engine"))->values(QStringLiteral("+ActiveClassRedirects"));
        // A class redirect for the sample's game mode class, from the old script package to the
        // new one.
        QVERIFY(redirects.contains(QStringLiteral("(OldClassName=\"/Script/SampleGame.SampleGameModeBase\", NewClassName=\"/Script/MyShooter.SampleGameModeBase\")")));
        // The last game-name redirect leads from the old script package to the new one.
        QCOMPARE(ini.section(QStringLiteral("/Script/Engine.Engine"))->values(QStringLiteral("+ActiveGameNameRedirects")).last(),
                 QStringLiteral("(OldGameName=\"/Script/SampleGame\",NewGameName=\"/Script/MyShooter\")"));

        const ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
        // The loaded descriptor model follows as well as the file.
        QCOMPARE(project->Modules.first().Name, QStringLiteral("MyShooter"));
        QVERIFY(readAllText(uproject, EEncodingType::Utf8).contains(QStringLiteral("\"MyShooter\"")));
        QVERIFY(!readAllText(uproject, EEncodingType::Utf8).contains(QStringLiteral("\"SampleGame\"")));
    }

    void renameModuleRefusesUnreadableDescriptor()
    {
        const QString root = sandbox.newFolder(QStringLiteral("unsaved"));
        writeTree(root, {
            {QStringLiteral("Game.uproject"), "{}"},
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
        });
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        // Broken by another program after it was opened.
        writeTree(root, {{QStringLiteral("Game.uproject"), "{ not json"}});
        // The descriptor was broken after opening, so the model still holds the old one while the
        // file cannot be parsed.
        messages.clear();
        // The descriptor could not be renamed with the folder: nothing changes, and the reason says why.
        const auto before = snapshot(root);
        QString reason;
        // Refused; the snapshot comparison shows not even the folder moved.
        QVERIFY(!renameModule(QStringLiteral("MyGame"), QStringLiteral("MyShooter"), &reason));
        QCOMPARE(snapshot(root), before);
        QVERIFY(reason.contains(QStringLiteral("プロジェクトファイルを読み込めません")));
    }

    void renameModuleRefused_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("locked");
        // locked is true only for the last row, which makes one source file unwritable.
        QTest::newRow("invalid name") << "MyGame" << "My Game" << false;
        QTest::newRow("escaping name") << "MyGame" << "../Out" << false;
        // Other is an existing module folder; Notes is a plain file in Source, and "notes" differs
        // from it only in case.
        QTest::newRow("target exists") << "MyGame" << "Other" << false;
        QTest::newRow("target is a file") << "MyGame" << "Notes" << false;
        QTest::newRow("target differs only in case") << "MyGame" << "notes" << false;
        // Deep lives below MyGame/Sub, not directly in Source.
        QTest::newRow("not in Source") << "Deep" << "Deeper" << false;
        // An old name that is a path is refused, not resolved.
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
        // Every path is writable except MyGame.cpp.
        if (locked)
            setWritableCheck([](const QString& path) { return !path.endsWith(QLatin1String("MyGame.cpp")); });
        const auto before = snapshot(root);
        QString reason;
        QVERIFY(!renameModule(oldName, newName, &reason));
        QCOMPARE(snapshot(root), before);
        // Core asks nothing: the outcome names the files, and the window asks to close them.
        QVERIFY(prompts.isEmpty());
        // Every row gives a reason, whatever the cause.
        QVERIFY(!reason.isEmpty());
        if (locked) {
            // renameModuleFolder returns the outcome with the unwritable list, which
            // renameModule's reason text also names.
            const RenameOutcome outcome = renameModuleFolder(root + "/Source/MyGame", newName);
            QCOMPARE(outcome.unwritable, QStringList{root + "/Source/MyGame/MyGame.cpp"});
            QVERIFY(reason.contains(QLatin1String("/Source/MyGame/MyGame.cpp")));
            QCOMPARE(snapshot(root), before);
        }
    }

    // A plugin's module is named in its .uplugin, which is never written: its rename is refused
    // with the reason, and nothing changes.
    void renamePluginModuleRefused()
    {
        const QString root = openProject({
            {QStringLiteral("Plugins/Tools/Tools.uplugin"), "{ \"Modules\": [ { \"Name\": \"ToolsCore\" } ] }"},
            {QStringLiteral("Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs"), "public class ToolsCore : ModuleRules {}\n"},
            {QStringLiteral("Plugins/Tools/Source/ToolsCore/Private/ToolsCore.cpp"),
             "IMPLEMENT_MODULE(FDefaultModuleImpl, ToolsCore)\n"},
        });
        const auto before = snapshot(root);
        // The .uplugin names the module and is not written by the rename, so the reason names that
        // file.
        const RenameOutcome outcome = renameModuleFolder(root + "/Plugins/Tools/Source/ToolsCore", "Kit");
        QVERIFY(!outcome.done);
        QVERIFY2(outcome.reason.contains(root + "/Plugins/Tools/Tools.uplugin"), qPrintable(outcome.reason));
        QCOMPARE(snapshot(root), before);
    }

    void unwritableList()
    {
        const QString root = openProject({
            {QStringLiteral("Source/A/A.Build.cs"), "x\n"},
            {QStringLiteral("Source/A/A.cpp"), "x\n"},
            {QStringLiteral("Source/A/A.txt"), "x\n"},
        });
        // Every file reports unwritable, so the list shows which files count as sources.
        setWritableCheck([](const QString&) { return false; });
        // A.txt is not listed: only the rule file and the C++ source count.
        QStringList files = unwritableSourceFiles();
        // Sorted because the listing order is not part of the check.
        files.sort();
        QCOMPARE(files, (QStringList{root + "/Source/A/A.Build.cs", root + "/Source/A/A.cpp"}));
    }

    void renameSourceFolder()
    {
        // Three includes through the folder, one in angle brackets, plus a Japanese comment, all
        // written in Shift JIS.
        const QString sjisCpp = QStringLiteral("// 画面の部品\n#include \"UI/Foo.h\"\n#include \"UI/Widgets/Bar.h\"\n#include <UI/Foo.h>\n");
        // HUDOld starts with the new name and must not block the rename.
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#include \"Foo.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Widgets/Bar.h"), "#include \"UI/Foo.h\"\n"},
            {QStringLiteral("Source/MyGame/Private/Game.cpp"), sjis(sjisCpp)},
            {QStringLiteral("Source/MyGame/Private/Plain.cpp"), "#include \"Plain.h\"\r\n"},
            {QStringLiteral("Source/MyGame/Public/HUDOld/"), QByteArray()},
        });
        const QString mod = root + QStringLiteral("/Source/MyGame");
        // A row tree of module, Public and UI as the window builds it; the rename receives the UI
        // row.
        ItemL_SourceDirectory moduleRow(nullptr, mod, -1, EFolderKind::ModuleRoot);
        auto* publicRow = new ItemL_SourceDirectory(nullptr, mod + "/Public", 0, EFolderKind::SubFolder);
        auto* uiRow = new ItemL_SourceDirectory(nullptr, mod + "/Public/UI", 1, EFolderKind::SubFolder);
        moduleRow.addChild(publicRow);
        publicRow->addChild(uiRow);

        // The leading :: picks the free function, not this slot of the same name.
        QVERIFY(::renameSourceFolder(uiRow, QStringLiteral("HUD"), {&moduleRow}));
        QVERIFY(QFileInfo(mod + "/Public/HUD/Widgets/Bar.h").isFile());
        // The include in angle brackets follows too, and the Shift JIS bytes stay.
        QCOMPARE(fileBytes(mod + "/Private/Game.cpp"),
                 sjis(QStringLiteral("// 画面の部品\n#include \"HUD/Foo.h\"\n#include \"HUD/Widgets/Bar.h\"\n#include <HUD/Foo.h>\n")));
        // A header inside the renamed folder that includes its sibling through the old name is
        // rewritten as well.
        QCOMPARE(fileBytes(mod + "/Public/HUD/Widgets/Bar.h"), QByteArray("#include \"HUD/Foo.h\"\n"));
        // An unrelated file keeps its bytes and CRLF.
        QCOMPARE(fileBytes(mod + "/Private/Plain.cpp"), QByteArray("#include \"Plain.h\"\r\n"));
        QCOMPARE(uiRow->path, mod + "/Public/UI"); // the caller moves the row
    }

    void renameSourceFolderRefused_data()
    {
        QTest::addColumn<QString>("newName");
        // HUD exists as a sibling folder, Menu is the base name of the sibling Menu.Old, and
        // readme.txt is a sibling file.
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
        // Refused with a reason; the comparison shows nothing was moved or rewritten.
        QVERIFY(!::renameSourceFolder(uiRow, newName, {&moduleRow}, &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(snapshot(root), before);
    }

    // The module rename under faults: either fully done and consistent, or the project stays
    // byte for byte as it was; and the result says which.
    void renameModuleFaults_data()
    {
        faultColumns();
        // named gives text the reason must contain; a fault appears in two rows when two parts of
        // one reason are checked.
        faultRow("no fault", Fault::None, Expect::Done);
        faultRow("full disk", Fault::FullDisk, Expect::Refused, "元に戻しました");
        faultRow("full disk at the descriptor", Fault::FullDiskAtDescriptor, Expect::Refused, "Game.uproject");
        faultRow("unparseable descriptor", Fault::UnparseableDescriptor, Expect::Refused, "プロジェクトファイルを読み込めません");
        faultRow("read-only descriptor", Fault::ReadOnlyDescriptor, Expect::Refused, "プロジェクトファイルに書き込めません");
        faultRow("folder in place of the ini", Fault::UnreadableIni, Expect::Refused, "DefaultEngine.ini");
        faultRow("windows-1252 ini", Fault::Windows1252Ini, Expect::Done);
        faultRow("windows-1252 byte in a changed ini line", Fault::Windows1252IniLine, Expect::Refused,
                 "書き換える ini の行に文字コードを確実に判別できない文字があるため名前を変えませんでした: ");
        faultRow("windows-1252 byte in a changed ini line names it", Fault::Windows1252IniLine, Expect::Refused,
                 "Config/DefaultEngine.ini:4");
        faultRow("Shift JIS ini", Fault::ShiftJisIni, Expect::Done);
        faultRow("read-only ini", Fault::ReadOnlyIni, Expect::Refused, "DefaultEngine.ini");
        // The links and the oversized file are skipped and named in the reason; the rename still
        // goes through.
        faultRow("link to a pipe", Fault::LinkToPipe, Expect::DoneNaming, "Pipe.h");
        faultRow("link to a device", Fault::LinkToDevice, Expect::DoneNaming, "Zero.h");
        faultRow("oversized file", Fault::OversizedFile, Expect::DoneNaming, "Huge.cpp");
        faultRow("windows-1252 file", Fault::Windows1252File, Expect::Done);
        faultRow("unknown encoding", Fault::UnknownEncodingFile, Expect::Refused, "書き換える行に文字コードを確実に判別できない文字があるため書き換えられないファイルがあります: ");
        faultRow("unknown encoding names the line", Fault::UnknownEncodingFile, Expect::Refused, "Private/Chinese.cpp:2");
        // The byte sits in comment lines only, so the rename succeeds.
        faultRow("code-page byte in a comment", Fault::UndecodableComment, Expect::Done);
        // The descriptor file differs from the loaded model; the rename must keep what was saved
        // meanwhile.
        faultRow("descriptor edited meanwhile", Fault::DescriptorEdited, Expect::Done);
    }
    void renameModuleFaults()
    {
        QFETCH(int, fault);
        QFETCH(int, expect);
        QFETCH(QString, named);
        const Fault f = Fault(fault);
        // Other.cpp also includes OtherMyGame.h and uses OTHERMYGAME_API, names that end like the
        // module and must stay.
        QMap<QString, QByteArray> files{
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
            {QStringLiteral("Source/MyGame/MyGame.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/MyGame.cpp"), "#include \"MyGame.h\"\nIMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGame );\n"},
            {QStringLiteral("Source/MyGame/Public/Hero.h"), "#pragma once\n#include \"Hero.generated.h\"\nUCLASS()\nclass MYGAME_API AHero : public AActor\n{\n};\n"},
            {QStringLiteral("Source/MyGame/Private/Hero.cpp"), "#include \"Hero.h\"\n#include \"MyGame.h\"\n"},
            {QStringLiteral("Source/Other/Other.Build.cs"), "public class Other : ModuleRules { void D() { PublicDependencyModuleNames.AddRange(new string[] { \"MyGame\" }); } }\n"},
            {QStringLiteral("Source/Other/Private/Other.cpp"), "#include \"MyGame/Public/Hero.h\"\n#include \"OtherMyGame.h\"\nclass OTHERMYGAME_API X;\n"},
            {QStringLiteral("Source/MyGame.Target.cs"), "ExtraModuleNames.Add(\"MyGame\");\n"},
            {QStringLiteral("Config/DefaultEngine.ini"), "[/Script/Engine.Engine]\n"},
        };
        // The fault sources include the module's main header, so the module rename must rewrite
        // them.
        addSourceFault(f, files, "#include \"MyGame.h\"\n");
        switch (f) {
        // In these maps a key ending in "/" stands for a folder, so the ini path becomes a folder.
        case Fault::UnreadableIni:
            files.remove(QStringLiteral("Config/DefaultEngine.ini"));
            files.insert(QStringLiteral("Config/DefaultEngine.ini/"), QByteArray());
            break;
        case Fault::Windows1252Ini:
            // The byte above 0x7F sits in a comment line the rename does not change.
            files.insert(QStringLiteral("Config/DefaultEngine.ini"), "[/Script/Engine.Engine]\n; it\x92s\n");
            break;
        case Fault::Windows1252IniLine:
            files.insert(QStringLiteral("Config/DefaultEngine.ini"), "[/Script/Engine.Engine]\n\n[/Script/EngineSettings.GameMapsSettings]\n"
                                                                    "GlobalDefaultGameMode=/Script/MyGame.Mode ; it\x92s\n");
            break;
        case Fault::ShiftJisIni:
            files.insert(QStringLiteral("Config/DefaultEngine.ini"), sjis(shiftJisIni));
            break;
        default:
            break;
        }
        const QString root = openProject(files);
        const QString uproject = root + QStringLiteral("/Game.uproject");
        const QString priv = root + QStringLiteral("/Source/MyGame/Private/");
        switch (f) {
        // A description of 131072 x's makes only the descriptor exceed the limit; every other file
        // stays small.
        case Fault::FullDiskAtDescriptor: {
            // A descriptor too large to be written under the limit; every other file is small.
            const QByteArray padded = fileBytes(uproject).replace("\"FileVersion\"", "\"Description\": \"" + QByteArray(int(kFileSizeLimit) * 2, 'x') + "\", \"FileVersion\"");
            writeTree(root, {{QStringLiteral("Game.uproject"), padded}});
            // Reopened so the loaded model matches the padded file.
            UProjectFileUtility::openProject(uproject);
            break;
        }
        case Fault::UnparseableDescriptor:
            // Broken after opening, so the model still holds the parsed descriptor.
            writeTree(root, {{QStringLiteral("Game.uproject"), "{ not json"}});
            break;
        case Fault::ReadOnlyDescriptor:
            // Installed after openProject, so opening the project was not affected.
            setWritableCheck([](const QString& path) { return !path.endsWith(QLatin1String(".uproject")); });
            break;
        case Fault::ReadOnlyIni:
            setWritableCheck([](const QString& path) { return !path.endsWith(QLatin1String(".ini")); });
            break;
        // Adds a plugin entry and a 23-digit number, larger than any 64-bit integer; the rename
        // must keep both as written.
        case Fault::DescriptorEdited: {
            QByteArray edited = fileBytes(uproject);
            edited.replace("\"FileVersion\": 3,", "\"FileVersion\": 3, \"Plugins\": [ { \"Name\": \"AddedByEditor\", \"Enabled\": true } ], \"Huge\": 12345678901234567890123,");
            writeTree(root, {{QStringLiteral("Game.uproject"), edited}});
            break;
        }
        default:
            break;
        }
        // Added after opening, because the links and the sparse file need real paths inside the
        // project.
        addLinkFault(f, priv, "#include \"MyGame.h\"\n");
        // Taken with every fault in place: a refusal must return to exactly this.
        const auto before = snapshot(root);
        messages.clear();

        QString reason;
        bool renamed = false;
        {
            // The limit lives only for the rename; it is gone before any check reads or writes.
            std::unique_ptr<FileSizeLimit> limit;
            if (f == Fault::FullDisk || f == Fault::FullDiskAtDescriptor)
                limit.reset(new FileSizeLimit(kFileSizeLimit));
            renamed = renameModule(QStringLiteral("MyGame"), QStringLiteral("MyShooter"), &reason);
        }
        // Cleared at once so later snapshots and cases are not affected.
        setWritableCheck({});

        // For refused rows, the loaded project must still list MyGame as its module.
        if (!checkOutcome(renamed, reason, Expect(expect), named, root, before)) {
            if (Expect(expect) == Expect::Refused)
                QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{QStringLiteral("MyGame")});
            return;
        }
        // Fully changed and consistent.
        const QString mod = root + QStringLiteral("/Source/MyShooter");
        QVERIFY(!QFileInfo::exists(root + "/Source/MyGame"));
        QCOMPARE(fileBytes(mod + "/MyShooter.cpp"),
                 QByteArray("#include \"MyShooter.h\"\nIMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyShooter );\n"));
        // The export macro follows in the public header.
        QVERIFY(fileBytes(mod + "/Public/Hero.h").contains("class MYSHOOTER_API AHero"));
        QCOMPARE(fileBytes(mod + "/Private/Hero.cpp"), QByteArray("#include \"Hero.h\"\n#include \"MyShooter.h\"\n"));
        // Only the include through the module folder changes; the names ending in MyGame stay.
        QCOMPARE(fileBytes(root + "/Source/Other/Private/Other.cpp"),
                 QByteArray("#include \"MyShooter/Public/Hero.h\"\n#include \"OtherMyGame.h\"\nclass OTHERMYGAME_API X;\n"));
        QVERIFY(fileBytes(root + "/Source/Other/Other.Build.cs").contains("\"MyShooter\""));
        // The rename adds a class redirect for Hero, the UCLASS in Hero.h.
        QVERIFY(fileBytes(root + "/Config/DefaultEngine.ini").contains("/Script/MyShooter.Hero"));
        const QByteArray descriptor = fileBytes(uproject);
        QVERIFY(descriptor.contains("\"MyShooter\""));
        // Neither the new name is missing nor the quoted old name left in the descriptor.
        QVERIFY(!descriptor.contains("\"MyGame\""));
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{QStringLiteral("MyShooter")});
        if (f == Fault::DescriptorEdited) {
            // What was saved meanwhile survives, the big number in its own digits.
            QVERIFY(descriptor.contains("\"AddedByEditor\""));
            QVERIFY(descriptor.contains("12345678901234567890123"));
        }
        if (f == Fault::Windows1252File) {
            QCOMPARE(fileBytes(mod + "/Private/Spanish.cpp"),
                     QStringLiteral("// Configuración del señor\n#include \"MyShooter.h\"\n").toLatin1());
        }
        if (f == Fault::UndecodableComment)
            QCOMPARE(fileBytes(mod + "/Private/Note.cpp"), QByteArray("// it\x92s the hero\r\n#include \"MyShooter.h\"\n// Autor: M\xFCller\n"));
        if (f == Fault::LinkToPipe)
            QVERIFY(QFileInfo(mod + "/Private/Pipe.h").isSymLink());
        if (f == Fault::Windows1252Ini) {
            // Its ASCII lines change byte for byte; the comment's byte stays.
            QCOMPARE(fileBytes(root + "/Config/DefaultEngine.ini"),
                     QByteArray("[/Script/Engine.Engine]\n; it\x92s\n"
                                "+ActiveGameNameRedirects=(OldGameName=\"/Script/MyGame\",NewGameName=\"/Script/MyShooter\")\n"
                                "+ActiveClassRedirects=(OldClassName=\"/Script/MyGame.Hero\", NewClassName=\"/Script/MyShooter.Hero\")\n"));
        }
        if (f == Fault::ShiftJisIni) {
            // Written in its own encoding: the comments' bytes stay, the redirects are added.
            QCOMPARE(fileBytes(root + "/Config/DefaultEngine.ini"),
                     sjis(QString(shiftJisIni)
                              .replace(QStringLiteral("; リダイレクト\r\n"),
                                       QStringLiteral("; リダイレクト\r\n"
                                                      "+ActiveGameNameRedirects=(OldGameName=\"/Script/MyGame\",NewGameName=\"/Script/MyShooter\")\r\n"
                                                      "+ActiveClassRedirects=(OldClassName=\"/Script/MyGame.Hero\", NewClassName=\"/Script/MyShooter.Hero\")\r\n"))));
        }
    }

    // The same for a sub-folder rename.
    void renameFolderFaults_data()
    {
        // The same columns as the module table; fewer faults apply to a folder rename.
        faultColumns();
        faultRow("no fault", Fault::None, Expect::Done);
        faultRow("full disk", Fault::FullDisk, Expect::Refused, "元に戻しました");
        faultRow("link to a pipe", Fault::LinkToPipe, Expect::DoneNaming, "Pipe.h");
        faultRow("link to a device", Fault::LinkToDevice, Expect::DoneNaming, "Zero.h");
        faultRow("oversized file", Fault::OversizedFile, Expect::DoneNaming, "Huge.cpp");
        faultRow("windows-1252 file", Fault::Windows1252File, Expect::Done);
        faultRow("unknown encoding", Fault::UnknownEncodingFile, Expect::Refused, "Private/Chinese.cpp:2");
        faultRow("code-page byte in a comment", Fault::UndecodableComment, Expect::Done);
        // A folder rename does not read the descriptor, so a broken one does not stop it.
        faultRow("unparseable descriptor", Fault::UnparseableDescriptor, Expect::Done); // not touched
    }
    void renameFolderFaults()
    {
        QFETCH(int, fault);
        QFETCH(int, expect);
        QFETCH(QString, named);
        const Fault f = Fault(fault);
        // Long.cpp includes Bar.h through the module folder, and Game.cpp also includes
        // MyUI/Foo.h, which only ends like the folder.
        QMap<QString, QByteArray> files{
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#pragma once\n#include \"Foo.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Widgets/Bar.h"), "#include \"UI/Foo.h\"\n"},
            {QStringLiteral("Source/MyGame/Private/Game.cpp"), "#include \"UI/Foo.h\"\n#include \"MyUI/Foo.h\"\n"},
            {QStringLiteral("Source/MyGame/Private/Long.cpp"), "#include \"MyGame/Public/UI/Widgets/Bar.h\"\n"},
        };
        // The fault sources include a header inside the folder being renamed.
        addSourceFault(f, files, "#include \"UI/Foo.h\"\n");
        const QString root = openProject(files);
        const QString mod = root + QStringLiteral("/Source/MyGame");
        const QString priv = mod + QStringLiteral("/Private/");
        switch (f) {
        case Fault::UnparseableDescriptor:
            writeTree(root, {{QStringLiteral("Game.uproject"), "{ not json"}});
            break;
        default:
            break;
        }
        addLinkFault(f, priv, "#include \"UI/Foo.h\"\n");
        const auto before = snapshot(root);
        ItemL_SourceDirectory moduleRow(nullptr, mod, -1, EFolderKind::ModuleRoot);
        auto* publicRow = new ItemL_SourceDirectory(nullptr, mod + "/Public", 0, EFolderKind::SubFolder);
        auto* uiRow = new ItemL_SourceDirectory(nullptr, mod + "/Public/UI", 1, EFolderKind::SubFolder);
        moduleRow.addChild(publicRow);
        publicRow->addChild(uiRow);

        QString reason;
        bool renamed = false;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (f == Fault::FullDisk)
                limit.reset(new FileSizeLimit(kFileSizeLimit));
            renamed = ::renameSourceFolder(uiRow, QStringLiteral("HUD"), {&moduleRow}, &reason);
        }
        if (!checkOutcome(renamed, reason, Expect(expect), named, root, before))
            return;
        QVERIFY(!QFileInfo::exists(mod + "/Public/UI"));
        QCOMPARE(fileBytes(mod + "/Public/HUD/Widgets/Bar.h"), QByteArray("#include \"HUD/Foo.h\"\n"));
        // MyUI/Foo.h only ends like the folder and stays.
        QCOMPARE(fileBytes(priv + "Game.cpp"), QByteArray("#include \"HUD/Foo.h\"\n#include \"MyUI/Foo.h\"\n"));
        // Through the module's folder too.
        QCOMPARE(fileBytes(priv + "Long.cpp"), QByteArray("#include \"MyGame/Public/HUD/Widgets/Bar.h\"\n"));
        if (f == Fault::Windows1252File) {
            QCOMPARE(fileBytes(priv + "Spanish.cpp"),
                     QStringLiteral("// Configuración del señor\n#include \"HUD/Foo.h\"\n").toLatin1());
        }
        if (f == Fault::UndecodableComment)
            QCOMPARE(fileBytes(priv + "Note.cpp"), QByteArray("// it\x92s the hero\r\n#include \"HUD/Foo.h\"\n// Autor: M\xFCller\n"));
    }

    // A file whose encoding no check can tell (one Windows code-page byte) is edited byte for byte
    // by every rename when the lines to change are plain ASCII; a line to change that holds such
    // a byte refuses the rename, naming the line.
    void undecodableFileByteForByte_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("file"); // the file to look at, as it is named afterwards
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // empty: refused, naming refusedAt
        QTest::addColumn<QString>("refusedAt");
        // Note.cpp with a byte above 0x7F in a comment and two plain ASCII includes, all lines
        // ending in CRLF.
        const QByteArray note("// Autor: M\xFCller\r\n#include \"MyGame.h\"\r\n#include \"UI/Foo.h\"\r\n");
        // A header whose first comment holds such a byte before a plain export-macro line.
        const QByteArray hero("// it\x92s the hero\nclass MYGAME_API AHero;\n");
        QTest::newRow("file rename") << "file" << "Source/MyGame/Public/UI/Foo.h" << "Bar.h" << "Source/MyGame/Private/Note.cpp"
                                     << note << QByteArray(note).replace("UI/Foo.h", "UI/Bar.h") << QString();
        QTest::newRow("folder rename") << "folder" << "Source/MyGame/Public/UI" << "HUD" << "Source/MyGame/Private/Note.cpp"
                                       << note << QByteArray(note).replace("UI/Foo.h", "HUD/Foo.h") << QString();
        QTest::newRow("module rename, include") << "module" << "Source/MyGame" << "MyShooter" << "Source/MyShooter/Private/Note.cpp"
                                                << note << QByteArray(note).replace("MyGame.h", "MyShooter.h") << QString();
        QTest::newRow("module rename, export macro") << "module" << "Source/MyGame" << "MyShooter" << "Source/MyShooter/Public/Hero.h"
                                                     << hero << QByteArray(hero).replace("MYGAME_API", "MYSHOOTER_API") << QString();
        // A rule file with such a byte in a comment; every other MyGame must change.
        const QByteArray rules("// Autor: M\xFCller\r\npublic class MyGame : ModuleRules\r\n{\r\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target) {}\r\n}\r\n");
        QTest::newRow("module rename, rule file") << "module" << "Source/MyGame" << "MyShooter" << "Source/MyShooter/MyShooter.Build.cs"
                                                  << rules << QByteArray(rules).replace("MyGame", "MyShooter") << QString();
        QTest::newRow("byte in the include line") << "folder" << "Source/MyGame/Public/UI" << "HUD" << "Source/MyGame/Private/Note.cpp"
                                                  << QByteArray("#include \"UI/Foo.h\" // M\xFCller\n") << QByteArray()
                                                  << "Source/MyGame/Private/Note.cpp:1";
        QTest::newRow("byte in the macro line") << "module" << "Source/MyGame" << "MyShooter" << "Source/MyGame/Public/Hero.h"
                                                << QByteArray("#pragma once\nclass MYGAME_API AHero; // it\x92s\n") << QByteArray()
                                                << "Source/MyGame/Public/Hero.h:2";
    }
    void undecodableFileByteForByte()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, newName);
        QFETCH(QString, file);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, refusedAt);
        // Makes sure the detection gives up on each row's bytes, so the byte-for-byte path is what
        // the row exercises.
        QCOMPARE(detectEncodingOfBytes(before), int(EDetectedEncoding::Unknown));
        // file names the path after the rename; replacing MyShooter with MyGame gives where it
        // starts. QString::replace changes file itself.
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
            {QStringLiteral("Source/MyGame/MyGame.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#pragma once\n"},
            {file.replace(QStringLiteral("MyShooter"), QStringLiteral("MyGame")), before},
        });
        const auto snapshotBefore = snapshot(root);
        const RenameOutcome outcome = runRename(root, operation, path, newName);
        if (after.isEmpty()) {
            QVERIFY2(!outcome.done, qPrintable(outcome.reason));
            // The message names the file with its line, below the project root.
            QVERIFY2(outcome.reason.contains(QStringLiteral("書き換える行に文字コードを確実に判別できない文字があるため書き換えられないファイルがあります: %1/%2")
                                                 .arg(root, refusedAt)),
                     qPrintable(outcome.reason));
            QCOMPARE(snapshot(root), snapshotBefore);
            return;
        }
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QVERIFY2(outcome.reason.isEmpty(), qPrintable(outcome.reason));
        // Back to the name after the rename: MyShooter for a module rename, unchanged otherwise.
        file.replace(QStringLiteral("MyGame"), operation == "module" ? QStringLiteral("MyShooter") : QStringLiteral("MyGame"));
        QCOMPARE(fileBytes(root + '/' + file), after);
    }

    // A header rename whose fix-up cannot be done renames nothing; one that fails midway is undone.
    void renameHeaderAllOrNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("unknown encoding") << int(Fault::UnknownEncodingFile);
        QTest::newRow("full disk") << int(Fault::FullDisk);
    }
    void renameHeaderAllOrNothing()
    {
        QFETCH(int, fault);
        QMap<QString, QByteArray> files{
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/Foo.h"), "#include \"Foo.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Private/A.cpp"), "#include \"Foo.h\"\n"},
        };
        // Adds Chinese.cpp or Big.cpp, each including Foo.h.
        addSourceFault(Fault(fault), files, "#include \"Foo.h\"\n");
        const QString root = openProject(files);
        const QString pub = root + QStringLiteral("/Source/MyGame/Public/");
        const auto before = snapshot(root);
        QString reason;
        bool renamed = false;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (Fault(fault) == Fault::FullDisk)
                limit.reset(new FileSizeLimit(kFileSizeLimit));
            // The list passed last names the module folder the header belongs to.
            renamed = renameSourceFile(pub + "Foo.h", pub + "Bar.h", {root + QStringLiteral("/Source/MyGame")}, &reason);
        }
        QVERIFY(!renamed);
        // Foo.h is still Foo.h and A.cpp unchanged.
        QCOMPARE(snapshot(root), before);
        // A failure during writing reports that the work was undone; the encoding case names the
        // file that could not be rewritten.
        QVERIFY2(reason.contains(Fault(fault) == Fault::FullDisk ? QStringLiteral("元に戻しました") : QStringLiteral("Chinese.cpp")),
                 qPrintable(reason));
    }

    // Inside a plugin the include paths count from the plugin module's first level, as in a
    // game module.
    void renamePluginSubFolder()
    {
        const QString root = openProject({
            {QStringLiteral("Plugins/Tools/Tools.uplugin"), "{}"},
            {QStringLiteral("Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs"), "x\n"},
            {QStringLiteral("Plugins/Tools/Source/ToolsCore/Public/UI/Panel.h"), "#pragma once\n"},
            {QStringLiteral("Plugins/Tools/Source/ToolsCore/Private/Panel.cpp"), "#include \"UI/Panel.h\"\n"},
        });
        const QString plugin = root + QStringLiteral("/Plugins/Tools");
        const QString mod = plugin + QStringLiteral("/Source/ToolsCore");
        QString reason;
        // The expected text holds no "wrong/", so the include written here is not taken from the
        // lambda's answer.
        QVERIFY2(::renameSourceFolder(mod + QStringLiteral("/Public/UI"), QStringLiteral("Widgets"),
                                    [](const QString&) { return QStringLiteral("wrong/"); }, QStringList{plugin}, &reason),
                 qPrintable(reason));
        QCOMPARE(fileBytes(mod + "/Private/Panel.cpp"), QByteArray("#include \"Widgets/Panel.h\"\n"));
    }

    // Values of the descriptor that the model does not own are written back as they were.

    // Another program saves a file the rename read and plans to write, between the read and the
    // write: the rename is refused naming it, and the save is kept. "same size and time" writes
    // other bytes of the same length and gives the file back its time, which a stamp misses.
    void savedMeanwhileIsKept_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("sameSizeAndTime");
        // Each row names the file another program saves: the descriptor, the ini or a source, for
        // each operation.
        QTest::newRow("module: descriptor") << "module" << "Source/MyGame" << "Shooter" << "Game.uproject" << false;
        QTest::newRow("module: descriptor, same size and time") << "module" << "Source/MyGame" << "Shooter" << "Game.uproject" << true;
        QTest::newRow("module: ini") << "module" << "Source/MyGame" << "Shooter" << "Config/DefaultEngine.ini" << false;
        QTest::newRow("module: ini, same size and time") << "module" << "Source/MyGame" << "Shooter" << "Config/DefaultEngine.ini" << true;
        QTest::newRow("module: source, same size and time") << "module" << "Source/MyGame" << "Shooter" << "Source/MyGame/MyGame.cpp" << true;
        QTest::newRow("folder: source") << "folder" << "Source/MyGame/Public/Things" << "Stuff" << "Source/MyGame/Private/Use.cpp" << false;
        QTest::newRow("file: source, same size and time") << "file" << "Source/MyGame/Public/Things/Thing.h" << "Item.h" << "Source/MyGame/Private/Use.cpp" << true;
    }
    void savedMeanwhileIsKept()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, newName);
        QFETCH(QString, saved);
        QFETCH(bool, sameSizeAndTime);
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules\n{\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target) {}\n}\n"},
            {"Source/MyGame/MyGame.h", "#pragma once\n"},
            {"Source/MyGame/MyGame.cpp", "#include \"MyGame.h\"\nIMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, MyGame, \"MyGame\" );\n"},
            {"Source/MyGame/Public/Things/Thing.h",
             "#pragma once\n#include \"Thing.generated.h\"\nUCLASS()\nclass MYGAME_API AThing : public AActor\n{\n};\n"},
            {"Source/MyGame/Private/Use.cpp", "#include \"Things/Thing.h\"\n"},
            {"Config/DefaultEngine.ini", "[/Script/Engine.Engine]\n"},
        });
        const QString file = root + '/' + saved;
        QByteArray savedBytes = fileBytes(file);
        // Must not be empty so its first byte can be replaced.
        QVERIFY(!savedBytes.isEmpty());
        // Swaps the first byte between a blank and a tab: the same length, different bytes.
        if (sameSizeAndTime)
            savedBytes[0] = savedBytes.at(0) == ' ' ? '\t' : ' ';
        else
            savedBytes += "\n; saved meanwhile\n";
        QMap<QString, QByteArray> expected;
        // Runs once the rename has read the files it plans to write, before it writes them.
        setPlannedReadHook([&] {
            // The times are kept so they can be put back after the save.
            struct stat before;
            ::stat(QFile::encodeName(file).constData(), &before);
            writeTree(root, {{saved, savedBytes}});
            if (sameSizeAndTime) {
                // Restores access and modification times, so size and time match what was read and
                // only the content differs.
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
            }
            // The project right after the save: what the refused rename must leave.
            expected = snapshot(root);
        });
        // Removes the hook on every way out of the function, failed checks included.
        const auto noHook = qScopeGuard([] { setPlannedReadHook({}); });
        const RenameOutcome outcome = runRename(root, operation, path, newName);
        QVERIFY2(!outcome.done, qPrintable(outcome.reason));
        QVERIFY2(outcome.reason.contains(QStringLiteral("読み込んだ後に変更されたファイルがあります")), qPrintable(outcome.reason));
        QVERIFY2(outcome.reason.contains(saved), qPrintable(outcome.reason));
        // Proves the hook actually ran.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(snapshot(root), expected);
    }

    // One project for the include-resolution table: same-named headers and folders in two
    // modules, a module's own header named like another module, includes with backslashes,
    // relative paths and through the module folder, a module that depends on nothing, a plugin.
    static QMap<QString, QByteArray> resolutionProject()
    {
        // Use.cpp reaches Items/X.h five ways: plain, with a backslash, relative, and through the
        // module folder; the editor's own Data, Items and private SampleGame.h are namesakes of
        // the game's files.
        return {
            {"Source/SampleGame/SampleGame.Build.cs",
             "public class SampleGame : ModuleRules\n{\n\tpublic SampleGame(ReadOnlyTargetRules Target) : base(Target)\n"
             "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\" });\n\t}\n}\n"},
            {"Source/SampleGame/SampleGame.h", "#pragma once\n"},
            {"Source/SampleGame/SampleGame.cpp",
             "#include \"SampleGame.h\"\nIMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, SampleGame, \"SampleGame\" );\n"},
            {"Source/SampleGame/Public/Data/Types.h", "#pragma once\n#include \"Types.generated.h\"\n"},
            {"Source/SampleGame/Public/Items/X.h", "#pragma once\n"},
            {"Source/SampleGame/Private/Use.cpp",
             "#include \"Data/Types.h\"\n#include \"Items/X.h\"\n#include \"Items\\X.h\"\n"
             "#include \"../Public/Items/X.h\"\n#include \"SampleGame/Public/Items/X.h\"\n#include \"SampleGame.h\"\n"},
            {"Source/SampleGameEditor/SampleGameEditor.Build.cs",
             "public class SampleGameEditor : ModuleRules\n{\n\tpublic SampleGameEditor(ReadOnlyTargetRules Target) : base(Target)\n"
             "\t{\n\t\t// \"SampleGame\" first\n\t\tPrivateDependencyModuleNames.AddRange(new string[] { \"SampleGame\" });\n\t}\n}\n"},
            {"Source/SampleGameEditor/Public/Data/Types.h", "#pragma once\n#include \"Types.generated.h\"\n"},
            {"Source/SampleGameEditor/Public/Items/X.h", "#pragma once\n"},
            {"Source/SampleGameEditor/Private/SampleGame.h", "#pragma once\n"},
            {"Source/SampleGameEditor/Private/EdUse.cpp",
             "#include \"Data/Types.h\"\n#include \"Items/X.h\"\n#include \"SampleGame.h\"\n"},
            {"Source/SampleGameEditor/Private/Through.cpp", "#include \"SampleGame/Public/Data/Types.h\"\n"},
            {"Source/Lonely/Lonely.Build.cs", "public class Lonely : ModuleRules {}\n"},
            {"Source/Lonely/Private/Lonely.cpp", "#include \"Data/Types.h\"\n#include \"Items/X.h\"\n"},
            {"Source/SampleGame.Target.cs", "public class SampleGameTarget : TargetRules\n{\n\tType = TargetType.Game;\n"
                                            "\tDefaultBuildSettings = BuildSettingsVersion.V2;\n"
                                            "\tExtraModuleNames.Add(\"SampleGame\");\n}\n"},
            {"Plugins/SampleTools/SampleTools.uplugin", "{}"},
            {"Plugins/SampleTools/Source/SampleTools/SampleTools.Build.cs", "public class SampleTools : ModuleRules {}\n"},
            {"Plugins/SampleTools/Source/SampleTools/Public/Pub/Tool.h", "#pragma once\n#include \"Tool.generated.h\"\n"},
            {"Plugins/SampleTools/Source/SampleTools/Public/Other/", QByteArray()},
            {"Plugins/SampleTools/Source/SampleTools/Private/ToolUse.cpp", "#include \"Pub/Tool.h\"\n"},
        };
    }

    void includeResolution_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("newName");
        // Files that change (path after the rename -> text without its byte-order mark); every
        // other file of the project must stay byte for byte.
        QTest::addColumn<QMap<QString, QByteArray>>("changed");
        // gone lists project paths that must not exist afterwards.
        QTest::addColumn<QStringList>("gone");

        // Only the game's Types.h is renamed; the editor's namesake and the editor includes that
        // find it stay.
        QTest::newRow("header in one of two modules")
            << "file" << "Source/SampleGame/Public/Data/Types.h" << "Kinds.h"
            << QMap<QString, QByteArray>{
                   {"Source/SampleGame/Public/Data/Kinds.h", "#pragma once\n#include \"Kinds.generated.h\"\n"},
                   {"Source/SampleGame/Private/Use.cpp",
                    "#include \"Data/Kinds.h\"\n#include \"Items/X.h\"\n#include \"Items\\X.h\"\n"
                    "#include \"../Public/Items/X.h\"\n#include \"SampleGame/Public/Items/X.h\"\n#include \"SampleGame.h\"\n"},
                   {"Source/SampleGameEditor/Private/Through.cpp", "#include \"SampleGame/Public/Data/Kinds.h\"\n"}}
            << QStringList{"Source/SampleGame/Public/Data/Types.h"};

        // Every form of the Items include in Use.cpp follows, the backslash form keeping its
        // backslash.
        QTest::newRow("folder in one of two modules")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{
                   {"Source/SampleGame/Public/Things/X.h", "#pragma once\n"},
                   {"Source/SampleGame/Private/Use.cpp",
                    "#include \"Data/Types.h\"\n#include \"Things/X.h\"\n#include \"Things\\X.h\"\n"
                    "#include \"../Public/Things/X.h\"\n#include \"SampleGame/Public/Things/X.h\"\n#include \"SampleGame.h\"\n"},
                   {"Source/SampleGame/Public/Things/", "<dir>"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h", "Source/SampleGame/Public/Items"};

        // A plugin header renamed; only the plugin's own source includes it.
        QTest::newRow("plugin header")
            << "file" << "Plugins/SampleTools/Source/SampleTools/Public/Pub/Tool.h" << "Gadget.h"
            << QMap<QString, QByteArray>{
                   {"Plugins/SampleTools/Source/SampleTools/Public/Pub/Gadget.h", "#pragma once\n#include \"Gadget.generated.h\"\n"},
                   {"Plugins/SampleTools/Source/SampleTools/Private/ToolUse.cpp", "#include \"Pub/Gadget.h\"\n"}}
            << QStringList{"Plugins/SampleTools/Source/SampleTools/Public/Pub/Tool.h"};

        // Dropped into the plugin's Other folder: the include follows to the new folder.
        QTest::newRow("plugin header dropped on another folder")
            << "drop" << "Plugins/SampleTools/Source/SampleTools/Public/Pub/Tool.h" << "Plugins/SampleTools/Source/SampleTools/Public/Other"
            << QMap<QString, QByteArray>{
                   {"Plugins/SampleTools/Source/SampleTools/Public/Other/Tool.h", "#pragma once\n#include \"Tool.generated.h\"\n"},
                   {"Plugins/SampleTools/Source/SampleTools/Private/ToolUse.cpp", "#include \"Other/Tool.h\"\n"}}
            << QStringList{"Plugins/SampleTools/Source/SampleTools/Public/Pub/Tool.h"};

        QMap<QString, QByteArray> module;
        // The project as the module rename must leave it: folder, rules, main header, module
        // source and the names in other modules, plus "<dir>" entries for the new folders.
        module = {
            {"Source/Shooter/Shooter.Build.cs",
             "public class Shooter : ModuleRules\n{\n\tpublic Shooter(ReadOnlyTargetRules Target) : base(Target)\n"
             "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\" });\n\t}\n}\n"},
            {"Source/Shooter/Shooter.h", "#pragma once\n"},
            {"Source/Shooter/Shooter.cpp",
             "#include \"Shooter.h\"\nIMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, Shooter, \"SampleGame\" );\n"},
            {"Source/Shooter/Public/Data/Types.h", "#pragma once\n#include \"Types.generated.h\"\n"},
            {"Source/Shooter/Public/Items/X.h", "#pragma once\n"},
            {"Source/Shooter/Private/Use.cpp",
             "#include \"Data/Types.h\"\n#include \"Items/X.h\"\n#include \"Items\\X.h\"\n"
             "#include \"../Public/Items/X.h\"\n#include \"Shooter/Public/Items/X.h\"\n#include \"Shooter.h\"\n"},
            {"Source/SampleGameEditor/SampleGameEditor.Build.cs",
             "public class SampleGameEditor : ModuleRules\n{\n\tpublic SampleGameEditor(ReadOnlyTargetRules Target) : base(Target)\n"
             "\t{\n\t\t// \"SampleGame\" first\n\t\tPrivateDependencyModuleNames.AddRange(new string[] { \"Shooter\" });\n\t}\n}\n"},
            {"Source/SampleGameEditor/Private/Through.cpp", "#include \"Shooter/Public/Data/Types.h\"\n"},
            {"Source/SampleGame.Target.cs", "public class SampleGameTarget : TargetRules\n{\n\tType = TargetType.Game;\n"
                                            "\tDefaultBuildSettings = BuildSettingsVersion.V2;\n"
                                            "\tExtraModuleNames.Add(\"Shooter\");\n}\n"},
            {"Source/Shooter/", "<dir>"},
            {"Source/Shooter/Public/", "<dir>"},
            {"Source/Shooter/Public/Data/", "<dir>"},
            {"Source/Shooter/Public/Items/", "<dir>"},
            {"Source/Shooter/Private/", "<dir>"},
        };
        // Every file of the old module goes, and so does each folder between it and Source.
        QStringList gone;
        const QMap<QString, QByteArray> project = resolutionProject();
        // Worked example: Source/SampleGame/Public/Data/Types.h adds itself,
        // Source/SampleGame/Public/Data, Source/SampleGame/Public and Source/SampleGame; the loop
        // stops at Source. Duplicates do no harm, since gone is only used to remove entries.
        for (auto it = project.cbegin(); it != project.cend(); ++it) {
            // The trailing slash keeps SampleGameEditor out.
            if (it.key().startsWith("Source/SampleGame/")) {
                gone.append(it.key());
                QString folder = it.key();
                while ((folder = folder.left(folder.lastIndexOf('/'))).startsWith("Source/SampleGame"))
                    gone.append(folder);
            }
        }
        QTest::newRow("module with a namesake header elsewhere") << "module" << "Source/SampleGame" << "Shooter" << module << gone;
    }
    void includeResolution()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, newName);
        // The type is wrapped in decltype because the comma of the template would otherwise split
        // the macro's arguments.
        QFETCH(decltype(QMap<QString, QByteArray>()), changed);
        QFETCH(QStringList, gone);
        const QString root = openProject(resolutionProject());
        // Starts from the project as it was and applies gone and changed to get the expected
        // project.
        QMap<QString, QByteArray> expected = snapshot(root);
        const RenameOutcome outcome = runRename(root, operation, path, newName);
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        for (const QString& path : qAsConst(gone))
            expected.remove(path);
        // A key ending in "/" is a folder; the snapshot records it without the slash.
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            expected.insert(it.key().endsWith('/') ? it.key().chopped(1) : it.key(), it.value());
        QMap<QString, QByteArray> after = snapshot(root);
        // The descriptor is left out of the comparison on both sides.
        after.remove("Game.uproject");
        expected.remove("Game.uproject");
        // Rewritten files carry the byte-order mark of the output encoding.
        for (auto it = after.begin(); it != after.end(); ++it) {
            // Every rewritten file may carry the mark, so it is stripped before the comparison.
            if (it.value().startsWith(utf8Bom))
                it.value().remove(0, utf8Bom.size());
        }
        QCOMPARE(after, expected);
    }

    // Every include of the project against the project as it will be: each finds the file it
    // found (moved, if it moved) or the change is refused naming the file, line and why. Rows
    // add their files to the resolution project; changed lists the files that change (path after
    // -> text), every other file must stay byte for byte; with refused set, nothing changes and
    // the reason holds each text of it.
    void includeInvariant_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QMap<QString, QByteArray>>("extra");
        QTest::addColumn<QMap<QString, QByteArray>>("changed");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("refused");

        // %1 is replaced by the statement a row puts into the game's rule file, which lands on its
        // fifth line.
        const QByteArray gameRules = "public class SampleGame : ModuleRules\n{\n\tpublic SampleGame(ReadOnlyTargetRules Target) : base(Target)\n"
                                     "\t{\n\t\t%1\n\t}\n}\n";
        const auto rules = [&](const char* statement) { return QByteArray(gameRules).replace("%1", statement); };

        // Pickup.cpp includes Tuning.h beside it; once moved to Gameplay the include must read
        // Items/Tuning.h to still find it.
        QTest::newRow("dropped source keeps its sibling include")
            << "drop" << "Source/SampleGame/Private/Items/Pickup.cpp" << "Source/SampleGame/Private/Gameplay"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Items/Pickup.cpp", "#include \"Tuning.h\"\n#include \"Items/X.h\"\n"},
                                         {"Source/SampleGame/Private/Items/Tuning.h", "#pragma once\n"},
                                         {"Source/SampleGame/Private/Gameplay/", QByteArray()}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Gameplay/Pickup.cpp", "#include \"Items/Tuning.h\"\n#include \"Items/X.h\"\n"}}
            << QStringList{"Source/SampleGame/Private/Items/Pickup.cpp"} << QStringList();

        // The editor includes the game's public headers and has an Items/X.h of its own: there,
        // "Items/X.h" would find the editor's.
        QTest::newRow("header moved down keeps its upward include")
            << "drop" << "Source/SampleGame/Public/Data/Deep.h" << "Source/SampleGame/Public/Data/Sub"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Public/Data/Deep.h", "#pragma once\n#include \"../Items/X.h\"\n"},
                                         {"Source/SampleGame/Public/Data/Sub/", QByteArray()}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Public/Data/Sub/Deep.h", "#pragma once\n#include \"../../Items/X.h\"\n"}}
            << QStringList{"Source/SampleGame/Public/Data/Deep.h"} << QStringList();

        // The editor finds its own Public first: after the rename its folder would hide the
        // game's header, so the include takes the path through the game's module folder.
        const QMap<QString, QByteArray> pickups{{"Source/SampleGame/Public/Gear/Pickup.h", "#pragma once\n"},
                                                {"Source/SampleGameEditor/Private/Pick.cpp", "#include \"Gear/Pickup.h\"\n"}};
        // Adds an editor folder Pickups; renaming it to Gear gives the editor its own
        // Gear/Pickup.h.
        QMap<QString, QByteArray> folderShadow = pickups;
        folderShadow.insert("Source/SampleGameEditor/Public/Pickups/Pickup.h", "#pragma once\n");
        // The expected result: Pick.cpp now reaches the game's header through the game's module
        // folder, and the editor's header sits in Gear.
        const QMap<QString, QByteArray> throughGameFolder{
            {"Source/SampleGameEditor/Private/Pick.cpp", "#include \"SampleGame/Public/Gear/Pickup.h\"\n"},
            {"Source/SampleGameEditor/Public/Gear/Pickup.h", "#pragma once\n"},
            {"Source/SampleGameEditor/Public/Gear/", "<dir>"}};
        // The moved editor header and its old folder.
        const QStringList pickupsGone{"Source/SampleGameEditor/Public/Pickups/Pickup.h", "Source/SampleGameEditor/Public/Pickups"};
        QTest::newRow("folder renamed to hide another module's header")
            << "folder" << "Source/SampleGameEditor/Public/Pickups" << "Gear" << folderShadow << throughGameFolder << pickupsGone
            << QStringList();

        // The same shadow made by renaming a file: the editor's EdPickup.h becomes Gear/Pickup.h.
        QMap<QString, QByteArray> fileShadow = pickups;
        fileShadow.insert("Source/SampleGameEditor/Public/Gear/EdPickup.h", "#pragma once\n");
        QTest::newRow("header renamed to hide another module's header")
            << "file" << "Source/SampleGameEditor/Public/Gear/EdPickup.h" << "Pickup.h" << fileShadow
            << QMap<QString, QByteArray>{{"Source/SampleGameEditor/Private/Pick.cpp", "#include \"SampleGame/Public/Gear/Pickup.h\"\n"},
                                         {"Source/SampleGameEditor/Public/Gear/Pickup.h", "#pragma once\n"}}
            << QStringList{"Source/SampleGameEditor/Public/Gear/EdPickup.h"} << QStringList();

        // Lonely depends on nothing: its includes find no project file (engine headers).
        QTest::newRow("rename that makes an engine include find a project file")
            << "folder" << "Source/Lonely/Private/Stuff" << "Items"
            << QMap<QString, QByteArray>{{"Source/Lonely/Private/Stuff/X.h", "#pragma once\n"}}
            << QMap<QString, QByteArray>() << QStringList()
            << QStringList{"Source/Lonely/Private/Lonely.cpp:2: #include \"Items/X.h\"", "Source/Lonely/Private/Items/X.h"};
        QTest::newRow("folder renamed to Public")
            << "folder" << "Source/Lonely/Pub" << "Public"
            << QMap<QString, QByteArray>{{"Source/Lonely/Pub/Data/Types.h", "#pragma once\n"}}
            << QMap<QString, QByteArray>() << QStringList()
            << QStringList{"Source/Lonely/Private/Lonely.cpp:1: #include \"Data/Types.h\""};
        // The module's own Public or Private cannot be renamed; the reason lists the four folder
        // names and the folder.
        for (const char* folder : {"Public", "Private"}) {
            QTest::newRow(qPrintable(QStringLiteral("module's %1 renamed").arg(folder)))
                << "folder" << QStringLiteral("Source/SampleGame/%1").arg(folder) << "Pub"
                << QMap<QString, QByteArray>() << QMap<QString, QByteArray>() << QStringList()
                << QStringList{"Public、Internal、Private、Classes", QStringLiteral("Source/SampleGame/%1").arg(folder)};
        }

        // Folders a rule file adds to the look-up follow their folder, in every ordinary
        // spelling, character for character.
        const QMap<QString, QByteArray> helpers{{"Source/SampleGame/Private/Helpers/Help.h", "#pragma once\n"},
                                                {"Source/SampleGame/Private/UseHelp.cpp", "#include \"Help.h\"\n"}};
        // Each pair is the include-path statement before and after Helpers becomes Tools: plain
        // literal, AddRange, Path.Combine with one or two pieces, concatenation, interpolation, a
        // way out and back through the module's parent, a variable, and a combined variable.
        const QList<QPair<const char*, const char*>> includePaths{
            {"PrivateIncludePaths.Add(\"SampleGame/Private/Helpers\");", "PrivateIncludePaths.Add(\"SampleGame/Private/Tools\");"},
            {"PublicIncludePaths.AddRange(new string[] { \"SampleGame/Public\", \"SampleGame/Private/Helpers/\" });",
             "PublicIncludePaths.AddRange(new string[] { \"SampleGame/Public\", \"SampleGame/Private/Tools/\" });"},
            {"PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"Private/Helpers\"));",
             "PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"Private/Tools\"));"},
            {"PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"Private\", \"Helpers\"));",
             "PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"Private\", \"Tools\"));"},
            {"PrivateIncludePaths.Add(ModuleDirectory + \"/Private/Helpers\");",
             "PrivateIncludePaths.Add(ModuleDirectory + \"/Private/Tools\");"},
            {"PrivateIncludePaths.Add($\"{ModuleDirectory}/Private/Helpers\");",
             "PrivateIncludePaths.Add($\"{ModuleDirectory}/Private/Tools\");"},
            {"PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"../SampleGame/Private/Helpers\"));",
             "PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"../SampleGame/Private/Tools\"));"},
            {"string D = Path.Combine(ModuleDirectory, \"Private\", \"Helpers\"); PrivateIncludePaths.Add(D); PublicIncludePaths.Add(D);",
             "string D = Path.Combine(ModuleDirectory, \"Private\", \"Tools\"); PrivateIncludePaths.Add(D); PublicIncludePaths.Add(D);"},
            {"string T = Path.Combine(ModuleDirectory, \"Private\"); PrivateIncludePaths.Add(Path.Combine(T, \"Helpers\"));",
             "string T = Path.Combine(ModuleDirectory, \"Private\"); PrivateIncludePaths.Add(Path.Combine(T, \"Tools\"));"}};
        // One row per spelling, named by the statement itself; the rule file and the folder
        // change, UseHelp.cpp's bare include does not.
        for (const auto& statement : includePaths) {
            QMap<QString, QByteArray> extra = helpers;
            extra.insert("Source/SampleGame/SampleGame.Build.cs", rules(statement.first));
            QTest::newRow(statement.first)
                << "folder" << "Source/SampleGame/Private/Helpers" << "Tools" << extra
                << QMap<QString, QByteArray>{{"Source/SampleGame/SampleGame.Build.cs", rules(statement.second)},
                                             {"Source/SampleGame/Private/Tools/Help.h", "#pragma once\n"},
                                             {"Source/SampleGame/Private/Tools/", "<dir>"}}
                << QStringList{"Source/SampleGame/Private/Helpers/Help.h", "Source/SampleGame/Private/Helpers"} << QStringList();
        }
        // With the statement commented out, Help.h is found only as Helpers/Help.h, so
        // UseHelp.cpp's include is rewritten instead of the rule file.
        QMap<QString, QByteArray> commented = helpers;
        commented.insert("Source/SampleGame/SampleGame.Build.cs", rules("// PrivateIncludePaths.Add(\"SampleGame/Private/Helpers\");"));
        commented.insert("Source/SampleGame/Private/UseHelp.cpp", "#include \"Helpers/Help.h\"\n");
        // Only Private is searched here, so the include gains the new folder name.
        QTest::newRow("include path in a comment is no include path")
            << "folder" << "Source/SampleGame/Private/Helpers" << "Tools" << commented
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/UseHelp.cpp", "#include \"Tools/Help.h\"\n"},
                                         {"Source/SampleGame/Private/Tools/Help.h", "#pragma once\n"},
                                         {"Source/SampleGame/Private/Tools/", "<dir>"}}
            << QStringList{"Source/SampleGame/Private/Helpers/Help.h", "Source/SampleGame/Private/Helpers"} << QStringList();

        // The mark before the include stays; the rest of the row is the usual Items to Things
        // rename.
        QTest::newRow("byte-order mark before the include")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Bom.cpp", utf8Bom + "#include \"Items/X.h\"\n"}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Bom.cpp", utf8Bom + "#include \"Things/X.h\"\n"},
                                         {"Source/SampleGame/Private/Use.cpp",
                                          "#include \"Data/Types.h\"\n#include \"Things/X.h\"\n#include \"Things\\X.h\"\n"
                                          "#include \"../Public/Things/X.h\"\n#include \"SampleGame/Public/Things/X.h\"\n#include \"SampleGame.h\"\n"},
                                         {"Source/SampleGame/Public/Things/X.h", "#pragma once\n"},
                                         {"Source/SampleGame/Public/Things/", "<dir>"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h", "Source/SampleGame/Public/Items"} << QStringList();

        // A zero byte before or after the include: the file is read whole, and a file that is
        // not text in a known encoding is never left naming the old folder.
        QTest::newRow("zero byte before the include")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Nul.cpp", QByteArray("// a\0b\n#include \"Items/X.h\"\n", 27)}}
            << QMap<QString, QByteArray>() << QStringList() << QStringList{"Source/SampleGame/Private/Nul.cpp:2"};
        // The explicit length keeps the zero byte, at which a plain C string would end; each row
        // is refused naming the include's line.
        QTest::newRow("zero byte after the include")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Nul.cpp", QByteArray("#include \"Items/X.h\"\n// a\0b\n", 27)}}
            << QMap<QString, QByteArray>() << QStringList() << QStringList{"Source/SampleGame/Private/Nul.cpp:1"};

        // The look-up under the project's build settings. Targets say which settings hold: the
        // oldest (V1, or no DefaultBuildSettings at all) search every folder below a module's
        // Public; V4 and later no longer search the folder holding a module.
        const auto target = [](const char* name, const char* settings) {
            // A target file with one settings line and the game module in its list.
            return QByteArray("public class ") + name + "Target : TargetRules\n{\n\tpublic " + name
                + "Target(TargetInfo Target) : base(Target)\n\t{\n\t\tType = TargetType.Game;\n\t\t" + settings
                + "\n\t\tExtraModuleNames.Add(\"SampleGame\");\n\t}\n}\n";
        };
        // Pick.cpp includes Pickup.h by its bare name, found only where the folders below Public
        // are searched.
        const QMap<QString, QByteArray> legacy{{"Source/SampleGame/Public/Items/Pickup.h", "#pragma once\n"},
                                               {"Source/SampleGameEditor/Private/Pick.cpp", "#include \"Pickup.h\"\n"}};
        // After renaming Pickup.h to Gear.h, the bare include follows.
        const QMap<QString, QByteArray> legacyFollows{{"Source/SampleGame/Public/Items/Gear.h", "#pragma once\n"},
                                                      {"Source/SampleGameEditor/Private/Pick.cpp", "#include \"Gear.h\"\n"}};
        // Each row brings settings under which the folders below Public are searched: V1, no
        // setting, the switch in a target or in the module, or a V1 target beside a V4 one.
        const QList<QPair<const char*, QMap<QString, QByteArray>>> legacySettings{
            {"V1", {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V1;")}}},
            {"no DefaultBuildSettings", {{"Source/SampleGame.Target.cs", target("SampleGame", "")}}},
            {"bLegacyPublicIncludePaths in a target",
             {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V2; bLegacyPublicIncludePaths = true;")}}},
            {"bLegacyPublicIncludePaths in the module", {{"Source/SampleGame/SampleGame.Build.cs", rules("bLegacyPublicIncludePaths = true;")}}},
            {"targets V1 and V4",
             {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V1;")},
              {"Source/SampleGameEditor.Target.cs", target("SampleGameEditor", "DefaultBuildSettings = BuildSettingsVersion.V4;")}}},
        };
        // The row's files are merged over the legacy pair.
        for (const auto& settings : legacySettings) {
            QMap<QString, QByteArray> extra = legacy;
            for (auto it = settings.second.cbegin(); it != settings.second.cend(); ++it)
                extra.insert(it.key(), it.value());
            QTest::newRow(qPrintable(QStringLiteral("legacy public include paths: %1").arg(settings.first)))
                << "file" << "Source/SampleGame/Public/Items/Pickup.h" << "Gear.h" << extra << legacyFollows
                << QStringList{"Source/SampleGame/Public/Items/Pickup.h"} << QStringList();
        }
        // A public header's includes are compiled as part of every module that includes it: with
        // legacy public include paths the editor searches the game's Public, the folders below it
        // and the game's module folder, never its Private.
        const QMap<QString, QByteArray> character{
            {"Source/SampleGame/Public/Items/SItemTypes.h", "#pragma once\n"},
            {"Source/SampleGame/Private/Tuning.h", "#pragma once\n"},
            {"Source/SampleGame/Public/Player/SCharacter.h",
             "#pragma once\n#include \"SItemTypes.h\"\n#include \"Tuning.h\"\n#include \"GameFramework/Character.h\"\n"},
            {"Source/SampleGame/Public/Gear/", QByteArray()},
            {"Source/SampleGameEditor/Private/UseCharacter.cpp", "#include \"SCharacter.h\"\n"}};
        // Two readings of the target that both search below Public.
        const QList<QPair<const char*, QByteArray>> characterSettings{
            {"no DefaultBuildSettings", target("SampleGame", "")},
            {"V4 with legacy public include paths",
             target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V4; bLegacyPublicIncludePaths = true;")}};
        // Each reading gets three drop rows; extra replaces the target file.
        for (const auto& settings : characterSettings) {
            QMap<QString, QByteArray> extra = character;
            extra.insert("Source/SampleGame.Target.cs", settings.second);
            // The way out through the game's module folder.
            QTest::newRow(qPrintable(QStringLiteral("public header's include of a header dropped into Private: %1").arg(settings.first)))
                << "drop" << "Source/SampleGame/Public/Items/SItemTypes.h" << "Source/SampleGame/Private" << extra
                << QMap<QString, QByteArray>{{"Source/SampleGame/Private/SItemTypes.h", "#pragma once\n"},
                                             {"Source/SampleGame/Public/Player/SCharacter.h",
                                              "#pragma once\n#include \"Private/SItemTypes.h\"\n#include \"Tuning.h\"\n"
                                              "#include \"GameFramework/Character.h\"\n"}}
                << QStringList{"Source/SampleGame/Public/Items/SItemTypes.h"} << QStringList();
            // Into Public/Gear the bare include still finds it below Public, so no file but the
            // moved one changes.
            QTest::newRow(qPrintable(QStringLiteral("public header's include of a header dropped into Public/Gear: %1").arg(settings.first)))
                << "drop" << "Source/SampleGame/Public/Items/SItemTypes.h" << "Source/SampleGame/Public/Gear" << extra
                << QMap<QString, QByteArray>{{"Source/SampleGame/Public/Gear/SItemTypes.h", "#pragma once\n"}}
                << QStringList{"Source/SampleGame/Public/Items/SItemTypes.h"} << QStringList();
            // Tuning.h found nothing from the editor: it may find there what it finds from the game.
            QTest::newRow(qPrintable(QStringLiteral("public header's include of a private header dropped into Public/Gear: %1").arg(settings.first)))
                << "drop" << "Source/SampleGame/Private/Tuning.h" << "Source/SampleGame/Public/Gear" << extra
                << QMap<QString, QByteArray>{{"Source/SampleGame/Public/Gear/Tuning.h", "#pragma once\n"}}
                << QStringList{"Source/SampleGame/Private/Tuning.h"} << QStringList();
        }
        // Under V4 the editor reaches the game's headers only through Public: a header moved into
        // Private is lost to it. (No include of the project shows the parent folder searched.)
        QMap<QString, QByteArray> throughPublic = character;
        // SCharacter.h now includes Items/SItemTypes.h, and Use.cpp and Through.cpp lose their
        // paths through the module folder.
        throughPublic.insert("Source/SampleGame/Public/Player/SCharacter.h", "#pragma once\n#include \"Items/SItemTypes.h\"\n");
        throughPublic.insert("Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V4;"));
        throughPublic.insert("Source/SampleGame/Private/Use.cpp", "#include \"Data/Types.h\"\n");
        throughPublic.insert("Source/SampleGameEditor/Private/Through.cpp", "#include \"Data/Types.h\"\n");
        // Under V4 no path from the editor reaches Private: refused, naming the include's line and
        // the editor module.
        QTest::newRow("public header's include of a header dropped into Private: V4")
            << "drop" << "Source/SampleGame/Public/Items/SItemTypes.h" << "Source/SampleGame/Private" << throughPublic
            << QMap<QString, QByteArray>() << QStringList()
            << QStringList{"Source/SampleGame/Public/Player/SCharacter.h:2: #include \"Items/SItemTypes.h\"", "SampleGameEditor"};

        // V2 does not search the folders below Public, yet the include finds the header only
        // through one: the project as it builds shows the folder searched.
        QTest::newRow("no legacy public include paths: V2")
            << "file" << "Source/SampleGame/Public/Items/Pickup.h" << "Gear.h" << legacy << legacyFollows
            << QStringList{"Source/SampleGame/Public/Items/Pickup.h"} << QStringList();

        // The folder holding the modules: the way out for the editor's include under V2 and V3,
        // no path at all where the parent folder is not searched.
        const QList<QPair<const char*, QMap<QString, QByteArray>>> noParent{
            {"V4", {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V4;")}}},
            {"Latest", {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.Latest;")}}},
            {"bLegacyParentIncludePaths off",
             {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V3; bLegacyParentIncludePaths = false;")}}},
            {"targets V2 and V4",
             {{"Source/SampleGameEditor.Target.cs", target("SampleGameEditor", "DefaultBuildSettings = BuildSettingsVersion.V4;")}}},
            {"settings not readable",
             {{"Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = ChosenSettings();")}}},
        };
        // Each row forbids searching the folder that holds the modules.
        for (const auto& settings : noParent) {
            QMap<QString, QByteArray> extra = folderShadow;
            // Through.cpp's path through SampleGame/ would show that folder searched; it becomes a
            // plain include here.
            extra.insert("Source/SampleGameEditor/Private/Through.cpp", "#include \"Data/Types.h\"\n");
            for (auto it = settings.second.cbegin(); it != settings.second.cend(); ++it)
                extra.insert(it.key(), it.value());
            // Where the settings can be read in several ways, the refusal names the reading.
            QStringList refused{"Source/SampleGameEditor/Private/Pick.cpp:1", "Pickup.h を指すパスがありません"};
            // Two targets or unreadable settings leave several readings; the refusal then also
            // names the reading it could not satisfy.
            if (QByteArray(settings.first).startsWith("targets") || QByteArray(settings.first).startsWith("settings"))
                refused.append("bLegacyParentIncludePaths=false");
            QTest::newRow(qPrintable(QStringLiteral("no parent folder: %1").arg(settings.first)))
                << "folder" << "Source/SampleGameEditor/Public/Pickups" << "Gear" << extra << QMap<QString, QByteArray>()
                << QStringList() << refused;
        }
        // An include of the editor's that finds a header only through the folder holding the
        // modules shows it searched, whatever the settings say.
        QMap<QString, QByteArray> parentShown = folderShadow;
        // Keeps resolutionProject's Through.cpp, whose include via SampleGame/Public finds its
        // file only through that folder.
        parentShown.insert("Source/SampleGame.Target.cs", target("SampleGame", "DefaultBuildSettings = BuildSettingsVersion.V4;"));
        QTest::newRow("parent folder shown by an include: V4")
            << "folder" << "Source/SampleGameEditor/Public/Pickups" << "Gear" << parentShown << throughGameFolder << pickupsGone
            << QStringList();

        // Internal is searched by the module and those depending on it, and keeps its name.
        QTest::newRow("folder below Internal")
            << "folder" << "Source/SampleGame/Internal/Inner" << "Core"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Internal/Inner/Deep.h", "#pragma once\n"},
                                         {"Source/SampleGameEditor/Private/UseDeep.cpp", "#include \"Inner/Deep.h\"\n"}}
            << QMap<QString, QByteArray>{{"Source/SampleGameEditor/Private/UseDeep.cpp", "#include \"Core/Deep.h\"\n"},
                                         {"Source/SampleGame/Internal/Core/Deep.h", "#pragma once\n"},
                                         {"Source/SampleGame/Internal/Core/", "<dir>"}}
            << QStringList{"Source/SampleGame/Internal/Inner/Deep.h", "Source/SampleGame/Internal/Inner"} << QStringList();
        // The module's Internal cannot be renamed, like Public and Private.
        QTest::newRow("module's Internal renamed")
            << "folder" << "Source/SampleGame/Internal" << "Inside"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Internal/Deep.h", "#pragma once\n"}} << QMap<QString, QByteArray>()
            << QStringList() << QStringList{"Public、Internal、Private、Classes", "Source/SampleGame/Internal"};
        // The build finds plugins' and the project's modules below a folder named Source.
        for (const char* source : {"Plugins/SampleTools/Source", "Source"}) {
            // Renaming either Source folder is refused, the reason naming the folder.
            QTest::newRow(qPrintable(QStringLiteral("%1 renamed").arg(source)))
                << "folder" << source << "Src" << QMap<QString, QByteArray>() << QMap<QString, QByteArray>() << QStringList()
                << QStringList{"Source フォルダの名前で探す", source};
        }

        // The engine finds plugins, settings and assets by these folders' names.
        for (const char* found : {"Plugins", "Config", "Plugins/SampleTools/Config"}) {
            // These folders are found by name; renaming them is refused.
            QTest::newRow(qPrintable(QStringLiteral("%1 renamed").arg(found)))
                << "folder" << found << "Other"
                << QMap<QString, QByteArray>{{"Config/DefaultGame.ini", "[/Script/EngineSettings.GeneralProjectSettings]\n"},
                                             {"Plugins/SampleTools/Config/DefaultSampleTools.ini", "[Core.Log]\n"}}
                << QMap<QString, QByteArray>() << QStringList() << QStringList{"その名前で探す", found};
        }

        // An include folder written in a form not understood refuses, naming its line.
        QMap<QString, QByteArray> unreadable = helpers;
        unreadable.insert("Source/SampleGame/SampleGame.Build.cs",
                          rules("PrivateIncludePaths.Add(Path.Combine(HelpersRoot(), \"Private/Helpers\"));"));
        // The reason also names the literal that could not be placed.
        QTest::newRow("include folder in a form not understood")
            << "folder" << "Source/SampleGame/Private/Helpers" << "Tools" << unreadable << QMap<QString, QByteArray>()
            << QStringList() << QStringList{"Source/SampleGame/SampleGame.Build.cs:5", "Private/Helpers"};
        // One nothing in the file tells may be any folder.
        unreadable.insert("Source/SampleGame/SampleGame.Build.cs", rules("PrivateIncludePaths.Add(HelpersRoot());"));
        // With no literal at all, the whole statement is quoted in the reason.
        QTest::newRow("include folder nothing tells")
            << "folder" << "Source/SampleGame/Private/Helpers" << "Tools" << unreadable << QMap<QString, QByteArray>()
            << QStringList() << QStringList{"Source/SampleGame/SampleGame.Build.cs:5", "PrivateIncludePaths.Add(HelpersRoot())"};
        // The include folder is given from the plugin's folder; renaming Helpers must rewrite the
        // literal here too.
        const QByteArray toolRules = "public class SampleTools : ModuleRules\n{\n\tpublic SampleTools(ReadOnlyTargetRules Target) : base(Target)\n"
                                     "\t{\n\t\tPrivateIncludePaths.Add(Path.Combine(PluginDirectory, \"Source/SampleTools/Private/%1\"));\n\t}\n}\n";
        QTest::newRow("include folder from the plugin's folder")
            << "folder" << "Plugins/SampleTools/Source/SampleTools/Private/Helpers" << "Tools"
            << QMap<QString, QByteArray>{{"Plugins/SampleTools/Source/SampleTools/SampleTools.Build.cs", QByteArray(toolRules).replace("%1", "Helpers")},
                                         {"Plugins/SampleTools/Source/SampleTools/Private/Helpers/Help.h", "#pragma once\n"},
                                         {"Plugins/SampleTools/Source/SampleTools/Private/UseHelp.cpp", "#include \"Help.h\"\n"}}
            << QMap<QString, QByteArray>{{"Plugins/SampleTools/Source/SampleTools/SampleTools.Build.cs", QByteArray(toolRules).replace("%1", "Tools")},
                                         {"Plugins/SampleTools/Source/SampleTools/Private/Tools/Help.h", "#pragma once\n"},
                                         {"Plugins/SampleTools/Source/SampleTools/Private/Tools/", "<dir>"}}
            << QStringList{"Plugins/SampleTools/Source/SampleTools/Private/Helpers/Help.h", "Plugins/SampleTools/Source/SampleTools/Private/Helpers"}
            << QStringList();

        // Includes after a comment and after a line continuation; an include that finds its file
        // only as Windows does, ignoring case.
        const QByteArray useThings = "#include \"Data/Types.h\"\n#include \"Things/X.h\"\n#include \"Things\\X.h\"\n"
                                     "#include \"../Public/Things/X.h\"\n#include \"SampleGame/Public/Things/X.h\"\n#include \"SampleGame.h\"\n";
        // A comment inside the directive, a continued directive and a wrong-case include all
        // follow; the wrong-case one is written in the new folder's case.
        QTest::newRow("commented, continued and case-blind includes")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Odd.cpp",
                                          "#include /* note */ \"Items/X.h\"\n# /* a */ include \\\n\t\"Items/X.h\"\n#include \"items/x.h\"\n"}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Odd.cpp",
                                          "#include /* note */ \"Things/X.h\"\n# /* a */ include \\\n\t\"Things/X.h\"\n#include \"Things/X.h\"\n"},
                                         {"Source/SampleGame/Private/Use.cpp", useThings},
                                         {"Source/SampleGame/Public/Things/X.h", "#pragma once\n"},
                                         {"Source/SampleGame/Public/Things/", "<dir>"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h", "Source/SampleGame/Public/Items"} << QStringList();
        // A change of case alone: the includes that named the old case exactly take the new one.
        QTest::newRow("folder's case changed")
            << "folder" << "Source/SampleGame/Public/Items" << "items" << QMap<QString, QByteArray>()
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Use.cpp", QByteArray(useThings).replace("Things", "items")},
                                         {"Source/SampleGame/Public/items/X.h", "#pragma once\n"},
                                         {"Source/SampleGame/Public/items/", "<dir>"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h", "Source/SampleGame/Public/Items"} << QStringList();
        // Both Odd.cpp includes keep their folder spelling and take x.h.
        QTest::newRow("file's case changed")
            << "file" << "Source/SampleGame/Public/Items/X.h" << "x.h"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Odd.cpp", "#include \"items/X.h\"\n#include \"Items/X.h\"\n"}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Use.cpp", QByteArray(useThings).replace("Things", "Items").replace("X.h", "x.h")},
                                         {"Source/SampleGame/Private/Odd.cpp", "#include \"items/x.h\"\n#include \"Items/x.h\"\n"},
                                         {"Source/SampleGame/Public/Items/x.h", "#pragma once\n"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h"} << QStringList();
        // A file another program took away meanwhile is gone, not locked.
        QTest::newRow("file that is gone")
            << "file" << "Source/SampleGame/Public/Items/Gone.h" << "Here.h" << QMap<QString, QByteArray>()
            << QMap<QString, QByteArray>() << QStringList() << QStringList{"ファイルがありません", "Source/SampleGame/Public/Items/Gone.h"};
        // Never two names Windows takes for one.
        QTest::newRow("folder renamed to a sibling's name in other case")
            << "folder" << "Source/SampleGame/Public/Items" << "data" << QMap<QString, QByteArray>() << QMap<QString, QByteArray>()
            << QStringList() << QStringList{"Source/SampleGame/Public/Data"};
        // y.h and Y.h would be one name on Windows: refused naming the sibling.
        QTest::newRow("file renamed to a sibling's name in other case")
            << "file" << "Source/SampleGame/Public/Items/X.h" << "y.h"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Public/Items/Y.h", "#pragma once\n"}} << QMap<QString, QByteArray>()
            << QStringList() << QStringList{"Source/SampleGame/Public/Items/Y.h"};

        // Links: one into the renamed folder would lose its file: refused, naming it; a dangling
        // one that nothing needs refuses nothing.
        QTest::newRow("link into the renamed folder")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/XLink.h", "<link ../Public/Items/X.h>"}}
            << QMap<QString, QByteArray>() << QStringList()
            << QStringList{"Source/SampleGame/Private/XLink.h → ../Public/Items/X.h"};
        // The link's relative target moves with the folder and still resolves.
        QTest::newRow("link inside the renamed folder")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGame/Public/Items/XLink.h", "<link X.h>"}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Use.cpp", useThings},
                                         {"Source/SampleGame/Public/Things/X.h", "#pragma once\n"},
                                         {"Source/SampleGame/Public/Things/XLink.h", "<link X.h>"},
                                         {"Source/SampleGame/Public/Things/", "<dir>"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h", "Source/SampleGame/Public/Items/XLink.h", "Source/SampleGame/Public/Items"}
            << QStringList();
        // A link to nowhere outside the renamed folder blocks nothing.
        QTest::newRow("dangling link elsewhere")
            << "folder" << "Source/SampleGame/Public/Items" << "Things"
            << QMap<QString, QByteArray>{{"Source/SampleGameEditor/Private/Gone.h", "<link Nowhere/Gone.h>"}}
            << QMap<QString, QByteArray>{{"Source/SampleGame/Private/Use.cpp", useThings},
                                         {"Source/SampleGame/Public/Things/X.h", "#pragma once\n"},
                                         {"Source/SampleGame/Public/Things/", "<dir>"}}
            << QStringList{"Source/SampleGame/Public/Items/X.h", "Source/SampleGame/Public/Items"} << QStringList();
    }
    void includeInvariant()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, newName);
        QFETCH(decltype(QMap<QString, QByteArray>()), extra);
        QFETCH(decltype(QMap<QString, QByteArray>()), changed);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, refused);
        QMap<QString, QByteArray> files = resolutionProject();
        QMap<QString, QByteArray> links; // "<link target>": a symbolic link
        // Values starting with "<link " become symbolic links after the project is written; the
        // rest are files.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            (it.value().startsWith("<link ") ? links : files).insert(it.key(), it.value());
        const QString root = openProject(files);
        // mid(6).chopped(1) strips "<link " and ">", leaving the target as written.
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            QVERIFY(QFile::link(QString::fromUtf8(it.value().mid(6).chopped(1)), root + '/' + it.key()));
        // A link is recorded by where it leads.
        for (auto it = changed.begin(); it != changed.end(); ++it) {
            // "<link X.h>" at Public/Things/XLink.h becomes "<link " plus the absolute
            // Public/Things folder plus "/X.h>".
            if (it.value().startsWith("<link "))
                it.value() = "<link " + QFile::encodeName(QFileInfo(root + '/' + it.key()).absolutePath()) + '/'
                    + it.value().mid(6);
        }
        QMap<QString, QByteArray> expected = snapshot(root);
        const RenameOutcome outcome = runRename(root, operation, path, newName);
        if (!refused.isEmpty()) {
            QVERIFY2(!outcome.done, qPrintable(outcome.reason));
            for (const QString& part : qAsConst(refused))
                QVERIFY2(outcome.reason.contains(part), qPrintable(outcome.reason));
            QVERIFY(outcome.unwritable.isEmpty()); // no file to ask the user to close
            QCOMPARE(snapshot(root), expected);
            return;
        }
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        // Lonely depends on nothing: its include of Items/X.h finds no file before or after, and
        // is listed where it names what the rename moved.
        const bool lonelyNamed = (operation == "folder" || operation == "file")
            && (path == "Source/SampleGame/Public/Items" || path == "Source/SampleGame/Public/Items/X.h");
        // Lonely.cpp:2 names Items/X.h; it appears among the leftovers only for the rows that
        // rename that folder or file.
        QCOMPARE(outcome.leftovers, lonelyNamed ? QStringList{"Source/Lonely/Private/Lonely.cpp:2: #include \"Items/X.h\""} : QStringList());
        QVERIFY2(lonelyNamed || outcome.reason.isEmpty(), qPrintable(outcome.reason));
        for (const QString& path : qAsConst(gone))
            expected.remove(path);
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            expected.insert(it.key().endsWith('/') ? it.key().chopped(1) : it.key(), it.value());
        QMap<QString, QByteArray> after = snapshot(root);
        // A mark is removed only where the expected bytes have none, so rows that expect one still
        // check it.
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (it.value().startsWith(utf8Bom) && !expected.value(it.key()).startsWith(utf8Bom))
                it.value().remove(0, utf8Bom.size());
        }
        // Prints each differing entry before the comparison to help read a failure.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (expected.value(it.key()) != it.value())
                qWarning() << "differs:" << it.key() << it.value() << "expected" << expected.value(it.key());
        }
        QCOMPARE(after, expected);
    }

    // Rule files read as code: the name is renamed in string literals that name the module or a
    // path through its folder and, in its own rule file, in the class and constructor names;
    // never in comments, members of enumerations or longer names.
    void ruleFileText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("after");
        // A dependency string naming the module changes.
        QTest::newRow("dependency") << "PublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Game\" });" << false
                                    << "PublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Shooter\" });";
        // TargetType.Game is an enumeration member and stays.
        QTest::newRow("target type") << "Type = TargetType.Game;" << false << "Type = TargetType.Game;";
        QTest::newRow("line comment") << "// \"Game\" is the module\nExtraModuleNames.Add(\"Game\");" << false
                                      << "// \"Game\" is the module\nExtraModuleNames.Add(\"Shooter\");";
        // A target's name compared in a condition and a path piece inside RuntimeDependencies both
        // stay.
        QTest::newRow("a target's name and a data folder") << "if (Target.Name == \"Game\") { PublicDependencyModuleNames.Add(\"Game\"); }\n"
                                                              "RuntimeDependencies.Add(Path.Combine(ModuleDirectory, \"Data\", \"Game\", \"t.csv\"));"
                                                           << false
                                                           << "if (Target.Name == \"Game\") { PublicDependencyModuleNames.Add(\"Shooter\"); }\n"
                                                              "RuntimeDependencies.Add(Path.Combine(ModuleDirectory, \"Data\", \"Game\", \"t.csv\"));";
        QTest::newRow("third-party call, older target") << "AddEngineThirdPartyPrivateStaticDependencies(Target, \"Game\"); OutExtraModuleNames.Add(\"Game\");"
                                                        << false
                                                        << "AddEngineThirdPartyPrivateStaticDependencies(Target, \"Shooter\"); OutExtraModuleNames.Add(\"Shooter\");";
        // A plain variable's value and an interpolated string are not read as module names.
        QTest::newRow("a variable, an interpolated string") << "string m = \"Game\"; ExtraModuleNames.Add($\"Game\");" << false
                                                            << "string m = \"Game\"; ExtraModuleNames.Add($\"Game\");";
        QTest::newRow("block comment") << "/* ExtraModuleNames.Add(\"Game\") */ ExtraModuleNames.Add(\"Game\");" << false
                                       << "/* ExtraModuleNames.Add(\"Game\") */ ExtraModuleNames.Add(\"Shooter\");";
        QTest::newRow("path through the folder") << "PublicIncludePaths.Add(\"Game/Public\");" << false
                                                 << "PublicIncludePaths.Add(\"Shooter/Public\");";
        QTest::newRow("longer names") << "Add(\"GameEditor\"); Add(\"MyGame\");" << false << "Add(\"GameEditor\"); Add(\"MyGame\");";
        // The escaped quote does not end the first string, so its Game stays, while
        // LaunchModuleName's value changes.
        QTest::newRow("escaped quote") << "s = \"a\\\"Game\"; LaunchModuleName = \"Game\";" << false
                                       << "s = \"a\\\"Game\"; LaunchModuleName = \"Shooter\";";
        // own: the text is the module's own rule file, so the class and constructor change; a use
        // of Game as a type does not.
        QTest::newRow("own class and constructor") << "public class Game : ModuleRules { public Game(ReadOnlyTargetRules Target) : base(Target) { Game x; } }"
                                                   << true
                                                   << "public class Shooter : ModuleRules { public Shooter(ReadOnlyTargetRules Target) : base(Target) { Game x; } }";
        QTest::newRow("class of another file") << "public class Game : ModuleRules {}" << false << "public class Game : ModuleRules {}";
        // A preprocessor directive stays; a verbatim string naming the module changes.
        QTest::newRow("directive and verbatim string") << "#define Game\nDynamicallyLoadedModuleNames.Add(@\"Game\");" << false
                                                       << "#define Game\nDynamicallyLoadedModuleNames.Add(@\"Shooter\");";
        // The @ of verbatim identifiers is kept, and a quote character literal does not open a
        // string.
        QTest::newRow("verbatim identifiers, a quote as a character")
            << "public class @Game : ModuleRules { public @Game(ReadOnlyTargetRules T) : base(T) { c = '\"'; } }" << true
            << "public class @Shooter : ModuleRules { public @Shooter(ReadOnlyTargetRules T) : base(T) { c = '\"'; } }";
    }
    void ruleFileText()
    {
        QFETCH(QString, before);
        QFETCH(bool, own);
        QFETCH(QString, after);
        QString text = before;
        // The return value is true exactly when the text changed.
        QCOMPARE(rewriteRuleFileText(text, QStringLiteral("Game"), QStringLiteral("Shooter"), own), before != after);
        QCOMPARE(text, after);
    }

    // The modules a rule file lets its module see, as the build reads them.
    void ruleFileDependencyLists()
    {
        const QString text = QStringLiteral(
            "PublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\" });\n"
            "// PrivateDependencyModuleNames.Add(\"Commented\");\n"
            "PrivateDependencyModuleNames.Add(\"Slate\");\n"
            "PrivateIncludePathModuleNames.AddRange(new[] { \"Tools\" });\n"
            "DynamicallyLoadedModuleNames.Add(\"Loaded\");\n");
        // The commented name is skipped, and DynamicallyLoadedModuleNames is not among the lists
        // read.
        QCOMPARE(ruleFileDependencies(text), (QStringList{"Core", "Engine", "Slate", "Tools"}));
    }

    // A module rename moves the folders its rule file adds to the look-up: each literal is
    // renamed once, whichever edit reaches it, and the includes through it stay as they are.
    // Another module's include folder written through the module's folder ("../Old/Private")
    // follows the new name.
    void moduleRenameKeepsRuleIncludePaths()
    {
        QMap<QString, QByteArray> files = resolutionProject();
        // Two include folders: one through the module folder's name, one from ModuleDirectory,
        // which needs no change.
        files.insert("Source/SampleGame/SampleGame.Build.cs",
                     "public class SampleGame : ModuleRules\n{\n\tpublic SampleGame(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                     "\t\tPrivateIncludePaths.Add(\"SampleGame/Private/Helpers\");\n"
                     "\t\tPublicIncludePaths.Add(Path.Combine(ModuleDirectory, \"Public/Data\"));\n\t}\n}\n");
        files.insert("Source/SampleGame/Private/Helpers/Help.h", "#pragma once\n");
        // Help.h and Types.h are included by bare name and found through those two folders.
        files.insert("Source/SampleGame/Private/UseHelp.cpp", "#include \"Help.h\"\n#include \"Types.h\"\n");
        // Another module's include folder written through the module's folder.
        const QByteArray editorRules = "public class SampleGameEditor : ModuleRules\n{\n\tpublic SampleGameEditor(ReadOnlyTargetRules Target) : base(Target)\n"
                                       "\t{\n\t\tPrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"../%1/Private\"));\n\t}\n}\n";
        // The editor adds ../SampleGame/Private relative to its own folder.
        files.insert("Source/SampleGameEditor/SampleGameEditor.Build.cs", QByteArray(editorRules).replace("%1", "SampleGame"));
        files.insert("Source/SampleGameEditor/Private/UsePriv.cpp", "#include \"Helpers/Help.h\"\n");
        const QString root = openProject(files);
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/SampleGame", "Shooter");
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QByteArray rules = fileBytes(root + "/Source/Shooter/Shooter.Build.cs");
        if (rules.startsWith(utf8Bom))
            rules.remove(0, utf8Bom.size());
        // Only the class, the constructor and the literal naming the module folder change.
        QCOMPARE(rules, QByteArray("public class Shooter : ModuleRules\n{\n\tpublic Shooter(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                   "\t\tPrivateIncludePaths.Add(\"Shooter/Private/Helpers\");\n"
                                   "\t\tPublicIncludePaths.Add(Path.Combine(ModuleDirectory, \"Public/Data\"));\n\t}\n}\n"));
        // Both includes keep working through the moved folders unchanged.
        QCOMPARE(fileBytes(root + "/Source/Shooter/Private/UseHelp.cpp"), QByteArray("#include \"Help.h\"\n#include \"Types.h\"\n"));
        QByteArray editor = fileBytes(root + "/Source/SampleGameEditor/SampleGameEditor.Build.cs");
        if (editor.startsWith(utf8Bom))
            editor.remove(0, utf8Bom.size());
        // The editor's relative path now goes through ../Shooter.
        QCOMPARE(editor, QByteArray(editorRules).replace("%1", "Shooter"));
        QCOMPARE(fileBytes(root + "/Source/SampleGameEditor/Private/UsePriv.cpp"), QByteArray("#include \"Helpers/Help.h\"\n"));
    }

    // The include look-up's switches as the targets and the module's rules give them: one
    // reading per possibility ("legacy public/parent folder" of the module Game).
    void buildSettingsReadings_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("moduleLine");
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QMap<QString, QByteArray>>("extra"); // more files of the project
        const auto target = [](const char* body) {
            return QStringLiteral("public class GameTarget : TargetRules\n{\n\tpublic GameTarget(TargetInfo Target) : base(Target)\n\t{\n\t\t%1\n\t}\n}\n")
                .arg(body);
        };
        const auto row = [](const char* name, const QStringList& targets, const QString& moduleLine, const QStringList& readings,
                            const QMap<QString, QByteArray>& extra = {}) {
            QTest::newRow(name) << targets << moduleLine << readings << extra;
        };
        // Each reading is "legacy public/legacy parent" as yes or no; rows list every reading the
        // settings allow, sorted.
        row("no target", {}, {}, {"yes/yes"});
        row("no DefaultBuildSettings", {target("Type = TargetType.Game;")}, {}, {"yes/yes"});
        row("V1", {target("DefaultBuildSettings = BuildSettingsVersion.V1;")}, {}, {"yes/yes"});
        // V2 turns off the public sub-folders, V3 and later the parent folder as well.
        row("V2", {target("DefaultBuildSettings = BuildSettingsVersion.V2;")}, {}, {"no/yes"});
        row("V3", {target("DefaultBuildSettings = BuildSettingsVersion.V3;")}, {}, {"no/no"});
        row("V4", {target("DefaultBuildSettings = BuildSettingsVersion.V4;")}, {}, {"no/no"});
        // Latest is the newest version of the engine the project names; one it cannot place may
        // be any.
        const QString latest = target("DefaultBuildSettings = BuildSettingsVersion.Latest;");
        // A descriptor naming the engine version the project uses.
        const auto engine = [](const char* association) {
            return QMap<QString, QByteArray>{{"Game.uproject", QByteArray("{ \"FileVersion\": 3, \"EngineAssociation\": \"") + association + "\" }"}};
        };
        // Latest without a named engine may be either of the two newest readings.
        row("Latest, no engine named", {latest}, {}, {"no/no", "no/yes"});
        row("Latest on 4.26", {latest}, {}, {"no/yes"}, engine("4.26"));
        row("Latest on 5.1", {latest}, {}, {"no/yes"}, engine("5.1"));
        // From 5.2 on, Latest reads as no/no in these rows.
        row("Latest on 5.2", {latest}, {}, {"no/no"}, engine("5.2"));
        row("Latest on 5.3", {latest}, {}, {"no/no"}, engine("5.3"));
        // An association that is no version number cannot be placed.
        row("Latest on a custom build", {latest}, {}, {"no/no", "no/yes"}, engine("{CD475218-4C45-905D-5A7F-9EB003F93976}"));
        row("Latest on a newer engine", {latest}, {}, {"no/no", "no/yes"}, engine("5.9"));
        // A commented setting counts for nothing, leaving the oldest reading.
        row("V4 in a comment", {target("// DefaultBuildSettings = BuildSettingsVersion.V4;")}, {}, {"yes/yes"});
        // A namespace around the target does not hide its setting.
        row("inside a namespace", {QStringLiteral("namespace N {\n") + target("DefaultBuildSettings = BuildSettingsVersion.V4;") + "}\n"}, {},
            {"no/no"});
        // A setting under a condition may or may not hold, so both readings remain.
        row("V4 under a condition",
            {target("if (Target.Platform == UnrealTargetPlatform.Win64) { DefaultBuildSettings = BuildSettingsVersion.V4; }")}, {},
            {"no/no", "yes/yes"});
        row("V4 after a condition without braces", {target("if (bFast) DefaultBuildSettings = BuildSettingsVersion.V4;")}, {},
            {"no/no", "yes/yes"});
        // A value from a call could be anything: all three readings.
        row("not readable", {target("DefaultBuildSettings = Pick();")}, {}, {"no/no", "no/yes", "yes/yes"});
        // Two targets with different settings give both their readings.
        row("two targets", {target("DefaultBuildSettings = BuildSettingsVersion.V2;"), target("DefaultBuildSettings = BuildSettingsVersion.V4;")},
            {}, {"no/no", "no/yes"});
        row("switches in the target",
            {target("DefaultBuildSettings = BuildSettingsVersion.V4; bLegacyParentIncludePaths = true; bLegacyPublicIncludePaths = true;")}, {},
            {"yes/yes"});
        // The module's own switch changes only the legacy public part.
        row("switch in the module", {target("DefaultBuildSettings = BuildSettingsVersion.V4;")}, "bLegacyPublicIncludePaths = true;",
            {"yes/no"});
        // A module switch taken from the target cannot be known, so both values of the parent
        // switch remain.
        row("module switch not readable", {target("DefaultBuildSettings = BuildSettingsVersion.V2;")},
            "bLegacyParentIncludePaths = Target.bUseOld;", {"no/no", "no/yes"});
        // A module's own settings override its target's.
        row("module's own DefaultBuildSettings below the target's", {target("DefaultBuildSettings = BuildSettingsVersion.V4;")},
            "DefaultBuildSettings = BuildSettingsVersion.V1;", {"yes/yes"});
        // The module's V3 wins over the target's V1.
        row("module's own DefaultBuildSettings above the target's", {target("DefaultBuildSettings = BuildSettingsVersion.V1;")},
            "DefaultBuildSettings = BuildSettingsVersion.V3;", {"no/no"});
        // The module's Latest on 5.0 reads as V2.
        row("module's own Latest", {target("DefaultBuildSettings = BuildSettingsVersion.V1;")},
            "DefaultBuildSettings = BuildSettingsVersion.Latest;", {"no/yes"}, engine("5.0"));
        // A shared helper's value counts where a target calls it; reached only through another
        // helper, it may hold or not.
        const QMap<QString, QByteArray> helper{
            {"Source/Shared.cs", "public static class SharedSettings\n{\n\tpublic static void Apply(TargetRules Target)\n\t{\n"
                                 "\t\tTarget.DefaultBuildSettings = BuildSettingsVersion.V4;\n\t}\n}\n"
                                 "public static class Common\n{\n\tpublic static void Setup(TargetRules T) { SharedSettings.Apply(T); }\n}\n"}};
        // SharedSettings.Apply sets V4 on the target it is given, and the target calls it
        // directly.
        row("shared helper called by the target", {target("SharedSettings.Apply(this);")}, {}, {"no/no"}, helper);
        row("shared helper reached through another", {target("Common.Setup(this);")}, {}, {"no/no", "yes/yes"}, helper);
    }
    void buildSettingsReadings()
    {
        QFETCH(QStringList, targets);
        QFETCH(QString, moduleLine);
        QFETCH(QStringList, readings);
        QFETCH(decltype(QMap<QString, QByteArray>()), extra);
        QMap<QString, QByteArray> files = extra;
        // The module Game's rule file gets the row's line as its fifth line.
        files.insert("Source/Game/Game.Build.cs", QStringLiteral("public class Game : ModuleRules\n{\n\tpublic Game(ReadOnlyTargetRules Target) : base(Target)\n"
                                                                 "\t{\n\t\t%1\n\t}\n}\n").arg(moduleLine).toUtf8());
        // Targets are named Game0.Target.cs, Game1.Target.cs and so on.
        for (int i = 0; i < targets.size(); ++i)
            files.insert(QStringLiteral("Source/Game%1.Target.cs").arg(i), targets.at(i).toUtf8());
        const QString root = openProject(files);
        const ProjectScan scan = scanProject(root, {}, {});
        QCOMPARE(scan.modules.size(), 1);
        QStringList read;
        const BuildIncludeSettings settings(scan);
        // Index 0 is the one module, Game.
        for (const int reading : settings.readingsOf(0))
            read.append(QStringLiteral("%1/%2").arg(reading & BuildIncludeSettings::LegacyPublic ? "yes" : "no",
                                                    reading & BuildIncludeSettings::LegacyParent ? "yes" : "no"));
        // Sorted because the rows list readings in sorted order.
        read.sort();
        QCOMPARE(read, readings);
    }


    // The build's look-up, one layout per row: what an include of the editor module (which
    // depends on the game module) finds under each reading of its switches, and the include after
    // a rename, which must find the same files, moved along. Beside each folder the build may
    // search, the game's Internal (searched always, last) holds a namesake that shows where the
    // reading does not search it.
    void buildLookUp_data()
    {
        QTest::addColumn<QMap<QString, QByteArray>>("extra");
        QTest::addColumn<QString>("include");
        QTest::addColumn<QStringList>("found");   // "legacy public/parent: file" per reading
        QTest::addColumn<QStringList>("rename");  // operation, path, new name
        QTest::addColumn<QString>("after");       // the include afterwards; "refused" when refused
        const auto target = [](const char* settings) {
            return QByteArray("public class GameTarget : TargetRules\n{\n\tpublic GameTarget(TargetInfo Target) : base(Target)\n\t{\n\t\t")
                + settings + "\n\t\tExtraModuleNames.Add(\"Game\");\n\t}\n}\n";
        };
        const auto rules = [](const char* name, const char* line) {
            return QByteArray("public class ") + name + " : ModuleRules\n{\n\tpublic " + name
                + "(ReadOnlyTargetRules Target) : base(Target)\n\t{\n\t\t" + line + "\n\t}\n}\n";
        };
        // A target plus a descriptor with the given engine version, 5.3 unless a row names
        // another.
        const auto settings = [&](const char* targetLine, const char* engine = "5.3") {
            return QMap<QString, QByteArray>{
                {"Source/Game.Target.cs", target(targetLine)},
                {"Game.uproject", QByteArray("{ \"FileVersion\": 3, \"EngineAssociation\": \"") + engine
                                      + "\", \"Modules\": [ { \"Name\": \"Game\", \"Type\": \"Runtime\" } ] }"}};
        };
        // Merges more files over a copy of the given map.
        const auto with = [](QMap<QString, QByteArray> files, const QMap<QString, QByteArray>& more) {
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                files.insert(it.key(), it.value());
            return files;
        };
        // The two renames most rows use: the module Game to Shooter, and Public/Items to Gear.
        const QStringList module{"module", "Source/Game", "Shooter"};
        const QStringList items{"folder", "Source/Game/Public/Items", "Gear"};
        const char* v1 = "DefaultBuildSettings = BuildSettingsVersion.V1;";
        const char* v2 = "DefaultBuildSettings = BuildSettingsVersion.V2;";
        const char* latest = "DefaultBuildSettings = BuildSettingsVersion.Latest;";

        // Under V1 the module folder is searched, so Inner.h finds Game/Inner.h and keeps working
        // unchanged after the module rename.
        QTest::newRow("module folder: V1") << settings(v1) << "Inner.h" << QStringList{"yes/yes: Source/Game/Inner.h"} << module << "Inner.h";
        // Under V2 the module folder is not searched and Inner.h finds Internal's namesake.
        QTest::newRow("module folder: V2") << settings(v2) << "Inner.h" << QStringList{"no/yes: Source/Game/Internal/Inner.h"} << module
                                           << "Inner.h";
        QTest::newRow("Public sub-folders: V1") << settings(v1) << "Pickup.h" << QStringList{"yes/yes: Source/Game/Public/Items/Pickup.h"}
                                                << items << "Pickup.h";
        QTest::newRow("Public sub-folders: V2") << settings(v2) << "Pickup.h" << QStringList{"no/yes: Source/Game/Internal/Pickup.h"}
                                                << items << "Pickup.h";
        // Under V2 Game/Inner2.h is found from Source; after the module rename it must read
        // Shooter/Inner2.h.
        QTest::newRow("parent folder: V2") << settings(v2) << "Game/Inner2.h" << QStringList{"no/yes: Source/Game/Inner2.h"} << module
                                           << "Shooter/Inner2.h";
        // Under V3 the same include finds Internal/Game/Inner2.h, which the rename does not touch.
        QTest::newRow("parent folder: V3") << settings("DefaultBuildSettings = BuildSettingsVersion.V3;") << "Game/Inner2.h"
                                           << QStringList{"no/no: Source/Game/Internal/Game/Inner2.h"} << module << "Game/Inner2.h";
        // The switches of the module compiled decide for every module it reaches.
        QTest::newRow("switch on the includer")
            << with(settings(v2), {{"Source/Editor/Editor.Build.cs",
                                    rules("Editor", "PrivateDependencyModuleNames.Add(\"Game\"); bLegacyPublicIncludePaths = true;")}})
            << "Inner.h" << QStringList{"yes/yes: Source/Game/Inner.h"} << module << "Inner.h";
        // Game's own switch does not change what the editor finds: the result is as for plain V2.
        QTest::newRow("switch on the dependency")
            << with(settings(v2), {{"Source/Game/Game.Build.cs", rules("Game", "bLegacyPublicIncludePaths = true;")}}) << "Inner.h"
            << QStringList{"no/yes: Source/Game/Internal/Inner.h"} << module << "Inner.h";
        // Latest is the engine's newest version: V2 for 4.26, V4 for 5.3, either for one not known.
        QTest::newRow("Latest on 4.26") << settings(latest, "4.26") << "Game/Inner2.h" << QStringList{"no/yes: Source/Game/Inner2.h"}
                                        << module << "Shooter/Inner2.h";
        // Latest on 5.3 reads no/no, and the include stays as it is.
        QTest::newRow("Latest on 5.3") << settings(latest, "5.3") << "Game/Inner2.h"
                                       << QStringList{"no/no: Source/Game/Internal/Game/Inner2.h"} << module << "Game/Inner2.h";
        // No one path finds both files afterwards: refused, naming the reading.
        QTest::newRow("Latest on an engine not known")
            << settings(latest, "{00000000-1111-2222-3333-444444444444}") << "Game/Inner2.h"
            << QStringList{"no/no: Source/Game/Internal/Game/Inner2.h", "no/yes: Source/Game/Inner2.h"} << module << "refused";
        // The helper sets V1 on the target it is given, so the module folder is searched.
        QTest::newRow("shared helper")
            << with(settings("Shared.Apply(this);"),
                    {{"Source/Shared.cs", "public static class Shared { public static void Apply(TargetRules T) "
                                          "{ T.DefaultBuildSettings = BuildSettingsVersion.V1; } }\n"}})
            << "Inner.h" << QStringList{"yes/yes: Source/Game/Inner.h"} << module << "Inner.h";
        // The editor's include folder is held in a variable; renaming it keeps the bare include
        // working.
        QTest::newRow("include folder held in a variable")
            << with(settings(v2), {{"Source/Editor/Editor.Build.cs",
                                    rules("Editor", "PrivateDependencyModuleNames.Add(\"Game\");\n\t\t"
                                                    "string D = Path.Combine(ModuleDirectory, \"Private\", \"Helpers\");\n\t\tPrivateIncludePaths.Add(D);")},
                                   {"Source/Editor/Private/Helpers/Help.h", "#pragma once\n"}})
            << "Help.h" << QStringList{"no/yes: Source/Editor/Private/Helpers/Help.h"}
            << QStringList{"folder", "Source/Editor/Private/Helpers", "Tools"} << "Help.h";
        // Found as Windows finds it; the file holds the old name only in other case.
        QTest::newRow("include in other case") << settings(v2) << "items/pickup.h"
                                               << QStringList{"no/yes: Source/Game/Public/Items/Pickup.h"} << items << "Gear/Pickup.h";
        // Under V4 the folder holding the modules is not searched, yet the project builds with it.
        QTest::newRow("include found only as evidence") << settings(latest, "5.3") << "Game/Game.h"
                                                        << QStringList{"no/no: Source/Game/Game.h"} << module << "Shooter/Shooter.h";
    }
    void buildLookUp()
    {
        QFETCH(decltype(QMap<QString, QByteArray>()), extra);
        QFETCH(QString, include);
        QFETCH(QStringList, found);
        QFETCH(QStringList, rename);
        QFETCH(QString, after);
        // Each folder the build may search holds an Inner or Pickup header, so the file found
        // shows which folders a reading searched.
        QMap<QString, QByteArray> files{
            {"Source/Game/Game.Build.cs", "public class Game : ModuleRules { }\n"},
            {"Source/Game/Game.h", "#pragma once\n"},
            {"Source/Game/Inner.h", "#pragma once\n"},
            {"Source/Game/Inner2.h", "#pragma once\n"},
            {"Source/Game/Public/Items/Pickup.h", "#pragma once\n"},
            {"Source/Game/Internal/Inner.h", "#pragma once\n"},
            {"Source/Game/Internal/Pickup.h", "#pragma once\n"},
            {"Source/Game/Internal/Game/Inner2.h", "#pragma once\n"},
            {"Source/Editor/Editor.Build.cs",
             "public class Editor : ModuleRules\n{\n\tpublic Editor(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
             "\t\tPrivateDependencyModuleNames.Add(\"Game\");\n\t}\n}\n"}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            files.insert(it.key(), it.value());
        // The editor's only source, holding the row's one include.
        files.insert("Source/Editor/Private/Ed.cpp", "#include \"" + include.toUtf8() + "\"\n");
        const QString root = openProject(files);
        const QString includer = root + "/Source/Editor/Private/Ed.cpp";
        // Resolves path from file under every reading of a fresh scan and maps each result back
        // through moves, so results after the rename read as the original paths; "-" stands for
        // nothing found.
        const auto readings = [&](const QString& file, const QString& path, const PathMoves& moves) {
            const ProjectScan scan = scanProject(root, {}, {});
            QStringList read;
            for (const auto& each : IncludeFixer(scan, PathMoves(), {}).resolveEach(file, path, false))
                read.append(QStringLiteral("%1/%2: %3")
                                .arg(each.first & BuildIncludeSettings::LegacyPublic ? "yes" : "no",
                                     each.first & BuildIncludeSettings::LegacyParent ? "yes" : "no",
                                     each.second.isEmpty() ? QStringLiteral("-") : QDir(root).relativeFilePath(moves.backward(each.second))));
            return read;
        };
        // Before the rename, the readings find what the row says.
        QCOMPARE(readings(includer, include, PathMoves()), found);

        const RenameOutcome outcome = runRename(root, rename.at(0), rename.at(1), rename.at(2));
        if (after == QLatin1String("refused")) {
            QVERIFY2(!outcome.done, qPrintable(outcome.reason));
            QVERIFY2(outcome.reason.contains("Ed.cpp:1") && outcome.reason.contains("bLegacyParentIncludePaths"), qPrintable(outcome.reason));
            return;
        }
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QByteArray line = fileBytes(includer);
        if (line.startsWith(utf8Bom))
            line.remove(0, utf8Bom.size());
        QCOMPARE(line, "#include \"" + after.toUtf8() + "\"\n");
        // The same files, moved along.
        PathMoves moves;
        // The renamed folder: from its old path to its parent plus the new name.
        const QString from = root + '/' + rename.at(1), to = parentDirOf(from) + '/' + rename.at(2);
        moves.add(from, to);
        // A module rename also renames Game.h and Game.Build.cs inside it.
        if (rename.at(0) == "module") {
            for (const char* ending : {".h", ".Build.cs"})
                moves.add(to + "/Game" + ending, to + "/Shooter" + ending);
        }
        // After the rename, the rewritten include from Ed.cpp's new place must find the same files
        // as before, moved along.
        QCOMPARE(readings(moves.forward(includer), after, moves), found);
    }

    // A module renamed in a project of the engine 5.3 with Latest settings, whose includes are
    // written from the folder holding the modules ("Game/Game.h"): the build finds them though
    // its settings say it would not, so each follows the module's new name. Every changed line.
    void moduleRenameOfLatestLayout()
    {
        const QByteArray target = "public class %1Target : TargetRules\n{\n\tpublic %1Target(TargetInfo Target) : base(Target)\n\t{\n"
                                  "\t\tDefaultBuildSettings = BuildSettingsVersion.Latest;\n\t\tExtraModuleNames.Add(\"Game\");\n\t}\n}\n";
        const QByteArray gameRules = "public class Game : ModuleRules\n{\n\tpublic Game(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                     "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\" });\n\t}\n}\n";
        const QByteArray editorRules = "public class GameEditor : ModuleRules\n{\n\tpublic GameEditor(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                       "\t\tPrivateDependencyModuleNames.AddRange(new string[] { \"Core\", \"Game\" });\n\t}\n}\n";
        // Latest on 5.3, with includes written from the folder holding the modules, such as
        // Game/Game.h and Game/GameMode.h.
        const QMap<QString, QByteArray> before{
            {"Game.uproject", "{ \"FileVersion\": 3, \"EngineAssociation\": \"5.3\", \"Modules\": [ { \"Name\": \"Game\", \"Type\": \"Runtime\" } ] }"},
            {"Source/Game.Target.cs", QByteArray(target).replace("%1", "Game")},
            {"Source/GameEditor.Target.cs", QByteArray(target).replace("%1", "GameEditor")},
            {"Source/Game/Game.Build.cs", gameRules},
            {"Source/Game/Game.h", "#pragma once\n#include \"CoreMinimal.h\"\n"},
            {"Source/Game/Game.cpp", "#include \"Game/Game.h\"\n#include \"Modules/ModuleManager.h\"\n"
                                     "IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, Game, \"Game\" );\n"},
            {"Source/Game/GameMode.h", "#pragma once\n#include \"Game/Game.h\"\n#include \"GameMode.generated.h\"\n"},
            {"Source/Game/GameMode.cpp", "#include \"Game/GameMode.h\"\n"},
            {"Source/Game/Public/Characters/Hero.h", "#pragma once\n#include \"Game/Game.h\"\n#include \"Hero.generated.h\"\nclass GAME_API AHero {};\n"},
            {"Source/Game/Private/Characters/Hero.cpp", "#include \"Characters/Hero.h\"\n#include \"Game/GameMode.h\"\n#include \"game/game.h\"\n"},
            {"Source/GameEditor/GameEditor.Build.cs", editorRules},
            {"Source/GameEditor/Private/Ed.cpp", "#include \"Characters/Hero.h\"\n#include \"Game/GameMode.h\"\n"}};
        const QString root = openProject(before);
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/Game", "Shooter");
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QMap<QString, QByteArray> expected = before;
        // keys() returns a copy, so the loop walks the original key list while entries are taken
        // and reinserted under Source/Shooter.
        for (const QString& path : expected.keys()) {
            if (path.startsWith("Source/Game/"))
                expected.insert(QString(path).replace("Source/Game/", "Source/Shooter/"), expected.take(path));
        }
        // The main header takes the module's name; rules and module source are replaced below.
        expected.insert("Source/Shooter/Shooter.h", expected.take("Source/Shooter/Game.h"));
        expected.remove("Source/Shooter/Game.Build.cs");
        expected.remove("Source/Shooter/Game.cpp");
        expected.insert("Source/Shooter/Shooter.Build.cs", QByteArray(gameRules).replace("Game", "Shooter"));
        expected.insert("Source/Shooter/Shooter.cpp", "#include \"Shooter/Shooter.h\"\n#include \"Modules/ModuleManager.h\"\n"
                                                      "IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, Shooter, \"Game\" );\n");
        expected.insert("Source/Shooter/GameMode.h", "#pragma once\n#include \"Shooter/Shooter.h\"\n#include \"GameMode.generated.h\"\n");
        expected.insert("Source/Shooter/GameMode.cpp", "#include \"Shooter/GameMode.h\"\n");
        expected.insert("Source/Shooter/Public/Characters/Hero.h",
                        "#pragma once\n#include \"Shooter/Shooter.h\"\n#include \"Hero.generated.h\"\nclass SHOOTER_API AHero {};\n");
        // The lower-case include game/game.h is written as Shooter/Shooter.h.
        expected.insert("Source/Shooter/Private/Characters/Hero.cpp",
                        "#include \"Characters/Hero.h\"\n#include \"Shooter/GameMode.h\"\n#include \"Shooter/Shooter.h\"\n");
        expected.insert("Source/GameEditor/GameEditor.Build.cs", QByteArray(editorRules).replace("\"Game\"", "\"Shooter\""));
        expected.insert("Source/GameEditor/Private/Ed.cpp", "#include \"Characters/Hero.h\"\n#include \"Shooter/GameMode.h\"\n");
        for (const char* name : {"Game", "GameEditor"})
            expected.insert(QStringLiteral("Source/%1.Target.cs").arg(name),
                            QByteArray(target).replace("%1", name).replace("Add(\"Game\")", "Add(\"Shooter\")"));
        QMap<QString, QByteArray> after = snapshot(root);
        // The descriptor is checked only for the new module name and then left out of the
        // comparison.
        QVERIFY(after.take("Game.uproject").contains("\"Name\": \"Shooter\""));
        expected.remove("Game.uproject");
        for (auto it = after.begin(); it != after.end();) {
            // Folder entries are dropped; only file contents are compared.
            if (it.value() == "<dir>") {
                it = after.erase(it);
                continue;
            }
            if (it.value().startsWith(utf8Bom))
                it.value().remove(0, utf8Bom.size());
            ++it;
        }
        QCOMPARE(after, expected);
    }

    // An include finds what is on the disk: files the project walk reads are known from it, the
    // others (of other kinds, hidden, in folders the walk leaves out) are looked for as named.
    void includeFindsWhatIsOnDisk_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<QString>("found"); // below the project folder; empty for none
        // A header beside the includer; the other rows are found on disk by name.
        QTest::newRow("header beside") << "Beside.h" << "Source/Game/Private/Beside.h";
        // A wrong-case name finds the file as it is written on disk.
        QTest::newRow("header in other case") << "beside.H" << "Source/Game/Private/Beside.h";
        // A file of another kind than C++ sources is still found.
        QTest::newRow("file of another kind") << "Shader.ush" << "Source/Game/Private/Shader.ush";
        QTest::newRow("hidden header") << ".Hidden.h" << "Source/Game/Private/.Hidden.h";
        // A folder named Intermediate below Private is still searched on disk.
        QTest::newRow("header in a folder the walk leaves out") << "Intermediate/Made.h" << "Source/Game/Private/Intermediate/Made.h";
        // Nothing is found for a missing file or folder, which gives an empty string.
        QTest::newRow("missing header") << "Missing.h" << "";
        QTest::newRow("missing folder") << "Nowhere/Beside.h" << "";
    }
    void includeFindsWhatIsOnDisk()
    {
        QFETCH(QString, include);
        QFETCH(QString, found);
        const QString root = openProject({{"Source/Game/Game.Build.cs", "public class Game : ModuleRules { }\n"},
                                          {"Source/Game/Private/Use.cpp", "#include \"Beside.h\"\n"},
                                          {"Source/Game/Private/Beside.h", "#pragma once\n"},
                                          {"Source/Game/Private/Shader.ush", "// shader\n"},
                                          {"Source/Game/Private/.Hidden.h", "#pragma once\n"},
                                          {"Source/Game/Private/Intermediate/Made.h", "#pragma once\n"}});
        const ProjectScan scan = scanProject(root, {}, {});
        const PathMoves moves;
        const IncludeFixer fixer(scan, moves, {});
        // The found path is absolute, below the project folder.
        QCOMPARE(fixer.resolve(root + "/Source/Game/Private/Use.cpp", include, false),
                 found.isEmpty() ? QString() : root + QLatin1Char('/') + found);
    }

    // The folders a rule file adds to the include look-up, as the build reads them: literals of
    // the include-path statements, plain or joined to the module's or the plugin's folder in each
    // ordinary spelling; never from comments. What the reader cannot follow (another folder
    // variable, a call) is handed back as unread.
    void ruleFileIncludePathForms()
    {
        // One statement per line: each include-path form, a commented one, one under a condition,
        // a system include path, and forms through variables and properties.
        const QString text = QStringLiteral(
            "PublicIncludePaths.AddRange(new string[] { \"Game/Public/A\", \"Game/B\" });\n"
            "// PrivateIncludePaths.Add(\"Commented\");\n"
            "if (Target.bBuildEditor) { PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"Private/C\")); }\n"
            "PublicSystemIncludePaths.Add(\"Game/D\");\n"
            "PrivateIncludePaths.Add(Path.Combine(PluginDirectory, \"E\"));\n"
            "PrivateIncludePaths.Add(ModuleDirectory + \"/F\");\n"
            "PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, \"Private\", \"G\"));\n"
            "PrivateIncludePaths.Add($\"{ModuleDirectory}/Private/H\");\n"
            "PrivateIncludePaths.Add(Path.Combine(EngineDirectory, \"I\"));\n"
            "PrivateIncludePaths.Add(GetPath(\"J\"));\n"
            "PublicDependencyModuleNames.Add(\"Core\");\n"
            // Folders held in variables and properties of the file.
            "string K = Path.Combine(ModuleDirectory, \"Private\", \"K\");\nPrivateIncludePaths.Add(K);\n"
            "string L { get { return \"Game/L\"; } }\nPublicIncludePaths.Add(L);\n"
            "string M => ModuleDirectory + \"/M\";\nPrivateIncludePaths.Add(M);\n"
            "PrivateIncludePaths.Add(ModuleDirectory);\n"
            "string N = Path.Combine(ModuleDirectory, \"Third\");\nPublicIncludePaths.Add(Path.Combine(N, \"include\"));\n"
            "PrivateIncludePaths.Add(Unknown);\n");
        QStringList read;
        QList<RuleIncludePiece> unread, unfollowed;
        // ruleFileIncludePaths returns the folders it could read and fills unread and unfollowed.
        for (const RuleIncludePath& path : ruleFileIncludePaths(text, &unread, &unfollowed)) {
            // base is module, plugin, or "source" for a literal relative to neither.
            const char* base = path.base == IncludeBase::ModuleDirectory ? "module"
                : path.base == IncludeBase::PluginDirectory              ? "plugin"
                                                                         : "source";
            read.append(QStringLiteral("%1 %2 %3").arg(path.isPublic ? "public" : "private", base, path.value));
            // fromModuleDirectory agrees with the base.
            QCOMPARE(path.fromModuleDirectory, path.base == IncludeBase::ModuleDirectory);
            // Each piece records where its value starts in the text; the mid check proves the
            // offsets.
            for (const RuleIncludePiece& piece : path.pieces)
                QCOMPARE(text.mid(piece.valueStart, piece.value.size()), piece.value);
        }
        // Twelve folders: the commented statement gives none, and neither does the bare
        // ModuleDirectory.
        QCOMPARE(read, (QStringList{"public source Game/Public/A", "public source Game/B", "private module Private/C",
                                    "public source Game/D", "private plugin E", "private module /F",
                                    "private module Private/G", "private module /Private/H", "private module Private/K",
                                    "public source Game/L", "private module /M", "public module Third/include"}));
        QStringList unreadValues;
        for (const RuleIncludePiece& piece : qAsConst(unread)) {
            unreadValues.append(piece.value);
            QCOMPARE(text.mid(piece.valueStart, piece.value.size()), piece.value);
        }
        QCOMPARE(unreadValues, (QStringList{"I", "J"}));
        // What a call or a word set nowhere in the file gives is not known.
        QStringList unfollowedValues;
        // Whole statements whose folder comes from a call or from a word set nowhere in the file.
        for (const RuleIncludePiece& statement : qAsConst(unfollowed)) {
            unfollowedValues.append(statement.value);
            QCOMPARE(text.mid(statement.valueStart, statement.value.size()), statement.value);
        }
        // Each value is checked against the text at its recorded offset.
        QCOMPARE(unfollowedValues, (QStringList{"PrivateIncludePaths.Add(GetPath(\"J\"))", "PrivateIncludePaths.Add(Unknown)"}));
    }

    // An include that no path can keep finding its file refuses the whole move, naming each such
    // include with its line; nothing changes.
    void unfixableIncludesRefuse()
    {
        const QString root = openProject({
            {"Plugins/A/A.uplugin", "{}"},
            {"Plugins/A/Source/AMod/AMod.Build.cs", "x\n"},
            {"Plugins/A/Source/AMod/Public/X.h", "#pragma once\n"},
            {"Plugins/A/Source/AMod/Private/Own.cpp", "#include \"X.h\"\n"},
            {"Plugins/B/B.uplugin", "{}"},
            {"Plugins/B/Source/BMod/BMod.Build.cs", "PrivateDependencyModuleNames.Add(\"AMod\");\n"},
            {"Plugins/B/Source/BMod/Public/", QByteArray()},
            {"Source/Other/Other.Build.cs", "PrivateDependencyModuleNames.Add(\"AMod\");\n"},
            {"Source/Other/Private/Other.cpp", "// other\n#include \"X.h\"\n"},
        });
        const auto before = snapshot(root);
        QStringList moved;
        // Moves X.h from AMod's Public into BMod's Public.
        const RenameOutcome outcome =
            moveFilesToFolder({root + "/Plugins/A/Source/AMod/Public/X.h"}, root + "/Plugins/B/Source/BMod/Public", {}, &moved);
        QVERIFY(!outcome.done);
        // Other depends on AMod only: nothing it searches holds the header any more.
        QVERIFY2(outcome.reason.contains(root + "/Source/Other/Private/Other.cpp:2: #include \"X.h\""), qPrintable(outcome.reason));
        // AMod's own source loses X.h too and is named.
        QVERIFY2(outcome.reason.contains(root + "/Plugins/A/Source/AMod/Private/Own.cpp:1: #include \"X.h\""), qPrintable(outcome.reason));
        QCOMPARE(snapshot(root), before);
    }

    // A module named like a member of the build's enumerations: TargetType.Game stays, comments
    // stay, string literals naming the module change.
    void moduleNamedGame()
    {
        // The module is named Game, like the enumeration member TargetType.Game.
        const QString root = openProject({
            {"Source/Game/Game.Build.cs", "public class Game : ModuleRules\n{\n\tpublic Game(ReadOnlyTargetRules Target) : base(Target) { }\n}\n"},
            {"Source/Game/Game.cpp", "#include \"Game.h\"\nIMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, Game, \"Game\" );\n"},
            {"Source/Game/Game.h", "#pragma once\n"},
            {"Source/Game.Target.cs", "public class GameTarget : TargetRules\n{\n\t// the Game module\n\tType = TargetType.Game;\n"
                                      "\tExtraModuleNames.AddRange( new string[] { \"Game\" } );\n}\n"},
            {"Source/GameEditor.Target.cs", "public class GameEditorTarget : TargetRules\n{\n\tType = TargetType.Editor;\n"
                                            "\tExtraModuleNames.Add(\"Game\");\n\tstring s = \"Game is fun\";\n}\n"},
        });
        QString reason;
        QVERIFY2(renameModule("Game", "Shooter", &reason), qPrintable(reason));
        // The comment and TargetType.Game stay; only the module list changes.
        QCOMPARE(fileBytes(root + "/Source/Game.Target.cs"),
                 QByteArray("public class GameTarget : TargetRules\n{\n\t// the Game module\n\tType = TargetType.Game;\n"
                           "\tExtraModuleNames.AddRange( new string[] { \"Shooter\" } );\n}\n"));
        // A string that only starts with Game stays.
        QCOMPARE(fileBytes(root + "/Source/GameEditor.Target.cs"),
                 QByteArray("public class GameEditorTarget : TargetRules\n{\n\tType = TargetType.Editor;\n"
                           "\tExtraModuleNames.Add(\"Shooter\");\n\tstring s = \"Game is fun\";\n}\n"));
        QCOMPARE(fileBytes(root + "/Source/Shooter/Shooter.Build.cs"),
                 QByteArray("public class Shooter : ModuleRules\n{\n\tpublic Shooter(ReadOnlyTargetRules Target) : base(Target) { }\n}\n"));
    }

    // Nothing outside the project is renamed or written: a linked module folder or a linked
    // Config folder refuses the rename, naming the link, and nothing changes on either side.
    void linksOutOfTheProjectRefuse_data()
    {
        QTest::addColumn<bool>("linkedModule");
        QTest::newRow("linked module folder") << true;
        QTest::newRow("linked Config") << false;
    }
    void linksOutOfTheProjectRefuse()
    {
        QFETCH(bool, linkedModule);
        // The outside folder's name carries the row value, so the two rows never share it.
        const QString outside = sandbox.newFolder(QStringLiteral("outside%1").arg(linkedModule));
        const QMap<QString, QByteArray> module{
            {"MyGame.Build.cs", "public class MyGame : ModuleRules {}\n"},
            {"MyGame.cpp", "#include \"MyGame.h\"\nIMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGame );\n"},
            {"MyGame.h", "#pragma once\n"},
            {"Public/Hero.h", "#pragma once\nUCLASS()\nclass MYGAME_API AHero : public AActor\n{\n};\n"}};
        QMap<QString, QByteArray> files;
        // Linked module: the module files live outside and Source/MyGame becomes a link to them.
        // Linked Config: the ini lives outside instead.
        if (linkedModule) {
            QVERIFY(writeTree(outside, module));
            files.insert("Config/DefaultEngine.ini", "[/Script/Engine.Engine]\n");
        } else {
            for (auto it = module.cbegin(); it != module.cend(); ++it)
                files.insert("Source/MyGame/" + it.key(), it.value());
            QVERIFY(writeTree(outside, {{"DefaultEngine.ini", "[/Script/Engine.Engine]\n"}}));
        }
        const QString root = openProject(files);
        const QString link = root + (linkedModule ? "/Source/MyGame" : "/Config");
        // Source does not exist yet when the module lives outside.
        QDir().mkpath(root + "/Source");
        QVERIFY(QFile::link(outside, link));
        const auto before = snapshot(root);
        const auto outsideBefore = snapshot(outside);
        QString reason;
        QVERIFY(!renameModule("MyGame", "MyShooter", &reason));
        // The reason names the link.
        QVERIFY2(reason.contains(link), qPrintable(reason));
        QCOMPARE(snapshot(root), before);
        // The folder outside is untouched.
        QCOMPARE(snapshot(outside), outsideBefore);
    }

    // A rename adds class redirects only to a DefaultEngine.ini the project has; and it renames the
    // module of the row's own folder, not a namesake directly in Source.
    void renameCreatesNoIniAndKeepsToItsFolder()
    {
        const QString root = openProject({
            {"Source/MyModule/MyModule.Build.cs", "public class MyModule : ModuleRules {}\n"},
            {"Source/MyModule/Public/Thing.h", "#pragma once\n"},
            {"Source/Programs/MyModule/MyModule.Build.cs", "public class MyModule : ModuleRules {}\n"},
            {"Source/Programs/MyModule/Public/Hero.h", "#pragma once\nUCLASS()\nclass MYMODULE_API AHero : public AActor\n{\n};\n"},
        });
        // The namesake module directly in Source, which must not change.
        const auto namesake = snapshot(root + "/Source/MyModule");
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/Programs/MyModule", "Tool");
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        // Hero.h holds a UCLASS, so a redirect was due; with no ini, the reason names
        // DefaultEngine.ini instead.
        QVERIFY(outcome.reason.contains("DefaultEngine.ini"));
        QVERIFY(!QFileInfo::exists(root + "/Config/DefaultEngine.ini"));
        // Not even the Config folder is created.
        QVERIFY(!QFileInfo::exists(root + "/Config"));
        QVERIFY(QFileInfo(root + "/Source/Programs/Tool/Tool.Build.cs").isFile());
        QCOMPARE(snapshot(root + "/Source/MyModule"), namesake);
    }

    // After a module rename every reflected type of the module stays findable under its old path:
    // one redirect of the module's script package, and a class redirect per UCLASS class (with an
    // export macro or without), each only when the engine does not already have it in force.
    void renameModuleRedirectsReflectedTypes_data()
    {
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("expected");
        // Named so that no needle of the rename's scan is in it.
        const QByteArray all = "#pragma once\n#include \"MainGameMode.generated.h\"\n"
                               "UCLASS(minimalapi)\nclass AMainGameMode : public AGameModeBase\n{\n\tGENERATED_BODY()\n};\n"
                               "USTRUCT(BlueprintType)\nstruct FScore\n{\n\tGENERATED_BODY()\n};\n"
                               "UENUM()\nenum class ETeam : uint8 { Red, Blue };\n";
        // The package redirect and the class redirect the rename writes.
        const QByteArray package = "+ActiveGameNameRedirects=(OldGameName=\"/Script/MyGame\",NewGameName=\"/Script/MyShooter\")";
        const QByteArray mode = "+ActiveClassRedirects=(OldClassName=\"/Script/MyGame.MainGameMode\", NewClassName=\"/Script/MyShooter.MainGameMode\")";
        const QByteArray engine = "[/Script/Engine.Engine]\n+ActiveGameNameRedirects=(OldGameName=\"TP_Blank\",NewGameName=\"/Script/MyGame\")\n";
        // The template's redirect to the old package follows it: the engine follows no chain.
        const QByteArray retargeted = "[/Script/Engine.Engine]\n+ActiveGameNameRedirects=(OldGameName=\"TP_Blank\",NewGameName=\"/Script/MyShooter\")\n";
        // The template's redirect is retargeted, then the package and game-mode class redirects
        // are appended; the struct and enum need none.
        QTest::newRow("game mode without macro, struct, enum") << all << engine << retargeted + package + "\n" + mode + "\n";
        // Without a UCLASS only the package redirect is added.
        QTest::newRow("struct and enum only") << QByteArray("USTRUCT()\nstruct FScore\n{\n};\nUENUM()\nenum class ETeam { Red };\n")
                                              << engine << retargeted + package + "\n";
        // No reflected type at all, a USTRUCT only in a comment: the ini is left as it was.
        QTest::newRow("nothing reflected") << QByteArray("#pragma once\nstruct FPlain {};\n// USTRUCT()\n") << engine << engine;
        // The engine reads these as the same redirects: nothing is written again.
        const QByteArray equal = "; redirects\r\n[/Script/Engine.Engine]\r\n"
                                 "+ActiveGameNameRedirects=( OldGameName=/Script/MyGame , NewGameName=\"/Script/MyShooter\" )\r\n"
                                 "[/Script/Other]\r\nX=1\r\n[/Script/Engine.Engine]\r\n"
                                 ".activeclassredirects=(NewClassName=\"/Script/MyShooter.MainGameMode\",OldClassName=\"/Script/MyGame.MainGameMode\")\r\n";
        // The same redirects with blanks, no quotes, a "." instead of "+", a lower-case key,
        // swapped fields and the section repeated: the ini stays as it is.
        QTest::newRow("equal lines in other forms") << all << equal << equal;
        // A later removal or clear takes an earlier equal line away: the redirect goes in after it.
        const QByteArray removed = "[/Script/Engine.Engine]\n" + package + "\n" + mode + "\n"
                                   "-ActiveGameNameRedirects=(OldGameName=\"/Script/MyGame\",NewGameName=\"/Script/MyShooter\")\n"
                                   "!ActiveClassRedirects=ClearArray\n";
        // Both redirects were taken away by a "-" line and a ClearArray line, so they are appended
        // again after those lines.
        QTest::newRow("removed and cleared later") << all << removed << removed + package + "\n" + mode + "\n";
    }
    void renameModuleRedirectsReflectedTypes()
    {
        QFETCH(QByteArray, types);
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, expected);
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules {}\n"},
            {"Source/MyGame/MyGame.cpp", "IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, MyGame, \"MyGame\" );\n"},
            {"Source/MyGame/Public/MainGameMode.h", types},
            {"Config/DefaultEngine.ini", ini},
        });
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/MyGame", "MyShooter");
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QCOMPARE(fileBytes(root + "/Config/DefaultEngine.ini"), expected);
    }

    // Renamed back and forth, the ini holds the redirects of the last rename once each: a
    // redirect back the other way would send each name to the other.
    void renameModuleBackAndForth()
    {
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules {}\n"},
            {"Source/MyGame/Public/MainGameMode.h", "UCLASS(minimalapi)\nclass AMainGameMode : public AGameModeBase {};\n"},
            {"Config/DefaultEngine.ini", "[/Script/Engine.Engine]\n"},
        });
        const QString ini = root + "/Config/DefaultEngine.ini";
        // The ini after the first rename.
        const QByteArray forth = "[/Script/Engine.Engine]\n"
            "+ActiveGameNameRedirects=(OldGameName=\"/Script/MyGame\",NewGameName=\"/Script/MyShooter\")\n"
            "+ActiveClassRedirects=(OldClassName=\"/Script/MyGame.MainGameMode\", NewClassName=\"/Script/MyShooter.MainGameMode\")\n";
        // After renaming back: the lines of the first rename are gone and the reverse ones take
        // their place.
        const QByteArray back = "[/Script/Engine.Engine]\n"
            "+ActiveGameNameRedirects=(OldGameName=\"/Script/MyShooter\",NewGameName=\"/Script/MyGame\")\n"
            "+ActiveClassRedirects=(OldClassName=\"/Script/MyShooter.MainGameMode\", NewClassName=\"/Script/MyGame.MainGameMode\")\n";
        QVERIFY(renameModuleFolder(root + "/Source/MyGame", "MyShooter").done);
        QCOMPARE(fileBytes(ini), forth);
        QVERIFY(renameModuleFolder(root + "/Source/MyShooter", "MyGame").done);
        QCOMPARE(fileBytes(ini), back);
        QVERIFY(renameModuleFolder(root + "/Source/MyGame", "MyShooter").done);
        // The third rename gives exactly the first state again, nothing doubled.
        QCOMPARE(fileBytes(ini), forth);
    }

    // A module renamed onto a name any module of the project or of the engine has is refused,
    // naming the holder, ignoring case as Windows does; nothing changes.
    void renameModuleOntoTakenName_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("holder"); // empty: the name is free
        QTest::addColumn<int>("engine"); // 0: none known, 1: the picker's cache, 2: the engine folder, no cache
        // holder is "Name: place" as the reason must give it; engine chooses where engine modules
        // come from.
        QTest::newRow("another game module") << "Other" << "Other: Source/Other/Other.Build.cs" << 1;
        QTest::newRow("case variant") << "oTHER" << "Other: Source/Other/Other.Build.cs" << 1;
        QTest::newRow("folder differs from name") << "MyModuleTests" << "MyModuleTests: Source/Programs/MyModule/MyModuleTests.Build.cs" << 1;
        QTest::newRow("plugin module") << "ToolsCore" << "ToolsCore: Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs" << 1;
        QTest::newRow("plugin descriptor only") << "toolsextra" << "ToolsExtra: Plugins/Tools/Tools.uplugin" << 1;
        QTest::newRow("project descriptor only") << "Launcher" << "Launcher: Game.uproject" << 1;
        // With the cache, the engine's lists name UMG and Paper2D; the match ignores case.
        QTest::newRow("engine module") << "umg" << "UMG: エンジン" << 1;
        QTest::newRow("engine plugin") << "Paper2D" << "Paper2D: エンジン" << 1;
        // Every rule file below the engine's Source and every module its plugins declare.
        QTest::newRow("engine runtime module") << "Umg" << "UMG: エンジンの Source/Runtime/UMG/UMG.Build.cs" << 2;
        // With an engine folder, rule files below its Source, Plugins and Platforms count, and so
        // does every module a .uplugin declares.
        QTest::newRow("engine developer module") << "DesktopPlatform" << "DesktopPlatform: エンジンの Source/Developer/DesktopPlatform/DesktopPlatform.Build.cs" << 2;
        QTest::newRow("engine third-party module") << "ZLIB" << "zlib: エンジンの Source/ThirdParty/zlib/zlib.Build.cs" << 2;
        QTest::newRow("engine program") << "UnrealHeaderTool" << "UnrealHeaderTool: エンジンの Source/Programs/UnrealHeaderTool/UnrealHeaderTool.Build.cs" << 2;
        QTest::newRow("engine plugin's module") << "NiagaraCore" << "NiagaraCore: エンジンの Plugins/FX/Niagara/Niagara.uplugin" << 2;
        QTest::newRow("engine plugin's rule file") << "Paper2DEditor" << "Paper2DEditor: エンジンの Plugins/2D/Paper2D/Source/Paper2DEditor/Paper2DEditor.Build.cs" << 2;
        QTest::newRow("engine platform's module") << "ConsoleRuntime" << "ConsoleRuntime: エンジンの Platforms/Console/Source/Runtime/ConsoleRuntime/ConsoleRuntime.Build.cs" << 2;
        // The rule file below Intermediate does not count, so Stale is free.
        QTest::newRow("below the engine's build products") << "Stale" << "" << 2;
        // No list of the engine holds it, but the project names it.
        QTest::newRow("a dependency") << "developersettings" << "DeveloperSettings: Source/Other/Other.Build.cs の依存モジュール" << 0;
        // With no engine list, names the project's own files depend on still count as taken.
        QTest::newRow("its own dependency") << "GameplayTags" << "GameplayTags: Source/MyGame/MyGame.Build.cs の依存モジュール" << 0;
        QTest::newRow("a loaded module") << "OnlineSubsystemSteam" << "OnlineSubsystemSteam: Source/Other/Other.Build.cs の依存モジュール" << 0;
        QTest::newRow("a target's module") << "GameTools" << "GameTools: Source/Game.Target.cs のモジュール" << 0;
        QTest::newRow("only in AdditionalDependencies") << "AIModule" << "AIModule: Game.uproject の依存モジュール" << 0;
        // MyModule is only a folder; its rule file names MyModuleTests.
        QTest::newRow("a folder name, no module's") << "MyModule" << "" << 0;
    }
    void renameModuleOntoTakenName()
    {
        QFETCH(QString, newName);
        QFETCH(QString, holder);
        QFETCH(int, engine);
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules { public MyGame(ReadOnlyTargetRules Target) : base(Target) {\n"
                                              "PrivateDependencyModuleNames.Add(\"GameplayTags\"); } }\n"},
            {"Source/Other/Other.Build.cs", "public class Other : ModuleRules { public Other(ReadOnlyTargetRules Target) : base(Target) {\n"
                                            "PublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"DeveloperSettings\", \"MyGame\" });\n"
                                            "DynamicallyLoadedModuleNames.Add(\"OnlineSubsystemSteam\"); } }\n"},
            {"Source/Game.Target.cs", "public class GameTarget : TargetRules { public GameTarget(TargetInfo Target) : base(Target) {\n"
                                      "ExtraModuleNames.AddRange(new string[] { \"MyGame\", \"GameTools\" }); } }\n"},
            {"Source/Programs/MyModule/MyModuleTests.Build.cs", "public class MyModuleTests : ModuleRules {}\n"},
            {"Plugins/Tools/Tools.uplugin", "{ \"Modules\": [ { \"Name\": \"ToolsCore\" }, { \"Name\": \"ToolsExtra\" } ] }"},
            {"Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs", "public class ToolsCore : ModuleRules {}\n"},
        });
        // The descriptor is rewritten after opening with AdditionalDependencies and a second
        // module, Launcher, then reopened.
        writeTree(root, {{"Game.uproject", "{ \"Modules\": [ { \"Name\": \"MyGame\", \"AdditionalDependencies\": [ \"AIModule\", \"Core\" ] },"
                                           " { \"Name\": \"Launcher\" } ] }"}});
        UProjectFileUtility::openProject(root + "/Game.uproject");
        // Removes the cache file and clears the engine path on every way out.
        const auto restore = qScopeGuard([] {
            QFile::remove(EngineModuleLists::cachePath());
            appSettings.enginePath.clear();
        });
        if (engine == 2) {
            // A fake engine folder per data row, named after the row's tag.
            appSettings.enginePath = sandbox.newFolder(QStringLiteral("engine-%1").arg(QTest::currentDataTag()));
            QVERIFY(writeTree(appSettings.enginePath, {
                {"Source/Runtime/UMG/UMG.Build.cs", "x\n"},
                {"Source/Developer/DesktopPlatform/DesktopPlatform.Build.cs", "x\n"},
                {"Source/ThirdParty/zlib/zlib.Build.cs", "x\n"},
                {"Source/Programs/UnrealHeaderTool/UnrealHeaderTool.Build.cs", "x\n"},
                {"Plugins/FX/Niagara/Niagara.uplugin", "{ \"Modules\": [ { \"Name\": \"Niagara\" }, { \"Name\": \"NiagaraCore\" } ] }"},
                {"Plugins/2D/Paper2D/Paper2D.uplugin", "{ \"Modules\": [ { \"Name\": \"Paper2D\" } ] }"},
                {"Plugins/2D/Paper2D/Source/Paper2DEditor/Paper2DEditor.Build.cs", "x\n"},
                {"Plugins/2D/Paper2D/Intermediate/Stale/Stale.Build.cs", "x\n"},
                {"Platforms/Console/Source/Runtime/ConsoleRuntime/ConsoleRuntime.Build.cs", "x\n"},
            }));
        } else if (engine == 1) {
            // A cache naming Core and UMG as runtime modules and Paper2D as a plugin.
            EngineModuleLists lists;
            lists.runtime = QStringList{"Core", "UMG"};
            lists.plugin = QStringList{"Paper2D"};
            QVERIFY(EngineModuleLists::writeCache(EngineModuleLists::cachePath(), lists));
        }
        const auto before = snapshot(root);
        // The new name comes from the row; the old module is always MyGame.
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/MyGame", newName);
        if (holder.isEmpty()) {
            QVERIFY2(outcome.done, qPrintable(outcome.reason));
            return;
        }
        QVERIFY(!outcome.done);
        // For "Other: Source/Other/Other.Build.cs", the name is Other and the place
        // Source/Other/Other.Build.cs.
        const QString name = holder.section(": ", 0, 0);
        QCOMPARE(outcome.reason, QStringLiteral("同じ名前のモジュールがあります: %1（%2）").arg(name, holder.section(": ", 1)));
        // The reason is recognized as a taken-name refusal.
        QVERIFY(TakenModuleNames::isTakenReason(outcome.reason));
        QCOMPARE(snapshot(root), before);
    }

    // The list of what was left stays readable on the smallest screen the window opens on: the
    // box fits it with its details open, each place shown around its old name, short and long
    // entries alike; the details can be enlarged and scrolled.
    void leftoverBoxFitsTheScreen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("before"); // characters of the line before the old name
        QTest::addColumn<int>("after");
        QTest::newRow("short entries") << "Config/DefaultGame.ini" << 10 << 10;
        QTest::newRow("the name far into a long line") << "Config/DefaultGame.ini" << 300 << 100;
        QTest::newRow("a long path") << "Plugins/ArenaKit/Source/ArenaKitEditor/Private/Widgets/Details/Customizations/ArenaSettingsCustomization.cpp"
                                     << 120 << 0;
    }
    void leftoverBoxFitsTheScreen()
    {
        QFETCH(QString, path);
        QFETCH(int, before);
        QFETCH(int, after);
        RenameOutcome outcome;
        outcome.done = true;
        // Seventeen entries, each "path:line: " plus before x's and "Mode=/Script/", then
        // Arena.Mode and after y's.
        for (int i = 1; i <= 17; ++i) {
            const QString place = QStringLiteral("%1:%2: %3Mode=/Script/").arg(path).arg(i).arg(QString(before, QLatin1Char('x')));
            outcome.leftovers.append(place + QStringLiteral("Arena.Mode") + QString(after, QLatin1Char('y')));
            // Marks Arena, 5 characters starting right after the place prefix, as the old name.
            outcome.leftoverNames.append({place.size(), 5});
        }
        // Removes the prompt handler so the real message box is shown, and restores it afterwards.
        const PromptHandler previous = setPromptHandler({});
        const auto restore = qScopeGuard([&] { setPromptHandler(previous); });
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QSize size, enlarged;
        int detailsHeight = 0, enlargedDetailsHeight = 0, scrollRange = 0;
        QString text, details;
        // Runs once the box's modal loop has started.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* button : box->buttons()) {
                // Clicks the box's action-role buttons; in a QMessageBox the button that shows the
                // details has that role.
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    button->click();
            }
            QApplication::processEvents();
            size = box->frameGeometry().size();
            text = box->text();
            details = box->detailedText();
            auto* list = box->findChild<QTextEdit*>();
            if (list) {
                detailsHeight = list->height();
                scrollRange = list->verticalScrollBar()->maximum();
                // Grows the box by 120 × 150 to check that the box and its details list grow.
                box->resize(box->size() + QSize(120, 150));
                QApplication::processEvents();
                enlarged = box->frameGeometry().size();
                enlargedDetailsHeight = list->height();
            }
            // Closes the box so showLeftovers returns.
            box->accept();
        });
        showLeftovers(outcome);
        QVERIFY(size.isValid());
        QVERIFY2(size.height() <= screen.height() && size.width() <= screen.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // The details hold every entry, one per line.
        QCOMPARE(details, outcome.leftovers.join(QLatin1Char('\n')));
        // The first five places, each with its line number and the old name whole.
        const QStringList shown = QTextDocumentFragment::fromHtml(text).toPlainText().split(QLatin1Char('\n')).filter(QRegularExpression(":\\d+: "));
        // The main text shows the first five places.
        QCOMPARE(shown.size(), 5);
        for (int i = 0; i < shown.size(); ++i) {
            // Each shown place has its own number, the old name whole, and at most 100 characters.
            QVERIFY2(shown.at(i).contains(QStringLiteral(":%1: ").arg(i + 1)) && shown.at(i).contains(QStringLiteral("Arena"))
                         && shown.at(i).size() <= 100,
                     qPrintable(shown.at(i)));
        }
        QVERIFY2(enlarged.height() > size.height() && enlarged.width() > size.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(enlarged.width()).arg(enlarged.height())));
        QVERIFY2(enlargedDetailsHeight > detailsHeight, qPrintable(QStringLiteral("%1 -> %2").arg(detailsHeight).arg(enlargedDetailsHeight)));
        // Seventeen entries do not fit the details list, so it scrolls.
        QVERIFY(scrollRange > 0);
    }

    // A place is shown around its old name: its path shortened in the middle when long, its
    // text cut before and after the name, the name always whole.
    void leftoverExcerpts_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short: as it is") << "Source/A.cpp:3: F(\"Old\");" << "Old" << "Source/A.cpp:3: F(\"Old\");";
        // The place prefix is kept; before the name the text is cut with "…", leaving 45
        // characters after the prefix.
        QTest::newRow("name at the end") << "Source/A.cpp:3: " + QString(60, 'x') + "\"Old\"" << "Old"
                                         << QString("Source/A.cpp:3: …") + QString(39, 'x') + "\"Old\"";
        // Here the cut is after the name, again leaving 45 characters after the prefix.
        QTest::newRow("name at the start") << "Source/A.cpp:3: Old" + QString(60, 'y') << "Old"
                                           << QString("Source/A.cpp:3: Old") + QString(41, 'y') + "…";
        // A long path loses its middle folders to "…".
        QTest::newRow("long path") << "Plugins/Kit/Source/KitEditor/Private/Widgets/Details/Deep.cpp:12: F(\"Old\");" << "Old"
                                   << "Plugins/…/Deep.cpp:12: F(\"Old\");";
        // A name longer than the room is shown whole.
        QTest::newRow("name longer than the room") << "Source/A.cpp:3: " + QString(70, 'z') << QString(70, 'z')
                                                   << "Source/A.cpp:3: " + QString(70, 'z');
    }
    void leftoverExcerpts()
    {
        QFETCH(QString, place);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // The name's last occurrence marks where the old name stands.
        const int at = place.lastIndexOf(name);
        // 60 is the room passed to excerpt.
        QCOMPARE(RenameLeftovers::excerpt(place, {at, name.size()}, 60), shown);
    }

    // The example's editor module renamed onto its plugin's module: refused, nothing changes.
    void renameSampleGameModuleOntoPluginModule()
    {
        const QString root = sandbox.newFolder(QStringLiteral("sampletaken"));
        UProjectFileUtility::openProject(copySampleGame(root));
        const auto before = snapshot(root);
        QString reason;
        QVERIFY(!renameModule("SampleGameEditor", "SampleTools", &reason));
        // The reason names the holder with its rule file.
        QCOMPARE(reason, QStringLiteral("同じ名前のモジュールがあります: SampleTools（Plugins/SampleTools/Source/SampleTools/SampleTools.Build.cs）"));
        QCOMPARE(snapshot(root), before);
    }

    // Renamed Game -> Alpha -> Beta -> Game, the redirects to the old name follow each rename
    // (the engine follows no chain) and none is left leading away from the module's package or
    // its types; the lower-case section is the engine's section.
    void renameModuleRoundTripLeavesNoCycle()
    {
        const QString root = openProject({
            {"Source/Game/Game.Build.cs", "public class Game : ModuleRules {}\n"},
            {"Source/Game/Public/ArenaGameMode.h", "UCLASS()\nclass GAME_API AArenaGameMode : public AGameModeBase {};\n"},
            {"Config/DefaultEngine.ini", "[/script/engine.engine]\n"},
        });
        const auto package = [](const char* from, const char* to) {
            return QByteArray("+ActiveGameNameRedirects=(OldGameName=\"/Script/") + from + "\",NewGameName=\"/Script/" + to + "\")\n";
        };
        const auto mode = [](const char* from, const char* to) {
            return QByteArray("+ActiveClassRedirects=(OldClassName=\"/Script/") + from + ".ArenaGameMode\", NewClassName=\"/Script/" + to
                + ".ArenaGameMode\")\n";
        };
        const QString ini = root + "/Config/DefaultEngine.ini";
        // The lower-case section header is used as the engine's section.
        const QByteArray header = "[/script/engine.engine]\n";
        QVERIFY(renameModuleFolder(root + "/Source/Game", "Alpha").done);
        QCOMPARE(fileBytes(ini), header + package("Game", "Alpha") + mode("Game", "Alpha"));
        QVERIFY(renameModuleFolder(root + "/Source/Alpha", "Beta").done);
        // After Alpha to Beta: Game's redirects now lead to Beta, and Alpha's are added.
        QCOMPARE(fileBytes(ini), header + package("Game", "Beta") + mode("Game", "Beta") + package("Alpha", "Beta") + mode("Alpha", "Beta"));
        QVERIFY(renameModuleFolder(root + "/Source/Beta", "Game").done);
        // After Beta back to Game: Game's own redirects are gone, Alpha's lead to Game, and Beta's
        // are added.
        QCOMPARE(fileBytes(ini), header + package("Alpha", "Game") + mode("Alpha", "Game") + package("Beta", "Game") + mode("Beta", "Game"));
    }

    // Renamed Game -> Shooter with a redirect already in DefaultEngine.ini: the opposite is removed
    // (in any case of names and section); a line that would keep sending the package or its types
    // elsewhere, or that would lose what it holds besides the names, is refused naming it.
    void renameModuleRedirectLines_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("expected"); // empty: refused, naming `named`
        QTest::addColumn<QString>("named");
        // The lines the rename adds in each row that succeeds.
        const QByteArray added = "+ActiveGameNameRedirects=(OldGameName=\"/Script/Game\",NewGameName=\"/Script/Shooter\")\r\n"
                                 "+ActiveClassRedirects=(OldClassName=\"/Script/Game.ArenaGameMode\", NewClassName=\"/Script/Shooter.ArenaGameMode\")\r\n";
        const QByteArray section = "[/script/engine.engine]\r\n";
        // The opposite redirects, in lower case or with "." and no quotes, are removed and the new
        // ones added.
        QTest::newRow("opposite, lower case")
            << section + "+ActiveGameNameRedirects=(OldGameName=\"/script/shooter\",NewGameName=\"/Script/Game\")\r\n"
                         ".ActiveClassRedirects=(OldClassName=/Script/Shooter.ArenaGameMode,NewClassName=/Script/Game.ArenaGameMode)\r\n"
            << section + added << QString();
        const QByteArray subobject = "+ActiveClassRedirects=(OldClassName=\"/Script/Shooter.ArenaGameMode\",NewClassName=\"/Script/Game.ArenaGameMode\","
                                     "OldSubobjName=\"Mesh\",NewSubobjName=\"Mesh0\")";
        // A class redirect back that also renames a subobject would lose the subobject part:
        // refused naming the line.
        QTest::newRow("subobject rename back") << section + subobject + "\r\n" << QByteArray() << QString(subobject);
        const QByteArray away = "+ActiveClassRedirects=(OldClassName=\"/Script/Shooter.Pawn\",NewClassName=\"/Script/Other.Pawn\")";
        // A class of the new package sent to another package: refused.
        QTest::newRow("away to another package") << section + away + "\r\n" << QByteArray() << QString(away);
        // A redirect inside the new package stays, and the new lines follow it.
        const QByteArray within = "+ActiveClassRedirects=(OldClassName=\"/Script/Shooter.OldPawn\",NewClassName=\"/Script/Shooter.Pawn\")\r\n";
        QTest::newRow("within the package") << section + within << section + within + added << QString();
        // mid(1) drops the "+", so the second line is the same redirect with "-"; once taken away,
        // it no longer blocks the rename.
        const QByteArray undone = section + away + "\r\n-" + away.mid(1) + "\r\n";
        QTest::newRow("taken away later") << undone << undone + added << QString();
    }
    void renameModuleRedirectLines()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, expected);
        QFETCH(QString, named);
        const QString root = openProject({
            {"Source/Game/Game.Build.cs", "public class Game : ModuleRules {}\n"},
            {"Source/Game/Public/ArenaGameMode.h", "UCLASS()\nclass GAME_API AArenaGameMode : public AGameModeBase {};\n"},
            {"Config/DefaultEngine.ini", ini},
        });
        const auto before = snapshot(root);
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/Game", "Shooter");
        if (expected.isEmpty()) {
            QVERIFY(!outcome.done);
            QVERIFY2(outcome.reason.contains(named), qPrintable(outcome.reason));
            QCOMPARE(snapshot(root), before);
            return;
        }
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QCOMPARE(fileBytes(root + "/Config/DefaultEngine.ini"), expected);
    }

    // A failed rename puts every rewritten file back with its old modification time, so the
    // build sees nothing changed.
    void undoKeepsModificationTimes()
    {
        // Big.cpp is larger than the limit, so its rewrite fails and the rename is undone.
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "x\n"},
            {"Source/MyGame/Public/UI/Foo.h", "#pragma once\n"},
            {"Source/MyGame/Private/Small.cpp", "#include \"UI/Foo.h\"\n"},
            {"Source/MyGame/Private/Big.cpp", bigSource("#include \"UI/Foo.h\"\n")},
        });
        const QString small = root + "/Source/MyGame/Private/Small.cpp";
        // Three days in the past, so a time reset to now would show.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        {
            QFile file(small);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // Read back after setting it, as the file system stores it.
        const QDateTime before = QFileInfo(small).lastModified();
        const auto files = snapshot(root);
        RenameOutcome outcome;
        {
            FileSizeLimit limit(kFileSizeLimit);
            outcome = renameFolderWithIncludes(root + "/Source/MyGame/Public/UI", "HUD", {});
        }
        QVERIFY(!outcome.done);
        QVERIFY2(outcome.reason.contains(QStringLiteral("元に戻しました")), qPrintable(outcome.reason));
        QCOMPARE(snapshot(root), files);
        // The undone file has its old modification time again.
        QCOMPARE(QFileInfo(small).lastModified(), before);
    }

    // The include path the build finds a header by: below the module's include folders, also
    // in plugins.
    void includePathOfHeaders()
    {
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "x\n"},
            {"Source/MyGame/MyGame.h", "x\n"},
            {"Source/MyGame/Public/UI/Foo.h", "x\n"},
            {"Source/MyGame/Classes/Old.h", "x\n"},
            {"Plugins/Tools/Tools.uplugin", "{}"},
            {"Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs", "x\n"},
            {"Plugins/Tools/Source/ToolsCore/Public/Pub/Tool.h", "x\n"},
            {"Loose/Free.h", "x\n"},
        });
        // Paths count from below Public, from below Classes, and from the module folder itself.
        QCOMPARE(includePathOfHeader(root + "/Source/MyGame/Public/UI/Foo.h"), QStringLiteral("UI/Foo.h"));
        QCOMPARE(includePathOfHeader(root + "/Source/MyGame/Classes/Old.h"), QStringLiteral("Old.h"));
        QCOMPARE(includePathOfHeader(root + "/Source/MyGame/MyGame.h"), QStringLiteral("MyGame.h"));
        QCOMPARE(includePathOfHeader(root + "/Plugins/Tools/Source/ToolsCore/Public/Pub/Tool.h"), QStringLiteral("Pub/Tool.h"));
        // A header in no module is included by its file name.
        QCOMPARE(includePathOfHeader(root + "/Loose/Free.h"), QStringLiteral("Free.h"));
        // A rule file above the project folder is no module of the project.
        const QString outside = QFileInfo(root).absolutePath() + "/Outer.Build.cs";
        // A rule file in the folder above the project.
        QVERIFY(writeTree(QFileInfo(root).absolutePath(), {{"Outer.Build.cs", "x\n"}}));
        // Still just the file name: the outer rule file does not make Loose part of a module.
        QCOMPARE(includePathOfHeader(root + "/Loose/Free.h"), QStringLiteral("Free.h"));
        QVERIFY(QFile::remove(outside));
    }

    // Every module name in the descriptor follows the rename, each as an edit of its characters:
    // the lists keep their layouts (one line, one element per line) and everything else its bytes,
    // also an element that is no text.
    void renameModuleEditsDescriptorNamesInPlace()
    {
        // CRLF lines, one module on a line, one with a one-line list holding the number 7, and one
        // with a list over several lines and blanks after an element.
        const QByteArray before =
            "{\r\n"
            "\t\"FileVersion\": 3,\r\n"
            "\t\"Modules\": [\r\n"
            "\t\t{ \"Name\": \"MyGame\", \"Type\": \"Runtime\" },\r\n"
            "\t\t{ \"Name\": \"Tools\", \"Type\": \"Editor\", \"AdditionalDependencies\": [\"Engine\",7,\"MyGame\"] },\r\n"
            "\t\t{\r\n"
            "\t\t\t\"Name\": \"MyGameEditor\",\r\n"
            "\t\t\t\"Type\": \"Editor\",\r\n"
            "\t\t\t\"AdditionalDependencies\": [\r\n"
            "\t\t\t\t\"MyGame\",  \r\n"
            "\t\t\t\t\"MyGameEditorCore\"\r\n"
            "\t\t\t]\r\n"
            "\t\t}\r\n"
            "\t]\r\n"
            "}";
        const QString root = openProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
        });
        // Written after opening, then reopened, so the model reads this layout.
        writeTree(root, {{QStringLiteral("Game.uproject"), before}});
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        QString reason;
        QVERIFY2(renameModule(QStringLiteral("MyGame"), QStringLiteral("MyShooter"), &reason), qPrintable(reason));
        QByteArray expected = before;
        // Exactly the three MyGame occurrences change; MyGameEditor and MyGameEditorCore stay.
        expected.replace("\"Name\": \"MyGame\",", "\"Name\": \"MyShooter\",")
            .replace("[\"Engine\",7,\"MyGame\"]", "[\"Engine\",7,\"MyShooter\"]")
            .replace("\"MyGame\",  \r\n", "\"MyShooter\",  \r\n");
        QCOMPARE(fileBytes(root + QStringLiteral("/Game.uproject")), expected);
        const ProjectDescriptor* model = UProjectFileUtility::projectDescriptor();
        // The number 7 becomes an empty string in the model, and the renamed name follows.
        QCOMPARE(model->Modules.at(1).AdditionalDependencies, (QStringList{"Engine", "", "MyShooter"}));
        QCOMPARE(model->Modules.at(2).AdditionalDependencies, (QStringList{"MyShooter", "MyGameEditorCore"}));
    }

    void descriptorKeepsForeignValues()
    {
        const QString root = openProject({});
        // A number too big for 64-bit integers, a decimal with a trailing zero, and Modules as an
        // object instead of a list.
        const QByteArray text = "{ \"FileVersion\": 3, \"Big\": 12345678901234567890123, \"Ratio\": 1.10,"
                                " \"Modules\": { \"odd\": true }, \"Plugins\": [] }";
        writeTree(root, {{QStringLiteral("Game.uproject"), text}});
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        UProjectFileUtility::projectDescriptor()->Description = QStringLiteral("changed");
        QVERIFY(UProjectFileUtility::saveProject());
        const QByteArray saved = fileBytes(root + QStringLiteral("/Game.uproject"));
        // The saved file keeps both numbers as written and the odd Modules value.
        QVERIFY2(saved.contains("12345678901234567890123"), saved.constData());
        QVERIFY2(saved.contains("1.10"), saved.constData());
        QVERIFY(saved.contains("\"odd\": true"));
        QVERIFY(saved.contains("\"changed\""));

        // An edit on disk meanwhile is kept; the same value changed on both sides is refused.
        QByteArray edited = saved;
        // Another program adds a key on disk; the next save keeps it beside the model's change.
        edited.replace("\"FileVersion\": 3", "\"Editor\": \"kept\", \"FileVersion\": 3");
        writeTree(root, {{QStringLiteral("Game.uproject"), edited}});
        UProjectFileUtility::projectDescriptor()->Category = QStringLiteral("Games");
        QVERIFY(UProjectFileUtility::saveProject());
        QVERIFY(fileBytes(root + QStringLiteral("/Game.uproject")).contains("\"Editor\""));
        QVERIFY(fileBytes(root + QStringLiteral("/Game.uproject")).contains("\"Games\""));
        // Now the same value, Category, is changed on disk and in the model.
        edited = fileBytes(root + QStringLiteral("/Game.uproject")).replace("\"Games\"", "\"Theirs\"");
        writeTree(root, {{QStringLiteral("Game.uproject"), edited}});
        UProjectFileUtility::projectDescriptor()->Category = QStringLiteral("Ours");
        // Both sides changed one value: the save is refused and the disk's version is left.
        QVERIFY(!UProjectFileUtility::saveProject());
        QCOMPARE(fileBytes(root + QStringLiteral("/Game.uproject")), edited);
    }

    // The module's name where the engine reads it in code: only a module manager call's literal
    // argument and script paths in literals follow; comments, other names and other literals stay.
    void moduleNameInCode_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The template argument names the interface, not the module, and stays.
        QTest::newRow("checked load with type") << "return FModuleManager::LoadModuleChecked<IMyGameModule>(\"MyGame\");"
                                                << "return FModuleManager::LoadModuleChecked<IMyGameModule>(\"MyShooter\");";
        QTest::newRow("TEXT and spaces") << "FModuleManager::Get().IsModuleLoaded( TEXT( \"MyGame\" ) )"
                                         << "FModuleManager::Get().IsModuleLoaded( TEXT( \"MyShooter\" ) )";
        QTest::newRow("over two lines") << "FModuleManager::GetModulePtr<IMyGameModule>(\n\tTEXT(\"MyGame\"));"
                                        << "FModuleManager::GetModulePtr<IMyGameModule>(\n\tTEXT(\"MyShooter\"));";
        QTest::newRow("exists and load") << "if (M.ModuleExists(TEXT(\"MyGame\"))) M.LoadModule(\"MyGame\");"
                                         << "if (M.ModuleExists(TEXT(\"MyShooter\"))) M.LoadModule(\"MyShooter\");";
        QTest::newRow("as an FName") << "M.LoadModule(FName(\"MyGame\")); M.GetModule( FName( TEXT(\"MyGame\") ) );"
                                     << "M.LoadModule(FName(\"MyShooter\")); M.GetModule( FName( TEXT(\"MyShooter\") ) );";
        QTest::newRow("comment stays") << "// LoadModuleChecked<I>(\"MyGame\")\n/* IsModuleLoaded(\"MyGame\") */"
                                       << "// LoadModuleChecked<I>(\"MyGame\")\n/* IsModuleLoaded(\"MyGame\") */";
        // MyGameCore is another module; a TEXT literal not passed to the module manager stays.
        QTest::newRow("another module and other literals") << "LoadModule(\"MyGameCore\"); Log(TEXT(\"MyGame\"));"
                                                           << "LoadModule(\"MyGameCore\"); Log(TEXT(\"MyGame\"));";
        // Script paths follow in any literal: the package alone or with a type name.
        QTest::newRow("script paths") << "FTopLevelAssetPath(TEXT(\"/Script/MyGame\"), TEXT(\"Hero\")); StaticLoadClass(U::StaticClass(), nullptr, TEXT(\"/Script/MyGame.Hero\"));"
                                      << "FTopLevelAssetPath(TEXT(\"/Script/MyShooter\"), TEXT(\"Hero\")); StaticLoadClass(U::StaticClass(), nullptr, TEXT(\"/Script/MyShooter.Hero\"));";
        QTest::newRow("script path in a class path and twice") << "FSoftClassPath(TEXT(\"Class'/Script/MyGame.Hero'\")); \"/Script/MyGame.A /Script/MyGame.B\""
                                                               << "FSoftClassPath(TEXT(\"Class'/Script/MyShooter.Hero'\")); \"/Script/MyShooter.A /Script/MyShooter.B\"";
        // A longer package name and a path in a comment stay.
        QTest::newRow("another package, a comment") << "\"/Script/MyGameCore.X\" // \"/Script/MyGame.Hero\""
                                                    << "\"/Script/MyGameCore.X\" // \"/Script/MyGame.Hero\"";
    }
    void moduleNameInCode()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QStringList lines = before.split('\n');
        // Reports whether anything changed.
        QCOMPARE(RenameReferences::followModuleInCode(lines, "MyGame", "MyShooter"), before != after);
        QCOMPARE(lines.join('\n'), after);
    }

    // A module rename follows every place the build or the engine reads the module's name by: the
    // PCH line, the module-interface Get(), script paths, the config sections of its classes (in
    // Config and its platform folders, every other byte kept); what it does not follow is listed.
    void moduleRenameFollowsWhatTheEngineReads()
    {
        // PrivatePCHHeaderFile names the main header, which the rename also renames;
        // SharedPCHHeaderFile names Public/Shared.h, which stays. The Windows ini has no final
        // newline.
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules\n{\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                              "\t\tPrivatePCHHeaderFile = \"MyGame.h\";\n\t\tSharedPCHHeaderFile = \"Public/Shared.h\";\n\t}\n}\n"},
            {"Source/MyGame/MyGame.h", "#pragma once\n"},
            {"Source/MyGame/MyGame.cpp", "#include \"MyGame.h\"\nIMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, MyGame, \"MyGame\");\n"},
            {"Source/MyGame/Public/Shared.h", "#pragma once\n"},
            {"Source/MyGame/Public/MyGameModule.h", "#pragma once\nclass IMyGameModule : public IModuleInterface\n{\npublic:\n"
                                                    "\tstatic IMyGameModule& Get() { return FModuleManager::LoadModuleChecked<IMyGameModule>(\"MyGame\"); }\n"
                                                    "\tstatic bool IsAvailable() { return FModuleManager::Get().IsModuleLoaded(TEXT(\"MyGame\")); }\n};\n"},
            {"Source/MyGame/Public/ArenaSettings.h", "#pragma once\n#include \"ArenaSettings.generated.h\"\nUCLASS(config = Game, defaultconfig)\n"
                                                     "class MYGAME_API UArenaSettings : public UDeveloperSettings\n{\n\tGENERATED_BODY()\n"
                                                     "\tUPROPERTY(Config, EditAnywhere, Category = \"MyGame\",\n\t\tmeta = (AllowedClasses = \"/Script/MyGame.ArenaSettings\"))\n"
                                                     "\tint32 RoundTime;\n};\n"},
            {"Source/MyGame/Private/Loader.cpp", "// Loads /Script/MyGame classes\nvoid Load()\n{\n"
                                                 "\tStaticLoadClass(UObject::StaticClass(), nullptr, TEXT(\"/Script/MyGame.ArenaSettings\"));\n"
                                                 "\tUE_LOG(LogTemp, Log, TEXT(\"MyGame started\"));\n}\n"},
            {"Config/DefaultGame.ini", "; the arena\r\n[/Script/MyGame.ArenaSettings]\r\nRoundTime=300\r\n\r\n[/Script/MyGameCore.Other]\r\nA=1\r\n"},
            {"Config/Windows/WindowsGame.ini", "[/Script/MyGame.ArenaSettings]\r\nRoundTime=120"},
            {"Config/DefaultEngine.ini", "[/Script/EngineSettings.GameMapsSettings]\nGlobalDefaultGameMode=/Script/MyGame.ArenaGameMode\n"
                                         "[/Script/Engine.Engine]\n"},
        });
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/MyGame", "MyShooter");
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        const QString mod = root + "/Source/MyShooter";
        QCOMPARE(fileBytes(mod + "/MyShooter.Build.cs"),
                 QByteArray("public class MyShooter : ModuleRules\n{\n\tpublic MyShooter(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                            "\t\tPrivatePCHHeaderFile = \"MyShooter.h\";\n\t\tSharedPCHHeaderFile = \"Public/Shared.h\";\n\t}\n}\n"));
        // Both module-manager calls follow; the interface class name stays.
        QCOMPARE(fileBytes(mod + "/Public/MyGameModule.h"),
                 QByteArray("#pragma once\nclass IMyGameModule : public IModuleInterface\n{\npublic:\n"
                            "\tstatic IMyGameModule& Get() { return FModuleManager::LoadModuleChecked<IMyGameModule>(\"MyShooter\"); }\n"
                            "\tstatic bool IsAvailable() { return FModuleManager::Get().IsModuleLoaded(TEXT(\"MyShooter\")); }\n};\n"));
        // A category is a label for the editor: neither followed nor listed.
        QCOMPARE(fileBytes(mod + "/Public/ArenaSettings.h"),
                 QByteArray("#pragma once\n#include \"ArenaSettings.generated.h\"\nUCLASS(config = Game, defaultconfig)\n"
                            "class MYSHOOTER_API UArenaSettings : public UDeveloperSettings\n{\n\tGENERATED_BODY()\n"
                            "\tUPROPERTY(Config, EditAnywhere, Category = \"MyGame\",\n\t\tmeta = (AllowedClasses = \"/Script/MyShooter.ArenaSettings\"))\n"
                            "\tint32 RoundTime;\n};\n"));
        // The script path in code follows; the comment and the log text do not.
        QCOMPARE(fileBytes(mod + "/Private/Loader.cpp"),
                 QByteArray("// Loads /Script/MyGame classes\nvoid Load()\n{\n"
                            "\tStaticLoadClass(UObject::StaticClass(), nullptr, TEXT(\"/Script/MyShooter.ArenaSettings\"));\n"
                            "\tUE_LOG(LogTemp, Log, TEXT(\"MyGame started\"));\n}\n"));
        // CRLF kept; only the section of the renamed module changes.
        QCOMPARE(fileBytes(root + "/Config/DefaultGame.ini"),
                 QByteArray("; the arena\r\n[/Script/MyShooter.ArenaSettings]\r\nRoundTime=300\r\n\r\n[/Script/MyGameCore.Other]\r\nA=1\r\n"));
        QCOMPARE(fileBytes(root + "/Config/Windows/WindowsGame.ini"),
                 QByteArray("[/Script/MyShooter.ArenaSettings]\r\nRoundTime=120"));
        // The redirects the rename adds name the old module on purpose and are no leftovers; a
        // script path in a value follows as in code.
        const QByteArray engineIni = fileBytes(root + "/Config/DefaultEngine.ini");
        // The rename's redirect names the new package.
        QVERIFY(engineIni.contains("NewGameName=\"/Script/MyShooter\""));
        // The file still begins with the maps section, its value rewritten.
        QVERIFY(engineIni.startsWith("[/Script/EngineSettings.GameMapsSettings]\nGlobalDefaultGameMode=/Script/MyShooter.ArenaGameMode\n"));
        // The game's name, a log message: no leftovers.
        QCOMPARE(outcome.leftovers, QStringList());
        // No reason: nothing was refused or left over.
        QVERIFY2(outcome.reason.isEmpty(), qPrintable(outcome.reason));
    }

    // Literals follow by what they name, not by their spelling: an inline generated include
    // follows only the header whose generated file it names; in rule files only the literals that
    // name modules; script paths ignoring case, as the engine reads them, in code and in ini
    // sections and values. What is not followed and names the old name is listed.
    void literalsFollowByMeaning_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("fileAfter");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("leftovers");
        // Foo.cpp includes Foo.h and its inline generated file by the base name Foo.
        const QByteArray cpp = "#include \"Foo.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Foo)\n";
        // Renaming the unreflected Private/Detail/Foo.h: Foo.cpp's Foo.h and its inline include
        // belong to Public/Foo.h and stay.
        QTest::newRow("inline include, a plain header of that name") << "file" << "Source/MyGame/Private/Detail/Foo.h" << "FooDetail.h"
                                                                     << "Source/MyGame/Private/Foo.cpp" << cpp
                                                                     << "Source/MyGame/Private/Foo.cpp" << cpp << QStringList();
        // Renaming the reflected Public/Foo.h: both lines follow.
        QTest::newRow("inline include, the reflected header") << "file" << "Source/MyGame/Public/Foo.h" << "Bar.h"
                                                              << "Source/MyGame/Private/Foo.cpp" << cpp << "Source/MyGame/Private/Foo.cpp"
                                                              << QByteArray("#include \"Bar.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Bar)\n")
                                                              << QStringList();
        // A target's name in a condition and a data folder named like the module.
        const QByteArray rules = "public class MyGame : ModuleRules\n{\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                 "\t\tif (Target.Name == \"MyGame\") { PublicDependencyModuleNames.Add(\"Core\"); }\n"
                                 "\t\tRuntimeDependencies.Add(Path.Combine(ModuleDirectory, \"Data\", \"MyGame\", \"table.csv\"));\n\t}\n}\n";
        QTest::newRow("a target's name, a data folder") << "module" << "Source/MyGame" << "Shooter" << "Source/MyGame/MyGame.Build.cs" << rules
                                                        << "Source/Shooter/Shooter.Build.cs"
                                                        << QByteArray(rules).replace("class MyGame", "class Shooter").replace("public MyGame(", "public Shooter(")
                                                        << QStringList({"Source/Shooter/Shooter.Build.cs:5: if (Target.Name == \"MyGame\") { PublicDependencyModuleNames.Add(\"Core\"); }",
                                                                        "Source/Shooter/Shooter.Build.cs:6: RuntimeDependencies.Add(Path.Combine(ModuleDirectory, \"Data\", \"MyGame\", \"table.csv\"));"});
        // The lower-case script path takes the new name; the comment stays.
        QTest::newRow("lower-case script path in code") << "module" << "Source/MyGame" << "Shooter" << "Source/MyGame/Private/Load.cpp"
                                                        << QByteArray("const TCHAR* P = TEXT(\"/script/mygame.Hero\"); // /script/mygame\n")
                                                        << "Source/Shooter/Private/Load.cpp"
                                                        << QByteArray("const TCHAR* P = TEXT(\"/script/Shooter.Hero\"); // /script/mygame\n")
                                                        << QStringList();
        QTest::newRow("lower-case section") << "module" << "Source/MyGame" << "Shooter" << "Config/DefaultGame.ini"
                                            << QByteArray("[/script/mygame.ArenaSettings]\r\nRoundTime=1\r\n[/Script/MyGameCore.X]\r\n")
                                            << "Config/DefaultGame.ini"
                                            << QByteArray("[/script/Shooter.ArenaSettings]\r\nRoundTime=1\r\n[/Script/MyGameCore.X]\r\n")
                                            << QStringList();
        QTest::newRow("ini values") << "module" << "Source/MyGame" << "Shooter" << "Config/DefaultGame.ini"
                                    << QByteArray("[/Script/Other.Settings]\nGlobalDefaultGameMode=\"/Script/MyGame.ArenaGameMode\"\nPackage=/SCRIPT/MYGAME\n"
                                                  "Near=/Script/MyGameCore.X\nName=MyGame\n")
                                    << "Config/DefaultGame.ini"
                                    << QByteArray("[/Script/Other.Settings]\nGlobalDefaultGameMode=\"/Script/Shooter.ArenaGameMode\"\nPackage=/SCRIPT/Shooter\n"
                                                  "Near=/Script/MyGameCore.X\nName=MyGame\n")
                                    << QStringList({"Config/DefaultGame.ini:5: Name=MyGame"});
    }
    void literalsFollowByMeaning()
    {
        QFETCH(QString, operation);
        QFETCH(QString, renamed);
        QFETCH(QString, newName);
        QFETCH(QString, file);
        QFETCH(QByteArray, before);
        QFETCH(QString, fileAfter);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, leftovers);
        QMap<QString, QByteArray> files{
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules\n{\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target) { }\n}\n"},
            {"Source/MyGame/Public/Foo.h", "#pragma once\n#include \"Foo.generated.h\"\nUCLASS()\nclass UFoo : public UObject\n{\n\tGENERATED_BODY()\n};\n"},
            {"Source/MyGame/Private/Detail/Foo.h", "#pragma once\nstruct FFooDetail {};\n"},
            {"Source/MyGame/Private/Foo.cpp", "#include \"Foo.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Foo)\n"},
        };
        // The row's file replaces or joins the base project.
        files.insert(file, before);
        const QString root = openProject(files);
        const RenameOutcome outcome = runRename(root, operation, renamed, newName);
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QCOMPARE(fileBytes(root + "/" + fileAfter), after);
        // The leftovers are exactly the row's entries, in order.
        QCOMPARE(outcome.leftovers, leftovers);
    }

    // The list holds only what names the module as the build or the engine reads it: content
    // paths, log and check messages, test names, localized text and the game's name are left out.
    void leftoversAreOnlyLeftovers()
    {
        // Hud.cpp's literals name the module in many ways the engine does not read as a module.
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules { public MyGame(ReadOnlyTargetRules Target) : base(Target) { } }\n"},
            {"Source/MyGame/MyGame.cpp", "#include \"Modules/ModuleManager.h\"\n"
                                         "IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, MyGame, \"MyGame\");\n"},
            {"Source/MyGame/Private/Hud.cpp", "#define LOCTEXT_NAMESPACE \"MyGame\"\n"
                                              "static const TCHAR* Map = TEXT(\"/Game/MyGame/Maps/Arena.Arena\");\n"
                                              "static const TCHAR* Icon = TEXT(\"/Engine/MyGame/T_Icon.T_Icon\");\n"
                                              "void Show()\n{\n"
                                              "\tUE_LOG(LogTemp, Warning, TEXT(\"MyGame: %s\"), *Name);\n"
                                              "\tcheckf(Ok, TEXT(\"MyGame broke\"));\n"
                                              "\tGEngine->AddOnScreenDebugMessage(-1, 5.f, FColor::Red,\n\t\tTEXT(\"MyGame\"));\n"
                                              "\tconst FText A = LOCTEXT(\"Title\", \"MyGame\");\n"
                                              "\tconst FText B = NSLOCTEXT(\"MyGame\", \"Key\", \"MyGame\");\n"
                                              "\tconst FText C = INVTEXT(\"MyGame\");\n"
                                              "\tconst FName Module = TEXT(\"MyGame\");\n"
                                              "\tconst FString Path = FPaths::ProjectDir() / TEXT(\"Saved/MyGame/state.json\");\n}\n"
                                              "#undef LOCTEXT_NAMESPACE\n"},
            {"Source/MyGame/Private/Tests.cpp", "TEST_CASE_NAMED(FBasics, \"MyGame::Basics\", \"[unit]\")\n{\n}\n"
                                                "IMPLEMENT_SIMPLE_AUTOMATION_TEST(FSmoke, \"MyGame.Smoke\", EAutomationTestFlags::ProductFilter)\n"},
            {"Config/DefaultEngine.ini", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/MyGame/Maps/Arena.Arena\n"},
            // The project's name and texts about it, for people.
            {"Config/DefaultGame.ini", "[/Script/EngineSettings.GeneralProjectSettings]\nProjectName=MyGame\n"
                                       "ProjectDisplayedTitle=NSLOCTEXT(\"[/Script/EngineSettings]\", \"T\", \"MyGame\")\n"
                                       "Description=MyGame, a sample\n"},
        });
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/MyGame", "Shooter");
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        // Counting Hud.cpp's lines, the FName is on 13 and the saved path on 14; the TEXT on its
        // own line is 9.
        QCOMPARE(outcome.leftovers,
                 QStringList({"Source/Shooter/Private/Hud.cpp:13: const FName Module = TEXT(\"MyGame\");",
                              "Source/Shooter/Private/Hud.cpp:14: const FString Path = FPaths::ProjectDir() / TEXT(\"Saved/MyGame/state.json\");"}));
        // Where the old name stands in each, for the box to show it.
        QCOMPARE(outcome.leftoverNames.size(), 2);
        // Each mark's start and length pick MyGame out of its leftover line.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(outcome.leftovers.at(i).mid(outcome.leftoverNames.at(i).first, outcome.leftoverNames.at(i).second), QStringLiteral("MyGame"));
    }

    // An ini naming the module's script package in a file whose encoding cannot be told is
    // edited byte for byte where the changed lines are plain ASCII; a changed line holding other
    // bytes refuses the rename, naming the file and line; nothing changes.
    void moduleRenameEditsUnknownIniBytes_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("after"); // empty: refused
        QTest::addColumn<QString>("named");
        // A file starting with the UTF-8 mark and holding FF FE in a comment; the section line is
        // plain ASCII and is edited.
        QTest::newRow("broken bytes in a comment") << QByteArray("\xEF\xBB\xBF[/Script/MyGame.ArenaSettings]\n; \xFF\xFE broken\nRoundTime=300\n")
                                                   << QByteArray("\xEF\xBB\xBF[/Script/MyShooter.ArenaSettings]\n; \xFF\xFE broken\nRoundTime=300\n")
                                                   << QString();
        QTest::newRow("broken bytes in the header") << QByteArray("\xEF\xBB\xBF; x\n[/Script/MyGame.ArenaSettings] \xFF\xFE\nRoundTime=300\n")
                                                    << QByteArray() << "Config/DefaultGame.ini:2";
        // A code-page byte in another value does not stop the edit of the game-mode line; CRLF
        // ends stay.
        QTest::newRow("a code-page byte in a value") << QByteArray("[/Script/EngineSettings.GameMapsSettings]\r\nGameDefaultMap=/Game/Caf\xE9\r\n"
                                                                   "GlobalDefaultGameMode=/Script/MyGame.Arena\r\n")
                                                     << QByteArray("[/Script/EngineSettings.GameMapsSettings]\r\nGameDefaultMap=/Game/Caf\xE9\r\n"
                                                                   "GlobalDefaultGameMode=/Script/MyShooter.Arena\r\n")
                                                     << QString();
    }
    void moduleRenameEditsUnknownIniBytes()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, after);
        QFETCH(QString, named);
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules {}\n"},
            {"Config/DefaultGame.ini", ini},
        });
        const auto before = snapshot(root);
        const RenameOutcome outcome = renameModuleFolder(root + "/Source/MyGame", "MyShooter");
        if (!after.isEmpty()) {
            QVERIFY2(outcome.done, qPrintable(outcome.reason));
            QCOMPARE(fileBytes(root + "/Config/DefaultGame.ini"), after);
            return;
        }
        QVERIFY(!outcome.done);
        // The reason names the file with its line, below the project root.
        QVERIFY2(outcome.reason.contains(root + "/" + named), qPrintable(outcome.reason));
        QCOMPARE(snapshot(root), before);
    }

    // A header renamed or moved takes its generated file's inline include and the rule file's PCH
    // literal along; the same names in another module or in comments stay.
    void headerNamesFollow_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QByteArray>("heroCpp");
        // Hero.cpp includes Hero.h, its inline generated file by name, and the same macro in a
        // comment.
        const QByteArray cpp = "#include \"Hero.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Hero)\n// UE_INLINE_GENERATED_CPP_BY_NAME(Hero)\n";
        // The shared PCH names Public/Hero.h; the private PCH is written with backslashes.
        const QByteArray rules = "public class MyGame : ModuleRules\n{\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                 "\t\tSharedPCHHeaderFile = \"Public/Hero.h\";\n\t\tPrivatePCHHeaderFile = \"Private\\\\Pch\\\\GamePCH.h\";\n\t}\n}\n";
        // The shared PCH literal and the inline include follow Champion; the commented macro
        // stays.
        QTest::newRow("header renamed") << "file" << "Source/MyGame/Public/Hero.h" << "Champion.h"
                                        << QByteArray(rules).replace("Public/Hero.h", "Public/Champion.h")
                                        << QByteArray("#include \"Champion.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Champion)\n// UE_INLINE_GENERATED_CPP_BY_NAME(Hero)\n");
        // The folder in the backslashed literal changes, the backslashes kept.
        QTest::newRow("PCH folder renamed") << "folder" << "Source/MyGame/Private/Pch" << "Precompiled"
                                            << QByteArray(rules).replace("Pch\\\\", "Precompiled\\\\") << cpp;
        // Dropped one folder up, the literal loses Pch and keeps its backslashes.
        QTest::newRow("PCH header dropped on another folder") << "drop" << "Source/MyGame/Private/Pch/GamePCH.h" << "Source/MyGame/Private"
                                                              << QByteArray(rules).replace("Private\\\\Pch\\\\GamePCH.h", "Private\\\\GamePCH.h") << cpp;
    }
    void headerNamesFollow()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, newName);
        QFETCH(QByteArray, rules);
        QFETCH(QByteArray, heroCpp);
        // Another module's Hero.cpp with the same names, which must stay.
        const QByteArray otherCpp = "#include \"Other/Hero.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Hero)\n";
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules\n{\n\tpublic MyGame(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                              "\t\tSharedPCHHeaderFile = \"Public/Hero.h\";\n\t\tPrivatePCHHeaderFile = \"Private\\\\Pch\\\\GamePCH.h\";\n\t}\n}\n"},
            {"Source/MyGame/Public/Hero.h", "#pragma once\n#include \"Hero.generated.h\"\n"},
            {"Source/MyGame/Private/Hero.cpp", "#include \"Hero.h\"\n#include UE_INLINE_GENERATED_CPP_BY_NAME(Hero)\n// UE_INLINE_GENERATED_CPP_BY_NAME(Hero)\n"},
            {"Source/MyGame/Private/Pch/GamePCH.h", "#pragma once\n"},
            {"Source/Other/Other.Build.cs", "public class Other : ModuleRules {}\n"},
            {"Source/Other/Public/Other/Hero.h", "#pragma once\n"},
            {"Source/Other/Private/Hero.cpp", otherCpp},
        });
        const RenameOutcome outcome = runRename(root, operation, path, newName);
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QCOMPARE(fileBytes(root + "/Source/MyGame/MyGame.Build.cs"), rules);
        QCOMPARE(fileBytes(root + "/Source/MyGame/Private/Hero.cpp"), heroCpp);
        QCOMPARE(fileBytes(root + "/Source/Other/Private/Hero.cpp"), otherCpp);
    }

    // A header dropped on another module's folder changes module when it declares reflected types
    // or carries its module's export macro: refused, naming why; a plain header moves.
    void moveToAnotherModule_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("named"); // empty: the move is done
        // A USTRUCT makes the header reflected: refused, and the reason holds a fixed word for it.
        QTest::newRow("reflected") << QByteArray("#pragma once\nUSTRUCT()\nstruct FScore\n{\n\tGENERATED_BODY()\n};\n")
                                   << "リフレクション";
        // The old module's export macro: refused naming it.
        QTest::newRow("export macro") << QByteArray("#pragma once\nclass MYGAME_API FScore {};\n") << "MYGAME_API";
        // In a comment neither counts, so the header moves.
        QTest::newRow("macro only in a comment") << QByteArray("#pragma once\n// MYGAME_API USTRUCT()\nstruct FScore {};\n") << "";
        QTest::newRow("plain") << QByteArray("#pragma once\nstruct FScore {};\n") << "";
    }
    void moveToAnotherModule()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, named);
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules {}\n"},
            {"Source/MyGame/Public/Score.h", header},
            {"Source/Other/Other.Build.cs", "public class Other : ModuleRules {}\n"},
            {"Source/Other/Public/Keep.h", "#pragma once\n"},
        });
        const auto before = snapshot(root);
        const RenameOutcome outcome = runRename(root, "drop", "Source/MyGame/Public/Score.h", "Source/Other/Public");
        if (named.isEmpty()) {
            QVERIFY2(outcome.done, qPrintable(outcome.reason));
            // Moved unchanged.
            QCOMPARE(fileBytes(root + "/Source/Other/Public/Score.h"), header);
            return;
        }
        QVERIFY(!outcome.done);
        // The reason gives the cause and the header's name.
        QVERIFY2(outcome.reason.contains(named) && outcome.reason.contains("Score.h"), qPrintable(outcome.reason));
        QCOMPARE(snapshot(root), before);
    }

    // Folder and file renames list what still names the old folder or file in literals, rule
    // files, descriptors and Config inis, never in comments or includes, nor in the engine's
    // package paths ("/Game/Items/..." names a folder of Content) or a descriptor's display text.
    void leftoversOfFolderAndFileRenames_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("leftovers");
        // Listed are the rule file's literal, the JSON path literal, the header path literal, the
        // include that found nothing and the ini value. The comment, the rewritten include, the
        // /Game path, Title and the redirect line are not.
        QTest::newRow("folder") << "folder" << "Source/MyGame/Private/Items" << "Pickups"
                                << QStringList({"Source/MyGame/MyGame.Build.cs:1: public class MyGame : ModuleRules { string Dir = \"Private/Items\"; // Items",
                                                "Source/MyGame/Private/Pickups/Item.cpp:2: const TCHAR* P = TEXT(\"Items/Item.json\");",
                                                "Source/MyGame/Private/Pickups/Item.cpp:4: const char* H = \"Private/Items/Item.h\";",
                                                "Source/MyGame/Private/Pickups/Item.cpp:6: #include \"Items/Missing.h\"",
                                                "Config/DefaultGame.ini:2: DataDir=Data/Items"});
        // Only the descriptor's Notes value is listed; the Description text is left out.
        QTest::newRow("file") << "file" << "Source/MyGame/Private/Items/Item.cpp" << "Pickup.cpp"
                              << QStringList({"Game.uproject:2: \"FileVersion\": 3, \"Modules\": [ { \"Name\": \"MyGame\", \"Type\": \"Runtime\" } ], \"Notes\": \"see Item.cpp\" }"});
        // Moved with its name kept: its old folder and name together are the old name.
        QTest::newRow("drop") << "drop" << "Source/MyGame/Private/Items/Item.h" << "Source/MyGame/Private"
                              << QStringList({"Source/MyGame/Private/Items/Item.cpp:4: const char* H = \"Private/Items/Item.h\";"});
    }
    void leftoversOfFolderAndFileRenames()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, newName);
        QFETCH(QStringList, leftovers);
        const QString root = openProject({
            {"Source/MyGame/MyGame.Build.cs", "public class MyGame : ModuleRules { string Dir = \"Private/Items\"; // Items\n}\n"},
            {"Source/MyGame/Private/Items/Item.cpp", "// Items/Item.cpp\nconst TCHAR* P = TEXT(\"Items/Item.json\");\n#include \"Items/Item.h\"\n"
                                                     "const char* H = \"Private/Items/Item.h\";\n"
                                                     "const TCHAR* W = TEXT(\"/Game/Items/WBP_Item.WBP_Item\");\n"
                                                     // Found nothing before, finds nothing after: listed where it names the old name.
                                                     "#include \"Items/Missing.h\"\n"},
            {"Source/MyGame/Private/Items/Item.h", "#pragma once\n"},
            {"Config/DefaultGame.ini", "[/Script/MyGame.Settings]\nDataDir=Data/Items\nTitle=Items\n; Items\n+ActiveClassRedirects=Items\n"
                                       "Icon=/Game/Items/T_Icon.T_Icon\n"},
        });
        QByteArray descriptor = fileBytes(root + "/Game.uproject");
        descriptor.replace(" ] }", " ], \"Notes\": \"see Item.cpp\" }");
        descriptor.replace("{ \"FileVersion\": 3,", "{ \"Description\": \"Items, see Items/Item.cpp\",\n\"FileVersion\": 3,");
        QVERIFY(writeTree(root, {{"Game.uproject", descriptor}}));
        const RenameOutcome outcome = runRename(root, operation, path, newName);
        QVERIFY2(outcome.done, qPrintable(outcome.reason));
        QCOMPARE(outcome.leftovers, leftovers);
        // The reason gives the number of entries.
        QVERIFY2(outcome.reason.contains(QStringLiteral("%1 件").arg(leftovers.size())), qPrintable(outcome.reason));
    }
};

// The project service lives in the App, which must come after the sandbox.
KESTRUM_TEST_MAIN(TestRenames)
#include "tst_renames.moc"
