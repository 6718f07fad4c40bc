/*
 * Checks that moveToRecycleBin, moveAllToRecycleBin and RecycleBin::moveToTrash move files and
 * folders into the desktop trash below the sandbox's XDG_DATA_HOME. init deletes the whole home
 * folder before each case, so every move must create the trash folders itself, and cleanup deletes
 * the work folder afterwards. Cases read the moved bytes back from Trash/files and the record from
 * Trash/info. Several cases also check that no files or info folder appeared in the working
 * directory. The data-driven case blocks each level of the trash path with a plain file to force a
 * failure.
 */
#include "core/PathUtility.h"
#include "platform/RecycleBin.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtTest>

// Deletes go to the freedesktop trash below XDG_DATA_HOME, which the sandbox points into a
// temporary folder; nothing may be deleted for good or land in the working directory.
class tst_RecycleBin : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;
    // Folder each case writes its files into; init creates it fresh and cleanup removes it.
    QString work;

    QString dataHome() const { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")); }
    QString trashFiles() const { return dataHome() + QStringLiteral("/Trash/files"); }

    // Used by cases that expect the trash to stay below the data folder: neither of the trash's
    // two subfolder names may appear in the working directory.
    void verifyCwdUntouched()
    {
        QVERIFY2(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/files")), "trash fell back to the working directory");
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/info")));
    }

private slots:
    void init()
    {
        work = sandbox.newFolder(QStringLiteral("work"));
        // Every case starts with no data folder at all, the state Qt mishandles.
        QDir(sandbox.path() + QStringLiteral("/home")).removeRecursively();
        // Only the home folder is recreated, so the data folder below it is absent when a case
        // starts.
        QDir().mkpath(sandbox.path() + QStringLiteral("/home"));
    }
    void cleanup()
    {
        QDir(work).removeRecursively();
    }

    void missingPathIsMinusOne()
    {
        // -1 is the result for a path that does not exist; the next check shows the failed call
        // created no data folder either.
        QCOMPARE(moveToRecycleBin(work + QStringLiteral("/none.txt"), false), -1);
        QVERIFY(!QFileInfo::exists(dataHome()));
    }

    void fileGoesToTrashEvenWithoutDataFolder()
    {
        QVERIFY(!QFileInfo::exists(dataHome()));
        const QString path = work + QStringLiteral("/Actor.h");
        QVERIFY(writeTree(work, {{"Actor.h", "keep me"}}));
        // 0 means moved; the record lands in Trash/info under the file's name plus .trashinfo.
        QCOMPARE(moveToRecycleBin(path, false), 0);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(fileBytes(trashFiles() + QStringLiteral("/Actor.h")), QByteArray("keep me"));
        QVERIFY(QFileInfo(dataHome() + QStringLiteral("/Trash/info/Actor.h.trashinfo")).isFile());
        verifyCwdUntouched();
    }

    void folderGoesToTrash()
    {
        const QString folder = work + QStringLiteral("/Module");
        QVERIFY(writeTree(work, {{"Module/Private/a.cpp", "a"}}));
        QCOMPARE(moveToRecycleBin(folder, true), 0);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(fileBytes(trashFiles() + QStringLiteral("/Module/Private/a.cpp")), QByteArray("a"));
    }

    void sameNameTwiceKeepsBoth()
    {
        // The second move meets a trash entry of the same name; the contents are sorted afterwards
        // so the check does not depend on the name the second copy got.
        for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
            QVERIFY(writeTree(work, {{"dup.txt", content}}));
            QCOMPARE(moveToRecycleBin(work + QStringLiteral("/dup.txt"), false), 0);
        }
        QStringList contents;
        for (const QString& name : QDir(trashFiles()).entryList(QDir::Files))
            contents << QString::fromLatin1(fileBytes(trashFiles() + QLatin1Char('/') + name));
        contents.sort();
        QCOMPARE(contents, (QStringList{"first", "second"}));
    }

    void linkGoesNotItsTarget()
    {
        QVERIFY(writeTree(work, {{"Target/x.h", "x"}}));
        // The link points at a folder but is passed with false; the target folder and its file
        // must survive the move.
        QVERIFY(QFile::link(work + QStringLiteral("/Target"), work + QStringLiteral("/Link")));
        QCOMPARE(moveToRecycleBin(work + QStringLiteral("/Link"), false), 0);
        QCOMPARE(fileBytes(work + QStringLiteral("/Target/x.h")), QByteArray("x"));
    }

    void vanishedPathIsTwo()
    {
        // The lower-level call on a path that was never created gives the PathVanished code.
        QCOMPARE(RecycleBin::moveToTrash(work + QStringLiteral("/vanished.txt")), int(RecycleBin::PathVanished));
    }

    // When the trash folder cannot be made, the file stays where it is: no permanent delete, and
    // nothing moved into the working directory.
    void unusableTrashFails_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<int>("warnings");
        QTest::newRow("data folder is a file") << QString() << 1;
        QTest::newRow("Trash is a file") << QStringLiteral("/Trash") << 1;
        // Qt 5.15's own trash spun forever here.
        QTest::newRow("info is a file") << QStringLiteral("/Trash/info") << 1;
    }
    void unusableTrashFails()
    {
        QFETCH(QString, blocker);
        QFETCH(int, warnings);
        // An empty blocker puts a plain file where the data folder itself should be, after making
        // that file's parent folder.
        if (blocker.isEmpty()) {
            QDir().mkpath(QFileInfo(dataHome()).absolutePath());
            QVERIFY(writeTree(QFileInfo(dataHome()).absolutePath(), {{QFileInfo(dataHome()).fileName(), "file"}}));
        } else {
            QVERIFY(QDir().mkpath(dataHome()));
            // mid(1) drops the leading slash, so "/Trash/info" becomes a path relative to the data
            // folder.
            QVERIFY(writeTree(dataHome(), {{blocker.mid(1), "file"}}));
        }
        QVERIFY(writeTree(work, {{"Keep.cpp", "keep"}}));
        const QString path = work + QStringLiteral("/Keep.cpp");
        // One expected warning per row, matching either message start.
        for (int i = 0; i < warnings; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^trash: |^Unable to establish trash"));
        const int result = moveToRecycleBin(path, false);
        // Any other failure code: not success, not the missing-path result and not 2.
        QVERIFY(result != 0 && result != -1 && result != 2);
        QCOMPARE(fileBytes(path), QByteArray("keep"));
        verifyCwdUntouched();
    }

    // The record's path is escaped as the trash format requires: "%" and line feeds too.
    void recordEscapesThePath()
    {
        const QString name = QStringLiteral("100%\nsure é.txt");
        QVERIFY(writeTree(work, {{name, "x"}}));
        QCOMPARE(moveToRecycleBin(work + QLatin1Char('/') + name, false), 0);
        const QByteArray record = fileBytes(dataHome() + QStringLiteral("/Trash/info/") + name + QStringLiteral(".trashinfo"));
        // Besides the unreserved characters, only "/" is left unescaped.
        const QByteArray expected = "Path=" + QUrl::toPercentEncoding(QFileInfo(work).absoluteFilePath() + QLatin1Char('/') + name, "/") + "\n";
        QVERIFY2(record.contains(expected), record.constData());
        // Worked case: "%" becomes %25, the line feed %0A, the blank %20, and é its two UTF-8
        // bytes %C3%A9.
        QVERIFY(record.contains("100%25%0Asure%20%C3%A9.txt"));
        // Three line feeds: the escaped line feed in the name adds no line to the record.
        QCOMPARE(record.count('\n'), 3);
        QCOMPARE(fileBytes(trashFiles() + QLatin1Char('/') + name), QByteArray("x"));
    }

    void moveAll()
    {
        QVERIFY(writeTree(work, {{"a.log", "a"}, {"b.log", "b"}}));
        // The path in the middle does not exist; the two real files must still move.
        moveAllToRecycleBin({work + QStringLiteral("/a.log"), work + QStringLiteral("/none.log"), work + QStringLiteral("/b.log")});
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/a.log")));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/b.log")));
        QCOMPARE(QDir(trashFiles()).entryList(QDir::Files), (QStringList{"a.log", "b.log"}));
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_RecycleBin)
#include "tst_recyclebin.moc"
