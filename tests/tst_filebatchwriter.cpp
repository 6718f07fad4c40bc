#include "platform/FileBatchWriter.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#ifdef Q_OS_LINUX
// Lowers the limit of open files while it lives (0: keeps it), so that a batch flushes in parts.
struct OpenFileLimit
{
    explicit OpenFileLimit(rlim_t limit)
    {
        if (getrlimit(RLIMIT_NOFILE, &saved) != 0)
            return;
        struct rlimit low = saved;
        if (limit > 0)
            low.rlim_cur = limit;
        lowered = setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~OpenFileLimit()
    {
        if (lowered)
            setrlimit(RLIMIT_NOFILE, &saved);
    }
    struct rlimit saved;
    bool lowered = false;
};
#endif

// Files f000.h, f001.h, ... holding "old <number>".
QMap<QString, QByteArray> numberedFiles(int count)
{
    QMap<QString, QByteArray> files;
    for (int i = 0; i < count; ++i)
        files.insert(QStringLiteral("f%1.h").arg(i, 3, 10, QLatin1Char('0')), QByteArray("old ") + QByteArray::number(i));
    return files;
}

// A batch replaces every file it can with its complete new content, keeps permissions and links,
// leaves nothing beside the files, and leaves a file it cannot write exactly as it was.
class tst_FileBatchWriter : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void replacesManyFilesAndLeavesNothingBeside()
    {
        const QString root = sandbox.newFolder(QStringLiteral("many"));
#ifdef Q_OS_LINUX
        // A low limit of open files makes the batch flush in several parts.
        const OpenFileLimit low(128);
        QVERIFY(low.lowered);
#endif
        const QMap<QString, QByteArray> files = numberedFiles(300);
        QVERIFY(writeTree(root, files));

        FileBatchWriter batch;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            batch.add(root + QLatin1Char('/') + it.key(), "new " + it.value());
        batch.add(root + QStringLiteral("/created.h"), "fresh");
        QCOMPARE(batch.commit(), QStringList());

        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(fileBytes(root + QLatin1Char('/') + it.key()), "new " + it.value());
        QCOMPARE(fileBytes(root + QStringLiteral("/created.h")), QByteArray("fresh"));
        QCOMPARE(entries(root).size(), files.size() + 1);
        QCOMPARE(batch.commit(), QStringList()); // the batch is empty again
    }

    // A file that no longer holds what the change was planned from is never replaced, and no
    // file is: in a batch of one part and in one of several parts (a low limit of open files).
    void replacesNothingWhenAFileChanged_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("changedFile");
        QTest::newRow("one part") << 0 << 2;
        QTest::newRow("several parts, change in the last") << 64 << 290;
    }
    void replacesNothingWhenAFileChanged()
    {
        QFETCH(int, limit);
        QFETCH(int, changedFile);
        const QString root = sandbox.newFolder(QStringLiteral("changed%1").arg(limit));
#ifdef Q_OS_LINUX
        const OpenFileLimit low{rlim_t(limit)};
        QVERIFY(low.lowered);
#endif
        QMap<QString, QByteArray> files = numberedFiles(300);
        QVERIFY(writeTree(root, files));
        FileBatchWriter batch;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            batch.addReplacing(root + QLatin1Char('/') + it.key(), "new " + it.value(), it.value());
        const QString changed = QStringLiteral("f%1.h").arg(changedFile, 3, 10, QLatin1Char('0'));
        // Another program's save: same length, other bytes.
        files[changed] = QByteArray(files.value(changed).size(), 'x');
        QVERIFY(writeTree(root, {{changed, files.value(changed)}}));

        QStringList found;
        QCOMPARE(batch.commit(&found).size(), files.size());
        QCOMPARE(found, QStringList{root + QLatin1Char('/') + changed});
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(fileBytes(root + QLatin1Char('/') + it.key()), it.value());
        QCOMPARE(entries(root).size(), files.size());
    }

    void keepsPermissionsAndLinks()
    {
        const QString root = sandbox.newFolder(QStringLiteral("keep"));
        QVERIFY(writeTree(root, {{"real/Target.h", "old"}, {"Private.h", "old"}}));
        const QString link = root + QStringLiteral("/Link.h");
        QVERIFY(QFile::link(root + QStringLiteral("/real/Target.h"), link));
        const QString privateFile = root + QStringLiteral("/Private.h");
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(privateFile, mode));

        FileBatchWriter batch;
        batch.add(link, "through the link");
        batch.add(privateFile, "new");
        QCOMPARE(batch.commit(), QStringList());

        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(root + QStringLiteral("/real/Target.h")), QByteArray("through the link"));
        QCOMPARE(fileBytes(privateFile), QByteArray("new"));
        QCOMPARE(QFile::permissions(privateFile) & 0x7077, mode);
    }

    void leavesWhatItCannotWrite()
    {
        const QString root = sandbox.newFolder(QStringLiteral("refuse"));
        QVERIFY(writeTree(root, {{"Good.h", "old"}, {"Folder.h/inside.h", "x"}}));
        FileBatchWriter batch;
        batch.add(root + QStringLiteral("/Folder.h"), "a folder is no file");
        batch.add(root + QStringLiteral("/missing/New.h"), "no such folder");
        batch.add(root + QStringLiteral("/Good.h"), "new");
        QStringList failed = batch.commit();
        failed.sort();
        QCOMPARE(failed, (QStringList{root + QStringLiteral("/Folder.h"), root + QStringLiteral("/missing/New.h")}));
        QVERIFY(QFileInfo(root + QStringLiteral("/Folder.h")).isDir());
        QCOMPARE(fileBytes(root + QStringLiteral("/Folder.h/inside.h")), QByteArray("x"));
        QCOMPARE(fileBytes(root + QStringLiteral("/Good.h")), QByteArray("new"));
        QCOMPARE(entries(root), (QStringList{"Folder.h", "Good.h"}));
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_FileBatchWriter)
#include "tst_filebatchwriter.moc"
