/*
 * Tests FileReader::readAll, which returns a file's whole contents and optionally its modification
 * time. Files that are empty, hold zero bytes or exceed one read buffer must come back byte for
 * byte. A missing path, a folder or an empty path must fail and leave the output empty.
 */
#include "platform/FileReader.h"
#include "testmain.h"
#include "testutil.h"

#include <QFileInfo>
#include <QtTest>

// Whole-file reads give exactly the bytes a file object reads, the same modification time, and
// refuse what cannot be read as a file.
class tst_FileReader : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;

private slots:
    void readsWholeFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // The explicit length 6 keeps the zero byte and the CR, which a C-string length would cut
        // off.
        QTest::newRow("text with zero bytes") << QByteArray("a\0b\r\nc", 6);
        QByteArray large;
        for (int i = 0; i < 70000; ++i)
            large.append(char(i % 251));
        // 70000 bytes cycling through 0 to 250 make a misplaced chunk show as a mismatch.
        QTest::newRow("larger than one read buffer") << large;
    }
    void readsWholeFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = sandbox.path() + QStringLiteral("/file.bin");
        QVERIFY(writeTree(sandbox.path(), {{"file.bin", content}}));
        // The stale content must be replaced, not appended to.
        QByteArray bytes("stale");
        QDateTime modified;
        QVERIFY(FileReader::readAll(path, &bytes, &modified));
        QCOMPARE(bytes, content);
        QCOMPARE(modified, QFileInfo(path).lastModified());
    }

    void refusesWhatIsNoReadableFile()
    {
        QByteArray bytes("stale");
        QVERIFY(!FileReader::readAll(sandbox.path() + QStringLiteral("/missing.h"), &bytes));
        // A failed read clears the output rather than leaving the stale bytes.
        QVERIFY(bytes.isEmpty());
        QVERIFY(!FileReader::readAll(sandbox.newFolder(QStringLiteral("folder")), &bytes));
        QVERIFY(!FileReader::readAll(QString(), &bytes));
    }

#ifdef Q_OS_LINUX
    // A file without a size of its own still comes whole.
    void readsFilesWithoutSize()
    {
        QByteArray bytes;
        // Files under /proc report a size of 0, so a read sized by the file size would come back
        // empty.
        QVERIFY(FileReader::readAll(QStringLiteral("/proc/self/status"), &bytes));
        QVERIFY(bytes.contains("Name:"));
        QVERIFY(bytes.endsWith('\n'));
    }
#endif
};

KESTRUM_GUILESS_TEST_MAIN(tst_FileReader)
#include "tst_filereader.moc"
