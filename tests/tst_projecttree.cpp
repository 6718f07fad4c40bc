/*
 * Tests the project tree that UIViewL builds from a sandbox folder. Each test writes files with
 * writeTree, opens or reopens a project through UProjectFileUtility, and then reads the
 * HTreeWidget back, either as indented text or by following a path of row texts. One UIViewL is
 * made in initTestCase and deleted in cleanupTestCase, so every test shares that view, and each
 * newProject call replaces what the tree shows. Status messages reach the messages list through a
 * sink, tagged when the wait cursor is up. Renames are driven by setText on a row and moves by
 * moveFilesToFolder; results are checked against disk snapshots and exact file bytes.
 */
#include "testmain.h"
#include "testutil.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/renames/FileDrop.h"
#include "window/FolderRowFileOps.h"
#include "core/FileIO.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/ItemL_TargetRules.h"
#include "core/StatusMessages.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace {

// The rows as indented text: two blanks per level.
void describe(const QTreeWidgetItem* row, int level, QStringList& out)
{
    // Only column 0 is used. A row at level 2 becomes four blanks followed by its text, so whole
    // trees compare as plain string lists.
    out.append(QString(level * 2, QLatin1Char(' ')) + row->text(0));
    // Depth first: each row comes before its children, and children keep their tree order.
    for (int i = 0; i < row->childCount(); ++i)
        describe(row->child(i), level + 1, out);
}

// Returns the first child whose column 0 text equals text exactly (case-sensitive), or nullptr
// when no child matches.
QTreeWidgetItem* childNamed(QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; i < row->childCount(); ++i) {
        if (row->child(i)->text(0) == text)
            return row->child(i);
    }
    return nullptr;
}


} // namespace

// Qt Test runs the private slots in declaration order on one instance, so static state in
// newProject and relativeDir carries over from one test to the next.
class TestProjectTree : public QObject
{
    Q_OBJECT

public:
    TestProjectTree()
    {
    }

private:
    // newFolder gives each project its own folder under this shared sandbox.
    TestSandbox& sandbox = testSandbox();
    // Created in initTestCase and deleted in cleanupTestCase, which also checks that
    // treeViewInstance is cleared by the delete.
    UIViewL* view = nullptr;
    // Found as a child of view, so it lives exactly as long as view.
    HTreeWidget* tree = nullptr;
    // Level and text of each status message since the last clear, in arrival order. Filled by the
    // sink set in initTestCase.
    QList<QPair<EStatusLevel, QString>> messages;

    // Writes files plus a fixed Game.uproject that declares the module MyGame into a fresh folder
    // (p1, p2, ...), opens it and returns the folder. insert replaces any Game.uproject passed in,
    // so every project gets this same project file.
    QString newProject(const QMap<QString, QByteArray>& files)
    {
        // Static, so the numbering continues across all tests and no two projects ever share a
        // folder.
        static int counter = 0;
        const QString root = sandbox.newFolder(QStringLiteral("p%1").arg(++counter));
        QMap<QString, QByteArray> all = files;
        all.insert(QStringLiteral("Game.uproject"), "{ \"FileVersion\": 3, \"Modules\": [ { \"Name\": \"MyGame\" } ] }");
        writeTree(root, all);
        UProjectFileUtility::openProject(root + QStringLiteral("/Game.uproject"));
        // Cleared after the open, so a test sees only the messages caused by its own actions.
        messages.clear();
        return root;
    }

    // The whole tree as describe lines, top-level rows in order. This is what the QCOMPARE shape
    // checks use.
    QStringList shape() const
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            describe(tree->topLevelItem(i), 0, out);
        return out;
    }

    // First top-level row whose text matches, or nullptr.
    QTreeWidgetItem* top(const QString& text) const
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == text)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    // Walks down from a top-level row, one child text per step. Returns nullptr if a step is
    // missing or if the last row is not an ItemL_SourceDirectory (for example the project row or a
    // target row). texts must not be empty, because first() is called on it.
    ItemL_SourceDirectory* row(const QStringList& texts) const
    {
        QTreeWidgetItem* current = top(texts.first());
        for (int i = 1; current && i < texts.size(); ++i)
            current = childNamed(current, texts.at(i));
        return dynamic_cast<ItemL_SourceDirectory*>(current);
    }

    // Substring match, so a test can check a prefix such as "[busy] " with a label, or a file
    // name, without the full text.
    bool hasMessage(EStatusLevel level, const QString& part) const
    {
        for (const auto& m : messages) {
            if (m.first == level && m.second.contains(part))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // The third argument of the sink is ignored.
        setStatusSink([this](EStatusLevel level, const QString& text, int) {
            // Progress of a rename is shown while the busy cursor is up.
            const QCursor* cursor = QApplication::overrideCursor();
            // Text sent while the override cursor is a wait cursor gets the "[busy] " prefix.
            // Tests use this to prove a rename's progress was reported while busy, and then check
            // that no override cursor is left.
            messages.append({level, cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("[busy] ") + text : text});
        });
        view = new UIViewL;
        tree = view->findChild<HTreeWidget*>();
        QVERIFY(tree);
        // The view must register itself in treeViewInstance when it is constructed.
        QCOMPARE(treeViewInstance, view);
    }
    void cleanupTestCase()
    {
        // Deleting the view must reset treeViewInstance to null.
        delete view;
        QCOMPARE(treeViewInstance, nullptr);
    }

    // writeTree runs before copySampleGame, so the extra plugin folders sit next to the copied
    // files. In the expected shape, Binaries, Intermediate and Binaries.old have no rows while
    // Resources does.
    void sampleGameShape()
    {
        const QString root = sandbox.newFolder(QStringLiteral("sample"));
        writeTree(root, {
            {QStringLiteral("Plugins/SampleTools/Binaries/Win64/"), QByteArray()},
            {QStringLiteral("Plugins/SampleTools/Intermediate/Build/"), QByteArray()},
            {QStringLiteral("Plugins/SampleTools/Source/SampleTools/Binaries.old/"), QByteArray()},
            {QStringLiteral("Plugins/SampleTools/Resources/"), QByteArray()},
        });
        // Stored keys join row texts with "##". Gone##Folder names no row, and the open still
        // yields the expected shape with the other keys applied.
        appSettings.expandNodes = QStringList{QStringLiteral("SampleGame.uproject##TargetRules"),
                                   QStringLiteral("Source##SampleGame##Public"), QStringLiteral("Gone##Folder")};
        UProjectFileUtility::openProject(copySampleGame(root));

        // Top-level order is the project row, then Source, Plugins and Config. TargetRules holds
        // the two targets, and Items appears under both Private and Public of SampleGame.
        QCOMPARE(shape(), (QStringList{
            "SampleGame.uproject",
            "  TargetRules",
            "    SampleGame",
            "    SampleGameEditor",
            "Source",
            "  SampleGame",
            "    Private",
            "      Items",
            "    Public",
            "      Items",
            "  SampleGameEditor",
            "    Private",
            "    Public",
            "Plugins",
            "  SampleTools",
            "    Resources",
            "    Source",
            "      SampleTools",
            "        Private",
            "        Public",
            "Config",
        }));

        // The project row is current and selected; the stored rows are expanded.
        QTreeWidgetItem* projectRow = tree->topLevelItem(0);
        // After an open, the tree's current item and UIViewL::selectedItem agree on the project
        // row, whose view type is ProjectProperty.
        QCOMPARE(tree->currentItem(), projectRow);
        QCOMPARE(UIViewL::selectedItem(), dynamic_cast<ItemL_Base*>(projectRow));
        QCOMPARE(UIViewL::selectedItem()->viewType, int(EViewRType::ProjectProperty));
        // Public is expanded by the stored key Source##SampleGame##Public; Private has no key and
        // stays collapsed.
        QVERIFY(row({"Source", "SampleGame", "Public"})->isExpanded());
        QVERIFY(!row({"Source", "SampleGame", "Private"})->isExpanded());

        // projectRow->child(0) is the TargetRules row and its first child is the SampleGame
        // target. That row carries its Target.cs in targetFile and has an empty path.
        auto* target = dynamic_cast<ItemL_TargetRules*>(projectRow->child(0)->child(0));
        QVERIFY(target);
        QCOMPARE(target->viewType, int(EViewRType::TargetRules));
        QCOMPARE(target->targetFile, root + "/Source/SampleGame.Target.cs");
        QVERIFY(target->path.isEmpty());
        QCOMPARE(projectRow->child(0)->font(0).bold(), true);

        // Only the modules under Source, in row order. The plugin's module root is left out, as
        // the check on plugin below shows.
        const QList<ItemL_SourceDirectory*> modules = UIViewL::moduleItems();
        QCOMPARE(modules.size(), 2);
        QCOMPARE(modules.at(0)->path, root + "/Source/SampleGame");
        QCOMPARE(modules.at(0)->kind, int(EFolderKind::ModuleRoot));
        // Depth values as the checks show: -2 for the Source group, -1 for a module root, 0 for
        // Public, and 1 for Public/Items one level further down.
        QCOMPARE(modules.at(0)->depth, -1);
        QCOMPARE(modules.at(1)->text(0), QStringLiteral("SampleGameEditor"));

        ItemL_SourceDirectory* source = row({"Source"});
        QCOMPARE(source->kind, int(EFolderKind::Group));
        QCOMPARE(source->depth, -2);
        // The group row cannot be edited, while an ordinary sub-folder row can.
        QVERIFY(!(source->flags() & Qt::ItemIsEditable));
        QVERIFY(row({"Source", "SampleGame", "Public", "Items"})->flags() & Qt::ItemIsEditable);
        QCOMPARE(row({"Source", "SampleGame", "Public", "Items"})->depth, 1);
        ItemL_SourceDirectory* plugin = row({"Plugins", "SampleTools"});
        // A plugin folder row also has the ModuleRoot kind, yet moduleItems does not return it.
        QCOMPARE(plugin->kind, int(EFolderKind::ModuleRoot));
        QVERIFY(!modules.contains(plugin));
        QCOMPARE(row({"Config"})->kind, int(EFolderKind::Config));

        // Selecting a folder row reports its module.
        tree->setCurrentItem(row({"Source", "SampleGame", "Public", "Items"}));
        // currentModuleName follows the current row up to its module. The project row belongs to
        // no module and gives an empty string.
        QCOMPARE(UIViewL::currentModuleName(), QStringLiteral("SampleGame"));
        tree->setCurrentItem(projectRow);
        QCOMPARE(UIViewL::currentModuleName(), QString());
    }

    // A reopen of the project shown (F5, a new target) keeps the expanded rows and the selected
    // row, on rows built anew; another project starts from the stored rows and its project row.
    void reopenKeepsExpandedAndSelectedRows()
    {
        // Only Source is stored. Keys are row texts joined with "##", as the final check of this
        // test shows with Game.uproject##TargetRules.
        appSettings.expandNodes = QStringList{QStringLiteral("Source")};
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Widgets/"), QByteArray()},
            {QStringLiteral("Source/MyGame/Private/"), QByteArray()},
        });
        // Expands three levels so that Widgets is shown. Together with Source this gives at least
        // four expanded keys.
        for (const QStringList& texts : {QStringList{"Source", "MyGame"}, QStringList{"Source", "MyGame", "Public"},
                                         QStringList{"Source", "MyGame", "Public", "UI"}})
            row(texts)->setExpanded(true);
        ItemL_SourceDirectory* widgets = row({"Source", "MyGame", "Public", "UI", "Widgets"});
        tree->setCurrentItem(widgets);
        // Taken before the reopen so the keys can be compared exactly afterwards.
        const QStringList expanded = tree->expandedKeys();
        QVERIFY(expanded.size() >= 4);
        // A folder made meanwhile shows that the rows are really built again.
        QVERIFY(QDir().mkpath(root + "/Source/MyGame/Public/Made"));

        // The selection is checked by path, not by pointer, because the selected row is a newly
        // built one.
        UProjectFileUtility::reopenProject();
        QVERIFY(row({"Source", "MyGame", "Public", "Made"}));
        QCOMPARE(tree->expandedKeys(), expanded);
        auto* selected = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
        QVERIFY(selected);
        QCOMPARE(selected->path, root + "/Source/MyGame/Public/UI/Widgets");
        QCOMPARE(tree->currentItem(), static_cast<QTreeWidgetItem*>(selected));

        // The selected folder has gone meanwhile: the project row instead.
        QVERIFY(QDir(root + "/Source/MyGame/Public/UI/Widgets").removeRecursively());
        UProjectFileUtility::reopenProject();
        // With Widgets gone, the current row falls back to the project row, while UI, which still
        // exists, keeps its expansion.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QVERIFY(row({"Source", "MyGame", "Public", "UI"})->isExpanded());

        // Another project: its project row and the stored rows only.
        newProject({{QStringLiteral("Source/Other/Other.Build.cs"), "x\n"}, {QStringLiteral("Source/Other/Public/"), QByteArray()}});
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        // None of the MyGame keys from the previous project appear here.
        QCOMPARE(tree->expandedKeys(), QStringList({QStringLiteral("Game.uproject##TargetRules"), QStringLiteral("Source")}));
    }

    // Folders made on disk after the tree was built (a new class into a new sub-folder) get rows
    // at once, with the rows above them expanded; rows already there stay as they are.
    void newFoldersShowAtOnce()
    {
        // Pickups already has a row under Public. Under Private it does not exist until the mkpath
        // below.
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/Pickups/"), QByteArray()},
            {QStringLiteral("Source/MyGame/Private/"), QByteArray()},
        });
        ItemL_SourceDirectory* publicPickups = row({"Source", "MyGame", "Public", "Pickups"});
        QVERIFY(publicPickups);
        // Made after the tree was built. Private/Pickups/Deep needs two new rows;
        // Public/Pickups/More hangs under a row that already exists.
        QVERIFY(QDir().mkpath(root + "/Source/MyGame/Private/Pickups/Deep"));
        QVERIFY(QDir().mkpath(root + "/Source/MyGame/Public/Pickups/More"));

        // Called with the module row; both new branches below it receive rows.
        UIViewL::showNewFolders(row({"Source", "MyGame"}));
        ItemL_SourceDirectory* deep = row({"Source", "MyGame", "Private", "Pickups", "Deep"});
        QVERIFY(deep);
        // Depth counts from Public or Private as 0, so Private/Pickups/Deep is 2.
        QCOMPARE(deep->depth, 2);
        QCOMPARE(deep->kind, int(EFolderKind::SubFolder));
        QVERIFY(row({"Source", "MyGame", "Public", "Pickups", "More"}));
        // Same pointer as before, so the existing row was kept rather than rebuilt.
        QCOMPARE(row({"Source", "MyGame", "Public", "Pickups"}), publicPickups);
        // Every row on the way down to the new folders is expanded, including Source and the
        // module row.
        for (const QStringList& texts : {QStringList{"Source"}, QStringList{"Source", "MyGame"},
                                         QStringList{"Source", "MyGame", "Private"},
                                         QStringList{"Source", "MyGame", "Public", "Pickups"}})
            QVERIFY2(row(texts)->isExpanded(), qPrintable(texts.join('/')));

        // Nothing new: nothing added twice.
        const QStringList before = shape();
        // A second call finds nothing new, so the shape is unchanged and no row is duplicated.
        UIViewL::showNewFolders(row({"Source", "MyGame"}));
        QCOMPARE(shape(), before);
    }

    void minimalProject()
    {
        // No rule files and no plugin files: no "Source" and no "Plugins" row; "Config" is there
        // even without its folder.
        newProject({
            {QStringLiteral("Source/Loose/Loose.cpp"), "x\n"},
            {QStringLiteral("Plugins/Empty/Content/"), QByteArray()},
        });
        // TargetRules is present even with no target rows under it.
        QCOMPARE(shape(), (QStringList{"Game.uproject", "  TargetRules", "Config"}));
        QVERIFY(UIViewL::moduleItems().isEmpty());
    }

    void nestedModuleAndLinks()
    {
        const QString root = newProject({
            {QStringLiteral("Source/Outer/Outer.Build.cs"), "x\n"},
            {QStringLiteral("Source/Outer/Inner/Inner.Build.cs"), "x\n"},
        });
        // A link back to the module's own folder must not send the walk round in circles.
        QVERIFY(QFile::link(root + "/Source/Outer", root + "/Source/Outer/Inner/Loop"));
        // Opened again because the link was made after newProject had already opened the project.
        UProjectFileUtility::openProject(root + "/Game.uproject");
        // Inner has its own Build.cs inside Outer, and both appear directly under Source. A folder
        // reached a second time in a branch gets a row but no children: under Outer, Loop (Outer
        // itself) is empty, and under Inner, Loop/Inner ends the branch.
        QCOMPARE(shape(), (QStringList{
            "Game.uproject", "  TargetRules",
            "Source",
            "  Inner", "    Loop", "      Inner",
            "  Outer", "    Inner", "      Loop",
            "Config"}));
        // The nested Inner still counts as a module of its own next to Outer.
        QCOMPARE(UIViewL::moduleItems().size(), 2);
    }

    // A ladder of links that share their targets lists each real folder once, not 2^n times.
    void linkLadderListsEachFolderOnce()
    {
        const QString root = newProject({{QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"}});
        const QString steps = root + QStringLiteral("/Steps");
        const int levels = 16;
        // Seventeen real folders, S0 to S16.
        for (int i = 0; i <= levels; ++i)
            QVERIFY(QDir().mkpath(steps + QStringLiteral("/S%1").arg(i)));
        // Each S(i) holds two links, a and b, to S(i+1). Following every link would reach S16 by
        // 2^16 different paths.
        for (int i = 0; i < levels; ++i) {
            for (const char* name : {"a", "b"})
                QVERIFY(QFile::link(steps + QStringLiteral("/S%1").arg(i + 1), steps + QStringLiteral("/S%1/%2").arg(i).arg(name)));
        }
        // The only way into the ladder is through a link inside the module folder.
        QVERIFY(QFile::link(steps + QStringLiteral("/S0"), root + QStringLiteral("/Source/MyGame/Ladder")));
        UProjectFileUtility::openProject(root + "/Game.uproject");
        const int rows = shape().size();
        // The bound grows linearly with levels (74 rows for 16 levels), far below what a walk of
        // every path would list.
        QVERIFY2(rows < 4 * levels + 10, qPrintable(QString::number(rows)));
        // Following the first link at each level still works three steps down.
        QVERIFY(row({"Source", "MyGame", "Ladder", "a", "a", "a"}));
    }

    // Each data row gives the path of row texts, a leaf argument, and the expected folder relative
    // to Public or Private, ending with a slash.
    void relativeDir_data()
    {
        QTest::addColumn<QStringList>("rowPath");
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("expected");
        // Rows above depth 1 (the group, the module root and Public) give an empty string.
        QTest::newRow("group") << QStringList{"Source"} << "" << "";
        QTest::newRow("module root") << QStringList{"Source", "MyGame"} << "" << "";
        QTest::newRow("depth 0") << QStringList{"Source", "MyGame", "Public"} << "" << "";
        // From depth 1 on, the names below Public are joined, each followed by a slash:
        // Alpha/Beta/Gamma gives Alpha/Beta/Gamma/.
        QTest::newRow("depth 1") << QStringList{"Source", "MyGame", "Public", "Alpha"} << "" << "Alpha/";
        QTest::newRow("depth 3") << QStringList{"Source", "MyGame", "Public", "Alpha", "Beta", "Gamma"} << "" << "Alpha/Beta/Gamma/";
        // The last segment of leaf replaces the row's own name: Beta with /x/Panels gives
        // Alpha/Panels/.
        QTest::newRow("leaf replaces own name") << QStringList{"Source", "MyGame", "Public", "Alpha", "Beta"} << "/x/Panels" << "Alpha/Panels/";
        // On disk the folder is Foo.Bar, its row reads Foo, and relativeDir gives Foo/. Below it,
        // Sub gives Foo/Sub/.
        QTest::newRow("dotted folder") << QStringList{"Source", "MyGame", "Public", "Foo"} << "" << "Foo/";
        QTest::newRow("below dotted") << QStringList{"Source", "MyGame", "Public", "Foo", "Sub"} << "" << "Foo/Sub/";
    }
    void relativeDir()
    {
        QFETCH(QStringList, rowPath);
        QFETCH(QString, leaf);
        QFETCH(QString, expected);
        // Static, so the project is built only for the first data row; the later rows read the
        // same tree, which nothing replaces between them.
        static QString root;
        if (root.isEmpty()) {
            root = newProject({
                {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
                {QStringLiteral("Source/MyGame/Public/Alpha/Beta/Gamma/"), QByteArray()},
                {QStringLiteral("Source/MyGame/Public/Foo.Bar/Sub/"), QByteArray()},
            });
        }
        ItemL_SourceDirectory* folder = row(rowPath);
        QVERIFY(folder);
        QCOMPARE(folder->relativeDir(leaf), expected);
        // The module root above every folder row of a module is the module row.
        if (rowPath.size() >= 2)
            QCOMPARE(folder->moduleRoot(), row({"Source", "MyGame"}));
        else
            QCOMPARE(folder->moduleRoot(), folder);
    }

    // With the project row and the module row both selected, selectedItemAs casts the project row,
    // which is an ItemL_Base but not an ItemL_SourceDirectory.
    void selectedItemAsTakesFirstRow()
    {
        newProject({{QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"}});
        // Extended selection is needed to select two rows at once. It is put back to single
        // selection at the end because later tests share the tree.
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->clearSelection();
        // An empty selection yields null even for the most general type.
        QVERIFY(!selectedItemAs<ItemBase>(tree));
        tree->topLevelItem(0)->setSelected(true);
        row({"Source", "MyGame"})->setSelected(true);
        QVERIFY(selectedItemAs<ItemL_Base>(tree));
        QVERIFY(!selectedItemAs<ItemL_SourceDirectory>(tree));
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
    }

    void renameModuleInPlace()
    {
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
            {QStringLiteral("Source/MyGame/MyGame.cpp"), "#include \"MyGame.h\"\nIMPLEMENT_GAME_MODULE( FDefaultGameModuleImpl, MyGame );\n"},
            {QStringLiteral("Source/MyGame/MyGame.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Public/UI/"), QByteArray()},
            {QStringLiteral("Config/DefaultEngine.ini"), "[/Script/Engine.Engine]\n"},
        });
        // Expanded beforehand so the check after the rebuild can show that expansion is kept.
        tree->expandAll();
        ItemL_SourceDirectory* module = row({"Source", "MyGame"});
        QTreeWidgetItem* projectRow = tree->topLevelItem(0);
        ItemL_SourceDirectory* config = row({"Config"});
        // buildCsPath points at the module's own Build.cs before the rename.
        QCOMPARE(module->buildCsPath, root + "/Source/MyGame/MyGame.Build.cs");
        tree->setCurrentItem(module);
        // Setting the text of the current row starts the rename. By the time setText returns, the
        // folder and its Build.cs already carry the new name.
        module->setText(0, QStringLiteral("MyShooter"));

        QVERIFY(QFileInfo(root + "/Source/MyShooter/MyShooter.Build.cs").isFile());
        QCOMPARE(module->path, root + "/Source/MyShooter");
        // One Info message reports the folder rename. Another, prefixed "[busy] ", came while the
        // wait cursor was up, and the cursor is gone afterwards.
        QVERIFY(hasMessage(EStatusLevel::Info, QStringLiteral("フォルダをリネームしました: MyGame > MyShooter")));
        QVERIFY(hasMessage(EStatusLevel::Info, QStringLiteral("[busy] モジュール名の変更: ")));
        QVERIFY(!QApplication::overrideCursor());

        // Once the edit is over the rows are rebuilt: the rows below carry the new paths, the
        // renamed row is selected again and what was expanded stays expanded.
        QTRY_COMPARE(row({"Source", "MyShooter", "Public", "UI"})->path, root + "/Source/MyShooter/Public/UI");
        QCOMPARE(UIViewL::selectedItem(), row({"Source", "MyShooter"}));
        QVERIFY(row({"Source", "MyShooter", "Public"})->isExpanded());
        QCOMPARE(UIViewL::moduleItems().first()->path, root + "/Source/MyShooter");
        // Only the renamed branch is made again; the rows outside it are the rows they were.
        QCOMPARE(row({"Source", "MyShooter"}), module);
        QCOMPARE(tree->topLevelItem(0), projectRow);
        QCOMPARE(row({"Config"}), config);
        // The module row's buildCsPath follows the rename to MyShooter/MyShooter.Build.cs.
        QCOMPARE(module->buildCsPath, root + "/Source/MyShooter/MyShooter.Build.cs");
    }

    void renameSubFolderInPlace()
    {
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Deep/"), QByteArray()},
            {QStringLiteral("Source/MyGame/Private/Foo.cpp"), "#include \"UI/Foo.h\"\n"},
        });
        // Private/Foo.cpp includes UI/Foo.h, so the rename must rewrite that include.
        ItemL_SourceDirectory* ui = row({"Source", "MyGame", "Public", "UI"});
        tree->expandAll();
        tree->setCurrentItem(ui);
        ui->setText(0, QStringLiteral("HUD"));
        QCOMPARE(ui->path, root + "/Source/MyGame/Public/HUD");
        // The include keeps the file name and changes only the folder: UI/Foo.h becomes HUD/Foo.h.
        QCOMPARE(fileBytes(root + "/Source/MyGame/Private/Foo.cpp"), QByteArray("#include \"HUD/Foo.h\"\n"));
        QVERIFY(hasMessage(EStatusLevel::Info, QStringLiteral("[busy] フォルダ名の変更: ")));
        QVERIFY(!QApplication::overrideCursor());
        // The Deep row is rebuilt later, so the check waits for its new path.
        QTRY_COMPARE(row({"Source", "MyGame", "Public", "HUD", "Deep"})->path, root + "/Source/MyGame/Public/HUD/Deep");
        QVERIFY(row({"Source", "MyGame", "Public", "HUD"})->isExpanded());

        // A dotted name shows the text before its dot; what was expanded stays expanded.
        ui = row({"Source", "MyGame", "Public", "HUD"});
        tree->setCurrentItem(ui);
        ui->setText(0, QStringLiteral("HUD.Old"));
        // The path takes HUD.Old while the text stays HUD, and the Deep row's path uses the full
        // on-disk name.
        QCOMPARE(ui->text(0), QStringLiteral("HUD"));
        QTRY_COMPARE(row({"Source", "MyGame", "Public", "HUD", "Deep"})->path, root + "/Source/MyGame/Public/HUD.Old/Deep");
        QVERIFY(row({"Source", "MyGame", "Public", "HUD"})->isExpanded());
    }

    void refusedRenames_data()
    {
        QTest::addColumn<QStringList>("rowPath");
        QTest::addColumn<QString>("newName");
        // A refusal that is not about the name does not call it invalid.
        QTest::addColumn<QString>("warning");
        // The exact name of another Source module.
        QTest::newRow("module: another module's name") << QStringList{"Source", "MyGame"} << "Other" << QStringLiteral("フォルダ名が無効です");
        // Any module's name, in any case, is refused naming the module (not only folder names of rows).
        QTest::newRow("module: another module's name in other case")
            << QStringList{"Source", "MyGame"} << "oTHER"
            << QStringLiteral("フォルダ名が無効です: 同じ名前のモジュールがあります: Other（Source/Other/Other.Build.cs）");
        // A plugin's module is refused as well. The warning gives the module name and its Build.cs
        // path relative to the project.
        QTest::newRow("module: a plugin's module") << QStringList{"Source", "MyGame"} << "ToolsCore"
            << QStringLiteral("フォルダ名が無効です: 同じ名前のモジュールがあります: ToolsCore（Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs）");
        QTest::newRow("module: empty") << QStringList{"Source", "MyGame"} << "" << QStringLiteral("フォルダ名が無効です");
        // A module name must be an identifier, so a hyphen is refused.
        QTest::newRow("module: not an identifier") << QStringList{"Source", "MyGame"} << "My-Game" << QStringLiteral("フォルダ名が無効です");
        // Parent steps and separators could move the folder out of Source, and they are refused.
        QTest::newRow("module: escaping") << QStringList{"Source", "MyGame"} << "../Out" << QStringLiteral("フォルダ名が無効です");
        // The plugin root row gets a different warning from the invalid-name one.
        QTest::newRow("plugin root") << QStringList{"Plugins", "Tools"} << "Tools2" << QStringLiteral("フォルダ名を変更できませんでした");
        // HUD already exists next to UI.
        QTest::newRow("folder: sibling") << QStringList{"Source", "MyGame", "Public", "UI"} << "HUD" << QStringLiteral("フォルダ名が無効です");
        QTest::newRow("folder: empty") << QStringList{"Source", "MyGame", "Public", "UI"} << "" << QStringLiteral("フォルダ名が無効です");
        QTest::newRow("folder: slash") << QStringList{"Source", "MyGame", "Public", "UI"} << "a/b" << QStringLiteral("フォルダ名が無効です");
        QTest::newRow("folder: dotdot") << QStringList{"Source", "MyGame", "Public", "UI"} << ".." << QStringLiteral("フォルダ名が無効です");
        // A trailing blank makes the name invalid.
        QTest::newRow("folder: blank end") << QStringList{"Source", "MyGame", "Public", "UI"} << "UI2 " << QStringLiteral("フォルダ名が無効です");
    }
    // A fresh project per data row, so every refusal starts from the same files. Afterwards the
    // text, the path and the whole disk snapshot must be unchanged.
    void refusedRenames()
    {
        QFETCH(QStringList, rowPath);
        QFETCH(QString, newName);
        QFETCH(QString, warning);
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "public class MyGame : ModuleRules {}\n"},
            {QStringLiteral("Source/MyGame/Public/UI/Foo.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Public/HUD/"), QByteArray()},
            {QStringLiteral("Source/MyGame/Private/Foo.cpp"), "#include \"UI/Foo.h\"\n"},
            {QStringLiteral("Source/Other/Other.Build.cs"), "x\n"},
            {QStringLiteral("Plugins/Tools/Tools.uplugin"), "{}"},
            {QStringLiteral("Plugins/Tools/Source/ToolsCore/ToolsCore.Build.cs"), "x\n"},
        });
        const auto before = snapshot(root);
        ItemL_SourceDirectory* folder = row(rowPath);
        QVERIFY(folder);
        const QString path = folder->path;
        const QString text = folder->text(0);
        tree->setCurrentItem(folder);
        folder->setText(0, newName);
        // A refused rename puts the old text back on the row.
        QCOMPARE(folder->text(0), text);
        QCOMPARE(folder->path, path);
        QVERIFY(hasMessage(EStatusLevel::Warning, warning));
        QCOMPARE(snapshot(root), before);
    }

    // F2 on a row that cannot be renamed says so on the status line.
    void f2OnFixedRowSaysSo()
    {
        newProject({{QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"}, {QStringLiteral("Config/DefaultGame.ini"), "\n"}});
        QTreeWidgetItem* config = top(QStringLiteral("Config"));
        QVERIFY(config);
        tree->setCurrentItem(config);
        // Cleared so that only the F2 reaction is matched.
        messages.clear();
        QTest::keyClick(tree, Qt::Key_F2);
        QVERIFY(hasMessage(EStatusLevel::Info, QStringLiteral("この行の名前は変更できません: Config")));
        // Config keeps no editor open after the key press.
        QVERIFY(!tree->isPersistentEditorOpen(config));
    }

    void dropMovesHeadersTogether()
    {
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/A/One.h"), "#include \"One.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/A/Two.h"), "#include \"A/One.h\"\n#include \"Two.generated.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/A/Two.cpp"), "#include \"A/Two.h\"\n"},
            {QStringLiteral("Source/MyGame/Public/A/Three.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Public/B/Three.h"), "#pragma once\n"},
            {QStringLiteral("Source/MyGame/Private/Use.cpp"), "#include \"A/One.h\"\n#include \"A/Two.h\"\n#include \"A/Three.h\"\n"},
            {QStringLiteral("Source/Other/Other.Build.cs"), "PublicDependencyModuleNames.Add(\"MyGame\");\n"},
            {QStringLiteral("Source/Other/Private/Other.cpp"), "#include \"A/Two.h\"\r\n"},
        });
        // Set here because appSettings is shared, so the byte-exact checks below do not depend on
        // what another test left.
        appSettings.outputEncoding = EEncodingType::Utf8;
        const QString pub = root + QStringLiteral("/Source/MyGame/Public");
        // All or nothing: a name taken in the target folder moves none of the files.
        const auto before = snapshot(root);
        // B already holds a Three.h, so the whole move of four files is refused: the result is
        // empty and the disk is untouched.
        QVERIFY(moveFilesToFolder({pub + "/A/One.h", pub + "/A/Two.h", pub + "/A/Two.cpp", pub + "/A/Three.h"},
                                  row({"Source", "MyGame", "Public", "A"}), row({"Source", "MyGame", "Public", "B"}),
                                  UIViewL::moduleItems())
                    .isEmpty());
        QCOMPARE(snapshot(root), before);
        QVERIFY(hasMessage(EStatusLevel::Warning, QStringLiteral("移動先に同じ名前があります: Three.h")));

        // Without Three.h the same move succeeds.
        const QStringList moved = moveFilesToFolder(
            {pub + "/A/One.h", pub + "/A/Two.h", pub + "/A/Two.cpp"},
            row({"Source", "MyGame", "Public", "A"}), row({"Source", "MyGame", "Public", "B"}), UIViewL::moduleItems());

        // The new paths come back in the order the files were given.
        QCOMPARE(moved, (QStringList{pub + "/B/One.h", pub + "/B/Two.h", pub + "/B/Two.cpp"}));
        // Inside a moved file, A/One.h becomes B/One.h, while the generated include, which has no
        // folder, is left as it was.
        QCOMPARE(fileBytes(pub + "/B/Two.h"), QByteArray("#include \"B/One.h\"\n#include \"Two.generated.h\"\n"));
        QCOMPARE(fileBytes(pub + "/B/Two.cpp"), QByteArray("#include \"B/Two.h\"\n"));
        // Use.cpp changes only the includes of the moved files; A/Three.h is kept.
        QCOMPARE(fileBytes(root + "/Source/MyGame/Private/Use.cpp"),
                 QByteArray("#include \"B/One.h\"\n#include \"B/Two.h\"\n#include \"A/Three.h\"\n"));
        // Only the include's characters change: the line keeps its CRLF.
        QCOMPARE(fileBytes(root + "/Source/Other/Private/Other.cpp"), QByteArray("#include \"B/Two.h\"\r\n"));
        // The target has a Three.h already: the dragged one stays, and so does its include.
        QVERIFY(QFileInfo(pub + "/A/Three.h").isFile());
        // This warning is the one from the refused move above, since messages were not cleared in
        // between.
        QVERIFY(hasMessage(EStatusLevel::Warning, QStringLiteral("Three.h")));
        // The status line says the move finished.
        QVERIFY(hasMessage(EStatusLevel::Info, QStringLiteral("ファイルを移動しました: 3 件")));
    }

    void dropOnOwnFolderChangesNothing()
    {
        const QString root = newProject({
            {QStringLiteral("Source/MyGame/MyGame.Build.cs"), "x\n"},
            {QStringLiteral("Source/MyGame/Public/A/One.h"), "#include \"One.generated.h\"\n"},
        });
        const auto before = snapshot(root);
        ItemL_SourceDirectory* folder = row({"Source", "MyGame", "Public", "A"});
        // When source and target are the same row, nothing moves: the result is empty, the disk is
        // unchanged, and not even a message is sent.
        QVERIFY(moveFilesToFolder({folder->path + "/One.h"}, folder, folder, UIViewL::moduleItems()).isEmpty());
        QCOMPARE(snapshot(root), before);
        QVERIFY(messages.isEmpty());
    }
};

KESTRUM_TEST_MAIN(TestProjectTree)

#include "tst_projecttree.moc"
