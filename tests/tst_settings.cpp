/*
 * Tests the JSON settings store kept in Kestrum.json in the sandboxed working directory.
 * saveSettingsFile writes the global appSettings there, loadSettingsFile reads it back and
 * saveSettingsFileIfChanged writes only when the settings in memory changed. init resets
 * appSettings to a default AppSettings and deletes the file before every test, so no test sees
 * another's file or values. Two helpers parse the file into a JSON object or overwrite it with raw
 * bytes to feed the loader. The tests cover the stored key set, default and fallback values, full
 * round trips, the recent-file list, colour parsing, skipped writes and a file that can't be
 * opened.
 */
#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "testmain.h"
#include "testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// The exact set of top-level keys a save writes; firstSaveHasEveryKey compares it against the
// file, so a setting added to the store must be added here too. recentFileLimit is deliberately
// absent, as everyKeyRoundTrips checks.
const char* const storedKeys[] = {
    "pos", "size", "toolWindowPosition", "toolWindowSize", "outputMode", "outputEncoding", "flag", "selectTool",
    "lastMainViewType", "unrealProjectFile_Plugins", "pathColor", "recentFiles", "expandNodes", "splitter",
    "splitterUIModuleSelect", "splitter_ViewTools", "splitter_PathColor", "header_UIViewR_SourceFiles",
    "uiToolJunkRemoveHeader", "uiToolRedirecter_Header", "enginePath", "uprojectFilePath",
    "unrealVersionSelectorExePath",
};

QJsonObject settingsFileObject()
{
    // A missing file or bytes that don't parse give a null document, whose object() is empty, so
    // callers see no keys rather than an error.
    return QJsonDocument::fromJson(fileBytes(QStringLiteral("Kestrum.json"))).object();
}

void writeSettingsFile(const QByteArray& bytes)
{
    QFile f(QStringLiteral("Kestrum.json"));
    // Truncate matters when the new bytes are shorter than the old file; without it the old tail
    // would remain and change what the loader parses.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

    TestSandbox sandbox; // Kestrum.json lives in the (sandboxed) working directory

private slots:
    void init()
    {
        // Runs before every test function and every data row, so each starts from constructor
        // defaults and no file on disk.
        appSettings = AppSettings();
        QFile::remove(QStringLiteral("Kestrum.json"));
    }

    void firstSaveHasEveryKey()
    {
        QVERIFY(saveSettingsFile());
        const QJsonObject o = settingsFileObject();
        QStringList expected;
        for (const char* key : storedKeys)
            expected << QString::fromLatin1(key);
        expected.sort();
        // QJsonObject::keys() returns keys in sorted order, which is why the expected list is
        // sorted before comparing.
        QCOMPARE(o.keys(), expected);
        QCOMPARE(o.value("outputEncoding").toInt(), 1);
        // Sizes and points are stored as two space-separated numbers in a string, e.g. the default
        // 800x600 window as "800 600".
        QCOMPARE(o.value("size").toString(), QStringLiteral("800 600"));
        QCOMPARE(o.value("pos").toString(), QStringLiteral("0 0"));
        QCOMPARE(o.value("toolWindowPosition").toString(), QStringLiteral("100 100"));
        // The file is indented by four spaces with keys in sorted order; "enginePath" sorts first
        // among the stored keys.
        QVERIFY(fileBytes(QStringLiteral("Kestrum.json")).startsWith("{\n    \"enginePath\""));
    }

    void everyKeyRoundTrips()
    {
        AppSettings& s = appSettings;
        // A negative coordinate checks that the "x y" string form keeps the sign.
        s.pos = {-10, 20};
        s.size = {1280, 720};
        s.toolWindowPosition = {5, 6};
        s.toolWindowSize = {7, 8};
        s.outputMode = 3;
        s.outputEncoding = 3;
        s.flag = ESettingsFlag::SourceInPublic | ESettingsFlag::Use64BitToolset;
        s.selectTool = 2;
        s.lastMainViewType = 1;
        PluginReference plugin;
        plugin.Name = QStringLiteral("OnlineSubsystem");
        plugin.Enabled = true;
        plugin.MarketplaceURL = QStringLiteral("com.epicgames.launcher://ue/marketplace/content/x");
        plugin.SupportedTargetPlatforms = QStringList{"Win64", "Linux"};
        // A plugin with only Name set checks that default members survive the round trip as well.
        PluginReference bare;
        bare.Name = QStringLiteral("Paper2D");
        s.unrealProjectFile_Plugins = {plugin, bare};
        // int(0xFF00FF00) is negative as a signed 32-bit value, and the second rule's folder name
        // is non-ASCII, so colour sign and UTF-8 handling are both exercised.
        s.pathColor = {{true, QStringLiteral("Blueprints;BP_*"), int(0xFF00FF00)}, {false, QStringLiteral("日本"), 0x11223344}};
        s.recentFiles = QStringList{"/p/A.uproject", "/p/B.uproject"};
        s.expandNodes = QStringList{"Source", "Source/Game"};
        s.splitter = "00ff";
        s.splitterUIModuleSelect = "01";
        s.splitter_ViewTools = "02";
        s.splitter_PathColor = "03";
        s.header_UIViewR_SourceFiles = "04";
        s.uiToolJunkRemoveHeader = "05";
        s.uiToolRedirecter_Header = "06";
        s.enginePath = QStringLiteral("/engines/UE_5.1");
        s.uprojectFilePath = QStringLiteral("/p/ゲーム.uproject");
        s.unrealVersionSelectorExePath = QStringLiteral("/bin/selector");
        // A copy taken before saving, so the comparisons below are against the values that were
        // saved and not against the reloaded object itself.
        const AppSettings saved = s;
        QVERIFY(saveSettingsFile());

        // Resetting before loading ensures every compared value really came from the file and not
        // from memory.
        appSettings = AppSettings();
        QVERIFY(loadSettingsFile());
        const AppSettings& r = appSettings;
        QCOMPARE(r.pos, saved.pos);
        QCOMPARE(r.size, saved.size);
        QCOMPARE(r.toolWindowPosition, saved.toolWindowPosition);
        QCOMPARE(r.toolWindowSize, saved.toolWindowSize);
        QCOMPARE(r.outputMode, saved.outputMode);
        QCOMPARE(r.outputEncoding, saved.outputEncoding);
        QCOMPARE(r.flag, saved.flag);
        QCOMPARE(r.selectTool, saved.selectTool);
        QCOMPARE(r.lastMainViewType, saved.lastMainViewType);
        QCOMPARE(r.unrealProjectFile_Plugins.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(r.unrealProjectFile_Plugins[i].Name, saved.unrealProjectFile_Plugins[i].Name);
            QCOMPARE(r.unrealProjectFile_Plugins[i].Enabled, saved.unrealProjectFile_Plugins[i].Enabled);
            QCOMPARE(r.unrealProjectFile_Plugins[i].MarketplaceURL, saved.unrealProjectFile_Plugins[i].MarketplaceURL);
            QCOMPARE(r.unrealProjectFile_Plugins[i].SupportedTargetPlatforms,
                     saved.unrealProjectFile_Plugins[i].SupportedTargetPlatforms);
        }
        QCOMPARE(r.pathColor.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(r.pathColor[i].enable, saved.pathColor[i].enable);
            QCOMPARE(r.pathColor[i].folderName, saved.pathColor[i].folderName);
            QCOMPARE(r.pathColor[i].color, saved.pathColor[i].color);
        }
        QCOMPARE(r.recentFiles, saved.recentFiles);
        QCOMPARE(r.expandNodes, saved.expandNodes);
        QCOMPARE(r.splitter, saved.splitter);
        QCOMPARE(r.splitterUIModuleSelect, saved.splitterUIModuleSelect);
        QCOMPARE(r.splitter_ViewTools, saved.splitter_ViewTools);
        QCOMPARE(r.splitter_PathColor, saved.splitter_PathColor);
        QCOMPARE(r.header_UIViewR_SourceFiles, saved.header_UIViewR_SourceFiles);
        QCOMPARE(r.uiToolJunkRemoveHeader, saved.uiToolJunkRemoveHeader);
        QCOMPARE(r.uiToolRedirecter_Header, saved.uiToolRedirecter_Header);
        QCOMPARE(r.enginePath, saved.enginePath);
        QCOMPARE(r.uprojectFilePath, saved.uprojectFilePath);
        QCOMPARE(r.unrealVersionSelectorExePath, saved.unrealVersionSelectorExePath);

        // The preset's plugin objects always carry all four keys.
        const QJsonObject bareObject = settingsFileObject().value("unrealProjectFile_Plugins").toArray().at(1).toObject();
        // Even the bare plugin, which only had Name set, is written with all four keys, listed
        // here in sorted order.
        QCOMPARE(bareObject.keys(), (QStringList{"Enabled", "MarketplaceURL", "Name", "SupportedTargetPlatforms"}));
        // recentFileLimit is not persisted, so a limit change in memory never reaches the file.
        QVERIFY(!settingsFileObject().contains("recentFileLimit"));
    }

    // Without a file (or with an empty one) the defaults stay; with any content, every key that
    // is missing gets its fallback, also when the content is no JSON at all.
    void readingDocuments_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("toolWindowPosition");
        QTest::addColumn<QSize>("toolWindowSize");
        QTest::addColumn<int>("outputEncoding");

        // Without a file, load returns false and the constructor defaults remain: pos 0,0, size
        // 800x600, tool window at 100,100 sized 400x300, encoding 1.
        QTest::newRow("no file") << false << QByteArray() << false << QPoint(0, 0) << QSize(800, 600) << QPoint(100, 100)
                                 << QSize(400, 300) << 1;
        QTest::newRow("empty file") << true << QByteArray() << false << QPoint(0, 0) << QSize(800, 600)
                                    << QPoint(100, 100) << QSize(400, 300) << 1;
        // An empty object loads successfully, but every missing key takes its fallback, which
        // differs from the constructor defaults: size 100x100, tool window position 0,0, encoding
        // 0.
        QTest::newRow("empty object") << true << QByteArray("{}") << true << QPoint(0, 0) << QSize(100, 100)
                                      << QPoint(0, 0) << QSize(100, 100) << 0;
        // Truncated JSON still counts as loaded; its "size" is not used, so size falls back to
        // 100x100 like the empty object.
        QTest::newRow("invalid json") << true << QByteArray("{\"size\": \"1 2\",") << true << QPoint(0, 0)
                                      << QSize(100, 100) << QPoint(0, 0) << QSize(100, 100) << 0;
        // "10,20" is not the space-separated form, so pos falls back to 0,0, while "640 480" and
        // encoding 2 are read.
        QTest::newRow("comma pair") << true << QByteArray("{\"pos\": \"10,20\", \"size\": \"640 480\", \"outputEncoding\": 2}")
                                    << true << QPoint(0, 0) << QSize(640, 480) << QPoint(0, 0) << QSize(100, 100) << 2;
    }
    void readingDocuments()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(bool, loaded);
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(QPoint, toolWindowPosition);
        QFETCH(QSize, toolWindowSize);
        QFETCH(int, outputEncoding);

        if (exists)
            writeSettingsFile(content);
        // Non-default values set before loading show whether the load replaced them: after a
        // successful load they become fallbacks (flag 0, empty list and path), otherwise they
        // stay.
        appSettings.flag = 0x3F;
        appSettings.recentFiles = QStringList{"/kept.uproject"};
        appSettings.enginePath = QStringLiteral("/kept");

        QCOMPARE(loadSettingsFile(), loaded);
        QCOMPARE(appSettings.pos, pos);
        QCOMPARE(appSettings.size, size);
        QCOMPARE(appSettings.toolWindowPosition, toolWindowPosition);
        QCOMPARE(appSettings.toolWindowSize, toolWindowSize);
        QCOMPARE(appSettings.outputEncoding, outputEncoding);
        QCOMPARE(appSettings.flag, loaded ? 0 : 0x3F);
        QCOMPARE(appSettings.recentFiles.isEmpty(), loaded);
        QCOMPARE(appSettings.enginePath.isEmpty(), loaded);
        // The limit keeps its constructor value of 10 in every case, since it is never read from
        // the file.
        QCOMPARE(appSettings.recentFileLimit, 10);
    }

    void recentFiles()
    {
        appSettings.addRecentFile("/a/A.uproject");
        appSettings.addRecentFile("/b/B.uproject");
        // Re-adding an existing path moves it to the front without duplicating it: after A then B
        // the list is B, A, and adding A again gives A, B.
        appSettings.addRecentFile("/a/A.uproject");
        QCOMPARE(appSettings.recentFiles, (QStringList{"/a/A.uproject", "/b/B.uproject"}));
        // Paths are compared case-sensitively, so a differently cased path is a new third entry.
        appSettings.addRecentFile("/a/a.uproject"); // another spelling is another entry
        QCOMPARE(appSettings.recentFiles.size(), 3);

        appSettings.recentFiles.clear();
        // Eleven adds against a limit of 10: the newest, p11, is first, the oldest, p1, is
        // dropped, and p2 becomes last.
        for (int i = 1; i <= 11; ++i)
            appSettings.addRecentFile(QStringLiteral("/p%1/P.uproject").arg(i));
        QCOMPARE(appSettings.recentFiles.size(), 10);
        QCOMPARE(appSettings.recentFiles.first(), QStringLiteral("/p11/P.uproject"));
        QCOMPARE(appSettings.recentFiles.last(), QStringLiteral("/p2/P.uproject"));

        // setExpandNodes replaces the whole list rather than appending.
        appSettings.setExpandNodes({"x"});
        QCOMPARE(appSettings.expandNodes, QStringList{"x"});
    }

    void coloursAreSigned32Bit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("color");
        QTest::newRow("opaque green") << QByteArray("-16711936") << int(0xFF00FF00);
        // 4278255360 is the unsigned spelling of the bits of 0xFF00FF00; only the signed form
        // -16711936 is accepted, so this row, the fraction and the text all read as 0.
        QTest::newRow("unsigned form") << QByteArray("4278255360") << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << 0;
        QTest::newRow("text") << QByteArray("\"red\"") << 0;
    }
    void coloursAreSigned32Bit()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, color);
        // The second, empty rule checks the per-member fallbacks of a rule object.
        writeSettingsFile("{\"pathColor\": [{\"enable\": true, \"folderName\": \"Maps\", \"color\": " + json + "}, {}]}");
        QVERIFY(loadSettingsFile());
        QCOMPARE(appSettings.pathColor.size(), 2);
        QCOMPARE(appSettings.pathColor[0].color, color);
        QCOMPARE(appSettings.pathColor[0].enable, true);
        QCOMPARE(appSettings.pathColor[0].folderName, QStringLiteral("Maps"));
        // A rule without members reads as disabled, empty and 0.
        QCOMPARE(appSettings.pathColor[1].enable, false);
        QVERIFY(appSettings.pathColor[1].folderName.isEmpty());
        QCOMPARE(appSettings.pathColor[1].color, 0);

        appSettings.pathColor = {{true, "Maps", int(0xFF00FF00)}};
        QVERIFY(saveSettingsFile());
        // A save writes the colour back in the signed form the loader accepts.
        QVERIFY(fileBytes(QStringLiteral("Kestrum.json")).contains("\"color\": -16711936"));
    }

    // Settings that did not change are not written again: not by a save (the file keeps its
    // time), and a save only of changes leaves another program's file alone.
    void unchangedSettingsAreNotWrittenAgain()
    {
        const QString path = QStringLiteral("Kestrum.json");
        QVERIFY(saveSettingsFile());
        // The modification time is set an hour back so that any rewrite by the saves below would
        // show as a newer time; setFileTime needs the file open.
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
        QFile stamped(path);
        QVERIFY(stamped.open(QIODevice::ReadWrite) && stamped.setFileTime(old, QFileDevice::FileModificationTime));
        stamped.close();
        // Both a plain save and a changes-only save with unchanged settings must leave the file,
        // and so its time, untouched.
        QVERIFY(saveSettingsFile());
        QVERIFY(saveSettingsFileIfChanged());
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), old);

        appSettings.enginePath = QStringLiteral("/opt/ue/Engine");
        // After a real change, the changes-only save does write the file.
        QVERIFY(saveSettingsFileIfChanged());
        QCOMPARE(settingsFileObject().value("enginePath").toString(), QStringLiteral("/opt/ue/Engine"));

        // Another program replaces the file; the settings in memory have not changed since the
        // last save.
        writeSettingsFile(R"({"enginePath": "/elsewhere"})");
        QVERIFY(saveSettingsFileIfChanged());
        // The file still holds the other program's bytes, so the changes-only save is not
        // comparing memory against the file's current content.
        QCOMPARE(fileBytes(path), QByteArray(R"({"enginePath": "/elsewhere"})"));
    }

    void unwritableFileIsReported()
    {
        // A directory named like the settings file makes opening it for writing fail.
        QVERIFY(QDir().mkdir(QStringLiteral("Kestrum.json")));
        // The save must report exactly this warning text, or the test fails.
        QTest::ignoreMessage(QtWarningMsg, "Couldn't open save.json");
        QVERIFY(!saveSettingsFile());
        // Removing the directory matters because init only removes files with QFile::remove and
        // would leave it behind for the next test.
        QVERIFY(QDir().rmdir(QStringLiteral("Kestrum.json")));
    }
};

// Builds main for tst_Settings; the .moc include after it supplies the meta-object code for the
// Q_OBJECT class declared in this source file.
KESTRUM_GUILESS_TEST_MAIN(tst_Settings)
#include "tst_settings.moc"
