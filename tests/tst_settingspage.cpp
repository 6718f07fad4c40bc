/*
 * Tests the settings page UIViewSettings together with the global appSettings. Building the page
 * fills its controls from appSettings without changing them, and each later edit (typed path,
 * check box, encoding choice) writes straight into appSettings. allSettings serializes every
 * stored setting through writeSettingsData, so a test compares the whole store before and after an
 * action and catches side effects on other keys. init sets distinct non-default values and clears
 * the status messages captured by the sink installed once in initTestCase. The last test runs in
 * the live main window, where the toolbar's generate button runs the selector path typed on the
 * page.
 */
#include "core/App.h"
#include "core/AppSettings.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "platform/ProjectFileCommand.h"
#include "tools/UIViewSettings.h"
#include "window/HClickableLabel.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Every stored setting, as the settings file would hold it.
QJsonObject allSettings()
{
    QJsonObject object;
    // writeSettingsData fills the same object a save would write, so two snapshots compare equal
    // exactly when every stored setting is equal.
    writeSettingsData(object);
    return object;
}

// Settings that differ from the defaults everywhere the page looks.
void setDistinctSettings()
{
    // Starting from a default AppSettings means every field not set below has its default value.
    appSettings = AppSettings();
    appSettings.unrealVersionSelectorExePath = QStringLiteral("/opt/ue/UnrealVersionSelector");
    appSettings.enginePath = QStringLiteral("/opt/ue/Engine");
    appSettings.outputEncoding = 3;
    // 0x15 is 0x10 | 0x04 | 0x01: the 0x04 box shows checked while the 0x08 and 0x20 boxes show
    // unchecked.
    appSettings.flag = 0x15;
    appSettings.recentFiles = QStringList{QStringLiteral("/p/A.uproject")};
}

template <class T>
T* child(QWidget& page, const char* name)
{
    T* widget = page.findChild<T*>(QString::fromLatin1(name));
    // qFatal stops the whole run with the missing object name instead of letting a test
    // dereference null.
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

} // namespace

class tst_SettingsPage : public QObject
{
    Q_OBJECT

    QStringList statusTexts;

private slots:
    void initTestCase()
    {
        // Only the message text is recorded; level and the integer argument are ignored, so tests
        // can assert that nothing was reported.
        setStatusSink([this](EStatusLevel, const QString& text, int) { statusTexts << text; });
    }

    void init()
    {
        statusTexts.clear();
        setDistinctSettings();
    }

    // The controls show the settings, and showing them writes nothing back.
    void fillingChangesNoSetting()
    {
        // Taken before the page exists, so anything written while filling the controls shows up in
        // the comparison below.
        const QJsonObject before = allSettings();
        UIViewSettings page;
        QCOMPARE(allSettings(), before);

        QCOMPARE(child<QLineEdit>(page, "txtVersionSelector")->text(), QString("/opt/ue/UnrealVersionSelector"));
        QCOMPARE(child<QLineEdit>(page, "txtEnginePath")->text(), QString("/opt/ue/Engine"));
        QVERIFY(child<QCheckBox>(page, "checkBox_autoGenerate")->isChecked()); // 0x04
        QVERIFY(!child<QCheckBox>(page, "checkBox_RenameFix")->isChecked());   // 0x08
        QVERIFY(!child<QCheckBox>(page, "checkBox_64bit")->isChecked());       // 0x20
        QCOMPARE(child<QLabel>(page, "label_version")->text(), QString("Rev: 60"));
        QCOMPARE(child<QLineEdit>(page, "txtEnginePath")->placeholderText(), QString("～Epic Games/UE_4.27/Engine"));
        QVERIFY(!child<QPushButton>(page, "buttonContextLocalize")->isEnabled());
        // The page's signals work again after filling.
        QVERIFY(!page.signalsBlocked());
        QVERIFY(!child<QLineEdit>(page, "txtEnginePath")->signalsBlocked());
    }

    void eachBoxItsOwnBit_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("startFlag");
        // Each box gets two rows: every other bit of 0x3F set, or only its own bit set. For
        // checkBox_autoGenerate the first row starts at 0x3F & ~0x04 = 0x3B, unchecked; one click
        // gives 0x3F, a second 0x3B again.
        for (const auto& [name, bit] : {std::pair<const char*, int>{"checkBox_autoGenerate", 0x04},
                                        {"checkBox_RenameFix", 0x08},
                                        {"checkBox_64bit", 0x20}}) {
            QTest::addRow("%s others set", name) << name << bit << (0x3F & ~bit);
            QTest::addRow("%s others clear", name) << name << bit << bit;
        }
    }

    void eachBoxItsOwnBit()
    {
        QFETCH(QString, box);
        QFETCH(int, bit);
        QFETCH(int, startFlag);
        appSettings.flag = startFlag;
        // Everything except the flag, to show that the clicks touch no other setting.
        QJsonObject rest = allSettings();
        rest.remove("flag");

        UIViewSettings page;
        auto* checkBox = page.findChild<QCheckBox*>(box);
        QCOMPARE(checkBox->isChecked(), (startFlag & bit) != 0);
        checkBox->click();
        QCOMPARE(appSettings.flag, startFlag ^ bit);
        checkBox->click();
        QCOMPARE(appSettings.flag, startFlag);

        QJsonObject after = allSettings();
        after.remove("flag");
        QCOMPARE(after, rest);
    }

    // Only the two UTF-8 forms can be chosen; other stored values show as the one without a
    // byte-order mark and stay stored until the user picks one.
    void encodingCombo_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shownIndex");
        // Stored 0 and 3 have no entry of their own and show at index 1, the form without a
        // byte-order mark.
        QTest::newRow("0 system default") << 0 << 1;
        QTest::newRow("1 with BOM") << 1 << 0;
        QTest::newRow("2 without BOM") << 2 << 1;
        QTest::newRow("3 Shift-JIS") << 3 << 1;
    }

    void encodingCombo()
    {
        QFETCH(int, stored);
        QFETCH(int, shownIndex);
        appSettings.outputEncoding = stored;
        UIViewSettings page;
        auto* combo = child<QComboBox>(page, "comboBox_encoding");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString("UTF-8 (BOM付き)"));
        QCOMPARE(combo->itemText(1), QString("UTF-8 (BOM無し)"));
        QCOMPARE(combo->currentIndex(), shownIndex);
        // Showing a value the combo can't represent leaves it stored unchanged.
        QCOMPARE(appSettings.outputEncoding, stored);

        // Index 0 writes 1 and index 1 writes 2. With stored 3, index 1 is shown; picking 0 writes
        // 1 and picking 1 again writes 2, so 3 is only lost once the user picks.
        combo->setCurrentIndex(1 - shownIndex);
        QCOMPARE(appSettings.outputEncoding, shownIndex == 0 ? 2 : 1);
        combo->setCurrentIndex(shownIndex);
        QCOMPARE(appSettings.outputEncoding, shownIndex == 0 ? 1 : 2);
    }

    // Typing writes the path at once, and nothing else.
    void typedPathsAreSettingsAtOnce()
    {
        UIViewSettings page;
        auto* selector = child<QLineEdit>(page, "txtVersionSelector");
        auto* engine = child<QLineEdit>(page, "txtEnginePath");
        const QJsonObject before = allSettings();
        // The field is pre-filled from the settings, so it is cleared before typing; keyClicks
        // sends one key at a time, and the check after it sees the full typed path.
        selector->clear();
        QTest::keyClicks(selector, "/usr/bin/uvs");
        QCOMPARE(appSettings.unrealVersionSelectorExePath, QString("/usr/bin/uvs"));
        QCOMPARE(appSettings.enginePath, QString("/opt/ue/Engine"));
        engine->clear();
        QTest::keyClicks(engine, "/ue/Engine");
        QCOMPARE(appSettings.enginePath, QString("/ue/Engine"));

        QJsonObject after = allSettings();
        QJsonObject expected = before;
        for (const char* key : {"unrealVersionSelectorExePath", "enginePath"}) {
            after.remove(key);
            expected.remove(key);
        }
        QCOMPARE(after, expected);
    }

    // No project-file registration exists on this system: the link changes and says nothing.
    void registryLinkWithoutRegistration()
    {
        // The test depends on the system having no registered open command for project files; with
        // one, the link would act differently.
        QVERIFY(projectFileOpenCommand().isEmpty());
        UIViewSettings page;
        page.show();
        const QJsonObject before = allSettings();
        QTest::mouseClick(child<HClickableLabel>(page, "linkRegistry"), Qt::LeftButton);
        // Clicking the link changes no setting, leaves the typed selector path as it was and posts
        // no status message.
        QCOMPARE(allSettings(), before);
        QCOMPARE(child<QLineEdit>(page, "txtVersionSelector")->text(), QString("/opt/ue/UnrealVersionSelector"));
        QVERIFY(statusTexts.isEmpty());
    }

    void commandParser_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("path");
        const QString uvs = "C:\\Program Files (x86)\\Epic Games\\Launcher\\Engine\\Binaries\\Win64\\UnrealVersionSelector.exe";
        // A command is accepted only when it starts with a quote, the quote closes and the quoted
        // text ends in ".exe" with something before it; then that quoted text is returned.
        QTest::newRow("quoted path with arguments") << "\"" + uvs + "\" /editor \"%1\"" << uvs;
        QTest::newRow("quoted path alone") << "\"" + uvs + "\"" << uvs;
        QTest::newRow("no quotes") << uvs + " /editor \"%1\"" << QString();
        // Only the first quoted part is considered; a later .exe part does not count, as the next
        // row shows.
        QTest::newRow("two quoted exe parts") << "\"C:\\A\\UnrealVersionSelector.exe\" /switch \"D:\\B\\Other.exe\""
                                              << "C:\\A\\UnrealVersionSelector.exe";
        QTest::newRow("first quoted part not an exe") << "\"C:\\A\\run.bat\" \"D:\\B\\Other.exe\"" << QString();
        QTest::newRow("exe only inside the quotes") << "\"C:\\A\\tool.exe.bak\" /x" << QString();
        QTest::newRow("quote not closed") << "\"C:\\A\\UnrealVersionSelector.exe /editor" << QString();
        QTest::newRow("blank before the quote") << " \"" + uvs + "\"" << QString();
        QTest::newRow("nothing before the extension") << "\".exe\" %1" << QString();
        QTest::newRow("empty quotes") << "\"\" %1" << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void commandParser()
    {
        QFETCH(QString, command);
        QFETCH(QString, path);
        QCOMPARE(exePathFromCommand(command), path);
    }

    // What the page sets is what a restart reads back.
    void valuesSurviveSaveAndLoad()
    {
        appSettings = AppSettings();
        {
            // The block ends the page's life before saving, so the saved values come from
            // appSettings alone and not from a live page.
            UIViewSettings page;
            QTest::keyClicks(child<QLineEdit>(page, "txtVersionSelector"), "/ue/uvs");
            QTest::keyClicks(child<QLineEdit>(page, "txtEnginePath"), "/ue/Engine");
            child<QCheckBox>(page, "checkBox_RenameFix")->click();
            child<QCheckBox>(page, "checkBox_64bit")->click();
            child<QComboBox>(page, "comboBox_encoding")->setCurrentIndex(1);
        }
        QVERIFY(saveSettingsFile());
        appSettings = AppSettings();
        QVERIFY(loadSettingsFile());
        QCOMPARE(appSettings.unrealVersionSelectorExePath, QString("/ue/uvs"));
        QCOMPARE(appSettings.enginePath, QString("/ue/Engine"));
        // Starting from defaults, the two clicks set 0x08 and 0x20, together 0x28; combo index 1
        // stores encoding 2.
        QCOMPARE(appSettings.flag, 0x28);
        QCOMPARE(appSettings.outputEncoding, 2);

        UIViewSettings page;
        QCOMPARE(child<QLineEdit>(page, "txtVersionSelector")->text(), QString("/ue/uvs"));
        QVERIFY(child<QCheckBox>(page, "checkBox_64bit")->isChecked());
        QCOMPARE(child<QComboBox>(page, "comboBox_encoding")->currentIndex(), 1);
    }

    // In the running window: the caption's page is this one, and the toolbar's generate button
    // runs the program typed there, without a restart.
    void windowGeneratesWithTypedPath()
    {
        // The main window's Settings page is this page type, and showing that view makes it
        // visible inside the window.
        QWidget* page = mainWindowInstance->page(EMainViewType::Settings);
        QVERIFY(qobject_cast<UIViewSettings*>(page));
        UIMainWindow::emitShowWidget(EMainViewType::Settings);
        QVERIFY(page->isVisibleTo(mainWindowInstance));

        const QString root = QDir::currentPath() + "/Gen";
        const QString argsFile = QDir::currentPath() + "/selector-args.txt";
        // A minimal project plus a shell script that stands in as the selector by writing each
        // argument on its own line to argsFile.
        QVERIFY(writeTree(root, {{"Gen.uproject", R"({"FileVersion": 3})"}, {"Source/Gen/Gen.Build.cs", "// rules\n"}}));
        QVERIFY(writeTree(QDir::currentPath(), {{"selector.sh",
            QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(argsFile).toUtf8()}}));
        const QString script = QDir::currentPath() + "/selector.sh";
        // Makes the script executable by its owner so the generate step can run it.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        UProjectFileUtility::openProject(root + "/Gen.uproject");

        auto* field = page->findChild<QLineEdit*>("txtVersionSelector");
        field->clear();
        // The path is only typed, never saved, so the generate step must read the current
        // appSettings value.
        QTest::keyClicks(field, script);

        QList<int> exitCodes;
        // The callback receives the generator's exit code; the wait below polls for up to 10
        // seconds until one completion arrives.
        UProjectFileUtility::onCompleteGenerateProject([&exitCodes](int code) { exitCodes.append(code); });
        toolBarInstance->findChild<QToolButton*>("buttonGenerateProject")->click();
        QTRY_COMPARE_WITH_TIMEOUT(exitCodes.size(), 1, 10000);
        // The selector must get "/projectfiles" and then the project file path as separate
        // arguments.
        QCOMPARE(QString::fromUtf8(fileBytes(argsFile)), QString("/projectfiles\n%1\n").arg(root + "/Gen.uproject"));
    }
};

// The tests run inside a running KestrumApp, which provides mainWindowInstance and toolBarInstance
// for the last test.
KESTRUM_TEST_MAIN_WITH(tst_SettingsPage, KestrumApp, setup.runner = execInsideRunningApp)

#include "tst_settingspage.moc"
