/*
 * Tests ContextMenu, the right-click menu built for rows of the UIViewL folder tree and of a file
 * list, together with the actions behind its entries. These actions open files and folders, create
 * folders, move items to the trash, convert files to UTF-8 with BOM, copy an include path and add
 * a class redirect to DefaultEngine.ini. initTestCase routes status messages, yes/no questions and
 * desktop URL opening into this object's fields, so tests read what the user would be told and
 * asked, with no dialog or external program involved. init opens a fresh copy of the same small
 * project before every test, so each starts from identical files and tree rows.
 */
#include "testmain.h"
#include "testutil.h"

#include "core/App.h"
#include "window/ContextMenu.h"
#include "window/HTreeWidget.h"
#include "core/IniFile.h"
#include "core/PathUtility.h"
#include "window/ItemL_SourceDirectory.h"
#include "editors/ItemR_File.h"
#include "core/StatusMessages.h"
#include "core/UserPrompt.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"
#include "window/WidgetSignalBlocker.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPointer>
#include <QTextCodec>
#include <QtTest>

namespace {

// Entry texts of the menu's actionList in order, so whole menus can be compared as one list.
QStringList texts(const ContextMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actionList)
        out.append(action->text());
    return out;
}

// First action whose text matches exactly, or null when the menu has no such entry.
QAction* actionNamed(const ContextMenu* menu, const QString& text)
{
    for (QAction* action : menu->actionList) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Searches only the direct children of row by their column 0 text. A null row or no match gives
// null, so a chain of lookups stays null once one step is missing.
QTreeWidgetItem* childNamed(QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; row && i < row->childCount(); ++i) {
        if (row->child(i)->text(0) == text)
            return row->child(i);
    }
    return nullptr;
}

} // namespace

class TestContextMenu : public QObject
{
    Q_OBJECT

public:
    TestContextMenu()
    {
    }

private:
    // A reference to the sandbox shared through testSandbox(), not a copy owned by this object.
    TestSandbox& sandbox = testSandbox();
    UIViewL* view = nullptr;
    HTreeWidget* tree = nullptr;
    QTreeWidget* list = nullptr; // stands for the source-file list
    // Collects the URLs handed to QDesktopServices while it is registered as the handler for file
    // URLs.
    UrlRecorder recorder;
    // Every status message with its level, in arrival order; openProject empties it before each
    // test.
    QList<QPair<EStatusLevel, QString>> messages;
    // The questions the program asked, and the answer every one of them gets.
    QList<PromptRequest> questions;
    // Reset to Yes by openProject, so a test that sets No affects only itself.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QString root;

    // The counter gives each call its own folder, p1, p2 and so on, so no test sees files another
    // test changed. The project has one module, MyGame, with a UCLASS header, a plain header and a
    // Shift-JIS text file under Public/UI, plus a Config ini. After opening it, the file list,
    // recorded messages, questions, answer and URLs are all reset.
    void openProject()
    {
        static int counter = 0;
        root = sandbox.newFolder(QStringLiteral("p%1").arg(++counter));
        writeTree(root, {
            {QStringLiteral("Game.uproject"), "{ \"FileVersion\": 3 }"},
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/MyActor.h"), "UCLASS()\nclass MYGAME_API AMyActor : public AActor\n{\n};\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Plain.h"), "#pragma once\nstruct FPlain {};\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Notes.txt"), QTextCodec::codecForName("Shift-JIS")->fromUnicode(QStringLiteral("メモ\n"))},
            {QStringLiteral("Source/MyGame/Private/"), QByteArray()},
            {QStringLiteral("Config/DefaultEngine.ini"), "[/Script/Engine.Engine]\n"},
        });
        // Opening the project refills the tree that view shows, which the row helpers below read
        // from.
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        list->clear();
        messages.clear();
        questions.clear();
        answer = QMessageBox::Yes;
        recorder.urls.clear();
    }

    // The tests take the first top-level row as the project and the second as the source root.
    QTreeWidgetItem* projectRow() const { return tree->topLevelItem(0); }
    QTreeWidgetItem* sourceRow() const { return tree->topLevelItem(1); }
    // Walks the given names down from the source row; for example {"MyGame", "Public", "UI"}
    // reaches the UI folder. dynamic_cast gives null if a step is missing or the row is no folder
    // row.
    ItemL_SourceDirectory* folder(const QStringList& below) const
    {
        QTreeWidgetItem* current = sourceRow();
        for (const QString& text : below)
            current = childNamed(current, text);
        return dynamic_cast<ItemL_SourceDirectory*>(current);
    }

    // File rows for the files of a folder row, as the source-file list makes them.
    QList<ItemR_File*> listFolder(ItemL_SourceDirectory* row, const QStringList& names)
    {
        // Makes the folder row current first, then fills the list with one ItemR_File per name.
        // Each row gets its full path and keeps the folder row it came from.
        tree->setCurrentItem(row);
        list->clear();
        QList<ItemR_File*> rows;
        for (const QString& name : names) {
            auto* file = new ItemR_File(list, row->path + QLatin1Char('/') + name, row);
            list->addTopLevelItem(file);
            rows.append(file);
        }
        return rows;
    }

private slots:
    // The UIViewL is built once and reused by every test, and its HTreeWidget is found by type.
    // The file list allows extended selection, so tests can select several files for batch
    // actions.
    void initTestCase()
    {
        setStatusSink([this](EStatusLevel level, const QString& text, int) { messages.append({level, text}); });
        setPromptHandler([this](QWidget*, const PromptRequest& request) {
            questions.append(request);
            return answer;
        });
        // Calls to open file URLs go to the recorder's open slot instead of the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        view = new UIViewL;
        tree = view->findChild<HTreeWidget*>();
        list = new QTreeWidget;
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // Puts the unanswered prompt handler back and drops the URL handler before the widgets are
    // deleted.
    void cleanupTestCase()
    {
        setPromptHandler(unansweredPromptHandler());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        delete list;
        delete view;
    }
    void init() { openProject(); }

    // Folder and module rows offer the same three entries, and a file row offers six. The project
    // row, the target group, a Config row whose folder is missing, and a file row whose file was
    // removed get no entries.
    void menuPerRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("folder") << "folder" << QStringList{"フォルダの場所を開く", "新規フォルダ", "削除"};
        QTest::newRow("module root") << "module" << QStringList{"フォルダの場所を開く", "新規フォルダ", "削除"};
        QTest::newRow("project row") << "project" << QStringList{};
        QTest::newRow("target group") << "targets" << QStringList{};
        QTest::newRow("missing Config") << "config" << QStringList{};
        QTest::newRow("file row") << "file"
                                  << QStringList{"開く", "ファイルの場所を開く", "UTF8にする", "インクルードパスをコピー",
                                                 "ActiveClassRedirectsに追加", "削除"};
        QTest::newRow("file removed outside") << "gone" << QStringList{};
    }
    // The file and gone kinds build on the file list; the others build on the tree. For the config
    // kind, the ini is moved out and the Config folder deleted, yet the last top-level row still
    // reads Config.
    void menuPerRow()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        QTreeWidget* on = tree;
        QTreeWidgetItem* row = nullptr;
        if (kind == QLatin1String("folder")) {
            row = folder({"MyGame", "Public", "UI"});
        } else if (kind == QLatin1String("module")) {
            row = folder({"MyGame"});
        } else if (kind == QLatin1String("project")) {
            row = projectRow();
        } else if (kind == QLatin1String("targets")) {
            row = projectRow()->child(0);
        } else if (kind == QLatin1String("config")) {
            QFile::rename(root + "/Config/DefaultEngine.ini", root + "/DefaultEngine.ini");
            QDir(root + "/Config").removeRecursively();
            row = tree->topLevelItem(tree->topLevelItemCount() - 1);
            QCOMPARE(row->text(0), QStringLiteral("Config"));
        } else {
            on = list;
            row = listFolder(folder({"MyGame", "Public", "UI"}), {"MyActor.h"}).first();
            if (kind == QLatin1String("gone"))
                QFile::remove(root + "/Source/MyGame/Public/UI/MyActor.h");
        }
        QVERIFY(row);
        on->setCurrentItem(row);
        // build returns a menu that the caller owns; QScopedPointer deletes it at the end of the
        // test.
        QScopedPointer<ContextMenu> menu(ContextMenu::build(on, row));
        QCOMPARE(texts(menu.data()), expected);
    }

    // showForRow keeps one menu in *holder. A click on empty space leaves the holder unchanged,
    // and a row without actions stores a new, empty menu. A row with actions deletes the held
    // menu, so the QPointer first becomes null, and stores its own.
    void holderKeepsLastMenu()
    {
        view->resize(300, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        tree->collapseAll();
        // Once every row is collapsed, the point near the bottom of the viewport is over no row.
        QVERIFY(!tree->itemAt(QPoint(5, tree->viewport()->height() - 2)));
        ContextMenu* holder = nullptr;
        // Empty space: no menu at all.
        ContextMenu::showForRow(&holder, tree, QPoint(5, tree->viewport()->height() - 2));
        QVERIFY(!holder);
        // A row without actions: a new, empty menu that is never shown.
        tree->setCurrentItem(projectRow());
        ContextMenu::showForRow(&holder, tree, tree->visualItemRect(projectRow()).center());
        QVERIFY(holder);
        QVERIFY(holder->actionList.isEmpty());
        QPointer<ContextMenu> first(holder);
        // A folder row: the menu is shown (closed again at once) and replaces the held one.
        ItemL_SourceDirectory* module = folder({"MyGame"});
        tree->setCurrentItem(module);
        // Closes the menu as soon as it is visible, so the test does not depend on anyone
        // dismissing it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&holder] {
            if (holder && holder->isVisible())
                holder->close();
        });
        closer.start(10);
        ContextMenu::showForRow(&holder, tree, tree->visualItemRect(module).center());
        closer.stop();
        QVERIFY(!first);
        QCOMPARE(texts(holder), (QStringList{"フォルダの場所を開く", "新規フォルダ", "削除"}));
        QPointer<ContextMenu> second(holder);
        ContextMenu::showForRow(&holder, tree, QPoint(5, tree->viewport()->height() - 2));
        QCOMPARE(holder, second.data());
        delete holder;
        view->hide();
    }

    // Opening the file records its URL. Showing the file's location and showing the UI folder's
    // location both record the UI folder's URL. With every opener succeeding, no status message
    // appears.
    void openAndShow()
    {
        ItemR_File* file = listFolder(folder({"MyGame", "Public", "UI"}), {"MyActor.h"}).first();
        list->setCurrentItem(file);
        QScopedPointer<ContextMenu> menu(ContextMenu::build(list, file));
        actionNamed(menu.data(), "開く")->trigger();
        actionNamed(menu.data(), "ファイルの場所を開く")->trigger();
        ItemL_SourceDirectory* ui = folder({"MyGame", "Public", "UI"});
        tree->setCurrentItem(ui);
        QScopedPointer<ContextMenu> folderMenu(ContextMenu::build(tree, ui));
        actionNamed(folderMenu.data(), "フォルダの場所を開く")->trigger();
        QCOMPARE(recorder.urls, (QList<QUrl>{QUrl::fromLocalFile(file->path), QUrl::fromLocalFile(ui->path),
                                             QUrl::fromLocalFile(ui->path)}));
        QVERIFY(messages.isEmpty());

        // A desktop that has no program for the file, or no file manager for its place: the
        // status line says why nothing opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "noProgramForThis");
        actionNamed(menu.data(), "開く")->trigger();
        actionNamed(menu.data(), "ファイルの場所を開く")->trigger();
        actionNamed(folderMenu.data(), "フォルダの場所を開く")->trigger();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        // Three warnings result. The first names the file; the other two mention the file manager
        // and end with the folder path.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.at(0).first, EStatusLevel::Warning);
        QVERIFY(messages.at(0).second.contains(file->path));
        for (int i : {1, 2}) {
            QCOMPARE(messages.at(i).first, EStatusLevel::Warning);
            QVERIFY(messages.at(i).second.contains(QStringLiteral("ファイルマネージャー")));
            QVERIFY(messages.at(i).second.endsWith(ui->path));
        }
    }

    // A second new folder in the same place is named "New Folder 2". Both appear as child rows;
    // the second, at index 1, is one level deeper, of the SubFolder kind, and relative to the
    // module as "UI/New Folder 2/". The current row stays on UI.
    void newFolderTwice()
    {
        ItemL_SourceDirectory* ui = folder({"MyGame", "Public", "UI"});
        tree->setCurrentItem(ui);
        QScopedPointer<ContextMenu> menu(ContextMenu::build(tree, ui));
        actionNamed(menu.data(), "新規フォルダ")->trigger();
        actionNamed(menu.data(), "新規フォルダ")->trigger();
        QVERIFY(QFileInfo(ui->path + "/New Folder").isDir());
        QVERIFY(QFileInfo(ui->path + "/New Folder 2").isDir());
        QCOMPARE(ui->childCount(), 2);
        auto* added = dynamic_cast<ItemL_SourceDirectory*>(ui->child(1));
        QCOMPARE(added->path, ui->path + "/New Folder 2");
        QCOMPARE(added->depth, ui->depth + 1);
        QCOMPARE(added->kind, int(EFolderKind::SubFolder));
        QCOMPARE(added->relativeDir(QString()), QStringLiteral("UI/New Folder 2/"));
        QCOMPARE(tree->currentItem(), ui);
        QCOMPARE(messages.last(), qMakePair(EStatusLevel::Info, QStringLiteral("フォルダを作成しました: %1").arg(added->path)));
    }

    // With the default Yes answer, deleting UI removes the folder and its row, and the parent
    // Public becomes the selected row. Deleting the module row empties moduleItems and leaves the
    // source row with no children.
    void deleteFolder()
    {
        ItemL_SourceDirectory* ui = folder({"MyGame", "Public", "UI"});
        const QString path = ui->path;
        tree->setCurrentItem(ui);
        QScopedPointer<ContextMenu> menu(ContextMenu::build(tree, ui));
        actionNamed(menu.data(), "削除")->trigger();
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!folder({"MyGame", "Public", "UI"}));
        // The selection moves to the parent, so no view keeps the deleted row.
        QCOMPARE(UIViewL::selectedItem(), folder({"MyGame", "Public"}));

        ItemL_SourceDirectory* module = folder({"MyGame"});
        tree->setCurrentItem(module);
        QScopedPointer<ContextMenu> moduleMenu(ContextMenu::build(tree, module));
        actionNamed(moduleMenu.data(), "削除")->trigger();
        QVERIFY(UIViewL::moduleItems().isEmpty());
        QCOMPARE(sourceRow()->childCount(), 0);
    }

    // A move to the trash asks first; No leaves every file and row as it was and says nothing,
    // Yes moves and the status line names what went.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("fileRow");
        QTest::addColumn<bool>("yes");
        QTest::newRow("folder, yes") << false << true;
        QTest::newRow("folder, no") << false << false;
        QTest::newRow("file, yes") << true << true;
        QTest::newRow("file, no") << true << false;
    }
    // Exactly one question is asked, with the Question icon, Yes and No buttons, No as the
    // default, and text naming the item. With No, the files are unchanged, no message appears and
    // the row stays. With Yes, the item is gone, one Info message names its path and the row is
    // removed.
    void deleteAsksFirst()
    {
        QFETCH(bool, fileRow);
        QFETCH(bool, yes);
        answer = yes ? QMessageBox::Yes : QMessageBox::No;
        ItemL_SourceDirectory* ui = folder({"MyGame", "Public", "UI"});
        const QMap<QString, QByteArray> before = snapshot(root);
        QString path = ui->path;
        QTreeWidget* on = tree;
        QTreeWidgetItem* row = ui;
        tree->setCurrentItem(ui);
        if (fileRow) {
            ItemR_File* file = listFolder(ui, {"Plain.h"}).first();
            list->setCurrentItem(file);
            path = file->path;
            on = list;
            row = file;
        }
        QScopedPointer<ContextMenu> menu(ContextMenu::build(on, row));
        actionNamed(menu.data(), "削除")->trigger();

        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.first().icon, QMessageBox::Question);
        QCOMPARE(questions.first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(questions.first().defaultButton, QMessageBox::No);
        QVERIFY2(questions.first().text.contains(fileNameOf(path)), qPrintable(questions.first().text));
        if (!yes) {
            QCOMPARE(snapshot(root), before);
            QVERIFY(messages.isEmpty());
            // int(bool) turns "the UI row is still the same" into 1, so file and folder cases
            // compare with the same number.
            QCOMPARE(fileRow ? list->topLevelItemCount() : int(folder({"MyGame", "Public", "UI"}) == ui), 1);
            return;
        }
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.last().first, EStatusLevel::Info);
        QVERIFY2(messages.last().second.contains(path), qPrintable(messages.last().second));
        QCOMPARE(fileRow ? list->topLevelItemCount() : int(folder({"MyGame", "Public", "UI"}) != nullptr), 0);
    }

    void deleteRefusedKeepsRow()
    {
        // A file where the trash must go: the desktop's trash cannot take anything.
        const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
        QDir(trash).removeRecursively();
        // Writes a regular file named Trash where the trash folder should be, in the parent of
        // that path.
        writeTree(QFileInfo(trash).absolutePath(), {{QStringLiteral("Trash"), "not a folder"}});

        ItemL_SourceDirectory* ui = folder({"MyGame", "Public", "UI"});
        tree->setCurrentItem(ui);
        QScopedPointer<ContextMenu> menu(ContextMenu::build(tree, ui));
        actionNamed(menu.data(), "削除")->trigger();
        // The failed trash move keeps the folder on disk and its tree row, and the last message is
        // a warning.
        QVERIFY(QFileInfo(ui->path).isDir());
        QCOMPARE(folder({"MyGame", "Public", "UI"}), ui);
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.last().first, EStatusLevel::Warning);

        ItemR_File* file = listFolder(ui, {"Plain.h"}).first();
        list->setCurrentItem(file);
        QScopedPointer<ContextMenu> fileMenu(ContextMenu::build(list, file));
        actionNamed(fileMenu.data(), "削除")->trigger();
        QVERIFY(QFileInfo(file->path).isFile());
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(messages.last().first, EStatusLevel::Warning);
        // Removes the blocking file so later tests can move items to the trash again.
        QFile::remove(trash);
    }

    // Two of three rows are selected and the menu is built on the first. Deleting removes both
    // selected rows and leaves Notes.txt. Each file gets its own Info message, and a final summary
    // speaks of both.
    void deleteFiles()
    {
        const QList<ItemR_File*> files = listFolder(folder({"MyGame", "Public", "UI"}), {"MyActor.h", "Plain.h", "Notes.txt"});
        files.at(0)->setSelected(true);
        files.at(1)->setSelected(true);
        const QString first = files.at(0)->path;
        QScopedPointer<ContextMenu> menu(ContextMenu::build(list, files.at(0)));
        actionNamed(menu.data(), "削除")->trigger();
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Notes.txt"));
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(messages.contains({EStatusLevel::Info, QStringLiteral("deleted the file: %1").arg(first)}));
        // One question for all of them, and a last message that speaks of all of them.
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().text.contains("MyActor.h") && questions.first().text.contains("Plain.h"));
        QCOMPARE(messages.last(), qMakePair(EStatusLevel::Info, QStringLiteral("2 個のファイルをゴミ箱に移動しました")));
    }

    // Converts the two selected files. itemChanged must not fire, and the list's signals must be
    // unblocked afterwards. Notes.txt goes from Shift-JIS to a BOM followed by its UTF-8 text, and
    // Plain.h also starts with the EF BB BF byte-order mark.
    void convertToUtf8WithoutRename()
    {
        const QList<ItemR_File*> files = listFolder(folder({"MyGame", "Public", "UI"}), {"Notes.txt", "Plain.h"});
        files.at(0)->setSelected(true);
        files.at(1)->setSelected(true);
        int changed = 0;
        // The connection is kept so it can be removed before the captured counter leaves scope.
        const auto connection = connect(list, &QTreeWidget::itemChanged, [&changed] { ++changed; });
        QScopedPointer<ContextMenu> menu(ContextMenu::build(list, files.at(0)));
        actionNamed(menu.data(), "UTF8にする")->trigger();
        disconnect(connection);
        QCOMPARE(changed, 0);
        QVERIFY(!list->signalsBlocked());
        QCOMPARE(fileBytes(root + "/Source/MyGame/Public/UI/Notes.txt"), QStringLiteral("\uFEFFメモ\n").toUtf8());
        QVERIFY(fileBytes(root + "/Source/MyGame/Public/UI/Plain.h").startsWith("\xEF\xBB\xBF"));
        // Each file says how it went, several end with a summary; a file that was UTF-8 with BOM
        // already is not said to be converted.
        QVERIFY(messages.contains({EStatusLevel::Info, QStringLiteral("UTF-8 (BOM付き) に変換しました: Notes.txt")}));
        QCOMPARE(messages.last(), qMakePair(EStatusLevel::Info, QStringLiteral("2 個のファイルが UTF-8 (BOM付き) になりました")));
        // With only Notes.txt selected, already carrying a BOM, the second run reports that no
        // conversion was needed.
        files.at(1)->setSelected(false);
        QScopedPointer<ContextMenu> again(ContextMenu::build(list, files.at(0)));
        actionNamed(again.data(), "UTF8にする")->trigger();
        QCOMPARE(messages.last(), qMakePair(EStatusLevel::Info, QStringLiteral("UTF-8 (BOM付き) のため、変換しませんでした: Notes.txt")));
    }

    // Although both rows are selected, the clipboard gets only the include line for Plain.h, the
    // row the menu was built on. The path runs from below Public, giving "UI/Plain.h".
    void copyIncludePath()
    {
        ItemL_SourceDirectory* ui = folder({"MyGame", "Public", "UI"});
        const QList<ItemR_File*> files = listFolder(ui, {"Plain.h", "MyActor.h"});
        files.at(0)->setSelected(true);
        files.at(1)->setSelected(true);
        QScopedPointer<ContextMenu> menu(ContextMenu::build(list, files.at(0)));
        actionNamed(menu.data(), "インクルードパスをコピー")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#include \"UI/Plain.h\""));
        QCOMPARE(messages.last(), qMakePair(EStatusLevel::Info, QStringLiteral("クリップボードにコピーしました: #include \"UI/Plain.h\"")));
    }

    // Plain.h has no UCLASS, so the ini stays unchanged and a warning says no class name was
    // found. MyActor.h adds one redirect line naming /Script/MyGame.MyActor as both old and new
    // class. The same menu is then triggered again after the ini is deleted.
    void addClassRedirect()
    {
        const QString ini = root + QStringLiteral("/Config/DefaultEngine.ini");
        ItemR_File* plain = listFolder(folder({"MyGame", "Public", "UI"}), {"Plain.h"}).first();
        list->setCurrentItem(plain);
        QScopedPointer<ContextMenu> plainMenu(ContextMenu::build(list, plain));
        actionNamed(plainMenu.data(), "ActiveClassRedirectsに追加")->trigger();
        QCOMPARE(fileBytes(ini), QByteArray("[/Script/Engine.Engine]\n"));
        QCOMPARE(messages.last(), qMakePair(EStatusLevel::Warning, QStringLiteral("クラス名が見つかりませんでした")));

        ItemR_File* actor = listFolder(folder({"MyGame", "Public", "UI"}), {"MyActor.h"}).first();
        list->setCurrentItem(actor);
        QScopedPointer<ContextMenu> menu(ContextMenu::build(list, actor));
        actionNamed(menu.data(), "ActiveClassRedirectsに追加")->trigger();
        // Added below the section's last line; the file keeps its encoding (here no byte-order mark).
        QCOMPARE(fileBytes(ini), QByteArray("[/Script/Engine.Engine]\n"
                                            "+ActiveClassRedirects=(OldClassName=\"/Script/MyGame.MyActor\",NewClassName=\"/Script/MyGame.MyActor\")\n"));
        QCOMPARE(messages.last().first, EStatusLevel::Info);
        QVERIFY(messages.last().second.contains(QStringLiteral("/Script/MyGame.MyActor")));

        // Without an ini file the entry cannot be saved, and the user hears of it.
        QFile::remove(ini);
        actionNamed(menu.data(), "ActiveClassRedirectsに追加")->trigger();
        QCOMPARE(messages.last().first, EStatusLevel::Warning);
        QVERIFY(messages.last().second.contains(QStringLiteral("DefaultEngine.ini")));
    }

    // WidgetSignalBlocker blocks the widget and its descendants while it lives. On destruction it
    // unblocks every one of them, including the child that was blocked before it was created.
    void signalBlockerUnblocksAll()
    {
        QWidget parent;
        auto* child = new QLineEdit(&parent);
        auto* grandChild = new QLineEdit(child);
        child->blockSignals(true);
        {
            const WidgetSignalBlocker blocker(&parent);
            QVERIFY(parent.signalsBlocked());
            QVERIFY(grandChild->signalsBlocked());
        }
        QVERIFY(!parent.signalsBlocked());
        QVERIFY(!child->signalsBlocked());
        QVERIFY(!grandChild->signalsBlocked());
    }
};

KESTRUM_TEST_MAIN(TestContextMenu)

#include "tst_contextmenu.moc"
