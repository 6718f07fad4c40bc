/*
 * Tests the icon look-up and its cache. Before each test, init clears the cache and installs a
 * fake icon source that records every native path it is asked for and returns a fresh coloured
 * icon, or a null icon while failing is set. Each test then checks two things: which look-ups
 * share one icon, by comparing cacheKey, and how often the source was reached, by counting asked.
 * cleanup puts the default source back, and the last test uses the desktop's own icons.
 */
#include "window/FileIconProvider.h"
#include "platform/FileIcons.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QPixmap>
#include <QtTest>

class tst_FileIcons : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;
    // Made once in initTestCase and shared by every test, so files and folders persist across
    // tests while cache and record do not.
    QString root;
    QStringList asked; // native paths the desktop was asked for, "dir:" marking folders
    bool failing = false;

    // The hue moves 37 degrees per earlier ask and wraps at 360 (2 asks give hue 74). Each call
    // builds a new QIcon, so equal cacheKeys in a test can only come from the cache.
    QIcon newIcon()
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor::fromHsv((asked.size() * 37) % 360, 255, 255));
        return QIcon(pixmap);
    }
    // Joins with a plain slash; the file tests compare asked entries against these strings
    // unchanged.
    QString p(const QString& relative) const { return root + "/" + relative; }

private slots:
    void initTestCase()
    {
        root = sandbox.newFolder("icons");
        QVERIFY(writeTree(root, {{"a.h", "x"},
                                 {"b.h", "x"},
                                 {"Foo.generated.h", "x"},
                                 {"Main.cpp", "x"},
                                 {"Game.exe", "x"},
                                 {"Game.EXE", "x"},
                                 {"App.ico", "x"},
                                 {"Link.lnk", "x"},
                                 {"Makefile", "x"},
                                 {"README", "x"},
                                 {"Source/", {}},
                                 {"Plugins/", {}},
                                 {"Source/Game.Module/", {}}}));
    }
    // Runs before every test, so each test's ask counts start from zero. The lambda reads failing
    // through this, so a test can flip it between look-ups.
    void init()
    {
        clearIconCache();
        asked.clear();
        failing = false;
        setFileIconSource([this](const QString& nativePath, bool isDirectory) {
            asked << (isDirectory ? "dir:" : "") + nativePath;
            return failing ? QIcon() : newIcon();
        });
    }
    // An empty source restores the default one, so no test's fake outlives it.
    void cleanup() { setFileIconSource({}); }

    void everyFolderSharesOneIcon()
    {
        const QIcon first = iconForPath(p("Source"));
        const QIcon second = iconForPath(p("Plugins"));
        const QIcon dotted = iconForPath(p("Source/Game.Module")); // a dot in a folder name is no suffix
        QVERIFY(!first.isNull());
        QCOMPARE(second.cacheKey(), first.cacheKey());
        QCOMPARE(dotted.cacheKey(), first.cacheKey());
        // One ask for three folders, and it names the current working directory rather than any
        // looked-up folder.
        QCOMPARE(asked, QStringList{"dir:" + QDir::toNativeSeparators(QDir::currentPath())});
    }

    void filesShareTheirSuffixIcon()
    {
        const QIcon a = iconForPath(p("a.h"));
        const QIcon b = iconForPath(p("b.h"));
        const QIcon generated = iconForPath(p("Foo.generated.h")); // last suffix: h
        const QIcon cpp = iconForPath(p("Main.cpp"));
        QCOMPARE(b.cacheKey(), a.cacheKey());
        QCOMPARE(generated.cacheKey(), a.cacheKey());
        QVERIFY(cpp.cacheKey() != a.cacheKey());
        // Only the first file of each suffix reaches the source; b.h and Foo.generated.h come from
        // a.h's entry.
        QCOMPARE(asked, QStringList({p("a.h"), p("Main.cpp")}));
    }

    // A file a listing found shares the same cache as any look-up, by the same suffix.
    void listedFilesShareTheCache()
    {
        const QIcon a = iconForFile(p("a.h"));
        QCOMPARE(iconForPath(p("b.h")).cacheKey(), a.cacheKey());
        QCOMPARE(iconForFile(p("Foo.generated.h")).cacheKey(), a.cacheKey());
        const QIcon make = iconForFile(p("Makefile"));
        QCOMPARE(iconForPath(p("README")).cacheKey(), make.cacheKey());
        QVERIFY(iconForFile(p("Main.cpp")).cacheKey() != a.cacheKey());
        iconForFile(p("Game.exe"));
        iconForFile(p("Game.exe"));
        // Game.exe is listed twice because exe icons are asked for on every look-up.
        QCOMPARE(asked, QStringList({p("a.h"), p("Makefile"), p("Main.cpp"), p("Game.exe"), p("Game.exe")}));
    }

    void filesWithoutSuffixShareTheEmptyKey()
    {
        const QIcon make = iconForPath(p("Makefile"));
        QCOMPARE(iconForPath(p("README")).cacheKey(), make.cacheKey());
        // Makefile and README both have no suffix, so the second look-up is served from the first
        // one's entry.
        QCOMPARE(asked.size(), 1);
    }

    void ownIconTypesAreNeverCached_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("calls"); // for two look-ups
        QTest::newRow("exe") << "Game.exe" << 2;
        QTest::newRow("ico") << "App.ico" << 2;
        QTest::newRow("lnk") << "Link.lnk" << 2;
        // The suffix check is case-sensitive, so EXE is cached like any ordinary suffix: one ask
        // for two look-ups.
        QTest::newRow("EXE is case-sensitively another suffix") << "Game.EXE" << 1;
        // Gone.exe does not exist, yet both look-ups reach the source and give a non-null icon.
        QTest::newRow("missing exe still asked") << "Gone.exe" << 2;
    }
    void ownIconTypesAreNeverCached()
    {
        QFETCH(QString, name);
        QFETCH(int, calls);
        QVERIFY(!iconForPath(p(name)).isNull());
        QVERIFY(!iconForPath(p(name)).isNull());
        QCOMPARE(asked.size(), calls);
    }

    void missingPathGivesNullAndCachesNothing()
    {
        iconForPath(p("a.h"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(iconForPath(p("gone.h")).isNull()); // suffix cached, file missing
        QVERIFY(iconForPath(p("gone.txt")).isNull());
        QVERIFY(iconForPath(p("no/such/folder")).isNull());
        // None of the missing paths reached the source, not even gone.h, whose suffix is already
        // cached.
        QCOMPARE(asked.size(), 1);
        iconForPath(p("Main.cpp"));
        QCOMPARE(asked.size(), 2);
    }

    void failedLookupIsAskedAgain()
    {
        failing = true;
        QVERIFY(iconForPath(p("a.h")).isNull());
        QVERIFY(iconForPath(p("Source")).isNull());
        failing = false;
        QVERIFY(!iconForPath(p("a.h")).isNull());
        QVERIFY(!iconForPath(p("Source")).isNull());
        // Null results are not stored: two failing asks plus two good ones make 4.
        QCOMPARE(asked.size(), 4);
        iconForPath(p("b.h"));
        // b.h is served from a.h's entry, which was stored by the second, successful look-up.
        QCOMPARE(asked.size(), 4);
    }

    void rootIsCachedUnderItsOwnPath()
    {
        const QIcon r1 = iconForPath("/");
        const QIcon r2 = iconForPath("/");
        QCOMPARE(r2.cacheKey(), r1.cacheKey());
        // A root is asked by its own path, not by the current directory used for folders.
        QCOMPARE(asked, QStringList{"dir:" + QDir::toNativeSeparators("/")});
        // A root is no ordinary folder: folders still get their own entry.
        iconForPath(p("Source"));
        QCOMPARE(asked.size(), 2);
    }

    void desktopGivesIconsForFilesAndFolders()
    {
        // Switches to the desktop's source; only the missing gone.cpp is expected to give a null
        // icon.
        setFileIconSource({});
        QVERIFY(!iconForPath(p("Main.cpp")).isNull());
        QVERIFY(!iconForPath(p("Source")).isNull());
        QVERIFY(!iconForPath(p("Game.exe")).isNull());
        QVERIFY(!iconForPath(p("README")).isNull());
        QVERIFY(iconForPath(p("gone.cpp")).isNull());
    }
};

KESTRUM_GUI_TEST_MAIN(tst_FileIcons)
#include "tst_fileicons.moc"
