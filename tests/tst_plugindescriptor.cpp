/*
 * Tests that PluginDescriptor reads a plugin file's JSON into fields. Any key that is absent or
 * has the wrong type stays at its default. The path passed in is kept even when the file is
 * missing, empty or not a JSON object, and UTF-8 with a byte-order mark is decoded the same
 * whatever the locale codec is.
 */
#include "core/PluginDescriptor.h"
#include "testmain.h"
#include "testutil.h"

#include <QTextCodec>
#include <QtTest>

class tst_PluginDescriptor : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;

private slots:
    void readsOnlyTheKeysItHas()
    {
        const QString path = sandbox.path() + "/Only.uplugin";
        // Version is given as the string "2", so it must not be converted to a number.
        QVERIFY(writeTree(sandbox.path(), {{"Only.uplugin", R"({"FriendlyName": "Only", "Installed": true, "Version": "2"})"}}));
        const PluginDescriptor plugin(path);
        QCOMPARE(plugin.path, path);
        QCOMPARE(plugin.FriendlyName, QStringLiteral("Only"));
        QCOMPARE(plugin.Installed, true);
        QCOMPARE(plugin.Version, 0); // a string, not a number
        QCOMPARE(plugin.FileVersion, 0);
        QCOMPARE(plugin.Description, QString());
        QCOMPARE(plugin.EnabledByDefault, false);
        QCOMPARE(plugin.CanContainContent, false);
    }

    void unusableFilesGiveTheEmptyRecord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not json") << QByteArray("FriendlyName = x") << true;
        QTest::newRow("array") << QByteArray(R"([{"FriendlyName": "x"}])") << true;
    }
    void unusableFilesGiveTheEmptyRecord()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        // Each data row gets its own folder named after its tag, so rows never see each other's
        // file; the "missing" row writes nothing.
        const QString path = sandbox.newFolder(QTest::currentDataTag()) + "/P.uplugin";
        if (create)
            QVERIFY(writeTree(parentOf(path), {{"P.uplugin", content}}));
        const PluginDescriptor plugin(path);
        QCOMPARE(plugin.path, path);
        QCOMPARE(plugin.FriendlyName, QString());
        QCOMPARE(plugin.Version, 0);
        QCOMPARE(plugin.Installed, false);
    }

    void utf8WithByteOrderMarkWhateverTheLocale()
    {
        QTextCodec* previous = QTextCodec::codecForLocale();
        // A Latin-1 locale codec would garble the Japanese text if the file were decoded with it.
        // The previous codec is restored right after reading, before any compare can end the slot.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        const QByteArray json = QByteArray("\xEF\xBB\xBF") + QStringLiteral(
            "{\n\t\"FriendlyName\": \"サンプル\",\n\t\"Description\": \"説明文\",\n\t\"Version\": 5\n}\n").toUtf8();
        QVERIFY(writeTree(sandbox.path(), {{"Bom.uplugin", json}}));
        const PluginDescriptor plugin(sandbox.path() + "/Bom.uplugin");
        QTextCodec::setCodecForLocale(previous);
        QCOMPARE(plugin.FriendlyName, QStringLiteral("サンプル"));
        QCOMPARE(plugin.Description, QStringLiteral("説明文"));
        QCOMPARE(plugin.Version, 5);
    }

    void samplePlugin()
    {
        // Reads the plugin file shipped with the sample game source the tests use.
        const PluginDescriptor plugin(sampleGameSource() + "/Plugins/SampleTools/SampleTools.uplugin");
        QCOMPARE(plugin.FileVersion, 3);
        QCOMPARE(plugin.Version, 2);
        QCOMPARE(plugin.VersionName, QStringLiteral("1.1"));
        QCOMPARE(plugin.FriendlyName, QStringLiteral("Sample Tools"));
        QCOMPARE(plugin.Description, QStringLiteral("ゲーム用の小さな関数ライブラリ"));
        QCOMPARE(plugin.CreatedBy, QStringLiteral("Kestrum"));
        QCOMPARE(plugin.CanContainContent, true);
        QCOMPARE(plugin.IsBetaVersion, true);
        QCOMPARE(plugin.EnabledByDefault, false);
    }

private:
    // Everything before the last slash, so ".../missing/P.uplugin" gives ".../missing".
    static QString parentOf(const QString& path) { return path.left(path.lastIndexOf('/')); }
};

KESTRUM_GUILESS_TEST_MAIN(tst_PluginDescriptor)
#include "tst_plugindescriptor.moc"
