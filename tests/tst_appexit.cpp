#include "core/App.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// A first run (no "Kestrum.json" at start) leaves one with every key once the App is gone.
class tst_AppExit : public QObject
{
    Q_OBJECT
private slots:
    void settingsWrittenAtExit()
    {
        QVERIFY(!QFile::exists("Kestrum.json"));
        {
            int argc = 1;
            char name[] = "tst_appexit";
            char* argv[] = {name, nullptr};
            App app(argc, argv);
        }
        QFile f("Kestrum.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        QVERIFY(doc.isObject());
        QStringList keys = doc.object().keys();
        QStringList expected = {
            "pos", "size", "toolWindowPosition", "toolWindowSize", "outputMode", "outputEncoding",
            "flag", "selectTool", "lastMainViewType", "unrealProjectFile_Plugins", "pathColor",
            "recentFiles", "expandNodes", "splitter", "splitterUIModuleSelect", "splitter_ViewTools",
            "splitter_PathColor", "header_UIViewR_SourceFiles", "uiToolJunkRemoveHeader",
            "uiToolRedirecter_Header", "enginePath", "uprojectFilePath", "unrealVersionSelectorExePath"};
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
    }
};

KESTRUM_TEST_MAIN_WITH(tst_AppExit, NoApplication, (void)0)

#include "tst_appexit.moc"
