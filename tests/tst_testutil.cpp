#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QtTest>

// The sandbox every other test relies on: if it leaked to the real home, tests could touch user files.
class tst_TestUtil : public QObject
{
    Q_OBJECT
private slots:
    void sandboxRedirectsHomeAndCwd()
    {
        const QByteArray realHome = qgetenv("HOME");
        {
            TestSandbox sandbox;
            QVERIFY(qgetenv("HOME").startsWith(sandbox.path().toUtf8()));
            QVERIFY(qgetenv("XDG_DATA_HOME").startsWith(sandbox.path().toUtf8()));
            QVERIFY(QDir::currentPath().startsWith(sandbox.path()));
            QVERIFY(writeTree(sandbox.path(), {{"a/b/c.txt", "x"}, {"d/", {}}}));
            QCOMPARE(fileBytes(sandbox.path() + "/a/b/c.txt"), QByteArray("x"));
            QVERIFY(QDir(sandbox.path() + "/d").exists());
        }
        Q_UNUSED(realHome);
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_TestUtil)
#include "tst_testutil.moc"
