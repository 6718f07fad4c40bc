/*
 * Exercises the source-file panel of the main window, and the file helpers beneath it, with Qt
 * Test. ProjectWindow copies the sample project, adds a handful of files, starts the window and
 * opens the project. Tests then select folder rows in the project tree, list or edit rows of the
 * file list, and check the bytes on disk, the status messages caught by StatusRecorder, and the
 * prompts caught through a swapped prompt handler. Other tests call checkFileRename,
 * renameSourceFile, readFileRowInfo, countTextLines, detectEncoding and findClassName directly on
 * files in the sandbox. init resets the global appSettings before each test, so a flag set in one
 * test never reaches the next.
 */
#include "testmain.h"
#include "testutil.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "ProgramParts.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"
#include "editors/UIViewR_SourceFiles.h"
#include "core/UProjectFileUtility.h"
#include "core/FileIO.h"
#include "core/renames/FileRename.h"
#include "core/FileRowInfo.h"
#include "editors/ItemR_File.h"
#include "core/StatusMessages.h"
#include "core/TextEncoding.h"

#include <QAbstractItemDelegate>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCodec>
#include <QTreeWidgetItemIterator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include "core/UserPrompt.h"
#include "core/renames/Renames.h"
#include <QScreen>
#include <QTextDocumentFragment>
#include <QtTest>
#include <algorithm>
#include <sys/stat.h>

namespace
{
// Encodes text with whichever codec is named, including the byte-order mark, so the bytes match a
// file saved with a BOM; it is also called with "UTF-32LE".
QByteArray utf16(const QString& text, const char* codec)
{
    QTextCodec* c = QTextCodec::codecForName(codec);
    QTextEncoder encoder(c, QTextCodec::DefaultConversion); // writes the byte-order mark
    return encoder.fromUnicode(text);
}

// While alive, routes every status message into one of two lists: Info level goes to infos, every
// other level to warnings. Construct it after the window, or the window's status line takes the
// messages instead. The destructor unhooks the sink.
struct StatusRecorder
{
    QStringList warnings;
    QStringList infos;
    StatusRecorder()
    {
        // The lambda captures this, so the sink must be cleared before the recorder dies; the
        // third argument is ignored.
        setStatusSink([this](EStatusLevel level, const QString& text, int) {
            (level == EStatusLevel::Info ? infos : warnings) << text;
        });
    }
    // With automatic generation on and no selector configured, a generation run reports the
    // missing program at once.
    bool generationStarted() const
    {
        // Looks for a warning that starts with the selector program's file name, which is the
        // message a generation run gives when that program is not configured.
        return std::any_of(warnings.cbegin(), warnings.cend(),
                           [](const QString& text) { return text.startsWith(QStringLiteral("UnrealVersionSelector.exe")); });
    }
    // Leaves an empty sink behind, so later messages never reach lists of a destroyed recorder.
    ~StatusRecorder() { setStatusSink({}); }
};

// The project tree is looked up by object name under the global tree view; this gives null when no
// tree view exists yet.
QTreeWidget* projectTree()
{
    return treeViewInstance ? treeViewInstance->findChild<QTreeWidget*>(QStringLiteral("treeWidget")) : nullptr;
}

// Walks every item of the project tree, nested ones included, and returns the first folder row
// whose path equals the given one exactly; null when none does.
ItemL_SourceDirectory* folderRow(const QString& path)
{
    for (QTreeWidgetItemIterator it(projectTree()); *it; ++it) {
        auto* row = dynamic_cast<ItemL_SourceDirectory*>(*it);
        if (row && row->path == path)
            return row;
    }
    return nullptr;
}

// Names of the top-level rows in list order, read from the name column. Callers sort them before
// comparing, since the test does not pin the order.
QStringList listedNames()
{
    QStringList names;
    HTreeWidget* list = UIViewR_SourceFiles::fileTree();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// First top-level row whose name column matches; the dynamic_cast gives null when that row is not
// an ItemR_File.
ItemR_File* listedRow(const QString& name)
{
    HTreeWidget* list = UIViewR_SourceFiles::fileTree();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name)
            return dynamic_cast<ItemR_File*>(list->topLevelItem(i));
    }
    return nullptr;
}

// The main window with the source-file view, on a copy of the sample project with a few files
// of our own.
struct ProjectWindow
{
    // Path of the copied project file; its folder holds Source.
    QString uproject;
    QString source;
    // Constructed before the constructor body runs, but started only after the extra files are
    // written.
    UIMainWindow window;

    // The files are written before start and openProject, so the first scan of the project already
    // sees them. Makefile (no dot) and .hidden.h are there to be left out of the list. Foo.h
    // includes its generated header and declares an exported class. Foo.cpp includes both Foo.h
    // and MyFoo.h, and the other module's UsesFoo.cpp includes Foo.h, so renames can be checked
    // across modules.
    explicit ProjectWindow(const QString& folder)
    {
        uproject = copySampleGame(folder);
        source = QFileInfo(uproject).absolutePath() + QStringLiteral("/Source");
        writeTree(source, {
            {QStringLiteral("SampleGame/Public/Foo.h"), "#pragma once\n#include \"Foo.generated.h\"\nclass SAMPLEGAME_API AFoo : public AActor {};\n"},
            {QStringLiteral("SampleGame/Public/MyFoo.h"), "#pragma once\n"},
            {QStringLiteral("SampleGame/Public/Makefile"), "all:\n"},
            {QStringLiteral("SampleGame/Public/.hidden.h"), "x\n"},
            {QStringLiteral("SampleGame/Private/Foo.cpp"), "#include \"Foo.h\"\n#include \"MyFoo.h\"\n"},
            {QStringLiteral("SampleGameEditor/Private/UsesFoo.cpp"), "#include \"Foo.h\"\n"},
        });
        window.start();
        UProjectFileUtility::openProject(uproject);
    }
    // Selects the folder's row; with waitForListing, returns once its files are all listed
    // (the list fills in over turns of the event loop).
    bool select(const QString& folder, bool waitForListing = true)
    {
        // Fails at once when the tree has no row for this path, for example a folder the project
        // scan never saw.
        ItemL_SourceDirectory* row = folderRow(folder);
        if (!row)
            return false;
        projectTree()->setCurrentItem(row);
        // Also succeeds when the view is gone. It waits up to 20 seconds for the listing to end,
        // because rows are filled in over several turns of the event loop.
        return !waitForListing || QTest::qWaitFor([this] { return !view() || !view()->isListing(); }, 20000);
    }
    // The right-hand view at index 1 is taken to be the source-file view; qobject_cast gives null
    // if it is another kind.
    UIViewR_SourceFiles* view() const { return qobject_cast<UIViewR_SourceFiles*>(window.rightView(1)); }
};
}

class tst_SourceFiles : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;
    // Every folder made from the shared sandbox gets a fresh number, so data rows and tests never
    // reuse a folder.
    int fileCounter = 0;

    QString projectFolder() { return sandbox.newFolder(QStringLiteral("project%1").arg(++fileCounter)); }

    // Writes the bytes into a new folder of its own under the given name, or file.txt. Returns an
    // empty path when the file cannot be opened.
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
    void initTestCase()
    {
        // Registers the program parts once for the whole run, before any window is built.
        registerProgramParts();
    }

    void init()
    {
        // A fresh settings object drops flags such as AutoGenerateProjectFiles or
        // KeepExtensionOnRename that an earlier test turned on. The output encoding is pinned to
        // UTF-8 so rewritten files have known bytes.
        appSettings = AppSettings();
        appSettings.outputEncoding = EEncodingType::Utf8;
    }

    // Selecting a folder row lists the files lying directly in it: names with a dot, not hidden.
    void selectingAFolderListsItsFiles()
    {
        ProjectWindow p(projectFolder());
        QVERIFY(p.view());
        // The view registers itself in the global sourceFilesInstance that other parts use to
        // reach it.
        QCOMPARE(sourceFilesInstance, p.view());
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Public")));
        QVERIFY(p.view()->isVisibleTo(&p.window));
        QStringList names = listedNames();
        names.sort();
        // SampleCharacter.h and SampleGameModeBase.h come from the sample project. Makefile (no
        // dot) and .hidden.h are left out.
        QCOMPARE(names, QStringList({"Foo.h", "MyFoo.h", "SampleCharacter.h", "SampleGameModeBase.h"}));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        // The four column titles are fixed texts, in this order: name, modified time, encoding,
        // line count.
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("名前"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("更新日時"));
        QCOMPARE(list->headerItem()->text(2), QStringLiteral("文字コード"));
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("行数"));
        // Rows can be dragged out (onto the project tree's folders); nothing drops on the list.
        QVERIFY(list->dragEnabled());
        QVERIFY(!list->acceptDrops());
        QCOMPARE(list->dragDropMode(), QAbstractItemView::DragOnly);
        QCOMPARE(list->defaultDropAction(), Qt::MoveAction);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        ItemR_File* foo = listedRow(QStringLiteral("Foo.h"));
        // Foo.h as written by ProjectWindow holds three lines of plain bytes, so its encoding
        // shows as ASCII and its line count as 3.
        QCOMPARE(foo->text(2), QStringLiteral("ASCII"));
        QCOMPARE(foo->text(3), QStringLiteral("3"));
        // Each row keeps a pointer to the tree row of the folder it was listed from.
        QCOMPARE(foo->folderItem, folderRow(p.source + QStringLiteral("/SampleGame/Public")));
        // Foo.h declares AFoo with the SAMPLEGAME_API macro, which matches its module, so the
        // class name is AFoo without its prefix letter.
        QCOMPARE(foo->findClassName(), QStringLiteral("Foo"));
        // The toolbar offers a new C++ class and a new text file here.
        for (const char* name : {"button_add_cpp", "button_add_text"})
            QVERIFY(p.window.findChild<QPushButton*>(QLatin1String(name))->isVisibleTo(&p.window));
        // These buttons belong to other views and must stay hidden while this one is shown.
        for (const char* name : {"button_add_target", "button_add_module", "button_newcpp"})
            QVERIFY(!p.window.findChild<QPushButton*>(QLatin1String(name))->isVisibleTo(&p.window));
        // The specifier list has no rows yet and stays hidden.
        QVERIFY(p.view()->findChild<QWidget*>(QStringLiteral("tree_src"))->isHidden());

        // With the folder gone from disk but its row still in the tree, selecting it gives an
        // empty list rather than an error.
        QVERIFY(QDir(p.source + QStringLiteral("/SampleGame/Private")).removeRecursively());
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Private")));
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    // Renaming a header in place renames the file, then fixes every include of it (whole names)
    // and of its generated header in all modules; the list shows the file under its new name.
    void renamingAHeaderFixesIncludes()
    {
        ProjectWindow p(projectFolder());
        StatusRecorder status;
        // With this flag on, a rename that succeeds starts a generation run, which the recorder
        // sees as the warning about the missing selector program.
        appSettings.flag |= ESettingsFlag::AutoGenerateProjectFiles;
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Public")));
        // Setting the name column is the same path an editor commit takes, and it starts the
        // rename at once.
        listedRow(QStringLiteral("Foo.h"))->setText(0, QStringLiteral("Bar.h"));
        QVERIFY(status.generationStarted());
        QVERIFY(!QFile::exists(p.source + QStringLiteral("/SampleGame/Public/Foo.h")));
        // The header's own include of its generated header follows the new name; the class name
        // AFoo inside is left as it was.
        QCOMPARE(fileBytes(p.source + QStringLiteral("/SampleGame/Public/Bar.h")),
                 QByteArray("#pragma once\n#include \"Bar.generated.h\"\nclass SAMPLEGAME_API AFoo : public AActor {};\n"));
        // Only the whole name Foo.h is replaced; MyFoo.h also ends in Foo.h but stays.
        QCOMPARE(fileBytes(p.source + QStringLiteral("/SampleGame/Private/Foo.cpp")),
                 QByteArray("#include \"Bar.h\"\n#include \"MyFoo.h\"\n"));
        // The include in the SampleGameEditor module is fixed too.
        QCOMPARE(fileBytes(p.source + QStringLiteral("/SampleGameEditor/Private/UsesFoo.cpp")), QByteArray("#include \"Bar.h\"\n"));
        QVERIFY(listedRow(QStringLiteral("Bar.h")));
        QVERIFY(!listedRow(QStringLiteral("Foo.h")));
    }

    // Refused names change nothing on disk, say why, and the row shows the old name again.
    void refusedNamesKeepTheFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warns");
        // MyFoo.h already exists in the same folder.
        QTest::newRow("existing") << "MyFoo.h" << true;
        QTest::newRow("empty") << "" << true;
        // Names with a path separator or a parent step could move the file out of its folder.
        QTest::newRow("escaping") << "../Foo.h" << true;
        QTest::newRow("backslash") << "x\\Foo.h" << true;
        QTest::newRow("dotdot") << ".." << true;
        // A name with no dot would drop out of the list, which shows only names with a dot.
        QTest::newRow("no extension") << "Bar" << true;
        QTest::newRow("hidden") << ".Bar.h" << true;
        // Typing the same name is no rename and no refusal, so nothing is reported.
        QTest::newRow("unchanged") << "Foo.h" << false;
    }
    void refusedNamesKeepTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warns);
        ProjectWindow p(projectFolder());
        StatusRecorder status; // after the window, whose status line takes the messages otherwise
        // Turning generation on makes any rename that slipped through show up, through
        // generationStarted below.
        appSettings.flag |= ESettingsFlag::AutoGenerateProjectFiles; // a refused name generates nothing
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Public")));
        const QByteArray cpp = fileBytes(p.source + QStringLiteral("/SampleGame/Private/Foo.cpp"));
        const int rows = UIViewR_SourceFiles::fileTree()->topLevelItemCount();
        ItemR_File* row = listedRow(QStringLiteral("Foo.h"));
        // The refusal happens inside setText, so the old name is back before the next line.
        row->setText(0, typed);
        QCOMPARE(row->text(0), QStringLiteral("Foo.h"));
        QVERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Public/Foo.h")));
        // Neither the includes nor the file whose name was typed may be touched.
        QCOMPARE(fileBytes(p.source + QStringLiteral("/SampleGame/Private/Foo.cpp")), cpp);
        QCOMPARE(fileBytes(p.source + QStringLiteral("/SampleGame/Public/MyFoo.h")), QByteArray("#pragma once\n"));
        // The list is not rebuilt with extra or missing rows after a refusal.
        QCOMPARE(UIViewR_SourceFiles::fileTree()->topLevelItemCount(), rows);
        // Exactly one warning per refused name; none for the unchanged one.
        QCOMPARE(status.warnings.size(), warns ? 1 : 0);
        QVERIFY(!status.generationStarted());
    }

    void keepExtensionOnRename()
    {
        ProjectWindow p(projectFolder());
        appSettings.flag |= ESettingsFlag::KeepExtensionOnRename;
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Private")));
        // With KeepExtensionOnRename on, Baz keeps the old extension and becomes Baz.cpp.
        listedRow(QStringLiteral("Foo.cpp"))->setText(0, QStringLiteral("Baz"));
        QVERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Private/Baz.cpp")));
        QVERIFY(listedRow(QStringLiteral("Baz.cpp")));
        // Without the setting a name without a dot is refused: the list would no longer show it.
        appSettings.flag &= ~ESettingsFlag::KeepExtensionOnRename;
        // Created only now, so the first rename's messages are not counted.
        StatusRecorder status;
        listedRow(QStringLiteral("Baz.cpp"))->setText(0, QStringLiteral("Qux"));
        QVERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Private/Baz.cpp")));
        QVERIFY(!QFile::exists(p.source + QStringLiteral("/SampleGame/Private/Qux")));
        QVERIFY(listedRow(QStringLiteral("Baz.cpp")));
        QCOMPARE(status.warnings.size(), 1);
        // The warning is matched by a fixed phrase from the setting's hint, so a warning about
        // some other refusal fails here; the full text is printed on failure.
        QVERIFY2(status.warnings.first().contains(QStringLiteral("リネーム時に拡張子を省略した場合")), qPrintable(status.warnings.first()));
    }

    // F2 selects the name without its extension (from the first dot, as the setting counts it),
    // so a typed name keeps it; a typed extension replaces it. A name the list would no longer
    // show (no extension, hidden) is refused with the reason and the file stays.
    void renameByF2KeepsTheExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("selectAll"); // the whole name selected before typing
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keepExtension");
        // An empty expected name means the rename must be refused, with one warning and the file
        // unmoved.
        QTest::addColumn<QString>("renamed"); // empty: refused

        // F2 selects "Foo", so typing "New" replaces only that part and gives New.h.
        QTest::newRow("header") << "Foo.h" << false << "New" << false << "New.h";
        // The selection ends at the first dot, "Tool", so the whole ".Build.cs" tail is kept:
        // Util.Build.cs.
        QTest::newRow("rule file") << "Tool.Build.cs" << false << "Util" << false << "Util.Build.cs";
        // Everything is selected first, so the typed extension replaces .h.
        QTest::newRow("typed extension") << "MyFoo.h" << true << "Notes.txt" << false << "Notes.txt";
        // With the whole name replaced and the setting off, MyBar has no dot and is refused.
        QTest::newRow("extension taken away") << "MyFoo.h" << true << "MyBar" << false << "";
        // The same typing with the setting on appends the old extension: MyBar.h.
        QTest::newRow("extension kept by the setting") << "MyFoo.h" << true << "MyBar" << true << "MyBar.h";
        // A name ending in a dot is refused.
        QTest::newRow("only a dot left") << "MyFoo.h" << true << "MyBar." << false << "";
        // ".h" would be a hidden name that the list leaves out, so it is refused.
        QTest::newRow("hidden") << "MyFoo.h" << true << ".h" << false << "";
    }
    void renameByF2KeepsTheExtension()
    {
        QFETCH(QString, file);
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(bool, keepExtension);
        QFETCH(QString, renamed);
        ProjectWindow p(projectFolder());
        const QString folder = p.source + QStringLiteral("/SampleGame/Public");
        // Tool.Build.cs is written after the window opened the project; it still appears because
        // the listing reads the folder on disk when the row is selected.
        QVERIFY(writeTree(folder, {{QStringLiteral("Tool.Build.cs"), "// rules\n"}}));
        if (keepExtension)
            appSettings.flag |= ESettingsFlag::KeepExtensionOnRename;
        // The window must be shown and exposed, or F2 opens no editor and key clicks reach no
        // widget.
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // After the window, so the refusal warnings land here and not on the status line.
        StatusRecorder status;
        QVERIFY(p.select(folder));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        list->setCurrentItem(listedRow(file), 0);
        QTest::keyClick(list, Qt::Key_F2);
        auto* line = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        // Example: for "Tool.Build.cs" indexOf finds the dot at 4 and left(4) gives "Tool", the
        // expected selection.
        QCOMPARE(line->selectedText(), file.left(file.indexOf(QLatin1Char('.'))));
        if (selectAll)
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, typed);
        QTest::keyClick(line, Qt::Key_Return);
        if (renamed.isEmpty()) {
            // The commit is handled after the editor closes, so the check retries until the
            // warning arrives.
            QTRY_COMPARE(status.warnings.size(), 1);
            QVERIFY(QFile::exists(folder + QLatin1Char('/') + file));
            QCOMPARE(listedRow(file)->text(0), file);
            return;
        }
        QTRY_VERIFY(QFile::exists(folder + QLatin1Char('/') + renamed));
        QVERIFY(!QFile::exists(folder + QLatin1Char('/') + file));
        // The list is rebuilt after the rename, so the new row shows up only after some event-loop
        // turns.
        QTRY_VERIFY(listedRow(renamed));
        // A successful rename reports nothing as a warning.
        QVERIFY(status.warnings.isEmpty());
    }

    // Only the name opens an editor; committing it through the editor renames the file while the
    // list is rebuilt under the closing editor.
    void editingThroughTheEditor()
    {
        ProjectWindow p(projectFolder());
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Public")));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        ItemR_File* row = listedRow(QStringLiteral("MyFoo.h"));
        QStyleOptionViewItem option;
        QWidget* parent = list->viewport();
        // The encoding column (2) gets no editor from the delegate.
        QVERIFY(!list->itemDelegate()->createEditor(parent, option, list->model()->index(list->indexOfTopLevelItem(row), 2)));
        // The name column (0) does get one; the test owns it and deletes it, since it was never
        // handed to the view.
        QWidget* editor = list->itemDelegate()->createEditor(parent, option, list->model()->index(list->indexOfTopLevelItem(row), 0));
        QVERIFY(editor);
        delete editor;

        // F2 edits the name, whichever cell of the row is the current one.
        list->setCurrentItem(row, 1);
        // Column 1 is current, yet F2 must still edit the name.
        QTest::keyClick(list, Qt::Key_F2);
        auto* line = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("MyFoo.h"));
        // Opening the editor moves the current cell to the name column.
        QCOMPARE(list->currentColumn(), 0);
        // Setting the text directly skips the selection logic that the F2 test already covers.
        line->setText(QStringLiteral("YourFoo.h"));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Public/YourFoo.h")));
        QVERIFY(!QFile::exists(p.source + QStringLiteral("/SampleGame/Public/MyFoo.h")));
        // Foo.cpp's include of MyFoo.h follows the new name; its include of Foo.h does not change.
        QCOMPARE(fileBytes(p.source + QStringLiteral("/SampleGame/Private/Foo.cpp")),
                 QByteArray("#include \"Foo.h\"\n#include \"YourFoo.h\"\n"));
        // The row under its new name appears once the list is rebuilt after the editor closes.
        QTRY_VERIFY(listedRow(QStringLiteral("YourFoo.h")));
    }

    // A rename refused for a file that cannot be decoded (an include line holding bytes of an
    // encoding no check names) keeps that reason on the status line;
    // one refused for a file that cannot be written asks, over the main window, to close it.
    void refusedRenameSaysWhy()
    {
        ProjectWindow p(projectFolder());
        // Chinese.cpp is encoded with GBK, and its second line is an include of Foo.h that also
        // holds non-ASCII bytes. Rewriting that line would mean guessing its encoding.
        writeTree(p.source, {{QStringLiteral("SampleGame/Private/Chinese.cpp"),
                              QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("// 中文注释\n#include \"Foo.h\" // 注释\n"))}});
        QList<QPair<QWidget*, PromptRequest>> prompts;
        // The handler records each prompt's parent and request and answers Ok without showing a
        // box; the previous handler is kept so it can be put back.
        const PromptHandler previous = setPromptHandler([&prompts](QWidget* parent, const PromptRequest& request) {
            prompts.append({parent, request});
            return QMessageBox::Ok;
        });
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        StatusRecorder status;
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Public")));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        // Renames by keys through F2 and the line editor. It returns false when no editor opened,
        // so the caller's QVERIFY fails there rather than on a null pointer.
        const auto renameByKeys = [list](const QString& from, const QString& to) {
            list->setCurrentItem(listedRow(from), 0);
            QTest::keyClick(list, Qt::Key_F2);
            auto* line = list->viewport()->findChild<QLineEdit*>();
            if (!line)
                return false;
            // The whole name is replaced, extension included.
            line->selectAll();
            QTest::keyClicks(line, to);
            QTest::keyClick(line, Qt::Key_Return);
            return true;
        };
        QVERIFY(renameByKeys(QStringLiteral("Foo.h"), QStringLiteral("Bar.h")));
        QTRY_VERIFY(!status.warnings.isEmpty());
        // The last warning gives the reason for the refusal, matched by a fixed phrase.
        QVERIFY2(status.warnings.last().contains(QStringLiteral("書き換える行に文字コードを確実に判別できない文字があるため")), qPrintable(status.warnings.last()));
        // It also names the file and line, "Chinese.cpp:2", which is the include line that could
        // not be decoded.
        QVERIFY2(status.warnings.last().contains(QStringLiteral("Chinese.cpp:2")), qPrintable(status.warnings.last()));
        QVERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Public/Foo.h")));
        // A decoding refusal only writes to the status line; it asks nothing.
        QVERIFY(prompts.isEmpty());

        // Once the undecodable file is removed, only the unwritable one can stop the next attempt.
        QFile::remove(p.source + QStringLiteral("/SampleGame/Private/Chinese.cpp"));
        // The writable check now reports UsesFoo.cpp, the other module's file that includes Foo.h,
        // as not writable.
        setWritableCheck([](const QString& path) { return !path.endsWith(QLatin1String("UsesFoo.cpp")); });
        // The first attempt may leave the list being rebuilt; the Foo.h row must be back before F2
        // can target it.
        QTRY_VERIFY(listedRow(QStringLiteral("Foo.h")));
        QVERIFY(renameByKeys(QStringLiteral("Foo.h"), QStringLiteral("Bar.h")));
        QTRY_COMPARE(prompts.size(), 1);
        // Puts the default writable check back before the prompt is inspected.
        setWritableCheck({});
        // The prompt opens over the main window, not over the list or the editor.
        QCOMPARE(prompts.first().first, static_cast<QWidget*>(&p.window));
        QCOMPARE(prompts.first().second.title, QStringLiteral("上書きする可能性があるので、ファイルを閉じてください"));
        // The prompt's text ends with the path of the file that must be closed.
        QVERIFY(prompts.first().second.text.endsWith(QStringLiteral("/SampleGameEditor/Private/UsesFoo.cpp")));
        // The rename is refused as a whole: Foo.h keeps its name.
        QVERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Public/Foo.h")));
        setPromptHandler(previous);
    }

    // A rename by F2 that leaves literals naming the old file shows the whole list over the main
    // window, and the status line says the rename is done with that note.
    void leftoversAreShownAfterRenameByF2()
    {
        ProjectWindow p(projectFolder());
        writeTree(p.source, {{QStringLiteral("SampleGameEditor/Private/Loads.cpp"),
                              "// Foo.h\nconst TCHAR* A = TEXT(\"Public/Foo.h\");\nconst char* B = \"Foo.h\";\n"}});
        QList<QPair<QWidget*, PromptRequest>> prompts;
        const PromptHandler previous = setPromptHandler([&prompts](QWidget* parent, const PromptRequest& request) {
            prompts.append({parent, request});
            return QMessageBox::Ok;
        });
        // The guard puts the previous prompt handler back on any exit, a failed check's early
        // return included.
        const auto restore = qScopeGuard([&] { setPromptHandler(previous); });
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        StatusRecorder status;
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Public")));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        list->setCurrentItem(listedRow(QStringLiteral("Foo.h")), 0);
        QTest::keyClick(list, Qt::Key_F2);
        auto* line = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Bar.h"));
        QTest::keyClick(line, Qt::Key_Return);
        // The rename goes through and exactly one prompt lists what is left.
        QTRY_COMPARE(prompts.size(), 1);
        QVERIFY(QFile::exists(p.source + QStringLiteral("/SampleGame/Public/Bar.h")));
        QCOMPARE(prompts.first().first, static_cast<QWidget*>(&p.window));
        // Each leftover is given as its path relative to the project folder, a colon, the line
        // number and the line's text, one per line, with no newline after the last.
        QCOMPARE(prompts.first().second.detailedText,
                 QStringLiteral("Source/SampleGameEditor/Private/Loads.cpp:2: const TCHAR* A = TEXT(\"Public/Foo.h\");\n"
                                "Source/SampleGameEditor/Private/Loads.cpp:3: const char* B = \"Foo.h\";"));
        // The box's main text gives the count, 2, in its counting phrase.
        QVERIFY(prompts.first().second.text.contains(QStringLiteral("2 件")));
        // The box itself shows each place with the old name.
        const QString shown = QTextDocumentFragment::fromHtml(prompts.first().second.text).toPlainText();
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("Loads\\.cpp:2: .*\"Public/Foo\\.h\"")))
                     && shown.contains(QRegularExpression(QStringLiteral("Loads\\.cpp:3: .*\"Foo\\.h\""))),
                 qPrintable(shown));
        QVERIFY(!status.warnings.isEmpty());
        // The status line's last warning gives the same count of leftovers.
        QVERIFY2(status.warnings.last().contains(QStringLiteral("2 件")), qPrintable(status.warnings.last()));
    }

    // Images get a preview no larger than the view, below the list in a splitter that leaves
    // the list the larger part; other files hide it.
    void imagePreview()
    {
        ProjectWindow p(projectFolder());
        // A fixed window size keeps the view's height, and with it the half-height rule below,
        // predictable.
        p.window.resize(800, 600);
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        const QString folder = p.source + QStringLiteral("/SampleGame/Public");
        // 2000 by 1000 pixels, a 2:1 image far larger than the view, so it must be scaled down.
        QImage big(2000, 1000, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(big.save(folder + QStringLiteral("/Big.png")));
        // 10 by 20 pixels, smaller than the preview, so it must not be scaled up.
        QImage small(10, 20, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(folder + QStringLiteral("/Small.png")));
        // Named like an image but not decodable, so it must get no preview.
        QVERIFY(writeTree(folder, {{QStringLiteral("Broken.png"), "not an image"}}));
        QVERIFY(p.select(folder));
        auto* preview = p.view()->findChild<QLabel*>(QStringLiteral("preview_image"));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();

        list->setCurrentItem(listedRow(QStringLiteral("Big.png")));
        QVERIFY(!preview->isHidden());
        // The preview takes at most half of the view's height, so the list keeps the larger part.
        QTRY_VERIFY(preview->height() > 0 && preview->height() <= p.view()->height() / 2);
        QVERIFY(list->height() > p.view()->height() / 2);
        // Scaled to fit while keeping its proportions, the pixmap touches the label either in
        // height or in width.
        QTRY_VERIFY(preview->pixmap(Qt::ReturnByValue).height() == preview->height()
                    || preview->pixmap(Qt::ReturnByValue).width() == preview->width());
        QSize shown = preview->pixmap(Qt::ReturnByValue).size();
        QVERIFY(shown.width() <= preview->width() && shown.height() <= preview->height());
        // The 2:1 ratio survives scaling; for example, a 150-pixel-high pixmap is 300 pixels wide.
        QCOMPARE(shown.width(), shown.height() * 2);

        // Given more room through the splitter, the image grows with it.
        auto* splitter = p.view()->findChild<QSplitter*>();
        QVERIFY(splitter);
        QCOMPARE(splitter->indexOf(list), 0);
        const int total = list->height() + preview->height();
        // The splitter takes three sizes, the middle one 0. Example: with a total of 400, the list
        // gets 100 and the preview 300.
        splitter->setSizes({total / 4, 0, total - total / 4});
        // The pixmap is scaled again for the larger label.
        QTRY_VERIFY(preview->pixmap(Qt::ReturnByValue).height() > shown.height());
        shown = preview->pixmap(Qt::ReturnByValue).size();
        QCOMPARE(shown.width(), shown.height() * 2);

        list->setCurrentItem(listedRow(QStringLiteral("Small.png")));
        // The small image is shown at its own size.
        QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(10, 20));

        list->setCurrentItem(listedRow(QStringLiteral("Foo.h")));
        // A file that is not an image hides the preview.
        QVERIFY(preview->isHidden());

        list->setCurrentItem(listedRow(QStringLiteral("Broken.png")));
        // A failed decode hides the preview too, rather than showing an empty one.
        QVERIFY(preview->isHidden());
    }

    // The list's header state is saved when the window closes and restored at the next start.
    // The name column takes the room the time, encoding and line columns leave, as in a file
    // manager: without a stored state, with one stored by this layout, and with one stored by the
    // older layout (every column fixed, the last one stretched).
    void headerStateKeptAcrossRuns_data()
    {
        QTest::addColumn<QString>("stored");
        // No stored state: the header starts from its default layout.
        QTest::newRow("none") << QString();
        // A marker, not a stored state: the test body first runs a window, which stores a state of
        // this layout when it closes.
        QTest::newRow("this layout") << QString("this layout");
        // Four columns of fixed widths, the name 90 px, the time 211 px, the last stretched.
        QTreeWidget older;
        older.setColumnCount(4);
        older.header()->resizeSection(0, 90);
        older.header()->resizeSection(1, 211);
        // Stored as hex, the form the setting holds.
        QTest::newRow("older layout") << QString::fromLatin1(older.header()->saveState().toHex());
    }
    void headerStateKeptAcrossRuns()
    {
        QFETCH(QString, stored);
        // Returns an empty string when the name column fills the room left by the others without
        // cutting any name or time; otherwise a reason, which QCOMPARE prints.
        const auto nameTakesTheRoom = [](ProjectWindow& p) {
            p.window.resize(900, 600);
            p.window.show();
            if (!QTest::qWaitForWindowExposed(&p.window) || !p.select(p.source + QStringLiteral("/SampleGame/Public")))
                return QString("not listed");
            HTreeWidget* list = UIViewR_SourceFiles::fileTree();
            QHeaderView* header = list->header();
            const QFontMetrics metrics = list->fontMetrics();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = list->topLevelItem(i);
                // Each name needs its text width plus a 20-pixel margin; each time text needs its
                // own width.
                if (header->sectionSize(0) <= metrics.horizontalAdvance(row->text(0)) + 20
                    || header->sectionSize(1) <= metrics.horizontalAdvance(row->text(1)))
                    return QString("cut: ") + row->text(0);
            }
            // The name column takes exactly the room left. Example: in an 880-pixel viewport with
            // the other columns at 400, the name column must be 480.
            const int others = header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3);
            if (header->sectionSize(0) + others != list->viewport()->width())
                return QString("room left: %1 + %2 of %3").arg(header->sectionSize(0)).arg(others).arg(list->viewport()->width());
            return QString();
        };
        if (stored == "this layout") {
            ProjectWindow p(projectFolder());
            QCOMPARE(nameTakesTheRoom(p), QString());
            // The time column is set to 211 px before closing, so the next window can be checked
            // for restoring it.
            UIViewR_SourceFiles::fileTree()->header()->resizeSection(1, 211);
            // Closing the window writes the header state into appSettings.
            p.window.close();
            QVERIFY(!appSettings.header_UIViewR_SourceFiles.isEmpty());
            // The stored text is lower-case hex.
            QCOMPARE(appSettings.header_UIViewR_SourceFiles, appSettings.header_UIViewR_SourceFiles.toLower());
        } else {
            // These cases store a state, or nothing, directly, as a previous run would have.
            appSettings.header_UIViewR_SourceFiles = stored;
        }
        // The second window reads whatever state the branch above left in appSettings.
        ProjectWindow again(projectFolder());
        QVERIFY(again.view());
        QCOMPARE(nameTakesTheRoom(again), QString());
        // Any stored state, this layout's or the older one, restores the time column's 211 px.
        if (!stored.isEmpty())
            QCOMPARE(UIViewR_SourceFiles::fileTree()->header()->sectionSize(1), 211);
    }

    // A large folder shows every row at once and fills in their columns as the readers find
    // them; choosing another folder meanwhile shows only that folder's files. Prints how long
    // 2,000 source files take to list.
    void largeFolderListsCompletely()
    {
        ProjectWindow p(projectFolder());
        const QString big = p.source + QStringLiteral("/SampleGame/Public/Big");
        QMap<QString, QByteArray> files;
        QByteArray text;
        // Every file gets the same 300 lines of plain text, so each row must show ASCII and 300.
        for (int line = 0; line < 300; ++line)
            text += "    const int value" + QByteArray::number(line) + " = " + QByteArray::number(line * 7) + "; // comment\n";
        for (int i = 0; i < 2000; ++i)
            files.insert(QStringLiteral("File%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 2 ? "h" : "cpp"), text);
        QVERIFY(writeTree(big, files));
        // The project is reopened so the tree gains a row for the new Big folder.
        UProjectFileUtility::reopenProject();

        // Interrupted by another folder: no rows of the big one are left behind.
        QVERIFY(p.select(big, false));
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Private")));
        // Two event-loop turns let any batch still queued from Big's listing arrive; none may add
        // rows.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QStringList names = listedNames();
        names.sort();
        QCOMPARE(names, QStringList({"Foo.cpp", "SampleCharacter.cpp", "SampleGameModeBase.cpp"}));

        QElapsedTimer clock;
        clock.start();
        // Rows for all 2000 files exist as soon as selection returns; only their columns are
        // filled in later.
        QVERIFY(p.select(big, false));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        QCOMPARE(list->topLevelItemCount(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!p.view()->isListing(), 20000);
        // Prints the total time so a slow listing can be seen in the log.
        qInfo("listing 2000 files of %d bytes took %lld ms", text.size(), clock.elapsed());
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("File0000.cpp"));
        QCOMPARE(list->topLevelItem(1999)->text(0), QStringLiteral("File1999.h"));
        // The files were written during this test, so each modified time starts with the current
        // date in the list's format.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            QVERIFY2(row->text(1).startsWith(today) && row->text(2) == QStringLiteral("ASCII")
                         && row->text(3) == QStringLiteral("300"),
                     qPrintable(row->text(0)));
        }
        // Nothing queued after the listing ends adds rows.
        QCoreApplication::processEvents();
        QCOMPARE(list->topLevelItemCount(), 2000);

        // Another view taking the panel stops a listing under way.
        QVERIFY(p.select(p.source + QStringLiteral("/SampleGame/Private")));
        QVERIFY(p.select(big, false));
        // Selecting the tree's first top-level row brings up another view, which hides the
        // source-file view mid-listing.
        projectTree()->setCurrentItem(projectTree()->topLevelItem(0));
        QVERIFY(p.view()->isHidden());
        // The row count must stay as it was after more event-loop turns: the stopped listing adds
        // nothing more.
        const int listed = list->topLevelItemCount();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(list->topLevelItemCount(), listed);

        // A reopen (F5) keeps the folder selected: the listing starts again from the new row.
        QVERIFY(p.select(big, false));
        // Reopening rebuilds the tree while Big is selected.
        UProjectFileUtility::reopenProject();
        QVERIFY(p.view()->isVisibleTo(&p.window));
        // The selection after the reopen is a new row with the same path, and the listing starts
        // again from it.
        auto* selected = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
        QVERIFY(selected);
        QCOMPARE(selected->path, big);
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2000, 20000);
    }

    // The readers' batches redraw only the columns they fill: what the window shows once the
    // listing is through is what the list draws anew, time, encoding and lines of every row on
    // screen included.
    void listedRowsAreDrawnWithTheirColumns()
    {
        ProjectWindow p(projectFolder());
        const QString big = p.source + QStringLiteral("/SampleGame/Public/Big");
        QMap<QString, QByteArray> files;
        // Files large enough that their readers are still at work when the list is first drawn.
        const QByteArray line(79, 'x');
        for (int i = 0; i < 1000; ++i)
            files.insert(QStringLiteral("File%1.h").arg(i, 4, 10, QLatin1Char('0')), (line + '\n').repeated(200 + i % 7));
        QVERIFY(writeTree(big, files));
        UProjectFileUtility::reopenProject();
        p.window.resize(900, 700);
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // Shown at its end, which the readers reach last: those rows are drawn before their
        // batches come.
        QVERIFY(p.select(big, false));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        QVERIFY(list->isVisible());
        QCOMPARE(list->topLevelItemCount(), 1000);
        // The last rows are shown and painted at once, before their batches have filled their
        // columns.
        list->scrollToBottom();
        list->viewport()->repaint();
        QTRY_VERIFY_WITH_TIMEOUT(!p.view()->isListing(), 20000);
        // File0999 has 200 + 999 mod 7 = 200 + 5 = 205 lines.
        QCOMPARE(list->topLevelItem(999)->text(3), QStringLiteral("205"));
        // Every paint the listing asked for has been done.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The viewport's rectangle in window coordinates, for the screen grab.
        const QRect area(list->viewport()->mapTo(&p.window, QPoint(0, 0)), list->viewport()->size());
        // The screen grab is in device pixels, so its size is checked against the widget's size
        // scaled by the pixel ratio.
        const qreal ratio = p.window.devicePixelRatioF();
        const QImage shown = p.window.screen()
                                 ->grabWindow(p.window.winId(), area.x(), area.y(), area.width(), area.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), drawn.size() * ratio);
        // What is on screen must equal a fresh rendering of the viewport; a cell left undrawn
        // after a batch's update would differ.
        QVERIFY(shown == drawn);
    }

    // Rows deleted while the readers work (the context menu's delete does so) move the others
    // up: every row still shows its own file's lines, and none is skipped.
    void rowsGoneDuringListingKeepTheirOwnInfo()
    {
        ProjectWindow p(projectFolder());
        const QString folder = p.source + QStringLiteral("/SampleGame/Public/Lines");
        QMap<QString, QByteArray> files;
        for (int i = 0; i < 600; ++i)
            files.insert(QStringLiteral("F%1.h").arg(i, 3, 10, QLatin1Char('0')), QByteArray(i % 9 + 1, '\n'));
        QVERIFY(writeTree(folder, files));
        UProjectFileUtility::reopenProject();
        // Selected without waiting, so rows are deleted while the readers are still at work.
        QVERIFY(p.select(folder, false));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        QCOMPARE(list->topLevelItemCount(), 600);
        for (int index : {599, 300, 10, 0})
            delete list->takeTopLevelItem(index);
        QTRY_VERIFY_WITH_TIMEOUT(!p.view()->isListing(), 20000);
        // 600 rows less the 4 deleted leaves 596.
        QCOMPARE(list->topLevelItemCount(), 596);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            // The number is read from the name's characters 1 to 3. Example: "F123.h" gives 123,
            // which expects 123 mod 9 + 1 = 7 lines.
            const int number = row->text(0).mid(1, 3).toInt();
            QCOMPARE(row->text(3), QString::number(number % 9 + 1));
        }
    }

    // Every row of a large folder ends with what a read of its own file gives, whatever batch
    // brought it: times of different seconds and minutes (and files sharing a second), every
    // encoding and line count; a file gone before the readers came to it keeps a blank row. The
    // time, encoding and line texts are no name edits: the list reports no changed row for them.
    void rowsFillInWhatTheirOwnFilesHold()
    {
        ProjectWindow p(projectFolder());
        const QString folder = p.source + QStringLiteral("/SampleGame/Public/Mixed");
        QMap<QString, QByteArray> files;
        for (int i = 0; i < 900; ++i) {
            // By default a file holds i mod 13 newlines; index 0 gives an empty file.
            QByteArray bytes = QByteArray(i % 13, '\n');
            // Every fifth file, starting from 1, is UTF-16LE with a BOM.
            if (i % 5 == 1)
                bytes = utf16(QStringLiteral("日本語\n%1\n").arg(i), "UTF-16LE");
            else if (i % 5 == 2)
                bytes = QTextCodec::codecForName("Shift-JIS")->fromUnicode(QStringLiteral("// 日本語のコメント\nint x%1;\n").arg(i));
            else if (i % 5 == 3)
                bytes = QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
            files.insert(QStringLiteral("F%1.h").arg(i, 3, 10, QLatin1Char('0')), bytes);
        }
        QVERIFY(writeTree(folder, files));
        const QDateTime base = QDateTime::fromString(QStringLiteral("2021-03-04T05:06:07"), Qt::ISODate);
        int index = 0;
        // QMap iterates in key order, and with zero-padded names the index equals the file's
        // number.
        for (auto it = files.cbegin(); it != files.cend(); ++it, ++index) {
            QFile file(folder + QLatin1Char('/') + it.key());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pairs of files share a second; seconds step over minutes and hours.
            QVERIFY(file.setFileTime(base.addSecs((index / 2) * 37).addMSecs(index % 2 * 400), QFileDevice::FileModificationTime));
        }
        // Reopened so the tree gains the Mixed folder's row.
        UProjectFileUtility::reopenProject();

        QVERIFY(p.select(folder, false));
        HTreeWidget* list = UIViewR_SourceFiles::fileTree();
        QCOMPARE(list->topLevelItemCount(), 900);
        // Filling the time, encoding and line columns must emit no itemChanged, so those fills are
        // never taken for name edits.
        QSignalSpy changed(list, &QTreeWidget::itemChanged);
        const QString gone = folder + QStringLiteral("/F899.h");
        // F899 is removed only while the listing still runs; the short circuit leaves it in place
        // once the listing is over.
        const bool removedInTime = p.view()->isListing() && QFile::remove(gone);
        QTRY_VERIFY_WITH_TIMEOUT(!p.view()->isListing(), 20000);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(list->topLevelItemCount(), 900);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const auto* row = static_cast<const ItemR_File*>(list->topLevelItem(i));
            if (row->path == gone && !QFileInfo::exists(gone)) {
                // Read before it went, or blank.
                QVERIFY(!removedInTime || row->text(2).isEmpty() || row->text(2) == QStringLiteral("ASCII"));
                continue;
            }
            // Every other row must match a fresh read of its own file, whichever batch filled it.
            const FileRowInfo info = readFileRowInfo(row->path);
            QCOMPARE(row->text(1), QFileInfo(row->path).lastModified().toString(QStringLiteral("yyyy/MM/dd hh:mm")));
            QCOMPARE(row->text(2), encodingName(info.encoding));
            QCOMPARE(row->text(3), info.lineCount < 0 ? QString() : QString::number(info.lineCount));
        }
        // F002 is a Shift-JIS file (2 mod 5 = 2).
        const ItemR_File* sjis = listedRow(QStringLiteral("F002.h"));
        QVERIFY(sjis);
        QCOMPARE(sjis->text(2), QStringLiteral("Shift JIS"));
        // Index 2 falls 37 seconds after the base, which is still the base's minute, 05:06.
        QCOMPARE(sjis->text(1), QStringLiteral("2021/03/04 05:06"));
        const ItemR_File* later = listedRow(QStringLiteral("F898.h"));
        // Index 898 falls 449 × 37 = 16,613 seconds (4 h 36 min 53 s) after the base, so the row
        // shows 09:43.
        QCOMPARE(later->text(1), base.addSecs(449 * 37).toString(QStringLiteral("yyyy/MM/dd hh:mm")));
    }

    // The line count must equal what reading the file as UTF-8 lines gives, without that read.
    void lineCountMatchesReadAllLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row pits a line-ending or encoding case against readAllLines: a final line without
        // an end, CR, CRLF, a BOM alone or after a CR, invalid UTF-8, zero bytes, UTF-16 and
        // UTF-32.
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
        // 5000 lines, where every index divisible by 3 ends with LF and the rest with CRLF.
        for (int i = 0; i < 5000; ++i)
            big += "line " + QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
        QTest::newRow("long") << big;
    }
    void lineCountMatchesReadAllLines()
    {
        QFETCH(QByteArray, bytes);
        const QString path = writeFile(bytes);
        // countTextLines works on the bytes alone and must give the count readAllLines gives for
        // UTF-8 with a BOM.
        QCOMPARE(countTextLines(bytes), readAllLines(path, EEncodingType::Utf8Bom).size());
        // Binary data (zero bytes outside UTF-16) shows no line count.
        const int expected = detectEncoding(path) == EDetectedEncoding::Binary
            ? -1 : readAllLines(path, EEncodingType::Utf8Bom).size();
        QCOMPARE(readFileRowInfo(path).lineCount, expected);
    }

    // The one-read detection must agree with the file-based one for every kind of text.
    void encodingMatchesDetectEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << QByteArray("int main() {}\n") << "ASCII";
        // An empty file counts as ASCII.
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
        // The one-read result in readFileRowInfo must equal what detectEncoding gives for the same
        // file.
        QCOMPARE(info.encoding, detectEncoding(path));
        QCOMPARE(encodingName(info.encoding), name);
    }

    // What is not a source file is not read for its row: links to a pipe and to a device, a
    // file over the source size (sparse), binary data. None shows an encoding guess or lines.
    void rowsOfFilesThatAreNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("link to a pipe") << "pipe" << "不明";
        QTest::newRow("link to a device") << "device" << "不明";
        QTest::newRow("oversized") << "huge" << "不明";
        QTest::newRow("binary") << "binary" << "バイナリ";
    }
    void rowsOfFilesThatAreNotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, encoding);
        const QString folder = sandbox.newFolder(QStringLiteral("special%1").arg(++fileCounter));
        const QString path = folder + QStringLiteral("/Thing.h");
        if (kind == QLatin1String("pipe")) {
            // A FIFO with no writer makes a plain read wait, so the row's reader must not read
            // through the link.
            QCOMPARE(mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
            QVERIFY(QFile::link(folder + "/pipe", path));
        } else if (kind == QLatin1String("device")) {
            // The device gives bytes without end, so a read to the end would never finish.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("huge")) {
                file.write("int x;\n");
                // Resizing to 65 MiB after a few bytes leaves a sparse file that is larger than
                // the source size allowed.
                QVERIFY(file.resize(65 * 1024 * 1024));
            } else {
                // Binary bytes with zeros, which are detected as binary: the encoding shows the
                // binary text, and still no lines.
                file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
            }
        }
        const FileRowInfo info = readFileRowInfo(path);
        QCOMPARE(encodingName(info.encoding), encoding);
        // None of these kinds shows a line count.
        QCOMPARE(info.lineCount, -1);
    }

    void rowShowsItsFile()
    {
        const QString path = writeFile("a\nb\nc\n", QStringLiteral("Foo.h"));
        QFile::setPermissions(path, QFile::permissions(path)); // touch nothing; time as written
        const QDateTime modified = QFileInfo(path).lastModified();
        // A row built with no list and no folder row reads its file at once; its columns are
        // filled before the checks below.
        ItemR_File row(nullptr, path, nullptr);
        QCOMPARE(row.path, path);
        QCOMPARE(row.text(0), QStringLiteral("Foo.h"));
        // The time is shown to the minute in the list's date format.
        QCOMPARE(row.text(1), modified.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
        QCOMPARE(row.text(2), QStringLiteral("ASCII"));
        QCOMPARE(row.text(3), QStringLiteral("3"));
        // The columns take texts as any item does.
        row.setText(ItemR_File::LinesColumn, QStringLiteral("7"));
        QCOMPARE(row.text(3), QStringLiteral("7"));
        // EncodingColumn is column 2, also readable through EditRole.
        QCOMPARE(row.data(ItemR_File::EncodingColumn, Qt::EditRole).toString(), QStringLiteral("ASCII"));
        // Rows are editable, since the name column is renamed in place, and selectable.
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
        // Converting rewrites the file as UTF-8 with a BOM, and the row reads the file again.
        QVERIFY(row.convertToUtf8());
        QVERIFY(fileBytes(path).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(row.text(2), QStringLiteral("UTF-8"));
        // The two source lines are still counted as two after conversion.
        QCOMPARE(row.text(3), QStringLiteral("2"));
        QVERIFY(status.warnings.isEmpty());

        const QString empty = writeFile(QByteArray(), QStringLiteral("Empty.h"));
        ItemR_File emptyRow(nullptr, empty, nullptr);
        // An empty file is refused: its bytes stay empty, its encoding stays ASCII, and the one
        // warning names the file.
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
        // The data expects a class with a base list, whose name starts with A, U, F or T,
        // optionally with the module's upper-case API macro, to give the name without its first
        // letter.
        QTest::newRow("exported actor") << QByteArray("UCLASS()\nclass MYMODULE_API AMyActor : public AActor\n{") << "MyModule" << "MyActor";
        QTest::newRow("plain object") << QByteArray("class UMyObject : public UObject {};") << "MyModule" << "MyObject";
        // A macro of another module means the class is not this module's, so nothing is found.
        QTest::newRow("other module's macro") << QByteArray("class OTHER_API AThing : public AActor") << "MyModule" << "";
        // Structs and S-prefixed names give nothing.
        QTest::newRow("struct") << QByteArray("struct FMyStruct : public FTableRowBase {};") << "MyModule" << "";
        QTest::newRow("prefix S") << QByteArray("class SMyWidget : public SCompoundWidget") << "MyModule" << "";
        // A class with no base list gives nothing, even with the right macro.
        QTest::newRow("no base list") << QByteArray("class MYMODULE_API UThing\n{") << "MyModule" << "";
        // The first class that qualifies wins.
        QTest::newRow("first of two") << QByteArray("class FFirst : public FBase {};\nclass ASecond : public AActor {};") << "MyModule" << "First";
        QTest::newRow("later line") << QByteArray("#pragma once\n// class comment\nclass MYMODULE_API TBox : public TBase<int>") << "MyModule" << "Box";
        // A UTF-8 BOM before the text does not hide the class; with module M, AA gives A.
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
        // A file that does not exist gives an empty name.
        QCOMPARE(ItemR_File::findClassName(sandbox.path() + QStringLiteral("/none.h"), QStringLiteral("M")), QString());
    }

    void checkFileRename_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keepExtension");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("newName");
        // The result enum is carried through the data table as int.
        const int ok = int(EFileRenameCheck::Ok), same = int(EFileRenameCheck::Unchanged),
                  bad = int(EFileRenameCheck::InvalidName), exists = int(EFileRenameCheck::Exists);
        QTest::newRow("plain") << "Foo.h" << "Bar.h" << false << ok << "Bar.h";
        QTest::newRow("unchanged") << "Foo.h" << "Foo.h" << false << same << "Foo.h";
        // With the setting off, the check itself accepts a name without a dot; the view refuses it
        // separately, as keepExtensionOnRename shows.
        QTest::newRow("no dot, keep off") << "Foo.h" << "Bar" << false << ok << "Bar";
        QTest::newRow("no dot, keep on") << "Foo.h" << "Bar" << true << ok << "Bar.h";
        // Everything from the first dot is kept, so Bar becomes Bar.generated.h.
        QTest::newRow("generated, keep on") << "Foo.generated.h" << "Bar" << true << ok << "Bar.generated.h";
        QTest::newRow("dot given, keep on") << "Foo.h" << "Bar.cpp" << true << ok << "Bar.cpp";
        // Foo with the setting on gives Foo.h again, which counts as unchanged.
        QTest::newRow("own base, keep on") << "Foo.h" << "Foo" << true << same << "Foo.h";
        QTest::newRow("empty") << "Foo.h" << "" << false << bad << "";
        QTest::newRow("empty, keep on") << "Foo.h" << "" << true << bad << "";
        QTest::newRow("slash") << "Foo.h" << "../Foo.h" << false << bad << "";
        QTest::newRow("backslash") << "Foo.h" << "a\\Foo.h" << false << bad << "";
        // "." is refused even with the setting on.
        QTest::newRow("dot") << "Foo.h" << "." << true << bad << "";
        QTest::newRow("dotdot") << "Foo.h" << ".." << false << bad << "";
        // Names Windows refuses, or that break an include line.
        QTest::newRow("quote") << "Foo.h" << "Fo\"o.h" << false << bad << "";
        QTest::newRow("colon") << "Foo.h" << "Foo:1.h" << false << bad << "";
        QTest::newRow("angle bracket") << "Foo.h" << "Foo>.h" << false << bad << "";
        QTest::newRow("question mark") << "Foo.h" << "Foo?.h" << false << bad << "";
        // Windows drops a final dot or blank: "Foo." would become "Foo..h" with the extension kept.
        QTest::newRow("final dot, keep on") << "Foo.h" << "Bar." << true << bad << "";
        QTest::newRow("final blank") << "Foo.h" << "Bar.h " << false << bad << "";
        QTest::newRow("leading blank") << "Foo.h" << " Bar.h" << false << bad << "";
        QTest::newRow("existing file") << "Foo.h" << "Other.h" << false << exists << "Other.h";
        // The appended extension is what makes the name collide: Other becomes Other.h.
        QTest::newRow("existing via extension") << "Foo.h" << "Other" << true << exists << "Other.h";
        // A folder with the typed name counts as existing just as a file does.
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
        // Next to the old file sit Other.h and a folder Sub, the entry with the trailing slash,
        // for the collision rows.
        QVERIFY(writeTree(folder, {{oldName, "x"}, {QStringLiteral("Other.h"), "y"}, {QStringLiteral("Sub/"), {}}}));
        // The global qualifier calls the free function rather than this class's test slot of the
        // same name.
        const FileRenameCheck check = ::checkFileRename(folder + QLatin1Char('/') + oldName, typed, keepExtension);
        QCOMPARE(int(check.result), result);
        // For an invalid name the new name and path are not checked.
        if (result != int(EFileRenameCheck::InvalidName)) {
            QCOMPARE(check.newName, newName);
            QCOMPARE(check.newPath, folder + QLatin1Char('/') + newName);
        }
    }

    // Renaming a file fixes the includes that find it as the compiler looks them up (its folder,
    // the module's include folders, the modules depended on), and a header's own generated
    // header; includes that find another file, or none, stay.
    void renameSourceFile_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("ownGenerated");
        // Only a header renamed to another .h name gets its own generated include fixed.
        QTest::newRow("header") << "Foo.h" << "Bar.h" << true;
        // Renamed to .hpp, the header's generated include stays as it was.
        QTest::newRow("header to hpp") << "Foo.h" << "Bar.hpp" << false;
        QTest::newRow("source") << "Foo.cpp" << "Bar.cpp" << false;
        QTest::newRow("hpp") << "Foo.hpp" << "Bar.hpp" << false;
        // Upper-case H counts as no header for that fix.
        QTest::newRow("upper H") << "Foo.H" << "Bar.H" << false;
    }
    void renameSourceFile()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(bool, ownGenerated);
        // Pinned here again so the rewritten bytes are UTF-8 even if settings change within the
        // test.
        appSettings.outputEncoding = EEncodingType::Utf8;
        const QString root = sandbox.newFolder(QStringLiteral("rename%1").arg(++fileCounter));
        // Each user file has four includes: the exact name, a Sub/ path that finds no file, a name
        // with a My prefix, and the generated header. Only the first finds the renamed file.
        const QString user = QStringLiteral("#include \"%1\"\n#include \"Sub/%1\"\n#include \"My%1\"\n#include \"Foo.generated.h\"\n")
                                 .arg(oldName);
        // Module A holds the file, B depends on A privately, C does not depend on A, and Outside
        // belongs to no module folder.
        QVERIFY(writeTree(root, {{QStringLiteral("A/A.Build.cs"), "class A : ModuleRules {}\n"},
                                 {QStringLiteral("A/Public/") + oldName, "#include \"Foo.generated.h\"\n"},
                                 {QStringLiteral("A/Private/User.cpp"), user.toUtf8()},
                                 {QStringLiteral("B/B.Build.cs"), "PrivateDependencyModuleNames.Add(\"A\");\n"},
                                 {QStringLiteral("B/Deep/Other.h"), user.toUtf8()},
                                 {QStringLiteral("C/C.Build.cs"), "class C : ModuleRules {}\n"},
                                 {QStringLiteral("C/Private/User.cpp"), user.toUtf8()},
                                 {QStringLiteral("Outside/User.cpp"), user.toUtf8()}}));
        const QString oldPath = root + QStringLiteral("/A/Public/") + oldName;
        const QString newPath = root + QStringLiteral("/A/Public/") + newName;
        // The third argument lists the module folders whose files are searched for includes.
        QVERIFY(::renameSourceFile(oldPath, newPath, {root + QStringLiteral("/A"), root + QStringLiteral("/B"), root + QStringLiteral("/C")}));
        QVERIFY(!QFile::exists(oldPath));
        QVERIFY(QFile::exists(newPath));

        QByteArray fixed = user.toUtf8();
        // Only the exact include line is replaced; "Sub/" and "My" lines do not contain that whole
        // text.
        fixed.replace(QStringLiteral("#include \"%1\"").arg(oldName).toUtf8(), QStringLiteral("#include \"%1\"").arg(newName).toUtf8());
        QCOMPARE(fileBytes(root + QStringLiteral("/A/Private/User.cpp")), fixed);
        // B's file is fixed because B depends on A, even from a folder without Private or Public.
        QCOMPARE(fileBytes(root + QStringLiteral("/B/Deep/Other.h")), fixed);
        // C does not depend on A, and Outside is no module: their includes never found the file.
        QCOMPARE(fileBytes(root + QStringLiteral("/C/Private/User.cpp")), user.toUtf8());
        QCOMPARE(fileBytes(root + QStringLiteral("/Outside/User.cpp")), user.toUtf8());
        // Example: for Foo.h renamed to Bar.h, the file's own line becomes an include of
        // Bar.generated.h.
        QCOMPARE(fileBytes(newPath), ownGenerated ? QByteArray("#include \"Bar.generated.h\"\n") : QByteArray("#include \"Foo.generated.h\"\n"));
    }

    // A header renamed to a name without a dot is no header any more: its own text stays.
    void headerRenamedWithoutDotKeepsItsText()
    {
        const QString root = sandbox.newFolder(QStringLiteral("nodot"));
        QVERIFY(writeTree(root, {{QStringLiteral("A/Foo.h"), "#include \"Foo.generated.h\"\n"}}));
        // The new name Bar has no dot, so the file's own generated include stays.
        QVERIFY(::renameSourceFile(root + QStringLiteral("/A/Foo.h"), root + QStringLiteral("/A/Bar"), {root + QStringLiteral("/A")}));
        QCOMPARE(fileBytes(root + QStringLiteral("/A/Bar")), QByteArray("#include \"Foo.generated.h\"\n"));
    }

    // A rename the file system refuses changes nothing, includes included.
    void failedRenameRewritesNothing()
    {
        const QString root = sandbox.newFolder(QStringLiteral("failed"));
        const QByteArray user = "#include \"Foo.h\"\n";
        QVERIFY(writeTree(root, {{QStringLiteral("A/Foo.h"), "x"}, {QStringLiteral("A/User.cpp"), user}}));
        // The target folder does not exist, so the file system refuses the rename and the call
        // returns false.
        QVERIFY(!::renameSourceFile(root + QStringLiteral("/A/Foo.h"), root + QStringLiteral("/A/NoSuchFolder/Bar.h"),
                                    {root + QStringLiteral("/A")}));
        QVERIFY(QFile::exists(root + QStringLiteral("/A/Foo.h")));
        // The user's include is left as it was, since the rename failed first.
        QCOMPARE(fileBytes(root + QStringLiteral("/A/User.cpp")), user);
    }
};

KESTRUM_TEST_MAIN(tst_SourceFiles)
#include "tst_sourcefiles.moc"
