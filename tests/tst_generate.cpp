/*
 * Tests how UProjectFileUtility runs the engine's version selector to make project files, cleans
 * build folders and patches the generated vcxproj files. A shell script written in initTestCase
 * stands in for the selector: it appends each run's arguments to STUB_LOG, and further environment
 * variables make it wait, print, crash or exit with a code. The callbacks and the status sink are
 * registered once and fill this object's lists. init resets those lists, the environment and the
 * settings before every test. cleanup releases a waiting script and waits until
 * projectService->generating is false, so one test's run never reaches the next. The test
 * functions run in declaration order, and nothingRunsWithoutAProject relies on running first.
 */
#include "core/App.h"
#include "core/AppSettings.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UProjectFileUtility_p.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Stands in for the engine's version selector: records its arguments, then behaves as the
// environment says (wait for a file, crash, exit code) after writing a project file.
const char kStub[] = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> "$STUB_LOG"; done
printf -- '--\n' >> "$STUB_LOG"
if [ -n "$STUB_WAIT_FOR" ]; then
    n=0
    while [ ! -e "$STUB_WAIT_FOR" ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done
fi
if [ -n "$STUB_SAY" ]; then echo "out: $STUB_SAY"; echo "err: $STUB_SAY" >&2; fi
if [ -n "$STUB_LINES" ]; then seq 1 "$STUB_LINES"; fi
if [ -n "$STUB_CRASH" ]; then kill -SEGV $$; fi
dir=$(dirname "$2")
mkdir -p "$dir/Intermediate/ProjectFiles"
printf '<Project>\r\n  <PropertyGroup Label="Globals">\r\n    <Keyword>MakeFileProj</Keyword>\r\n  </PropertyGroup>\r\n</Project>\r\n' > "$dir/Intermediate/ProjectFiles/Game.vcxproj"
exit "${STUB_EXIT:-0}"
)";

// The UTF-8 byte-order mark, which every patched vcxproj starts with.
const QByteArray kBom("\xEF\xBB\xBF");
// The line the patch adds right after the Globals group's opening line, with an LF end.
const QByteArray kArchitecture("    <PreferredToolArchitecture>x64</PreferredToolArchitecture>\n");

// One message caught by the status sink; the sink's third argument is dropped.
struct StatusLine
{
    EStatusLevel level;
    QString text;
};

} // namespace

// The recorded lists persist across a test and are cleared only in init.
class TestGenerate : public QObject
{
    Q_OBJECT

    QString stub;
    // The file the script appends to: one line per argument, then a "--" line after each run.
    QString log;
    // When STUB_WAIT_FOR names this file, the script waits until it exists, so creating it lets
    // the run finish.
    QString release;
    // Exit codes from onCompleteGenerateProject, in the order the runs ended; -1 when the program
    // did not start or crashed.
    QList<int> codes;
    // Results from onGenerateProjectEnded; each one arrives after its run's exit code.
    QList<GenerateProjectResult> results;
    // The number of onGenerateProjectStarted calls.
    int started = 0;
    QList<StatusLine> status;
    // The vcxproj bytes read inside the exit-code callback, showing whether the patch had already
    // been applied by then.
    QByteArray vcxprojAtSignal;

    // Writes a minimal project into the working folder and opens it, so later requests act on it,
    // then returns the folder. The project is a .uproject and, unless withSource is false, one
    // Build.cs under Source.
    QString newProject(const QString& folderName, bool withSource = true)
    {
        const QString folder = QDir::currentPath() + "/" + folderName;
        QMap<QString, QByteArray> files{{"Game.uproject", R"({"FileVersion": 3})"}};
        if (withSource)
            files.insert("Source/Game/Game.Build.cs", "// rules\n");
        writeTree(folder, files);
        // Opening makes this the project that the generate and clean requests use.
        UProjectFileUtility::openProject(folder + "/Game.uproject");
        return folder;
    }

    // Splits the log into runs. One run with two arguments reads "/projectfiles", a newline, the
    // project path and a newline. SkipEmptyParts drops the empty piece after the last separator,
    // so N runs give N items.
    QStringList runs() const
    {
        const QString all = QString::fromUtf8(fileBytes(log));
        QStringList result = all.split("--\n", Qt::SkipEmptyParts);
        return result;
    }

    // True when any caught status message has this level.
    bool hasStatus(EStatusLevel level) const
    {
        for (const StatusLine& line : status) {
            if (line.level == level)
                return true;
        }
        return false;
    }

private slots:
    // Runs once before all tests: writes the two programs, exports STUB_LOG for the child
    // processes and registers the callbacks, which stay for the whole run.
    void initTestCase()
    {
        setStatusSink([this](EStatusLevel level, const QString& text, int) { status.append({level, text}); });
        const QString bin = QDir::currentPath() + "/bin";
        stub = bin + "/selector";
        // "broken" names an interpreter that does not exist, so the system cannot start it: the
        // NotStarted case.
        QVERIFY(writeTree(bin, {{"selector", kStub}, {"broken", "#!/no/such/interpreter\n"}}));
        // Both files need the execute bit before the utility can run them.
        for (const QString& file : {stub, bin + "/broken"})
            QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser));
        log = QDir::currentPath() + "/selector.log";
        release = QDir::currentPath() + "/release";
        // The child inherits the environment, so the script finds its log through this variable.
        qputenv("STUB_LOG", log.toUtf8());
        UProjectFileUtility::onCompleteGenerateProject([this](int exitCode) {
            codes << exitCode;
            // Read inside the exit-code callback, so the test sees the file as it was when the
            // signal came.
            vcxprojAtSignal =
                fileBytes(UProjectFileUtility::projectDirectory() + "/Intermediate/ProjectFiles/Game.vcxproj");
        });
        UProjectFileUtility::onGenerateProjectStarted([this] { ++started; });
        UProjectFileUtility::onGenerateProjectEnded([this](const GenerateProjectResult& result) {
            // After the exit code's signal, with the same code.
            QCOMPARE(codes.size(), results.size() + 1);
            results << result;
        });
    }

    // Clears every record and variable a test may have set, points the settings at the script and
    // clears all flags. No auto-generation or 64-bit patch happens unless a test asks for it.
    void init()
    {
        codes.clear();
        results.clear();
        started = 0;
        status.clear();
        // Without removing the log, runs() would count the runs of earlier tests.
        QFile::remove(log);
        // The release file must be gone again, or a script told to wait would not wait.
        QFile::remove(release);
        qunsetenv("STUB_WAIT_FOR");
        qunsetenv("STUB_CRASH");
        qunsetenv("STUB_EXIT");
        qunsetenv("STUB_SAY");
        qunsetenv("STUB_LINES");
        appSettings.unrealVersionSelectorExePath = stub;
        appSettings.flag = 0;
    }

    // A test that stops early must not leave a waiting selector behind.
    void cleanup()
    {
        // Creating the release file ends the script's wait at once, instead of after its 1500 ×
        // 0.02 s = 30 s limit.
        writeTree(QDir::currentPath(), {{"release", ""}});
        // Gives the run up to 10 s to end, so the next test starts idle.
        QTRY_VERIFY_WITH_TIMEOUT(!projectService->generating, 10000);
    }

    // Runs first: no project has been opened yet.
    void nothingRunsWithoutAProject()
    {
        // Neither request can act without an open project; each gives one status message.
        UProjectFileUtility::generateProjectFiles();
        UProjectFileUtility::cleanAndGenerateProjectFiles();
        QVERIFY(!projectService->generating);
        QCOMPARE(status.size(), 2);
        // Gives a started process time to report, which would show up in codes or in the log.
        QTest::qWait(100);
        QVERIFY(codes.isEmpty());
        QVERIFY(!QFileInfo::exists(log));
    }

    // Three ways the selector path can fail: unset, pointing at nothing, or pointing at a folder.
    void noSelectorConfigured_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << QDir::currentPath() + "/bin/none";
        QTest::newRow("a folder") << QDir::currentPath() + "/bin";
    }

    void noSelectorConfigured()
    {
        QFETCH(QString, selector);
        const QString folder = newProject("plain");
        // A file in Intermediate shows whether the clean request removed anything.
        QVERIFY(writeTree(folder, {{"Intermediate/keep", "x"}}));
        appSettings.unrealVersionSelectorExePath = selector;
        UProjectFileUtility::generateProjectFiles();
        // Cleaning would leave the project without any project files: nothing is removed either.
        UProjectFileUtility::cleanAndGenerateProjectFiles();
        QCOMPARE(status.size(), 2);
        // The message says which program is missing and where it is named.
        for (const auto& message : status) {
            QCOMPARE(message.level, EStatusLevel::Warning);
            // Each warning names the program it needs and the settings label 「設定」 where its path
            // is set.
            QVERIFY2(message.text.contains("UnrealVersionSelector.exe") && message.text.contains("「設定」"),
                     qPrintable(message.text));
            if (!selector.isEmpty())
                QVERIFY(message.text.contains(selector));
            // The unset wording appears only when the path is empty; otherwise the path itself is
            // quoted.
            QCOMPARE(message.text.contains("未設定"), selector.isEmpty());
        }
        QVERIFY(!projectService->generating);
        QVERIFY(QFileInfo::exists(folder + "/Intermediate/keep"));
        QTest::qWait(100);
        QVERIFY(codes.isEmpty());
        QVERIFY(!QFileInfo::exists(log));
    }

    void runsTheSelectorWithItsArguments()
    {
        // A blank in the path shows that the arguments never pass through a shell.
        const QString folder = newProject("My Project");
        // A nonzero code that the run must pass through unchanged.
        qputenv("STUB_EXIT", "3");
        UProjectFileUtility::generateProjectFiles();
        // Still true right after the call: the run goes on in the background and ends with the
        // callback.
        QVERIFY(projectService->generating);
        QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int>{3}, 10000);
        // Exactly two arguments: the switch, and the project file path as one argument, blank
        // included.
        QCOMPARE(runs(), QStringList{"/projectfiles\n" + folder + "/Game.uproject\n"});
        QVERIFY(!projectService->generating);
        // Without the 64-bit bit the generated file stays as the selector wrote it.
        QVERIFY(!vcxprojAtSignal.contains("PreferredToolArchitecture"));
        // A nonzero exit gives no status message from the utility.
        QVERIFY(status.isEmpty());
        QTest::qWait(100);
        // Only one exit code arrives per run, even after a further wait.
        QCOMPARE(codes.size(), 1);
    }

    // The end of a run carries what the program printed on both channels, in order, and only
    // the end of a long output.
    void resultCarriesTheOutput_data()
    {
        QTest::addColumn<QByteArray>("say");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("exitCode");
        // The script prints "out: ..." on stdout and then "err: ..." on stderr; the output holds
        // both in that order.
        QTest::newRow("fails with a message") << QByteArray("no engine") << 0 << 3;
        QTest::newRow("succeeds quietly") << QByteArray() << 0 << 0;
        // seq 1 100000 prints 588,895 bytes: 9 one-digit lines of 2 bytes, 90 of 3, 900 of 4, 9000
        // of 5, 90000 of 6, and 7 bytes for 100000.
        QTest::newRow("long output") << QByteArray() << 100000 << 1;
    }
    void resultCarriesTheOutput()
    {
        QFETCH(QByteArray, say);
        QFETCH(int, lines);
        QFETCH(int, exitCode);
        newProject("output");
        qputenv("STUB_EXIT", QByteArray::number(exitCode));
        if (!say.isEmpty())
            qputenv("STUB_SAY", say);
        if (lines > 0)
            qputenv("STUB_LINES", QByteArray::number(lines));
        UProjectFileUtility::generateProjectFiles();
        // The start callback fires during the call itself, before any wait.
        QCOMPARE(started, 1);
        // A longer wait than elsewhere, because the script has a hundred thousand lines to print.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
        const GenerateProjectResult& result = results.at(0);
        QCOMPARE(result.outcome, GenerateProjectResult::Outcome::Finished);
        QCOMPARE(result.exitCode, exitCode);
        // Here succeeded() follows from the exit code alone: 0 is success.
        QCOMPARE(result.succeeded(), exitCode == 0);
        if (!say.isEmpty())
            QCOMPARE(result.output, "out: " + say + "\nerr: " + say + "\n");
        else if (lines == 0)
            QCOMPARE(result.output, QString());
        if (lines > 0) {
            // Only the end is kept: under 70 KiB of the roughly 575 KiB printed.
            QVERIFY(result.output.size() < 70 * 1024);
            QVERIFY(result.output.endsWith("\n99999\n100000\n"));
            // The kept text starts with an ellipsis line that marks the cut.
            QVERIFY(result.output.startsWith("…\n"));
            QVERIFY(!result.output.contains("\n1\n"));
        }
        QVERIFY(status.isEmpty());
    }

    void patchComesBeforeTheSignal()
    {
        newProject("patched");
        // Turns on the 64-bit patch for this run only; init clears it again.
        appSettings.flag = ESettingsFlag::Use64BitToolset;
        UProjectFileUtility::generateProjectFiles();
        QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int>{0}, 10000);
        // The script wrote no mark, yet the mark is there already when the exit-code callback
        // runs.
        QVERIFY(vcxprojAtSignal.startsWith(kBom));
        // The script wrote CR LF; the patched file has LF ends and the added line right under the
        // Globals opening line.
        QVERIFY(vcxprojAtSignal.contains("  <PropertyGroup Label=\"Globals\">\n" + kArchitecture));
    }

    void oneRunAtATime()
    {
        const QString folder = newProject("busy");
        QVERIFY(writeTree(folder, {{"Intermediate/Build/obj.o", "x"}}));
        // The script blocks until the release file exists, keeping the run busy while the requests
        // below come in.
        qputenv("STUB_WAIT_FOR", release.toUtf8());
        UProjectFileUtility::generateProjectFiles();
        // Once the log holds one run, the script has started and is waiting.
        QTRY_COMPARE_WITH_TIMEOUT(runs().size(), 1, 10000);

        // While a run is busy, each request that would run gives a status message instead of
        // queuing. That is this one, the auto request once its flag is set, and the clean request:
        // three in all.
        UProjectFileUtility::generateProjectFiles();
        UProjectFileUtility::generateProjectFilesIfEnabled(); // bit clear: not even a message
        appSettings.flag = ESettingsFlag::AutoGenerateProjectFiles;
        UProjectFileUtility::generateProjectFilesIfEnabled();
        // The running selector writes into Intermediate: it is not cleaned under its feet.
        UProjectFileUtility::cleanAndGenerateProjectFiles();
        QCOMPARE(status.size(), 3);
        // The build file survives the refused clean request.
        QVERIFY(QFileInfo::exists(folder + "/Intermediate/Build/obj.o"));

        writeTree(QDir::currentPath(), {{"release", ""}});
        QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int>{0}, 10000);
        // A wait after the end; a queued request would start a second run here.
        QTest::qWait(200);
        QCOMPARE(codes.size(), 1);
        // Still one run: the requests made while busy were dropped, not queued.
        QCOMPARE(runs().size(), 1);

        // Idle again: the next request runs.
        UProjectFileUtility::generateProjectFilesIfEnabled();
        // The auto flag is still set from above, so this request runs.
        QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 2, 10000);
        QCOMPARE(runs().size(), 2);
    }

    void autoGenerationNeedsItsBit()
    {
        newProject("auto");
        // The flags are 0 from init: no run, no message and no log.
        UProjectFileUtility::generateProjectFilesIfEnabled();
        QVERIFY(!projectService->generating);
        QTest::qWait(100);
        QVERIFY(codes.isEmpty());
        QVERIFY(status.isEmpty());
        QVERIFY(!QFileInfo::exists(log));
    }

    void failedRunsEndWithMinusOne_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("crash");
        // A program the system cannot start ends with NotStarted.
        QTest::newRow("cannot start") << QDir::currentPath() + "/bin/broken" << false;
        // The script kills itself with SIGSEGV before exiting: Crashed.
        QTest::newRow("crashes") << stub << true;
    }

    void failedRunsEndWithMinusOne()
    {
        QFETCH(QString, selector);
        QFETCH(bool, crash);
        newProject("failing");
        appSettings.unrealVersionSelectorExePath = selector;
        if (crash)
            qputenv("STUB_CRASH", "1");
        UProjectFileUtility::generateProjectFiles();
        // Both failures report -1 as the exit code.
        QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int>{-1}, 10000);
        // The window reports it, from the result.
        QVERIFY(!hasStatus(EStatusLevel::Error));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.at(0).outcome, crash ? GenerateProjectResult::Outcome::Crashed : GenerateProjectResult::Outcome::NotStarted);
        // The result carries a description of what went wrong.
        QVERIFY(!results.at(0).error.isEmpty());
        QVERIFY(!results.at(0).succeeded());
        QVERIFY(!projectService->generating);

        // The toolbar is not left waiting, and the next run works.
        qunsetenv("STUB_CRASH");
        appSettings.unrealVersionSelectorExePath = stub;
        UProjectFileUtility::generateProjectFiles();
        QTRY_COMPARE_WITH_TIMEOUT(codes, (QList<int>{-1, 0}), 10000);
    }

    void cleanRemovesOnlyTheProjectsBuildFolders()
    {
        // Targets outside the project that links will point at; they must outlive the clean.
        const QString outside = QDir::currentPath() + "/outside";
        QVERIFY(writeTree(outside, {{"Binaries/other.dll", "x"}, {"linked/precious.txt", "x"}}));
        const QString folder = newProject("clean");
        QVERIFY(writeTree(folder, {{"Binaries/Game.dll", "x"},
                                   {"Intermediate/Build/obj.o", "x"},
                                   {"Content/Map.umap", "x"},
                                   {"Saved/Logs/log.txt", "x"}}));
        // Links lose the link, never what they point at: a build folder that is a link, and a
        // link inside one.
        QVERIFY(QFile::link(outside + "/linked", folder + "/Intermediate/Linked"));
        // Binaries is replaced by a link to the outside folder, so the build folder itself is a
        // link.
        QVERIFY(QDir(folder + "/Binaries").removeRecursively());
        QVERIFY(QFile::link(outside + "/Binaries", folder + "/Binaries"));

        // The clean finishes before this call returns, so the checks below need no wait; only the
        // generation after it is awaited.
        UProjectFileUtility::cleanAndGenerateProjectFiles();
        // A dangling link reads as not existing, so isSymLink checks that the link itself is gone.
        QVERIFY(!QFileInfo::exists(folder + "/Binaries") && !QFileInfo(folder + "/Binaries").isSymLink());
        QVERIFY(!QFileInfo::exists(folder + "/Intermediate/Build"));
        // Source, Content and Saved are not build folders, so they stay.
        QVERIFY(QFileInfo::exists(folder + "/Source/Game/Game.Build.cs"));
        QVERIFY(QFileInfo::exists(folder + "/Content/Map.umap"));
        QVERIFY(QFileInfo::exists(folder + "/Saved/Logs/log.txt"));
        QVERIFY(QFileInfo::exists(outside + "/Binaries/other.dll"));
        QVERIFY(QFileInfo::exists(outside + "/linked/precious.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int>{0}, 10000);
        // The clean is followed by exactly one generation run.
        QCOMPARE(runs().size(), 1);
    }

    // A project without C++ code: the request does nothing at all, with or without a selector.
    void cleanNeedsASourceFolder_data()
    {
        QTest::addColumn<bool>("withSelector");
        QTest::newRow("selector") << true;
        QTest::newRow("no selector") << false;
    }

    void cleanNeedsASourceFolder()
    {
        QFETCH(bool, withSelector);
        // withSource is false: no Source folder, so no C++ code.
        const QString folder = newProject("contentonly", false);
        QVERIFY(writeTree(folder, {{"Binaries/Game.dll", "x"}, {"Intermediate/x", "x"}}));
        // Drops any messages from opening the project, so only the clean request's messages are
        // counted.
        status.clear();
        // With no selector either, the empty status shows that the Source check ends the request
        // before any selector warning.
        if (!withSelector)
            appSettings.unrealVersionSelectorExePath.clear();
        UProjectFileUtility::cleanAndGenerateProjectFiles();
        QVERIFY(QFileInfo::exists(folder + "/Binaries/Game.dll"));
        QVERIFY(QFileInfo::exists(folder + "/Intermediate/x"));
        QVERIFY(status.isEmpty());
        QTest::qWait(100);
        QVERIFY(codes.isEmpty());
        QVERIFY(!QFileInfo::exists(log));
    }

    // Each row is a vcxproj before and after one patch.
    void patchTable_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // Only the first Globals group gains the line; the second one is left as it was.
        QTest::newRow("globals on the third line")
            << QByteArray("<?xml version=\"1.0\"?>\n<Project>\n  <PropertyGroup Label=\"Globals\">\n    <A/>\n"
                          "  </PropertyGroup>\n  <PropertyGroup Label=\"Globals\">\n  </PropertyGroup>\n</Project>\n")
            << kBom + "<?xml version=\"1.0\"?>\n<Project>\n  <PropertyGroup Label=\"Globals\">\n" + kArchitecture
                   + "    <A/>\n  </PropertyGroup>\n  <PropertyGroup Label=\"Globals\">\n  </PropertyGroup>\n</Project>\n";
        // CR LF ends become LF, and the existing mark is not doubled.
        QTest::newRow("crlf and bom") << kBom + "<Project>\r\n<PropertyGroup Label=\"Globals\">\r\n</Project>\r\n"
                                      << kBom + "<Project>\n<PropertyGroup Label=\"Globals\">\n" + kArchitecture
                                             + "</Project>\n";
        // Without a Globals group no line is added, but the mark is, the ends become LF and a
        // final line end is added.
        QTest::newRow("no globals group") << QByteArray("<Project>\r\n</Project>")
                                          << kBom + "<Project>\n</Project>\n";
        // A file that already has the line after its Globals line stays byte for byte.
        QTest::newRow("already patched")
            << kBom + "<PropertyGroup Label=\"Globals\">\n" + kArchitecture
            << kBom + "<PropertyGroup Label=\"Globals\">\n" + kArchitecture;
        // An empty file does not even get the mark.
        QTest::newRow("empty file is left alone") << QByteArray() << QByteArray();
    }

    void patchTable()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString folder = newProject("patchtable");
        const QString file = folder + "/Intermediate/ProjectFiles/Game.vcxproj";
        // The same bytes one folder deeper, to show that subfolders are not searched.
        const QString nested = folder + "/Intermediate/ProjectFiles/Sub/Deep.vcxproj";
        QVERIFY(writeTree(folder, {{"Intermediate/ProjectFiles/Game.vcxproj", before},
                                   {"Intermediate/ProjectFiles/Sub/Deep.vcxproj", before}}));
        // Patches the files of the open project's Intermediate/ProjectFiles folder without running
        // the selector.
        UProjectFileUtility::patchVcxprojFiles();
        QCOMPARE(fileBytes(file), after);
        QCOMPARE(fileBytes(nested), before); // only the folder's own files
        // A second patch adds nothing.
        UProjectFileUtility::patchVcxprojFiles();
        QCOMPARE(fileBytes(file), after);
    }
};

KESTRUM_TEST_MAIN(TestGenerate)

#include "tst_generate.moc"
