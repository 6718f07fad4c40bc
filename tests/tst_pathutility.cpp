/*
 * Tests the path helpers against a real folder tree built in a sandbox. It covers string helpers
 * on paths that may not exist, file and folder checks, filtered listings and walks, folder
 * scanning, creating, renaming and removing, regex matching, and a few widget and desktop helpers.
 * initTestCase builds the shared tree under source once, and most slots only read it. Slots that
 * need links, special files or changes make their own folders through sandbox.newFolder, so the
 * shared tree stays as built. Listings are compared as paths relative to the walked root, and each
 * walk is checked against the matching list call for the same paths in the same order.
 */
#include "core/FolderScan.h"
#include "core/PathUtility.h"
#include "testmain.h"
#include "testutil.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QRegularExpressionMatch>
#include <QTreeWidgetItem>
#include <QtTest>

namespace {
// Strips root plus a slash from each path: root "/s" and "/s/Game/a.h" give "Game/a.h". A path
// outside root replaces the whole result with one "outside root: ..." entry, so a failing QCOMPARE
// shows the stray path instead of a shifted list.
QStringList relative(const QString& root, const QStringList& paths)
{
    QStringList result;
    for (const QString& p : paths) {
        if (!p.startsWith(root + QLatin1Char('/')))
            return {QStringLiteral("outside root: ") + p};
        result << p.mid(root.size() + 1);
    }
    return result;
}
} // namespace

class tst_PathUtility : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;
    QString source; // a small project "Source" folder

private slots:
    void initTestCase()
    {
        // Every slot that reads source relies on this tree staying unchanged after this point.
        source = sandbox.path() + QStringLiteral("/Game/Source");
        // "Editor/Empty/" with no content makes an empty folder, which the folder listings expect.
        // ".hidden" and ".stray.h" are there to be skipped, and "zeta.CPP" and "apple" exercise
        // case-blind matching and ordering.
        QVERIFY(writeTree(source, {
            {"Game.Target.cs", "t"},
            {"Game/Game.Build.cs", "b"},
            {"Game/Public/Actor.h", "h"},
            {"Game/Private/Actor.cpp", "c"},
            {"Game/Private/zeta.CPP", "c"},
            {"Game/Private/Alpha.cpp", "c"},
            {"Game/Private/readme.txt", "t"},
            {"Game/.hidden/Secret.h", "h"},
            {"Game/.stray.h", "h"},
            {"Editor/Editor.Build.cs", "b"},
            {"Editor/Empty/", {}},
            {"apple/a.h", "h"},
        }));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // A relative input loses its folder and everything from the first dot of the name, so
        // "dir/My.Game.uproject" becomes "My.kestrum". textsOfExistingPaths shows that an absolute
        // path keeps its folder.
        QTest::newRow("withExtension relative drops folder") << "withExtension" << "dir/My.Game.uproject" << "My.kestrum";
        // For a path that does not exist, only the last suffix goes, so "Name.Build.cs" gives
        // "Name.Build". The existing Game.Build.cs in textsOfExistingPaths gives "Game".
        QTest::newRow("baseNameOf missing keeps inner dots") << "baseNameOf" << "x/Name.Build.cs" << "Name.Build";
        // With no dot at all, the base name is empty rather than the whole name.
        QTest::newRow("baseNameOf missing without dot") << "baseNameOf" << "x/Name" << "";
        QTest::newRow("parentDirOf missing without slash") << "parentDirOf" << "c.txt" << "";
        QTest::newRow("parentDirOf missing relative") << "parentDirOf" << "a/b/c.txt" << "a/b";
        QTest::newRow("parentDirOf missing absolute") << "parentDirOf" << "/nowhere/c.txt" << "/nowhere";
        QTest::newRow("fileNameOf missing without slash") << "fileNameOf" << "plain" << "plain";
        QTest::newRow("fileNameOf missing") << "fileNameOf" << "a/b/Name.Build.cs" << "Name.Build.cs";
        // Everything after the first dot of the file name, so "@.Build.cs" gives "Build.cs"; a
        // name without a dot gives an empty suffix.
        QTest::newRow("completeSuffixOf") << "completeSuffixOf" << "a/@.Build.cs" << "Build.cs";
        QTest::newRow("completeSuffixOf no dot") << "completeSuffixOf" << "a/Makefile" << "";
        QTest::newRow("quoted") << "quoted" << "Game" << "\"Game\"";
        QTest::newRow("quoted empty") << "quoted" << "" << "\"\"";
        QTest::newRow("toNativePath empty") << "toNativePath" << "" << "";
        QTest::newRow("withoutTrailing slash") << "withoutTrailing" << "Private/Sub/" << "Private/Sub";
        QTest::newRow("withoutTrailing none") << "withoutTrailing" << "Private/Sub" << "Private/Sub";
    }
    void texts()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Keep an empty input non-null: quoted tells the two apart.
        if (input.isNull())
            input = QLatin1String("");
        QString result;
        if (function == "withExtension")
            result = withExtension(input, "kestrum");
        else if (function == "baseNameOf")
            result = baseNameOf(input);
        else if (function == "parentDirOf")
            result = parentDirOf(input);
        else if (function == "fileNameOf")
            result = fileNameOf(input);
        else if (function == "completeSuffixOf")
            result = completeSuffixOf(input);
        else if (function == "quoted")
            result = quoted(input);
        else if (function == "toNativePath")
            result = toNativePath(input);
        else if (function == "withoutTrailing")
            result = withoutTrailing(input, "/");
        QCOMPARE(result, expected);
    }

    // These go through the file system, unlike the rows in texts. The build file holds the single
    // byte "b", so its size is 1. A null string stays empty when quoted, while an empty one gains
    // quotes in texts.
    void textsOfExistingPaths()
    {
        const QString build = source + QStringLiteral("/Game/Game.Build.cs");
        QCOMPARE(baseNameOf(build), QStringLiteral("Game"));
        QCOMPARE(fileNameOf(build), QStringLiteral("Game.Build.cs"));
        QCOMPARE(parentDirOf(build), source + QStringLiteral("/Game"));
        QCOMPARE(withExtension(sandbox.path() + QStringLiteral("/x/My.Game.uproject"), "kestrum"),
                 sandbox.path() + QStringLiteral("/x/My.kestrum"));
        QVERIFY(quoted(QString()).isEmpty());
        QVERIFY(isFile(build) && !isDirectory(build) && isWritable(build));
        QVERIFY(isDirectory(source) && !isFile(source));
        QVERIFY(!isFile(source + QStringLiteral("/none")) && !isDirectory(source + QStringLiteral("/none")));
        QCOMPARE(fileInfoOf(build).size(), 1);
    }

    // Entries come sorted by name (case ignored), each folder's content right after the folder,
    // hidden entries skipped, filters split at ";" and matched ignoring case.
    void lists_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");

        // Mode 1 walks every depth and mode 0 only the folder's direct entries; expected paths are
        // relative to source.
        QTest::newRow("build rules at any depth") << true << "*.Build.cs" << 1
                                                  << QStringList{"Editor/Editor.Build.cs", "Game/Game.Build.cs"};
        // Only Game.Target.cs sits directly in source, and it does not match *.Build.cs, so the
        // direct listing is empty.
        QTest::newRow("build rules directly inside") << true << "*.Build.cs" << 0 << QStringList();
        // "apple" comes before "Game", and "zeta.CPP" after "Alpha.cpp", because names sort
        // ignoring case; "*.cpp" also matches the upper-case suffix.
        QTest::newRow("two patterns ignoring case") << true << "*.cpp;*.h" << 1
                                                    << QStringList{"apple/a.h", "Game/Private/Actor.cpp", "Game/Private/Alpha.cpp",
                                                                   "Game/Private/zeta.CPP", "Game/Public/Actor.h"};
        QTest::newRow("upper-case pattern") << true << "*.TARGET.CS" << 0 << QStringList{"Game.Target.cs"};
        // The trailing ";" leaves an empty pattern after the split, and it adds no match.
        QTest::newRow("empty pattern part matches nothing more") << true << "*.cs;" << 0 << QStringList{"Game.Target.cs"};
        QTest::newRow("all folders") << false << "*" << 1
                                     << QStringList{"apple", "Editor", "Editor/Empty", "Game", "Game/Private", "Game/Public"};
        QTest::newRow("direct folders") << false << "*" << 0 << QStringList{"apple", "Editor", "Game"};
        // The filter applies to folder names at every depth, yet the walk still enters
        // non-matching folders such as Game to find these two.
        QTest::newRow("folder name filter, any depth") << false << "p*" << 1 << QStringList{"Game/Private", "Game/Public"};
    }
    void lists()
    {
        QFETCH(bool, files);
        QFETCH(QString, filter);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        const QStringList found = files ? listFiles(source, filter, mode) : listDirectories(source, filter, mode);
        QCOMPARE(relative(source, found), expected);

        // The walk must hand out exactly what the list call returned, in the same order, so each
        // list function behaves as its walk collected into a list.
        QStringList walked;
        const auto collect = [&walked](const QString& p) {
            walked << p;
            return true;
        };
        if (files)
            walkFiles(source, filter, mode, collect);
        else
            walkDirectories(source, filter, mode, collect);
        QCOMPARE(walked, found);
    }

    void walkStopsWhenAsked()
    {
        int calls = 0;
        // Returning false from the callback ends the whole walk at once, so only the first file is
        // seen.
        walkFiles(source, "*", 1, [&calls](const QString&) {
            ++calls;
            return false;
        });
        QCOMPARE(calls, 1);
    }

    void walkOfMissingOrEmptyFolder()
    {
        QVERIFY(listFiles(source + QStringLiteral("/none"), "*", 1).isEmpty());
        // An empty path must not mean the working directory.
        QVERIFY(writeTree(QDir::currentPath(), {{"cwdfile.txt", "x"}}));
        // The file just written into the working directory would show up here if an empty path
        // were read as the current folder.
        QVERIFY(listFiles(QString(), "*", 1).isEmpty());
    }

    void entryPathKeepsFolderAsPassed()
    {
        // The folder is passed with a trailing slash, and the result has a single slash before the
        // name, so no second separator is added.
        QCOMPARE(listFiles(source + QStringLiteral("/Game/"), "*.Build.cs", 0), QStringList{source + QStringLiteral("/Game/Game.Build.cs")});
    }

    // A link back to an ancestor must not make the walk loop; every real folder is entered once.
    void symlinkLoop()
    {
        const QString root = sandbox.newFolder(QStringLiteral("loop"));
        QVERIFY(writeTree(root, {{"A/a.h", "h"}, {"B/b.h", "h"}}));
        // A/back points at root itself, making a loop, and C is a second name for the real folder
        // B.
        QVERIFY(QFile::link(root, root + QStringLiteral("/A/back")));
        QVERIFY(QFile::link(root + QStringLiteral("/B"), root + QStringLiteral("/C")));

        // Files under A/back and C are not listed again because their real folders were already
        // entered: C/b.h is skipped because B/b.h came first.
        QCOMPARE(relative(root, listFiles(root, "*.h", 1)), (QStringList{"A/a.h", "B/b.h"}));
        // The links themselves are still listed as folders; only their contents are left out.
        QCOMPARE(relative(root, listDirectories(root, "*", 1)), (QStringList{"A", "A/back", "B", "C"}));

        // A link to a folder outside the walked one is followed.
        const QString other = sandbox.newFolder(QStringLiteral("loopOther"));
        QVERIFY(QFile::link(root, other + QStringLiteral("/linked")));
        // Here root is reached only through the link, so it is entered once under "linked", and
        // A/back inside it still does not loop.
        QCOMPARE(relative(other, listFiles(other, "*.h", 1)), (QStringList{"linked/A/a.h", "linked/B/b.h"}));
    }

    // The walk reads folders itself for speed; what it hands out must stay what QDir would list
    // with the same filters, for links, dangling links, special files, hidden entries and
    // every kind of pattern.
    void walkChoosesAsQDir_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("all") << "*";
        QTest::newRow("suffixes") << "*.h;*.CPP";
        QTest::newRow("dot inside") << "*.*";
        QTest::newRow("text inside, any case") << "*.CP*;*ex*";
        QTest::newRow("question mark and class") << "?.h;[ab]*";
        QTest::newRow("prefix") << "l*";
        QTest::newRow("empty") << "";
    }
    void walkChoosesAsQDir()
    {
        QFETCH(QString, filter);
        // Only the first data row builds this tree; later rows find it existing and reuse it
        // unchanged.
        const QString root = sandbox.path() + QStringLiteral("/odd");
        if (!QFileInfo::exists(root)) {
            QVERIFY(writeTree(root, {{"a.h", "h"}, {"b.cpp", "c"}, {"noext", "x"}, {".hid.h", "h"},
                                     {"dir.h/x.h", "h"}, {".hiddir/y.h", "h"}, {"sub/z.h", "h"}}));
            QVERIFY(QFile::link(root + QStringLiteral("/a.h"), root + QStringLiteral("/lfile.h")));
            QVERIFY(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/ldir")));
            QVERIFY(QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/ldangling.h")));
            // mkfifo runs as an outside program to create a special file with a .h name; a nonzero
            // exit status fails the row.
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {root + QStringLiteral("/fifo.h")}), 0);
        }
        // QDir gets the filter already split at ";". The "empty" row passes a single empty
        // pattern, and the walk receives the raw filter text.
        const QStringList patterns = filter.split(QLatin1Char(';'));
        const QDir dir(root);
        // Runs once for files and once for folders without "." and "..", both with mode 0, so only
        // direct entries are compared.
        const QList<QDir::Filters> filterSets{QDir::Files, QDir::Dirs | QDir::NoDotAndDotDot};
        for (const QDir::Filters filters : filterSets) {
            QStringList expected;
            for (const QString& name : dir.entryList(patterns, filters))
                expected << root + QLatin1Char('/') + name;
            QStringList walked;
            walkEntries(root, filter, filters, 0, [&walked](const QString& path) {
                walked << path;
                return true;
            });
            // Both lists are sorted because only the chosen set has to agree here, not QDir's
            // order against the walk's case-blind order.
            std::sort(expected.begin(), expected.end());
            std::sort(walked.begin(), walked.end());
            QCOMPARE(walked, expected);
        }
    }

    // The tree's one parallel listing gives the files and sub-folders the walks give, in their
    // order, over links (to files, to folders, back up, dangling), hidden entries, special files
    // and names that differ only in case; every real folder is listed once.
    void folderScanGivesWhatWalksGive()
    {
        const QString root = sandbox.newFolder(QStringLiteral("scan"));
        QVERIFY(writeTree(root, {{"Game/Game.Build.cs", "b"}, {"Game/Public/x.h", "h"}, {"game2/Game2.BUILD.cs", "b"},
                                 {"Deep/a/b/c/Inner.Build.cs", "b"}, {"Deep/a/Side.uplugin", "p"},
                                 {".hidden/Hidden.Build.cs", "b"}, {"Top.Build.cs", "b"}, {"Game.Target.cs", "t"},
                                 {"dir.Build.cs/y.h", "h"}, {"Zed/Zed.Build.cs", "b"}}));
        // The links lead to a folder, back up to root, to a file, and nowhere (one named like a
        // build file, one like a folder). Together with the fifo, each is a case the scan must
        // treat as the walks do.
        QVERIFY(QFile::link(root + "/Game", root + "/Alink"));
        QVERIFY(QFile::link(root, root + "/Deep/a/up"));
        QVERIFY(QFile::link(root + "/Game/Game.Build.cs", root + "/Zed/Linked.Build.cs"));
        QVERIFY(QFile::link(root + "/gone", root + "/Zed/Dangling.Build.cs"));
        QVERIFY(QFile::link(root + "/gone", root + "/Zed/danglingdir"));
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {root + QStringLiteral("/Zed/fifo.Build.cs")}), 0);

        const QStringList patterns{"*.Build.cs", "*.uplugin", "*.Target.cs"};
        // The second root does not exist, so it gets no folder and rootFolder reports -1 for it.
        const FolderScan scan({root, root + "/Missing"}, patterns);
        QCOMPARE(scan.rootFolder(1), -1);
        // For each pattern index, the scan's matches below root 0 must equal listFiles at any
        // depth, in the same order.
        for (int pattern = 0; pattern < patterns.size(); ++pattern) {
            QStringList scanned;
            for (const FolderScan::Found& found : scan.filesBelow(0, pattern))
                scanned << found.path;
            QCOMPARE(scanned, listFiles(root, patterns.at(pattern), 1));
        }
        // Each listed folder's sub-folders, as the direct walk lists them.
        QStringList reals;
        for (int i = 0; i < scan.folderCount(); ++i) {
            const FolderScan::Folder& folder = scan.folder(i);
            // A real path seen twice would mean a folder was listed once for each name that leads
            // to it.
            QVERIFY2(!reals.contains(folder.real), qPrintable(folder.real));
            reals << folder.real;
            QStringList subs;
            for (const FolderScan::Entry& entry : folder.entries) {
                if (entry.isFolder)
                    subs << folder.real + "/" + entry.name;
            }
            // Sub-folder paths are built from entry names under the real path, so this also checks
            // that entries keep the walk's order and include linked folders.
            QCOMPARE(subs, listDirectories(folder.real, "*", 0));
        }
        // Through a link the folder is the same listed one, and known as reached by a link.
        for (const FolderScan::Found& found : scan.filesBelow(0, 0)) {
            // Alink is a link to Game, so the build file under it is reached through a link; Zed
            // is a plain folder.
            if (found.path == root + "/Alink/Game.Build.cs")
                QVERIFY(found.folderIsLink);
            if (found.path == root + "/Zed/Zed.Build.cs")
                QVERIFY(!found.folderIsLink);
        }
    }

    // Names are ordered ignoring case, spelling breaking ties, also beyond ASCII.
    void walkOrderIgnoresCase()
    {
        const QString root = sandbox.newFolder(QStringLiteral("order"));
        // Names cover case pairs, punctuation, Latin letters with marks, ß against ss, and a
        // character outside the Basic Multilingual Plane.
        QStringList names{"b.h", "A.h", "a.h", "_c.h", "[d.h", "Ä.h", "ä.h", "ß.h", "ss.h", "Z.h", "é.h", "É.h", "𝐀.h"};
        for (const QString& name : names)
            QVERIFY(writeTree(root, {{name, "x"}}));
        // Compares ignoring case first, then breaks ties with QString's ordering. "A.h" and "a.h"
        // are equal ignoring case, and "A.h" goes first because 'A' is 0x41 and 'a' is 0x61.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        QCOMPARE(relative(root, listFiles(root, "*", 0)), names);
    }

    void makePathCreatesLevels()
    {
        const QString deep = sandbox.path() + QStringLiteral("/mk/one/two");
        makePath(deep);
        QVERIFY(QFileInfo(deep).isDir());
        // A second call on an existing path must leave it as a folder without complaint.
        makePath(deep); // existing: nothing happens
        QVERIFY(QFileInfo(deep).isDir());

        // A relative path is created under the working directory, not under the sandbox.
        makePath(QStringLiteral("rel")); // relative to the working directory
        QVERIFY(QFileInfo(QDir::currentPath() + QStringLiteral("/rel")).isDir());
    }

    void renames()
    {
        const QString root = sandbox.newFolder(QStringLiteral("ren"));
        QVERIFY(writeTree(root, {{"Old/x.h", "x"}, {"Other/", {}}, {"file.h", "f"}, {"taken.h", "t"}}));

        // A folder keeps its parent; only the new path's last part counts.
        QVERIFY(renamePath(root + QStringLiteral("/Old"), root + QStringLiteral("/Other/New")));
        // Old was renamed in place to New; the "Other/" part of the target made no difference.
        QVERIFY(QFileInfo(root + QStringLiteral("/New/x.h")).isFile());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Other/New")));

        // A file can move.
        QVERIFY(renamePath(root + QStringLiteral("/file.h"), root + QStringLiteral("/Other/moved.h")));
        QCOMPARE(fileBytes(root + QStringLiteral("/Other/moved.h")), QByteArray("f"));

        // Never over an existing file; nothing for a missing path.
        QVERIFY(!renamePath(root + QStringLiteral("/Other/moved.h"), root + QStringLiteral("/taken.h")));
        // The refused move left the existing target's content untouched.
        QCOMPARE(fileBytes(root + QStringLiteral("/taken.h")), QByteArray("t"));
        QVERIFY(!renamePath(root + QStringLiteral("/none"), root + QStringLiteral("/x")));
    }

    void removeDirectoryIgnoresEmptyPath()
    {
        const QString cwdFile = QDir::currentPath() + QStringLiteral("/keep.txt");
        QVERIFY(writeTree(QDir::currentPath(), {{"keep.txt", "k"}}));
        // The test fails unless this warning is printed, and the file in the working directory
        // must survive the call.
        QTest::ignoreMessage(QtWarningMsg, "removeDirectory: empty path ignored");
        removeDirectory(QString());
        QVERIFY(QFileInfo(cwdFile).isFile());

        const QString gone = sandbox.newFolder(QStringLiteral("gone"));
        QVERIFY(writeTree(gone, {{"a/b.txt", "b"}}));
        // A non-empty folder is removed together with its contents.
        removeDirectory(gone);
        QVERIFY(!QFileInfo::exists(gone));
    }

    void regex()
    {
        QVERIFY(!matchRegex(QString(), ".*"));
        QString captured;
        // Capture group 1 is handed to the callback: "(.*)" between "API" plus whitespace and
        // whitespace plus ":" picks "AActor".
        QVERIFY(matchRegex("class GAME_API AActor : public", "API[\\s\\t]+(.*)[\\s\\t]+:",
                           [&captured](const QRegularExpressionMatch& m) { captured = m.captured(1); }));
        QCOMPARE(captured, QStringLiteral("AActor"));
        // With 1 as the last argument, a match at offset 0 is not accepted, while the same text at
        // offset 2 is.
        QVERIFY(!matchRegex("#include", "#include", {}, 1));
        QVERIFY(matchRegex("x #include", "#include", {}, 1));
        // An invalid pattern reports no match rather than failing the test.
        QVERIFY(!matchRegex("abc", "("));
    }

    void widgetsAndDesktop()
    {
        QTreeWidgetItem item;
        item.setText(0, "x");
        setItemBold(&item);
        QCOMPARE(item.font(0).weight(), int(QFont::Bold));
        // A null item must be accepted without a crash.
        setItemBold(nullptr);

        QVERIFY(!standardPixmap(QStyle::SP_MessageBoxWarning).isNull());

        UrlRecorder recorder;
        // Routing "file" URLs to the recorder captures what openPath asks to open without starting
        // a program. The handler is removed before the compare, so a failure does not leave it
        // set.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        openPath(source);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(source)});
    }
};

KESTRUM_GUI_TEST_MAIN(tst_PathUtility)
#include "tst_pathutility.moc"
