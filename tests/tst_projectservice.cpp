/*
 * Exercises the project service through the static UProjectFileUtility functions and the global
 * appSettings and projectSaveData, one Qt Test case per private slot. Each slot builds its own
 * folder under the current directory with writeTree or copySampleGame, opens a .uproject, and
 * checks paths, descriptor contents, the recent-files list, the per-project .kestrum save file and
 * signal_applyProject emissions. Status messages reach the status list through a sink installed
 * once in initTestCase, and init empties that list before each slot. QtTest runs the slots in
 * declaration order, and the open project stays global between slots, so beforeAnyProject must
 * come first.
 */
#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ProjectDescriptor.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "testmain.h"
#include "testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// One message captured from the status sink; the sink's third argument is dropped because no test
// checks it.
struct StatusLine
{
    EStatusLevel level;
    QString text;
};

// Parses a file as JSON and returns its top-level object; unparsable text or a top-level array
// yields an empty object, so later key checks fail rather than crash.
QJsonObject jsonOf(const QString& path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object();
}

// Linear search of root[array] for the first element whose "Name" string equals name; a missing
// array, non-object elements or no match all give an empty object, whose values then compare as
// undefined.
QJsonObject entryNamed(const QJsonObject& root, const QString& array, const QString& name)
{
    for (const QJsonValue& value : root.value(array).toArray()) {
        if (value.toObject().value("Name").toString() == name)
            return value.toObject();
    }
    return {};
}

} // namespace

// status collects the sink's messages for the slot that is running.
class tst_ProjectService : public QObject
{
    Q_OBJECT
    QList<StatusLine> status;

    // Writes one file with the given bytes into a folder under the current directory and returns
    // its full path; each slot passes its own folderName so slots do not share files.
    QString newProject(const QString& folderName, const QString& fileName, const QByteArray& content)
    {
        const QString folder = QDir::currentPath() + "/" + folderName;
        writeTree(folder, {{fileName, content}});
        return folder + "/" + fileName;
    }

private slots:
    void initTestCase()
    {
        // Installed once for the whole run; the lambda captures this, so every message from any
        // slot lands in status.
        setStatusSink([this](EStatusLevel level, const QString& text, int) { status.append({level, text}); });
    }
    void init()
    {
        // Runs before every slot and every data row, so size checks on status count only that
        // case's messages.
        status.clear();
    }

    // Runs first: nothing is open yet.
    void beforeAnyProject()
    {
        // With no project open, the descriptor pointer is null, the queries return empty or false,
        // and saveProject reports failure instead of writing.
        QCOMPARE(UProjectFileUtility::projectDescriptor(), nullptr);
        QVERIFY(UProjectFileUtility::moduleNames().isEmpty());
        QVERIFY(!UProjectFileUtility::hasTargetFiles());
        QVERIFY(!UProjectFileUtility::saveProject());

        // Nothing to reopen: no signal, and no empty recent entry.
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        // Clearing the stored last path makes sure reopenProject has no file to go to, even if the
        // settings came in with one.
        appSettings.uprojectFilePath.clear();
        UProjectFileUtility::reopenProject();
        QCOMPARE(applied.count(), 0);
        QVERIFY(appSettings.recentFiles.isEmpty());
    }

    void openingSampleGame()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/open");
        const QString folder = QFileInfo(uproject).absolutePath();
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        int modulesWhenApplied = -1;
        // The probe runs inside the emission, so it records the state at the moment the views
        // would rebuild; it is disconnected straight after so that later emissions in this slot do
        // not overwrite modulesWhenApplied.
        QMetaObject::Connection probe = connect(appInstance, &App::signal_applyProject, [&] {
            modulesWhenApplied = UProjectFileUtility::projectDescriptor()->Modules.size();
        });

        UProjectFileUtility::openProject(uproject);
        disconnect(probe);

        QCOMPARE(applied.count(), 1);
        QCOMPARE(modulesWhenApplied, 2); // everything is in place before the views rebuild
        QVERIFY(status.isEmpty());
        // Every path is derived from the .uproject's folder: Source, Plugins and
        // Config/DefaultEngine.ini sit directly under it, and the save file is <project
        // name>.kestrum beside it.
        QCOMPARE(UProjectFileUtility::uprojectPath(), uproject);
        QCOMPARE(UProjectFileUtility::projectDirectory(), folder);
        QCOMPARE(UProjectFileUtility::sourceDirectory(), folder + "/Source");
        QCOMPARE(UProjectFileUtility::pluginsDirectory(), folder + "/Plugins");
        QCOMPARE(UProjectFileUtility::projectName(), QStringLiteral("SampleGame"));
        QCOMPARE(UProjectFileUtility::defaultEngineIniPath(), folder + "/Config/DefaultEngine.ini");
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList({"SampleGame", "SampleGameEditor"}));
        QVERIFY(UProjectFileUtility::hasTargetFiles());
        QCOMPARE(appSettings.uprojectFilePath, uproject);
        QCOMPARE(appSettings.recentFiles.value(0), uproject);
        QCOMPARE(projectSaveData.savePath, folder + "/SampleGame.kestrum");

        const ProjectDescriptor* descriptor = UProjectFileUtility::projectDescriptor();
        // Type and LoadingPhase compare as ints here, so the expected enum values are cast.
        QCOMPARE(descriptor->FileVersion, 3);
        QCOMPARE(descriptor->Modules[1].Type, int(EModuleHostType::Editor));
        QCOMPARE(descriptor->Modules[1].LoadingPhase, int(ELoadingPhase::PostEngineInit));
        QCOMPARE(descriptor->Plugins.size(), 5);

        // Opening the same file again: one recent entry, a new descriptor, another signal.
        UProjectFileUtility::reopenProject();
        // The reopen reads the same path again and emits once more, but the recent list holds
        // uproject only once instead of gaining a second copy.
        QCOMPARE(applied.count(), 2);
        QCOMPARE(appSettings.recentFiles.count(uproject), 1);
    }

    void projectNameStopsAtTheFirstDot()
    {
        // For "My.Game.uproject" the project name is everything before the first dot, "My", and
        // the save file follows it as My.kestrum rather than My.Game.kestrum.
        const QString uproject = newProject("dotted", "My.Game.uproject", "{\"FileVersion\": 3}");
        UProjectFileUtility::openProject(uproject);
        QCOMPARE(UProjectFileUtility::projectName(), QStringLiteral("My"));
        QCOMPARE(UProjectFileUtility::projectDirectory(), QDir::currentPath() + "/dotted");
        QCOMPARE(projectSaveData.savePath, QDir::currentPath() + "/dotted/My.kestrum");
    }

    // Only a readable project descriptor opens. Anything else is refused with the reason: the
    // open project, the last-project setting and the recent list stay as they were, and the
    // views are not rebuilt.
    void notAProjectIsRefused_data()
    {
        // Each row names a file to create (empty means create nothing), its bytes, and a fragment
        // the error text must contain; the test treats a trailing slash as naming a folder.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // The missing and folder rows expect the same reason text; the wrong-name rows expect the
        // message to mention .uproject, and the unparsable rows, including a top-level array and
        // an empty file, expect it to mention JSON.
        QTest::newRow("missing") << "" << QByteArray() << "見つかりません";
        QTest::newRow("a README") << "README.md" << QByteArray("# Game\n") << ".uproject";
        QTest::newRow("JSON of another name") << "package.json" << QByteArray("{}") << ".uproject";
        QTest::newRow("not json") << "Broken.uproject" << QByteArray("FileVersion=3\n") << "JSON";
        QTest::newRow("cut short") << "Broken.uproject" << QByteArray("{\n\t\"FileVersion\": 3,\n\t\"Modules\": [\n") << "JSON";
        QTest::newRow("array") << "Broken.uproject" << QByteArray("[ { \"FileVersion\": 3 } ]") << "JSON";
        QTest::newRow("empty") << "Broken.uproject" << QByteArray() << "JSON";
        QTest::newRow("a folder") << "Folder.uproject/" << QByteArray() << "見つかりません";
    }
    void notAProjectIsRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // A good project is opened first so the test can show that the refusal leaves it, its
        // settings entry and the recent list untouched.
        const QString kept = newProject("kept", "Kept.uproject", "{\"Modules\": [{\"Name\": \"Kept\"}]}");
        QVERIFY(UProjectFileUtility::openProject(kept));
        const QStringList recent = appSettings.recentFiles;
        // Data tags contain spaces; replacing them with underscores gives each row its own folder,
        // e.g. "a README" becomes refused-a_README.
        const QString folder = QDir::currentPath() + "/refused-" + QString(QTest::currentDataTag()).replace(' ', '_');
        QString path = folder + "/Gone.uproject";
        if (!fileName.isEmpty()) {
            QVERIFY(writeTree(folder, {{fileName, content}}));
            path = folder + "/" + fileName;
            // The trailing slash is chopped so openProject gets the folder's own path, ending in
            // Folder.uproject.
            if (path.endsWith('/'))
                path.chop(1);
        }
        status.clear();
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        QString error;
        // Failure is reported only through the return value and the error out-parameter, which
        // must name both the reason and the refused path.
        QVERIFY(!UProjectFileUtility::openProject(path, &error));
        QVERIFY2(error.contains(reason) && error.contains(path), qPrintable(error));
        QVERIFY(status.isEmpty()); // the caller says it, where the user looks
        QCOMPARE(applied.count(), 0);
        QCOMPARE(UProjectFileUtility::uprojectPath(), kept);
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{"Kept"});
        QCOMPARE(appSettings.uprojectFilePath, kept);
        QCOMPARE(appSettings.recentFiles, recent);
        // The refused file's bytes must be unchanged; rows that made no file or made a folder have
        // nothing to compare.
        if (!fileName.isEmpty() && !fileName.endsWith('/'))
            QCOMPARE(fileBytes(path), content);
    }

    void editAndSaveKeepsUnknownKeys()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/edit");
        UProjectFileUtility::openProject(uproject);
        // Edits go straight into the live descriptor and the save-data lists, and saveProject
        // writes both.
        UProjectFileUtility::projectDescriptor()->Modules[1].LoadingPhase = ELoadingPhase::Default;
        projectSaveData.modules = QStringList({"UMG"});

        QVERIFY(UProjectFileUtility::saveProject());
        // A successful save produces exactly one Info message, and it names the path.
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0].level, EStatusLevel::Info);
        QCOMPARE(status[0].text, QStringLiteral("プロジェクトを更新しました: %1").arg(uproject));

        const QJsonObject root = jsonOf(uproject);
        // Keys the descriptor model does not hold (TargetPlatforms, AdditionalPluginDirectories,
        // Description, allow lists, Optional) must survive the save unchanged, while the edited
        // LoadingPhase is written by its name.
        QCOMPARE(root.value("TargetPlatforms"), QJsonValue(QJsonArray({"Windows", "Linux"})));
        QCOMPARE(root.value("AdditionalPluginDirectories"), QJsonValue(QJsonArray({"../SharedPlugins"})));
        QCOMPARE(root.value("Description").toString(), QStringLiteral("Kestrum のお試し用プロジェクト"));
        const QJsonObject editor = entryNamed(root, "Modules", "SampleGameEditor");
        QCOMPARE(editor.value("LoadingPhase"), QJsonValue("Default"));
        QCOMPARE(editor.value("PlatformAllowList"), QJsonValue(QJsonArray({"Win64", "Linux"})));
        QCOMPARE(entryNamed(root, "Plugins", "ModelingToolsEditorMode").value("TargetAllowList"),
                 QJsonValue(QJsonArray({"Editor"})));
        QCOMPARE(entryNamed(root, "Plugins", "SampleSkyPack").value("Optional"), QJsonValue(true));

        // The per-project lists went to their file with the save.
        QCOMPARE(jsonOf(projectSaveData.savePath).value("modules"), QJsonValue(QJsonArray({"UMG"})));
    }

    // A save with nothing of ours to write leaves the file alone, even one the engine's editor
    // has meanwhile rewritten; the next real edit still changes only its own place.
    void unchangedModelWritesNothing()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/unchanged");
        UProjectFileUtility::openProject(uproject);
        // Rewriting the file with CRLF line ends mimics another program reformatting it; a save
        // with no model change must keep those bytes.
        QByteArray bytes = fileBytes(uproject);
        bytes.replace("\n", "\r\n");
        QVERIFY(writeTree(QFileInfo(uproject).path(), {{"SampleGame.uproject", bytes}}));
        // Back-dating the modification time by a day lets the check after the save prove that no
        // write happened, not only that the bytes match.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        {
            QFile file(uproject);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QVERIFY(UProjectFileUtility::saveProject());
        QCOMPARE(fileBytes(uproject), bytes);
        QCOMPARE(QFileInfo(uproject).lastModified(), old);

        // A real edit replaces only the first module's Type value in place; the CRLF line ends and
        // every other byte stay as they were.
        UProjectFileUtility::projectDescriptor()->Modules[0].Type = EModuleHostType::Editor;
        QVERIFY(UProjectFileUtility::saveProject());
        QCOMPARE(fileBytes(uproject), QByteArray(bytes).replace("\"Type\": \"Runtime\"", "\"Type\": \"Editor\""));
    }

    void saveReportsAFailedWrite()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/blocked");
        UProjectFileUtility::openProject(uproject);
        QVERIFY(QFile::remove(uproject));
        // A folder with the file's name makes the write fail; saveProject must return false and
        // post exactly one Error naming the path.
        QVERIFY(QDir().mkdir(uproject)); // a folder where the file must go
        QVERIFY(!UProjectFileUtility::saveProject());
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0].level, EStatusLevel::Error);
        QVERIFY(status[0].text.contains(uproject));
    }

    // A descriptor that another program broke after it was opened is never written over, and
    // reopening it (F5) is refused and keeps what was read.
    void unreadableProjectIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("FileVersion=3\n");
        QTest::newRow("cut short") << QByteArray("{\n\t\"FileVersion\": 3,\n\t\"Modules\": [\n");
        QTest::newRow("array") << QByteArray("[ { \"FileVersion\": 3 } ]");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableProjectIsNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        // Starts from a valid descriptor, then overwrites the file on disk with the row's
        // unreadable content after it has been opened.
        const QString uproject = newProject(QStringLiteral("broken-%1").arg(QTest::currentDataTag()).replace(' ', '_'),
                                            "Broken.uproject", "{\"FileVersion\": 3}");
        QVERIFY(UProjectFileUtility::openProject(uproject));
        writeTree(QFileInfo(uproject).absolutePath(), {{"Broken.uproject", content}});

        status.clear();
        // Adding a module makes the model differ from disk, so the save has something to write; it
        // must still refuse and leave the broken bytes in place.
        addModuleDescriptor(*UProjectFileUtility::projectDescriptor(), "New", EModuleHostType::Runtime, ELoadingPhase::Default);
        QVERIFY(!UProjectFileUtility::saveProject());
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0].level, EStatusLevel::Error);
        QCOMPARE(fileBytes(uproject), content);

        QSignalSpy applied(appInstance, &App::signal_applyProject);
        QString error;
        // The refused reopen keeps the in-memory model, including the unsaved New module, and
        // emits no signal_applyProject.
        QVERIFY(!UProjectFileUtility::reopenProject(&error));
        QVERIFY(error.contains(uproject));
        QCOMPARE(applied.count(), 0);
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{"New"});

        // Once the user mended the file, opening it again lets saves through.
        writeTree(QFileInfo(uproject).absolutePath(), {{"Broken.uproject", "{\"FileVersion\": 3}"}});
        // A successful open of the repaired file replaces the model, so the following save
        // succeeds.
        QVERIFY(UProjectFileUtility::openProject(uproject));
        QVERIFY(UProjectFileUtility::saveProject());
    }

    void byteOrderMarkIsAllowed()
    {
        // The content begins with the UTF-8 byte order mark; the open must parse past it and post
        // no status message.
        const QString uproject = newProject("bom", "Bom.uproject",
                                            "\xEF\xBB\xBF{\"FileVersion\": 3, \"Modules\": [{\"Name\": \"Bom\"}]}");
        UProjectFileUtility::openProject(uproject);
        QVERIFY(status.isEmpty());
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList({"Bom"}));
    }

    void saveFileFollowsTheProject()
    {
        // Both descriptors are the empty object, so the only difference between A and B is the
        // save file beside each.
        const QString a = newProject("saveA", "A.uproject", "{}");
        const QString b = newProject("saveB", "B.uproject", "{}");
        UProjectFileUtility::openProject(a);
        projectSaveData.pathColor = QStringList({"Maps:#ff0000"});
        projectSaveData.modules = QStringList({"UMG"});
        projectSaveData.activeClassRedirects = QStringList({"+ActiveClassRedirects=(A)"});

        // B has no save file: it starts empty, and A's lists went to A's file.
        UProjectFileUtility::openProject(b);
        // Opening B first writes A's changed lists to saveA/A.kestrum, then loads B's lists, which
        // are empty because B has no save file.
        QVERIFY(projectSaveData.pathColor.isEmpty());
        QVERIFY(projectSaveData.modules.isEmpty());
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
        const QJsonObject saved = jsonOf(QDir::currentPath() + "/saveA/A.kestrum");
        // The save file holds exactly these three keys; QJsonObject::keys returns them sorted,
        // which fixes the expected order.
        QCOMPARE(saved.keys(), QStringList({"activeClassRedirects", "modules", "pathColor"}));
        QCOMPARE(saved.value("modules"), QJsonValue(QJsonArray({"UMG"})));

        // A descriptor save with no list changed makes no save file.
        QVERIFY(UProjectFileUtility::saveProject());
        // No list has changed since B was opened, so saving the descriptor creates no B.kestrum.
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/saveB/B.kestrum"));

        // Back to A: its lists come back from its file; B, whose lists did not change, has none.
        UProjectFileUtility::openProject(a);
        // Leaving B with its lists unchanged still creates no file for B, while A's lists are read
        // back from A's file.
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/saveB/B.kestrum"));
        QCOMPARE(projectSaveData.modules, QStringList({"UMG"}));
        QCOMPARE(projectSaveData.pathColor, QStringList({"Maps:#ff0000"}));

        // The same project again keeps unsaved changes: they are written, then read back.
        projectSaveData.modules.append("Slate");
        // Reopening the same path writes the unsaved Slate entry to the save file and then reads
        // it back, so the edit survives.
        UProjectFileUtility::reopenProject();
        QCOMPARE(projectSaveData.modules, QStringList({"UMG", "Slate"}));
    }

    // The save file is read again before each save: another program's edit stays, and only
    // our change is applied to it.
    void saveFileKeepsEditsOnDisk()
    {
        const QString uproject = newProject("merge", "Merge.uproject", "{}");
        UProjectFileUtility::openProject(uproject);
        projectSaveData.modules = QStringList({"UMG"});
        // writeProjectSaveFile is called directly, so the lists are written without a descriptor
        // save.
        QVERIFY(writeProjectSaveFile());
        const QString path = QDir::currentPath() + "/merge/Merge.kestrum";
        QJsonObject onDisk = jsonOf(path);
        onDisk.insert("pathColor", QJsonArray({"Maps:#00ff00"}));
        // Another program's edit adds a pathColor list and an extra top-level key whose integer is
        // larger than 2^53; the raw-byte check below shows its exact digits are still in the file.
        const QByteArray text = QJsonDocument(onDisk).toJson().replace("{", "{ \"theirs\": 12345678901234567,");
        writeTree(QDir::currentPath() + "/merge", {{"Merge.kestrum", text}});
        projectSaveData.modules.append("Slate");
        // This write reads the file again first, so it keeps the other program's pathColor and
        // extra key and changes only modules.
        QVERIFY(writeProjectSaveFile());
        const QJsonObject saved = jsonOf(path);
        QCOMPARE(saved.value("modules"), QJsonValue(QJsonArray({"UMG", "Slate"})));
        QCOMPARE(saved.value("pathColor"), QJsonValue(QJsonArray({"Maps:#00ff00"})));
        QVERIFY(fileBytes(path).contains("12345678901234567"));
        // A file that is no JSON object is not written over.
        writeTree(QDir::currentPath() + "/merge", {{"Merge.kestrum", "{ broken"}});
        // When the existing file is not a JSON object, the write is refused and the file's bytes
        // stay as they were.
        QVERIFY(!writeProjectSaveFile());
        QCOMPARE(fileBytes(path), QByteArray("{ broken"));
    }

    // A reopen with no list changed writes nothing: every write waits for the disk, and F5
    // would otherwise rewrite the file each time.
    void unchangedSaveFileIsNotWrittenAgain()
    {
        const QString uproject = newProject("same", "Same.uproject", "{}");
        UProjectFileUtility::openProject(uproject);
        projectSaveData.modules = QStringList({"UMG"});
        QVERIFY(writeProjectSaveFile());
        const QString path = QDir::currentPath() + "/same/Same.kestrum";
        const QByteArray before = fileBytes(path);
        // An hour-old UTC timestamp; comparing lastModified in UTC afterwards shows whether
        // anything touched the file.
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
        QFile stamped(path);
        QVERIFY(stamped.open(QIODevice::ReadWrite) && stamped.setFileTime(old, QFileDevice::FileModificationTime));
        stamped.close();

        // With no list changed, neither the reopen nor the explicit writeProjectSaveFile after it
        // writes to disk, though both succeed.
        UProjectFileUtility::reopenProject();
        QVERIFY(writeProjectSaveFile());
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), old);

        // A change is still written.
        projectSaveData.modules.append("Slate");
        // Appending Slate makes the lists differ from what was last written, so this write goes to
        // disk.
        QVERIFY(writeProjectSaveFile());
        QCOMPARE(jsonOf(path).value("modules"), QJsonValue(QJsonArray({"UMG", "Slate"})));
    }

    void saveFileWithOneKeyEmptiesTheOthers()
    {
        const QString uproject = newProject("onekey", "One.uproject", "{}");
        // The save file has only a modules key, and its second element is a number; that element
        // loads as an empty string, and the absent keys leave pathColor and activeClassRedirects
        // empty instead of keeping the previous slot's values.
        writeTree(QDir::currentPath() + "/onekey", {{"One.kestrum", "{\"modules\": [\"Niagara\", 3]}"}});
        UProjectFileUtility::openProject(uproject);
        QCOMPARE(projectSaveData.modules, QStringList({"Niagara", ""}));
        QVERIFY(projectSaveData.pathColor.isEmpty());
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
    }

    void editorSettingsIni_data()
    {
        // Rows say which of the two Saved/Config folders hold EditorPerProjectUserSettings.ini,
        // and which folder the returned path should point into, empty for none.
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("windowsEditor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << false << false << QString();
        QTest::newRow("Windows only") << true << false << "Windows";
        QTest::newRow("WindowsEditor only") << false << true << "WindowsEditor";
        // When both files exist, the WindowsEditor one is chosen.
        QTest::newRow("both") << true << true << "WindowsEditor";
    }
    void editorSettingsIni()
    {
        QFETCH(bool, windows);
        QFETCH(bool, windowsEditor);
        QFETCH(QString, expected);
        const QString folderName = QStringLiteral("ini-%1").arg(QTest::currentDataTag()).replace(' ', '_');
        const QString uproject = newProject(folderName, "P.uproject", "{}");
        const QString folder = QFileInfo(uproject).absolutePath();
        QMap<QString, QByteArray> files;
        // Only the files the row asks for are placed, so the lookup sees exactly that combination.
        if (windows)
            files.insert("Saved/Config/Windows/EditorPerProjectUserSettings.ini", "[A]\n");
        if (windowsEditor)
            files.insert("Saved/Config/WindowsEditor/EditorPerProjectUserSettings.ini", "[A]\n");
        writeTree(folder, files);
        UProjectFileUtility::openProject(uproject);
        const QString result = UProjectFileUtility::editorPerProjectUserSettingsIniPath();
        // With no settings file present, the result is an empty QString rather than a guessed
        // path.
        if (expected.isEmpty())
            QCOMPARE(result, QString());
        else
            QCOMPARE(result, folder + "/Saved/Config/" + expected + "/EditorPerProjectUserSettings.ini");
    }

    void classRedirects_data()
    {
        // Each row is a header placed under Public/Sub, with the class names expected to get
        // redirects.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QStringList>("classes");
        // The collected name drops the one-letter prefix: AMyActor gives MyActor.
        QTest::newRow("plain") << QByteArray("UCLASS()\nclass MYMOD_API AMyActor : public AActor\n{\n};\n")
                               << QStringList({"MyActor"});
        QTest::newRow("final") << QByteArray("UCLASS()\nclass MYMOD_API AMyActor final : public AActor\n")
                               << QStringList({"MyActor"});
        QTest::newRow("tabs, no blank before colon")
            << QByteArray("UCLASS(Blueprintable)\nclass\tMYMOD_API\tUThing: public UObject\n") << QStringList({"Thing"});
        QTest::newRow("same line") << QByteArray("UCLASS() class MYMOD_API UInline : public UObject {};\n")
                                   << QStringList({"Inline"});
        // A class with no UCLASS marker before it gets no redirect.
        QTest::newRow("no UCLASS before") << QByteArray("class MYMOD_API FPlain : public FBase\n{\n};\n") << QStringList();
        // Only UCLASS-marked classes count, so FHelper between them is skipped, and the pairs
        // follow the order in the header.
        QTest::newRow("two classes") << QByteArray("UCLASS()\nclass MYMOD_API AOne : public AActor {};\n"
                                                   "class MYMOD_API FHelper : public FBase {};\n"
                                                   "UCLASS()\nclass MYMOD_API UTwo : public UObject {};\n")
                                     << QStringList({"One", "Two"});
        // A class without an export macro is reflected all the same; an exported member is no class.
        QTest::newRow("no export macro")
            << QByteArray("UCLASS()\nclass AInternal : public AActor\n{\n\tMYMOD_API static void Run(int A = X::Y);\n};\n")
            << QStringList({"Internal"});
        // UCLASS(minimalapi) on a class with no export macro still counts.
        QTest::newRow("minimalapi")
            << QByteArray("UCLASS(minimalapi)\nclass ASampleGameModeBase : public AGameModeBase\n{\n};\n")
            << QStringList({"SampleGameModeBase"});
        // The specifier list spans two lines and holds class-like text inside a quoted string;
        // only UReal, after the closing parenthesis, may be collected.
        QTest::newRow("specifiers over lines, a class in a string")
            << QByteArray("UCLASS(Blueprintable,\n       meta = (ToolTip = \"class AFake : x\"))\nclass UReal final : public UObject {};\n")
            << QStringList({"Real"});
        // Line and block comments hide both the UCLASS marker and the class, so neither AOld nor
        // AGone is collected.
        QTest::newRow("commented out") << QByteArray("// UCLASS()\nclass MYMOD_API AOld : public AActor {};\n"
                                                     "/* UCLASS()\nclass AGone : public AActor {}; */\n")
                                       << QStringList();
        // USTRUCT and UENUM declarations give no class redirects.
        QTest::newRow("struct and enum are no class")
            << QByteArray("USTRUCT()\nstruct FData\n{\n};\nUENUM()\nenum class EKind : uint8 { A };\n") << QStringList();
    }
    void classRedirects()
    {
        QFETCH(QByteArray, header);
        QFETCH(QStringList, classes);
        const QString folder = QDir::currentPath() + "/redirects/" + QString(QTest::currentDataTag()).replace(' ', '_');
        // The header sits two folders deep, and ANot in Private/Thing.cpp must not appear among
        // the pairs.
        writeTree(folder, {{"Public/Sub/Thing.h", header}, {"Private/Thing.cpp", "UCLASS()\nclass MYMOD_API ANot : public A\n"}});
        // pairs starts with an existing entry; collectClassRedirects must append after it and
        // leave it in place.
        QList<QPair<QString, QString>> pairs{{"Keep.Me", "Keep.Me"}};
        UProjectFileUtility::collectClassRedirects(pairs, folder, "Old", "New");
        QList<QPair<QString, QString>> expected{{"Keep.Me", "Keep.Me"}};
        // Each expected class maps Old.<name> to New.<name>, using the module names passed to the
        // call.
        for (const QString& name : classes)
            expected.append({"Old." + name, "New." + name});
        QCOMPARE(pairs, expected);
    }

    void classRedirectsOfSampleGame()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/redirect-sample");
        QList<QPair<QString, QString>> pairs;
        // Collects over the sample game's module source, with the module renamed from SampleGame
        // to Game.
        UProjectFileUtility::collectClassRedirects(pairs, QFileInfo(uproject).absolutePath() + "/Source/SampleGame",
                                                   "SampleGame", "Game");
        QStringList olds;
        for (const auto& pair : pairs) {
            // Each new name is the old one with its module prefix swapped, e.g.
            // SampleGame.SampleCharacter to Game.SampleCharacter.
            QCOMPARE(pair.second, QString(pair.first).replace("SampleGame.", "Game."));
            olds.append(pair.first);
        }
        // Sorting before the comparison keeps the check independent of the order the files are
        // scanned in.
        olds.sort();
        QCOMPARE(olds, QStringList({"SampleGame.SampleCharacter", "SampleGame.SampleGameModeBase",
                                    "SampleGame.SamplePickupComponent", "SampleGame.SamplePickupItem"}));
    }
};

// The .moc include after this line is needed because the class with Q_OBJECT is defined in this
// .cpp file.
KESTRUM_TEST_MAIN(tst_ProjectService)

#include "tst_projectservice.moc"
