/*
 * Drives the four tools of the tools page (folder colours, junk-file removal, class redirects and
 * the editor option) through their own widgets, actions and keys. It then checks the exact bytes
 * of the files they write and the status messages they report. Each test builds a small project
 * folder under the sandbox, opens it through UProjectFileUtility and shows a tool with
 * showToolsPage, so the panels read that project. A status sink installed once collects every
 * message into statuses, which init empties before each test. The main window, appSettings and
 * projectSaveData are shared by all tests and outlive each one, so tests depend on what earlier
 * ones left open or stored.
 */
#include "window/CellTextTips.h"
#include "core/App.h"
#include "core/AppSettings.h"
#include "core/IniFile.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "tools/ColorButtonColumn.h"
#include "tools/ColorChoice.h"
#include "tools/TreeItemColor.h"
#include "tools/UIToolJunkRemove.h"
#include "tools/UIToolOptions.h"
#include "tools/UIToolPathColor.h"
#include "tools/UIToolRedirecter.h"
#include "tools/UIViewTools.h"
#include "window/UIMainWindow.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QTreeWidget>
#include <QHelpEvent>
#include <QTextCodec>
#include <QToolTip>
#include <QtTest>

// The tools page runs inside App's run step, in the real main window, on projects made in the
// sandbox; switching projects goes through the project service as the caption bar does.

namespace {

// One status message as the sink received it; tests compare its level and text, exactly or by
// prefix.
struct Status
{
    EStatusLevel level;
    QString text;
};

// UTF-8 byte-order mark, put in front of fixtures so the tools must keep it when they write the
// file back.
const QByteArray utf8Bom("\xEF\xBB\xBF");
// The per-project editor settings ini below the project folder; it holds the PathColor section and
// the game-pad option's section.
const QString editorIni = QStringLiteral("Saved/Config/WindowsEditor/EditorPerProjectUserSettings.ini");
// A redirect value with no blank after its comma, in the form the list shows it and the save file
// stores it.
const QString redirectA = QStringLiteral("(OldClassName=\"/Script/Game.OldActor\",NewClassName=\"/Script/Game.NewActor\")");
// Same shape with a blank after the comma; the list must still read both class names from it.
const QString redirectWithBlank =
    QStringLiteral("(OldClassName=\"/Script/Old.MyActor\", NewClassName=\"/Script/New.MyActor\")");


// An ini file as the engine and people write them, with every section the tools edit.
QByteArray toolFixture()
{
    // Mixes everything a line-keeping writer has to preserve: a BOM, CR LF endings, ";" and "#"
    // comments, blank lines, a whitespace-only line before a header, two redirects that differ in
    // spacing and fields, and a "Paths" value continued onto the next line by a trailing
    // backslash. The same bytes serve as both DefaultEngine.ini and the editor ini, so each edit
    // can be checked against an untouched twin.
    return utf8Bom +
        "; Written by hand\r\n"
        "[/Script/Engine.Engine]\r\n"
        "; keep me\r\n"
        "+ActiveClassRedirects=(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\",OldSubobjName=\"S\",NewSubobjName=\"T\")\r\n"
        "\r\n"
        "+ActiveClassRedirects=(OldClassName=\"/Script/G.C\", NewClassName=\"/Script/G.D\")\r\n"
        "Paths=first \\\r\n"
        "  second\r\n"
        "   \r\n"
        "[PathColor]\r\n"
        "# colours\r\n"
        "/Game/Maps=(R=1,G=0,B=0,A=1.000000)\r\n"
        "\r\n"
        "[/Script/UnrealEd.LevelEditorViewportSettings]\r\n"
        "bLevelEditorJoystickControls=True\r\n"
        "CameraSpeed=4\r\n"
        "\r\n";
}

// Recursive search that returns the first descendant with that object name; panels call their main
// list "treeWidget", and the path colour panel calls its second list "treeWidget_2".
QTreeWidget* treeOf(QWidget* panel, const char* name = "treeWidget")
{
    return panel->findChild<QTreeWidget*>(QString::fromLatin1(name));
}

// The tools page's own list and splitter (the panels have widgets of the same names).
QSplitter* pageSplitter(QWidget* page)
{
    // Direct children only, because a recursive search could return a panel's own "splitter"
    // instead of the page's.
    return page->findChild<QSplitter*>(QStringLiteral("splitter"), Qt::FindDirectChildrenOnly);
}

QTreeWidget* toolList(QWidget* page)
{
    // Walks from the splitter to its direct child "widget", then to that widget's direct
    // "treeWidget". Each step is direct-only for the same reason, and a missing step dereferences
    // null.
    return pageSplitter(page)
        ->findChild<QWidget*>(QStringLiteral("widget"), Qt::FindDirectChildrenOnly)
        ->findChild<QTreeWidget*>(QStringLiteral("treeWidget"), Qt::FindDirectChildrenOnly);
}

QAction* actionOf(QWidget* panel, const char* name)
{
    // Actions are found by object name; a name the panel lacks gives null, and the caller's
    // trigger then crashes.
    return panel->findChild<QAction*>(QString::fromLatin1(name));
}

QStringList columnTexts(QTreeWidget* tree, int column)
{
    QStringList texts;
    // Only top-level items are read; the tool lists here are flat.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// The entries of one section of an ini file as "key=value" lines; "<none>" without the section.
QStringList sectionLines(const QString& path, const QString& name)
{
    IniFile ini;
    if (!ini.load(path))
        return {QStringLiteral("<unreadable>")};
    const IniSection* section = ini.sections.value(name, nullptr);
    if (!section)
        return {QStringLiteral("<none>")};
    QStringList lines;
    for (const IniEntry& entry : section->entries)
        lines << entry.first + QLatin1Char('=') + entry.second;
    return lines;
}

QStringList saveFileList(const QString& kestrumPath, const char* key)
{
    // Bytes that are not a JSON object give an empty object, so a missing key or an unparsable
    // save file yields an empty list; array items that are not strings become empty strings.
    const QJsonObject object = QJsonDocument::fromJson(fileBytes(kestrumPath)).object();
    QStringList list;
    for (const QJsonValue& value : object.value(QLatin1String(key)).toArray())
        list << value.toString();
    return list;
}

} // namespace

class tst_Tools : public QObject
{
    Q_OBJECT
    QString projects;
    // Filled by the sink set in initTestCase and cleared by init, so each test sees only the
    // messages of its own steps.
    QList<Status> statuses;

    // The tools page as the main window holds it; this is null if that page is not a UIViewTools.
    UIViewTools* page() const { return qobject_cast<UIViewTools*>(mainWindowInstance->page(EMainViewType::Tools)); }
    template <class T>
    T* panel() const
    {
        // Returns the first panel of that type found anywhere below the page.
        return page()->findChild<T*>();
    }

    // Exact match on both level and text, for messages with no variable tail.
    bool hasStatus(EStatusLevel level, const QString& text) const
    {
        for (const Status& s : statuses) {
            if (s.level == level && s.text == text)
                return true;
        }
        return false;
    }
    // Prefix match, for messages that add a path, a count or a reason after a fixed opening.
    bool hasStatusStarting(EStatusLevel level, const QString& text) const
    {
        for (const Status& s : statuses) {
            if (s.level == level && s.text.startsWith(text))
                return true;
        }
        return false;
    }

    // A project folder with a .uproject and the given files; returns the .uproject path.
    QString makeProject(const QString& name, const QMap<QString, QByteArray>& files)
    {
        // Each project gets its own folder under the sandbox's projects directory, so folder names
        // must differ between tests; data-driven rows add their data tag to the name.
        const QString root = projects + QLatin1Char('/') + name;
        QMap<QString, QByteArray> all = files;
        // insert replaces any Game.uproject given in files, so every project has the same minimal
        // descriptor and the returned path always ends in /Game.uproject. The project save file
        // therefore sits next to it as Game.kestrum.
        all.insert(QStringLiteral("Game.uproject"), "{\n\t\"FileVersion\": 3\n}\n");
        writeTree(root, all);
        return root + QStringLiteral("/Game.uproject");
    }

    // Chooses a tool in the list as a click does.
    void chooseTool(int tool)
    {
        QTreeWidget* list = toolList(page());
        // Clearing first leaves exactly one row selected. The page reacts to the selection change,
        // and a selection that ends with no row leaves the shown tool as it was.
        list->clearSelection();
        // Rows are in a fixed order: 0 is folder colours, 1 is junk removal, 2 is redirects and 3
        // is options.
        list->topLevelItem(tool)->setSelected(true);
    }

    void showToolsPage(int tool)
    {
        // Switches the main window to the tools page as its caption button does, so the page is
        // current before a tool is chosen.
        UIMainWindow::emitShowWidget(EMainViewType::Tools);
        chooseTool(tool);
    }

    // The editor option's check box, its tool shown.
    QCheckBox* showGamepadBox()
    {
        showToolsPage(3);
        // This check box on the options panel is the game-pad option. Checked means game-pad
        // control in the editor is switched off.
        return panel<UIToolOptions>()->findChild<QCheckBox*>(QStringLiteral("checkBox"));
    }

    // Space on a row of the redirects list, as the keyboard switches it; the list.
    QTreeWidget* pressSpaceOnRedirect(int row = 0)
    {
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        // A key event only reaches the list when it has focus; without focus, Space would go to
        // whichever widget held it.
        list->setFocus();
        // Column 0 holds the check box, so Space toggles the row's check state, and that toggle
        // switches the redirect off or on.
        list->setCurrentItem(list->topLevelItem(row), 0);
        QTest::keyClick(list, Qt::Key_Space);
        return list;
    }

    // A project with this DefaultEngine.ini (and other files), opened, the redirects tool shown.
    QString openRedirectProject(const QString& name, const QString& engineIni, QMap<QString, QByteArray> files = {})
    {
        // files is taken by value, so this insert never changes the caller's map. Passing an empty
        // QString writes an empty ini.
        files.insert(QStringLiteral("Config/DefaultEngine.ini"), engineIni.toUtf8());
        const QString uproject = makeProject(name, files);
        UProjectFileUtility::openProject(uproject);
        showToolsPage(2);
        // Returns the project folder, the root from which the ini and save-file paths are built.
        return QFileInfo(uproject).absolutePath();
    }

private slots:
    void initTestCase()
    {
        // All projects live below the current directory, which is the sandbox the run works in.
        projects = QDir::currentPath() + QStringLiteral("/projects");
        // The sink ignores its third argument; statuses keeps only the level and the text.
        setStatusSink([this](EStatusLevel level, const QString& text, int) { statuses.append({level, text}); });
        // Fails early if the main window has no tools page, since every test goes through that
        // page.
        QVERIFY(page());
    }
    void init() { statuses.clear(); }

    // Before any project: the tool that needs one says so and writes nothing anywhere.
    void withoutProjectNothingIsWritten()
    {
        // This test must run before any test opens a project, because the project service keeps
        // the last opened one for the rest of the run.
        QVERIFY(UProjectFileUtility::uprojectPath().isEmpty());
        // A snapshot of the whole sandbox, compared at the end, shows that no file anywhere was
        // created or changed.
        const auto before = snapshot(QDir::currentPath());
        auto* colors = panel<UIToolPathColor>();
        actionOf(colors, "actionSavePreset")->trigger();
        actionOf(colors, "actionLoadPreset")->trigger();
        actionOf(colors, "actionApply")->trigger();
        actionOf(colors, "actionSaveSettings")->trigger();
        // Each of the four actions reports the same missing-project message once, giving four
        // messages.
        QCOMPARE(statuses.size(), 4);
        for (const Status& status : qAsConst(statuses))
            QCOMPARE(status.text, QStringLiteral("プロジェクトが開かれていません"));
        QVERIFY(projectSaveData.savePath.isEmpty());
        // No ini path is built from the empty project folder.
        QVERIFY(UProjectFileUtility::editorPerProjectUserSettingsIniPath().isEmpty());
        QVERIFY(UProjectFileUtility::defaultEngineIniPath().isEmpty());

        auto* junk = panel<UIToolJunkRemove>();
        QCOMPARE(treeOf(junk)->topLevelItemCount(), 0);
        actionOf(junk, "actionRemove")->trigger();
        // With no project the table is empty, yet removal still reports zero files and zero bytes,
        // formatted as "0.00 Bytes".
        QVERIFY(hasStatus(EStatusLevel::Info, QStringLiteral("ファイルを削除しました: 0 ファイル: 0.00 Bytes")));

        auto* options = panel<UIToolOptions>();
        statuses.clear();
        // The click checks the box first. The panel finds no project, puts the box back to
        // unchecked and warns, so neither the flag nor any file changes.
        options->findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
        QVERIFY(!options->findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
        QVERIFY(hasStatus(EStatusLevel::Warning, QStringLiteral("プロジェクトが開かれていません")));
        QCOMPARE(appSettings.flag & ESettingsFlag::DisableGamepadEditorControl, 0);
        QCOMPARE(snapshot(QDir::currentPath()), before);
    }

    // Rules stored before any project are shown from the start; edits keep them.
    void rulesAreShownBeforeAnyProject()
    {
        // Colours are stored as ARGB in a signed int: 0xffff0000 is opaque red, and 0x800000ff is
        // blue with alpha 0x80. The panel builds its list from these at construction, before any
        // project exists.
        appSettings.pathColor = {{true, QStringLiteral("Maps"), int(0xffff0000)},
                                 {false, QStringLiteral("Blueprints"), int(0x800000ff)}};
        UIToolPathColor colors;
        QTreeWidget* rules = treeOf(&colors);
        // Rows are sorted by name, so Blueprints comes first although it is stored second.
        QCOMPARE(columnTexts(rules, 0), QStringList({"Blueprints", "Maps"}));
        // Stored with a partial alpha, shown opaque.
        auto* blue = dynamic_cast<TreeItemColor*>(rules->topLevelItem(0));
        QCOMPARE(blue->color, QColor(0, 0, 255));
        // A rule's enabled flag becomes the check state of column 0.
        QCOMPARE(rules->topLevelItem(0)->checkState(0), Qt::Unchecked);

        actionOf(&colors, "actionDelete")->trigger(); // nothing selected
        QCOMPARE(appSettings.pathColor.size(), 2);
        actionOf(&colors, "actionAdd")->trigger();
        QCOMPARE(appSettings.pathColor.size(), 3);
        QCOMPARE(appSettings.pathColor.last().folderName, QStringLiteral("NewColor"));
        // The added rule is named NewColor and coloured 0xff00ff00, which is opaque green.
        QCOMPARE(quint32(appSettings.pathColor.last().color), 0xff00ff00u);
        // The settings file is written at once.
        const QJsonObject stored = QJsonDocument::fromJson(fileBytes(QStringLiteral("Kestrum.json"))).object();
        QCOMPARE(stored.value("pathColor").toArray().size(), 3);
        // JSON stores the colour as a signed 32-bit int: 0xff00ff00 is 4278255360 unsigned, and
        // subtracting 2^32 gives -16711936.
        QCOMPARE(stored.value("pathColor").toArray().at(2).toObject().value("color").toInt(), -16711936);

        // Removing a selected rule rewrites the rest from the list, in its sorted order.
        rules->clearSelection();
        rules->findItems(QStringLiteral("Maps"), Qt::MatchExactly).first()->setSelected(true);
        actionOf(&colors, "actionDelete")->trigger();
        QCOMPARE(appSettings.pathColor.size(), 2);
        QCOMPARE(appSettings.pathColor.at(0).folderName, QStringLiteral("Blueprints"));
        // The remaining rule is rebuilt from its list row, whose colour is opaque, so the stored
        // 0x800000ff comes back as 0xff0000ff.
        QCOMPARE(quint32(appSettings.pathColor.at(0).color), 0xff0000ffu);
    }

    void swatchStyleAndColourChoice()
    {
        // Two rules share the name Maps with different colours; a choice made on one row must
        // colour both.
        appSettings.pathColor = {{true, QStringLiteral("Maps"), int(0xffff0080)},
                                 {true, QStringLiteral("Maps"), int(0xff000000)}};
        UIToolPathColor colors;
        QTreeWidget* rules = treeOf(&colors);
        auto* row = dynamic_cast<TreeItemColor*>(rules->topLevelItem(0));
        // The swatch is the item widget in column 1; qobject_cast gives null if some other widget
        // sits there.
        auto* swatch = qobject_cast<ColorButtonColumn*>(rules->itemWidget(row, 1));
        QVERIFY(swatch);
        // The style sheet carries the row's RGB. Either Maps rule may sort first, so the expected
        // text is built from the row itself; for 0xffff0080 it would be rgb(255,0,128).
        QCOMPARE(swatch->styleSheet(), QStringLiteral("border: 1px solid #101010; margin:2px; padding:0px; "
                                                      "background-color: rgb(%1,%2,%3);")
                                           .arg(row->color.red()).arg(row->color.green()).arg(row->color.blue()));

        QString title;
        // answer starts as a default QColor, which is invalid, and the first click shows that an
        // invalid choice changes nothing.
        QColor answer;
        // Replaces the colour dialog with a stub that records the title and returns answer. The
        // previous handler is returned so it can be put back.
        const ColorChoiceHandler old = setColorChoiceHandler([&](QWidget*, const QColor&, const QString& t) {
            title = t;
            return answer;
        });
        // Cancelled: nothing changes.
        swatch->click();
        QCOMPARE(title, QStringLiteral("色選択"));
        QCOMPARE(quint32(appSettings.pathColor.at(0).color), 0xffff0080u);
        // Picked: both rules of that name get the colour and the file is written.
        answer = QColor(10, 20, 30);
        swatch->click();
        // Restored before the checks, so a failing comparison below cannot leave the stub in place
        // for later tests.
        setColorChoiceHandler(old);
        QCOMPARE(row->color, answer);
        QVERIFY(swatch->styleSheet().contains(QStringLiteral("background-color: rgb(10,20,30);")));
        for (const PathColorEntry& entry : qAsConst(appSettings.pathColor))
            QCOMPARE(QColor::fromRgb(QRgb(entry.color)), answer);
        const QJsonObject stored = QJsonDocument::fromJson(fileBytes(QStringLiteral("Kestrum.json"))).object();
        // QColor(10,20,30).rgb() is 0xff0a141e; the stored signed int is cast back to unsigned to
        // compare with it.
        QCOMPARE(quint32(stored.value("pathColor").toArray().at(1).toObject().value("color").toInt()),
                 QColor(10, 20, 30).rgb());
    }

    void storedToolIsShownAtStart_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("options") << 3 << 3;
        // Stored indices out of range, past the four rows or negative, fall back to the first
        // tool.
        QTest::newRow("beyond the list") << 7 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void storedToolIsShownAtStart()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        appSettings.selectTool = stored;
        // A fresh page, separate from the main window's, reads appSettings.selectTool when it is
        // built.
        UIViewTools tools;
        QTreeWidget* list = toolList(&tools);
        QCOMPARE(columnTexts(list, 0),
                 QStringList({"フォルダの色", "不要なファイルを削除", "ActiveClassRedirects", "オプション"}));
        const QList<QWidget*> panels = {tools.findChild<UIToolPathColor*>(), tools.findChild<UIToolJunkRemove*>(),
                                        tools.findChild<UIToolRedirecter*>(), tools.findChild<UIToolOptions*>()};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list->topLevelItem(i)->isSelected(), i == shown);
            // isHidden is used rather than isVisible because this page is never shown; only the
            // chosen panel is not hidden.
            QCOMPARE(panels.at(i)->isHidden(), i != shown);
        }
        // The start itself writes nothing.
        QCOMPARE(appSettings.selectTool, stored);
    }

    // The caption's button shows the page in the real window, and a click on each row of the
    // tool list shows that tool's panel with a size, in place of the others.
    void captionButtonAndClicksShowEachTool()
    {
        // Starts from the project page, so the click on button_Tools is what brings the tools page
        // up.
        UIMainWindow::emitShowWidget(EMainViewType::Project);
        QVERIFY(mainWindowInstance->isVisible());
        auto* button = mainWindowInstance->findChild<QAbstractButton*>(QStringLiteral("button_Tools"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page()->isVisible());
        QTreeWidget* list = toolList(page());
        const QList<QWidget*> panels = {panel<UIToolPathColor>(), panel<UIToolJunkRemove>(),
                                        panel<UIToolRedirecter>(), panel<UIToolOptions>()};
        // The order 3, 1, 2, 0 makes every click change the selection, whichever tool earlier
        // tests left shown.
        for (int tool : {3, 1, 2, 0}) {
            const QRect rect = list->visualItemRect(list->topLevelItem(tool));
            // Clicks the row's centre on the viewport, which is where mouse events for items are
            // delivered.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(appSettings.selectTool, tool);
            for (int i = 0; i < panels.size(); ++i)
                QCOMPARE(panels.at(i)->isVisible(), i == tool);
            // A size above 100 by 100 shows the panel was laid out in the splitter, not just made
            // visible at zero size.
            QVERIFY(panels.at(tool)->width() > 100 && panels.at(tool)->height() > 100);
        }
    }

    void choosingAToolIsRemembered()
    {
        showToolsPage(3);
        QCOMPARE(appSettings.selectTool, 3);
        QVERIFY(panel<UIToolOptions>()->isVisible());
        QVERIFY(!panel<UIToolPathColor>()->isVisible());
        // A selection that ends with no row changes nothing.
        toolList(page())->clearSelection();
        QCOMPARE(appSettings.selectTool, 3);
        QVERIFY(panel<UIToolOptions>()->isVisible());
        chooseTool(0);
        QCOMPARE(appSettings.selectTool, 0);
        QVERIFY(panel<UIToolPathColor>()->isVisible());
    }

    void splitterStateRoundTrip()
    {
        // Empty means no stored state, so the first page starts with the splitter's default sizes.
        appSettings.splitter_ViewTools.clear();
        QString written;
        QList<int> sizes;
        {
            // The page lives only inside this block, and its destruction writes the splitter state
            // to appSettings.splitter_ViewTools.
            UIViewTools tools;
            tools.resize(800, 400);
            tools.show();
            auto* splitter = pageSplitter(&tools);
            splitter->setSizes({300, 500});
            // Reads back the sizes the splitter actually took, which can differ from 300 and 500
            // because of handles or minimum sizes; those are the values that must round-trip.
            sizes = splitter->sizes();
        }
        written = appSettings.splitter_ViewTools;
        QVERIFY(!written.isEmpty());
        QCOMPARE(written, written.toLower());
        // The state is stored as lowercase hex digits only.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(written).hasMatch());
        UIViewTools again;
        again.resize(800, 400);
        again.show();
        // A new page of the same size restores exactly those sizes from the stored text.
        QCOMPARE(pageSplitter(&again)->sizes(), sizes);
    }

    void formatFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0.00 Bytes";
        QTest::newRow("1023") << qint64(1023) << "1023.00 Bytes";
        // Units step by 1024, with two decimals in every row: 1023 stays in Bytes, 1024 is 1.00
        // KB, 1536/1024 gives 1.50 KB, and 1048576 is 1.00 MB.
        QTest::newRow("1024") << qint64(1024) << "1.00 KB";
        QTest::newRow("1536") << qint64(1536) << "1.50 KB";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.00 MB";
        // A marker row whose byte count is not used; its empty text sends the test to the PB check
        // below.
        QTest::newRow("2048 PiB") << qint64(1) << "";
    }
    void formatFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        if (text.isEmpty()) {
            // Beyond PB the unit stays PB.
            QCOMPARE(UIToolJunkRemove::formatFileSize(qint64(1) << 61), QStringLiteral("2048.00 PB"));
            return;
        }
        QCOMPARE(UIToolJunkRemove::formatFileSize(bytes), text);
    }

    // Counts and sizes per rule, crash reports in their own folders too; links out of "Saved" are
    // neither counted nor followed; the unchecked row is left; the table comes back with every
    // row checked.
    void junkCountsAndRemoval()
    {
        // A folder outside the project holds the files that the links point to; they must survive
        // removal.
        const QString outside = projects + QStringLiteral("/outside");
        QVERIFY(writeTree(outside, {{"keep.log", QByteArray(700, 'k')}, {"dir/keep.txt", "k"}}));
        const QString uproject = makeProject(QStringLiteral("junk"), {
            {"Saved/a.tmp", QByteArray(10, 't')},
            {"Saved/Logs/a.log", QByteArray(1024, 'a')},
            {"Saved/Logs/b.LOG", QByteArray(512, 'b')},
            {"Saved/Logs/notes.txt", "n"},
            {"Saved/Logs/Old/c.log", "c"},
            {"Saved/Crashes/dump.dmp", QByteArray(100, 'd')},
            {"Saved/Crashes/UECC-1/ctx.xml", "x"},
            {"Saved/AutoSaves/Game/Maps/Map_Auto1.umap", QByteArray(2048, 'm')},
            {"Saved/Config/WindowsEditor/Editor.ini", "[A]\n"},
            {"Content/keep.tmp", "c"},
        });
        const QString root = QFileInfo(uproject).absolutePath();
        // Three links lead out of Saved (one to a file and two to a folder), and one points back
        // at a.log inside Logs.
        QVERIFY(QFile::link(outside + "/keep.log", root + "/Saved/Logs/link.log"));
        QVERIFY(QFile::link(outside + "/dir", root + "/Saved/AutoSaves/linkdir"));
        QVERIFY(QFile::link(outside + "/dir", root + "/Saved/Crashes/linkdir"));
        QVERIFY(QFile::link(root + "/Saved/Logs/a.log", root + "/Saved/Logs/inside.log"));
        UProjectFileUtility::openProject(uproject);
        showToolsPage(1);
        QTreeWidget* table = treeOf(panel<UIToolJunkRemove>());
        // Four rules in a fixed order: *.tmp under Saved, *.log in Saved/Logs, and everything in
        // Saved/Crashes and in Saved/AutoSaves.
        QCOMPARE(columnTexts(table, 0), QStringList({"./Saved", "./Saved/Logs", "./Saved/Crashes", "./Saved/AutoSaves"}));
        QCOMPARE(columnTexts(table, 1), QStringList({"*.tmp", "*.log", "*", "*"}));
        // A crash report's own folder counts too.
        QCOMPARE(columnTexts(table, 2), QStringList({"1 ファイル", "2 ファイル", "2 ファイル", "1 ファイル"}));
        // The sizes follow from the files. Saved has a.tmp at 10 bytes. Logs has a.log and b.LOG
        // at 1024 + 512 = 1536 bytes, shown as 1.50 KB; the extension matches in any case. Crashes
        // has 100 + 1 = 101 bytes, AutoSaves has 2048 = 2.00 KB. notes.txt, Logs/Old/c.log and
        // every link add nothing.
        QCOMPARE(columnTexts(table, 3), QStringList({"10.00 Bytes", "1.50 KB", "101.00 Bytes", "2.00 KB"}));

        // Unchecking the AutoSaves row keeps its map file; the other three rows are removed.
        table->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
        actionOf(panel<UIToolJunkRemove>(), "actionRemove")->trigger();
        // Five files are removed, 10 + 1536 + 101 = 1647 bytes, and 1647/1024 = 1.608…, shown as
        // 1.61 KB.
        QVERIFY(hasStatus(EStatusLevel::Info, QStringLiteral("ファイルを削除しました: 5 ファイル: 1.61 KB")));
        for (const char* gone : {"Saved/a.tmp", "Saved/Logs/a.log", "Saved/Logs/b.LOG", "Saved/Crashes/dump.dmp",
                                 "Saved/Crashes/UECC-1/ctx.xml"})
            QVERIFY2(!QFileInfo::exists(root + "/" + gone), gone);
        for (const char* kept : {"Saved/Logs/notes.txt", "Saved/Logs/Old/c.log",
                                 "Saved/AutoSaves/Game/Maps/Map_Auto1.umap", "Content/keep.tmp"})
            QVERIFY2(QFileInfo::exists(root + "/" + kept), kept);
        // The link targets outside keep their bytes, so removal did not follow the links.
        QCOMPARE(fileBytes(outside + "/keep.log"), QByteArray(700, 'k'));
        QCOMPARE(fileBytes(outside + "/dir/keep.txt"), QByteArray("k"));
        // The link into the outside folder is still there, because it was never counted as junk.
        QVERIFY(QFileInfo(root + "/Saved/Logs/link.log").isSymLink());
        // Removal moves files into the trash below XDG_DATA_HOME rather than deleting them
        // outright.
        const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash/files";
        QVERIFY(QFileInfo::exists(trash + "/a.log"));

        // After removal the table is counted again: the removed rows read zero, and AutoSaves
        // still has its file.
        QCOMPARE(columnTexts(table, 2), QStringList({"0 ファイル", "0 ファイル", "0 ファイル", "1 ファイル"}));
        // Every row is checked again after a removal, including the one the user unchecked.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(table->topLevelItem(i)->checkState(0), Qt::Checked);
    }

    // A "Saved" that is itself a link leads out of the project: nothing is listed or removed.
    void junkSavedFolderThatIsALink()
    {
        const QString elsewhere = projects + QStringLiteral("/elsewhere");
        QVERIFY(writeTree(elsewhere, {{"Logs/x.log", "x"}, {"y.tmp", "y"}}));
        const QString uproject = makeProject(QStringLiteral("linked"), {});
        // Saved itself is a link to a folder outside the project.
        QVERIFY(QFile::link(elsewhere, QFileInfo(uproject).absolutePath() + "/Saved"));
        UProjectFileUtility::openProject(uproject);
        showToolsPage(1);
        // All four rules count zero, because nothing under a linked Saved is looked at.
        QCOMPARE(columnTexts(treeOf(panel<UIToolJunkRemove>()), 2),
                 QStringList({"0 ファイル", "0 ファイル", "0 ファイル", "0 ファイル"}));
        actionOf(panel<UIToolJunkRemove>(), "actionRemove")->trigger();
        QVERIFY(QFileInfo::exists(elsewhere + "/Logs/x.log"));
        QVERIFY(QFileInfo::exists(elsewhere + "/y.tmp"));
    }

    // Files the trash refuses are not counted; the table shows them still there.
    void junkCountsOnlyWhatWentToTheTrash()
    {
        const QString uproject = makeProject(QStringLiteral("stuck"), {{"Saved/Logs/a.log", QByteArray(300, 'a')}});
        UProjectFileUtility::openProject(uproject);
        showToolsPage(1);
        // The value is saved so it can be put back right after the action, before any check can
        // fail.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const QString blocker = projects + QStringLiteral("/data-home-is-a-file");
        // XDG_DATA_HOME points at a plain file, so no trash folder can be made below it and the
        // move to the trash fails.
        QVERIFY(writeTree(projects, {{"data-home-is-a-file", "x"}}));
        qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
        actionOf(panel<UIToolJunkRemove>(), "actionRemove")->trigger();
        qputenv("XDG_DATA_HOME", dataHome);
        // The level is a warning rather than info, and the text starts with zero files and zero
        // bytes; the prefix match leaves room for text after it.
        QVERIFY(hasStatusStarting(EStatusLevel::Warning, QStringLiteral("ファイルを削除しました: 0 ファイル: 0.00 Bytes")));
        QVERIFY(QFileInfo::exists(QFileInfo(uproject).absolutePath() + "/Saved/Logs/a.log"));
        // The Logs row still counts the file that stayed.
        QCOMPARE(treeOf(panel<UIToolJunkRemove>())->topLevelItem(1)->text(2), QStringLiteral("1 ファイル"));
    }

    // Another project applied while the tool is shown: its files, and only its files.
    void junkFollowsTheOpenProject()
    {
        const QString a = makeProject(QStringLiteral("junkA"), {{"Saved/Logs/a1.log", "1"}, {"Saved/Logs/a2.log", "2"}});
        const QString b = makeProject(QStringLiteral("junkB"), {{"Saved/Logs/b.log", "b"}});
        UProjectFileUtility::openProject(a);
        showToolsPage(1);
        QTreeWidget* table = treeOf(panel<UIToolJunkRemove>());
        // Row 1 is the Logs rule, which counts A's two logs.
        QCOMPARE(table->topLevelItem(1)->text(2), QStringLiteral("2 ファイル"));
        UProjectFileUtility::openProject(b);
        // Opening B alone refreshes the shown table, without showing the tool again.
        QCOMPARE(table->topLevelItem(1)->text(2), QStringLiteral("1 ファイル"));
        actionOf(panel<UIToolJunkRemove>(), "actionRemove")->trigger();
        // One file of one byte is removed, which is B's b.log; A's logs stay.
        QVERIFY(hasStatus(EStatusLevel::Info, QStringLiteral("ファイルを削除しました: 1 ファイル: 1.00 Bytes")));
        QVERIFY(QFileInfo::exists(QFileInfo(a).absolutePath() + "/Saved/Logs/a1.log"));
        QVERIFY(QFileInfo::exists(QFileInfo(a).absolutePath() + "/Saved/Logs/a2.log"));
    }

    void sampleGameJunk()
    {
        const QString uproject = copySampleGame(projects + QStringLiteral("/sample-junk"));
        UProjectFileUtility::openProject(uproject);
        showToolsPage(1);
        QTreeWidget* table = treeOf(panel<UIToolJunkRemove>());
        // The sample game has one tmp in Saved and two files under each of the other rules.
        QCOMPARE(columnTexts(table, 2), QStringList({"1 ファイル", "2 ファイル", "2 ファイル", "2 ファイル"}));
        const QString root = QFileInfo(uproject).absolutePath();
        auto before = snapshot(root);
        actionOf(panel<UIToolJunkRemove>(), "actionRemove")->trigger();
        // Snapshot keys are paths relative to the project folder, as the expected list shows.
        auto after = snapshot(root);
        // Only files below Saved went, and only those the table listed.
        QStringList gone;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!after.contains(it.key()))
                gone << it.key();
        }
        QCOMPARE(gone, QStringList({"Saved/AutoSaves/Game/Maps/SampleMap_Auto1.umap",
                                    "Saved/AutoSaves/PackageRestoreData.json",
                                    "Saved/Crashes/UECC-Windows-3F2A9C7E4B1D8E6F0A1B2C3D4E5F6071_0000/CrashContext.runtime-xml",
                                    "Saved/Crashes/UECC-Windows-3F2A9C7E4B1D8E6F0A1B2C3D4E5F6071_0000/SampleGame.log",
                                    "Saved/Logs/SampleGame-backup-2026.12.15-17.05.48.log", "Saved/Logs/SampleGame.log",
                                    "Saved/ShaderCompileWorker-7812.tmp"}));
    }

    // "適用": every enabled rule's folders below Content, as content paths, get their colour in
    // the section; colours of other folders stay, and the lower list shows the file.
    void applyWritesThePathColorSection()
    {
        const QString uproject = makeProject(QStringLiteral("colors"), {
            {"Content/Maps/", ""},
            {"Content/Levels/Maps/", ""},
            {"Content/Props/", ""},
            {editorIni, "; colours\n[PathColor]\n/Game/Old=(R=1,G=1,B=1,A=1.000000)\n/Game/Maps=(R=0,G=0,B=0,A=1.000000)\n\n[Other]\nKeep=1\n"},
        });
        const QString root = QFileInfo(uproject).absolutePath();
        // A folder path that holds the content folder's path once more below it.
        QVERIFY(QDir().mkpath(root + "/Content/Deep" + root + "/Content/Maps"));
        // Only enabled rules count: Maps is applied, Props is off, and Nothing* matches no folder,
        // so it adds no line.
        appSettings.pathColor = {{true, QStringLiteral("Maps"), int(0xffff8000)},
                                 {false, QStringLiteral("Props"), int(0xff0000ff)},
                                 {true, QStringLiteral("Nothing*"), int(0xff0000ff)}};
        UProjectFileUtility::openProject(uproject);
        auto* colors = panel<UIToolPathColor>();
        QTreeWidget* targets = treeOf(colors, "treeWidget_2");
        // Opening the project filled the target list from the section.
        QCOMPARE(columnTexts(targets, 0), QStringList({"/Game/Old", "/Game/Maps"}));
        actionOf(colors, "actionApply")->trigger();
        // 0xffff8000 gives R = 255/255 = 1, G = 128/255 = 0.501961 and B = 0, written with
        // A=1.000000.
        const QByteArray value = "(R=1,G=0.501961,B=0,A=1.000000)";
        // The existing /Game/Maps line gets the new value in place, /Game/Old stays, and the new
        // folders follow the section's last entry, before its blank line. Maps is matched at any
        // depth. For the deep folder, only the leading Content is replaced by /Game, so the
        // project path inside its name remains.
        const QByteArray written = "; colours\n[PathColor]\n/Game/Old=(R=1,G=1,B=1,A=1.000000)\n/Game/Maps=" + value + "\n"
            "/Game/Deep" + root.toUtf8() + "/Content/Maps=" + value + "\n/Game/Levels/Maps=" + value + "\n\n[Other]\nKeep=1\n";
        QCOMPARE(fileBytes(root + "/" + editorIni), written);
        QVERIFY(hasStatus(EStatusLevel::Info, QStringLiteral("PathColor write")));
        QStringList shown = columnTexts(targets, 0);
        shown.sort();
        // The rows are sorted before comparing, because the list's own order comes from its
        // header.
        QCOMPARE(shown, QStringList({"/Game/Deep" + root + "/Content/Maps", "/Game/Levels/Maps", "/Game/Maps", "/Game/Old"}));

        // No enabled rule: nothing to change.
        appSettings.pathColor = {{false, QStringLiteral("Maps"), int(0xffff8000)}};
        actionOf(colors, "actionApply")->trigger();
        // With no enabled rule nothing is written, not even an unchanged copy of the file.
        QCOMPARE(fileBytes(root + "/" + editorIni), written);

        // A folder whose name holds "=" would read back as another folder: nothing is written.
        QVERIFY(QDir().mkpath(root + "/Content/Props=2"));
        appSettings.pathColor = {{true, QStringLiteral("Props*"), int(0xff0000ff)}};
        statuses.clear();
        actionOf(colors, "actionApply")->trigger();
        QCOMPARE(fileBytes(root + "/" + editorIni), written);
        // The refusal is a single error naming the offending content path, and the file is not
        // touched.
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().level, EStatusLevel::Error);
        QVERIFY(statuses.first().text.contains("/Game/Props=2"));
    }

    // The target list read from and written to the section of the file the editor reads
    // ("WindowsEditor" when both exist); only the rows that changed change their lines.
    void targetListLoadAndSave()
    {
        const QString windows = QStringLiteral("Saved/Config/Windows/EditorPerProjectUserSettings.ini");
        const QByteArray original = utf8Bom + "[PathColor]\r\n; mine\r\n/Game/Half=(R=0.501961,G=0.25098,B=0,A=0.5)\r\n"
                                              "/Game/Red=(R=1.00000,G=0.00000,B=0.00000,A=1.00000)\r\n\r\n[Other]\r\nA=1\r\n";
        const QString uproject = makeProject(QStringLiteral("targets"), {
            {editorIni, original},
            {windows, "[PathColor]\n/Game/Other=(R=0,G=0,B=1,A=1.000000)\n"},
        });
        const QString root = QFileInfo(uproject).absolutePath();
        const QByteArray windowsBefore = fileBytes(root + "/" + windows);
        UProjectFileUtility::openProject(uproject);
        auto* colors = panel<UIToolPathColor>();
        QTreeWidget* targets = treeOf(colors, "treeWidget_2");
        // The list keeps its header's sort order (the form's default, descending).
        QCOMPARE(columnTexts(targets, 0), QStringList({"/Game/Red", "/Game/Half"}));
        // An alpha of 0.5 in the file shows as 128 out of 255.
        QCOMPARE(dynamic_cast<TreeItemColor*>(targets->topLevelItem(1))->color.alpha(), 128);

        // Unchanged rows: the file stays as it is.
        actionOf(colors, "actionSaveSettings")->trigger();
        // Saving unchanged rows leaves the file as it was: the BOM, CR LF, the comment and the
        // five-decimal numbers all stay.
        QCOMPARE(fileBytes(root + "/" + editorIni), original);

        // A colour picked on a row changes that row's line only.
        const ColorChoiceHandler old = setColorChoiceHandler([](QWidget*, const QColor&, const QString&) { return QColor(128, 64, 0); });
        // Row 0 is /Game/Red, after the descending sort.
        auto* swatch = qobject_cast<ColorButtonColumn*>(targets->itemWidget(targets->topLevelItem(0), 1));
        QVERIFY(swatch);
        QTest::mouseClick(swatch, Qt::LeftButton);
        setColorChoiceHandler(old);
        actionOf(colors, "actionSaveSettings")->trigger();
        // 128/255 = 0.50196 and 64/255 = 0.25098, written with five decimals; the alpha stays
        // 1.00000 because the picked colour is opaque. Only that one line differs.
        QCOMPARE(fileBytes(root + "/" + editorIni),
                 QByteArray(original).replace("/Game/Red=(R=1.00000,G=0.00000,B=0.00000,A=1.00000)",
                                              "/Game/Red=(R=0.50196,G=0.25098,B=0.00000,A=1.00000)"));
        // The Windows copy, which is not the file being edited, keeps its bytes.
        QCOMPARE(fileBytes(root + "/" + windows), windowsBefore);

        // The file changed by the editor meanwhile: "設定ファイルから読み込み" shows it.
        QVERIFY(writeTree(root, {{editorIni, "[PathColor]\n/Game/New=(R=0,G=1,B=0,A=1.000000)\n"}}));
        actionOf(colors, "actionLoadSettings")->trigger();
        // Loading replaces the list with the file's rows, and nothing of the earlier list stays.
        QCOMPARE(columnTexts(targets, 0), QStringList({"/Game/New"}));
        QCOMPARE(dynamic_cast<TreeItemColor*>(targets->topLevelItem(0))->color, QColor(0, 255, 0));

        // A row renamed to a name with a line break is refused.
        targets->topLevelItem(0)->setText(0, QStringLiteral("/Game/A\nB"));
        const QByteArray before = fileBytes(root + "/" + editorIni);
        statuses.clear();
        actionOf(colors, "actionSaveSettings")->trigger();
        QCOMPARE(fileBytes(root + "/" + editorIni), before);
        QCOMPARE(statuses.size(), 1);
        // There is one error and the file is unchanged: a name with a line break cannot stay on
        // one ini line.
        QCOMPARE(statuses.first().level, EStatusLevel::Error);

        // Without the file: saving says so and creates nothing.
        QVERIFY(QFile::remove(root + "/" + windows));
        QVERIFY(QFile::remove(root + "/" + editorIni));
        statuses.clear();
        actionOf(colors, "actionSaveSettings")->trigger();
        // One warning, and no file is created in either place; saving does not create a missing
        // settings file.
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().level, EStatusLevel::Warning);
        QVERIFY(!QFileInfo::exists(root + "/" + windows));
        QVERIFY(!QFileInfo::exists(root + "/" + editorIni));
    }

    void presets()
    {
        const QString uproject = makeProject(QStringLiteral("presets"), {
            {editorIni, "[PathColor]\n/Game/Maps=(R=0.501961,G=0.25098,B=0,A=1.000000)\n"},
        });
        const QString root = QFileInfo(uproject).absolutePath();
        UProjectFileUtility::openProject(uproject);
        auto* colors = panel<UIToolPathColor>();
        QTreeWidget* targets = treeOf(colors, "treeWidget_2");
        actionOf(colors, "actionSavePreset")->trigger();
        // A preset line uses the five-decimal form whatever the source line used: 0.501961 is
        // written as 0.50196, and 0 as 0.00000.
        const QStringList line = {"/Game/Maps=(R=0.50196,G=0.25098,B=0.00000,A=1.00000)"};
        QCOMPARE(projectSaveData.pathColor, line);
        // The preset is kept both in projectSaveData and in the project's save file, under
        // "pathColor".
        QCOMPARE(saveFileList(root + "/Game.kestrum", "pathColor"), line);

        const QByteArray iniBefore = fileBytes(root + "/" + editorIni);
        actionOf(colors, "actionLoadPreset")->trigger();
        actionOf(colors, "actionLoadPreset")->trigger();
        // Loading a preset adds its rows to the list instead of replacing them: one row from the
        // file plus two loads gives three.
        QCOMPARE(columnTexts(targets, 0), QStringList({"/Game/Maps", "/Game/Maps", "/Game/Maps"}));
        actionOf(colors, "actionClear")->trigger();
        QCOMPARE(targets->topLevelItemCount(), 0);
        // Clearing empties only the list; the preset and the ini keep their bytes.
        QCOMPARE(saveFileList(root + "/Game.kestrum", "pathColor"), line);
        QCOMPARE(fileBytes(root + "/" + editorIni), iniBefore);

        // A row named with "=" would read back as another folder: the preset stays.
        actionOf(colors, "actionLoadPreset")->trigger();
        targets->topLevelItem(0)->setText(0, QStringLiteral("/Game/A=B"));
        statuses.clear();
        actionOf(colors, "actionSavePreset")->trigger();
        // The saved preset keeps its earlier line, and one error is reported.
        QCOMPARE(saveFileList(root + "/Game.kestrum", "pathColor"), line);
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().level, EStatusLevel::Error);

        // Another project has its own presets.
        const QString other = makeProject(QStringLiteral("presets2"), {});
        UProjectFileUtility::openProject(other);
        actionOf(colors, "actionLoadPreset")->trigger();
        // The other project has no preset and no target rows, so the list stays empty and nothing
        // from the first project is carried over.
        QCOMPARE(targets->topLevelItemCount(), 0);
    }

    void sampleGameFolderColors()
    {
        const QString uproject = copySampleGame(projects + QStringLiteral("/sample-colors"));
        const QString root = QFileInfo(uproject).absolutePath();
        // One rule may list several folder names separated by ";". 0xff3399ff gives 0x33/255 =
        // 0.2, 0x99/255 = 0.6 and 0xff/255 = 1.
        appSettings.pathColor = {{true, QStringLiteral("Maps;Textures"), int(0xff3399ff)}};
        UProjectFileUtility::openProject(uproject);
        auto* colors = panel<UIToolPathColor>();
        // Opening the project already read its PathColor section into the target list.
        QCOMPARE(columnTexts(treeOf(colors, "treeWidget_2"), 0), QStringList({"/Game/Maps"}));
        const auto before = snapshot(root);
        actionOf(colors, "actionApply")->trigger();
        // Textures is matched below Content/UI, as well as Maps at the top level.
        QCOMPARE(sectionLines(root + "/" + editorIni, "PathColor"),
                 QStringList({"/Game/Maps=(R=0.2,G=0.6,B=1,A=1.000000)",
                              "/Game/UI/Textures=(R=0.2,G=0.6,B=1,A=1.000000)"}));
        // Only that file changed.
        auto after = snapshot(root);
        after.remove(editorIni);
        auto beforeOthers = before;
        beforeOthers.remove(editorIni);
        QCOMPARE(after, beforeOthers);
        // The ContentBrowser section of the same file keeps its two entries.
        QVERIFY(sectionLines(root + "/" + editorIni, "ContentBrowser").size() == 2);
    }

    // The check box shows the file's state whenever it is shown, also after a restart, and
    // leaves exactly one "False" entry or none.
    void editorOptionFollowsTheFile()
    {
        const QString section = QStringLiteral("/Script/UnrealEd.LevelEditorViewportSettings");
        const QString uproject = makeProject(QStringLiteral("options"), {
            {editorIni, "[/Script/UnrealEd.LevelEditorViewportSettings]\nbUseSelectionOutline=True\n"
                        "bLevelEditorJoystickControls=True\n\n[Other]\nA=1\n"},
            {"Saved/Config/Windows/EditorPerProjectUserSettings.ini", "[Windows]\nB=1\n"},
        });
        const QString root = QFileInfo(uproject).absolutePath();
        const QString path = root + "/" + editorIni;
        const QByteArray windowsBefore = fileBytes(root + "/Saved/Config/Windows/EditorPerProjectUserSettings.ini");
        UProjectFileUtility::openProject(uproject);
        showToolsPage(3);
        auto* box = panel<UIToolOptions>()->findChild<QCheckBox*>(QStringLiteral("checkBox"));
        // The file says True, so game-pad control is on and the box is unchecked.
        QVERIFY(!box->isChecked());
        box->click();
        // Checking the box leaves one False entry in the section, and the section's other entry
        // stays.
        QCOMPARE(sectionLines(path, section), QStringList({"bUseSelectionOutline=True", "bLevelEditorJoystickControls=False"}));
        // The setting flag follows the box, as the file does.
        QVERIFY(appSettings.flag & ESettingsFlag::DisableGamepadEditorControl);
        QCOMPARE(sectionLines(path, "Other"), QStringList({"A=1"}));
        QCOMPARE(fileBytes(root + "/Saved/Config/Windows/EditorPerProjectUserSettings.ini"), windowsBefore);

        // A restart: a new panel shows the file's state.
        {
            // A new panel, as after a restart, reads the file when it is shown.
            UIToolOptions restarted;
            restarted.show();
            auto* again = restarted.findChild<QCheckBox*>(QStringLiteral("checkBox"));
            QVERIFY(again->isChecked());
            again->click();
            // Unchecking removes the entry entirely rather than writing True.
            QCOMPARE(sectionLines(path, section), QStringList({"bUseSelectionOutline=True"}));
            QVERIFY(!(appSettings.flag & ESettingsFlag::DisableGamepadEditorControl));
            again->click();
            // Checking again appends a single False entry at the end of the section.
            QCOMPARE(sectionLines(path, section), QStringList({"bUseSelectionOutline=True", "bLevelEditorJoystickControls=False"}));
        }
        // The file changed outside: shown again, the box follows it.
        QVERIFY(writeTree(root, {{editorIni, "[/Script/UnrealEd.LevelEditorViewportSettings]\nbLevelEditorJoystickControls=False\nbLevelEditorJoystickControls=False\n"}}));
        chooseTool(0);
        chooseTool(3);
        QVERIFY(box->isChecked());
        box->click();
        // Unchecking removes both duplicates, which leaves the section with no entries.
        QCOMPARE(sectionLines(path, section), QStringList());
        box->click();
        QCOMPARE(sectionLines(path, section), QStringList({"bLevelEditorJoystickControls=False"}));

        // "Blueprint Assist" does nothing.
        const QByteArray before = fileBytes(path);
        panel<UIToolOptions>()->findChild<QCheckBox*>(QStringLiteral("checkBox_2"))->click();
        QCOMPARE(fileBytes(path), before);

        // A project without the file: the box stays unchecked and nothing is written.
        UProjectFileUtility::openProject(makeProject(QStringLiteral("options-none"), {}));
        // The new project has no editor ini, so the box reads unchecked.
        QVERIFY(!box->isChecked());
        statuses.clear();
        box->click();
        QVERIFY(!box->isChecked());
        // The click is undone with one message, and the earlier project's file keeps its bytes.
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(fileBytes(path), before);
    }

    // Every line the engine reads as a redirect is listed, whatever its spacing; switched off
    // and on, a redirect goes back to its place.
    void redirectsListAndToggle()
    {
        const QString root = openRedirectProject(QStringLiteral("redirects"),
            "[/Script/Engine.Engine]\n+ActiveGameNameRedirects=(OldGameName=\"A\",NewGameName=\"B\")\n"
            "+ActiveClassRedirects=" + redirectA + "\n+ActiveClassRedirects=" + redirectWithBlank + "\n\n[Other]\nX=1\n");
        const QString ini = root + "/Config/DefaultEngine.ini";
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        // The game-name redirect in the same section is not listed, while both class redirects
        // are, whatever their spacing.
        QCOMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem* row = list->topLevelItem(0);
        QCOMPARE(row->checkState(0), Qt::Checked);
        QCOMPARE(row->text(1), QStringLiteral("/Script/Game.OldActor"));
        QCOMPARE(row->text(2), QStringLiteral("/Script/Game.NewActor"));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("/Script/Old.MyActor"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("/Script/New.MyActor"));

        // Off: out of the file, into the stash, both written.
        row->setCheckState(0, Qt::Unchecked);
        QCOMPARE(sectionLines(ini, "/Script/Engine.Engine"),
                 QStringList({"+ActiveGameNameRedirects=(OldGameName=\"A\",NewGameName=\"B\")",
                              "+ActiveClassRedirects=" + redirectWithBlank}));
        // The value is stashed as it stood in the file, in the save file's activeClassRedirects
        // list.
        QCOMPARE(saveFileList(root + "/Game.kestrum", "activeClassRedirects"), QStringList({redirectA}));

        // Written meanwhile by someone else: kept when the redirect goes back on, in its place.
        const QString added = QStringLiteral("(OldClassName=\"/Script/Game.X\",NewClassName=\"/Script/Game.Y\")");
        // An IniFile on the same path adds one entry and saves, as another program writing the
        // file would.
        IniFile other(ini);
        other.section("/Script/Engine.Engine")->addEntry("+ActiveClassRedirects", added);
        QVERIFY(other.save());
        row->setCheckState(0, Qt::Checked);
        QCOMPARE(sectionLines(ini, "/Script/Engine.Engine"),
                 QStringList({"+ActiveGameNameRedirects=(OldGameName=\"A\",NewGameName=\"B\")",
                              "+ActiveClassRedirects=" + redirectA, "+ActiveClassRedirects=" + redirectWithBlank,
                              "+ActiveClassRedirects=" + added}));
        // The stash is emptied once the redirect is back in the file.
        QCOMPARE(saveFileList(root + "/Game.kestrum", "activeClassRedirects"), QStringList());
        QCOMPARE(sectionLines(ini, "Other"), QStringList({"X=1"}));

        // A change of the column's text, not of its check, writes nothing.
        const QByteArray before = fileBytes(ini);
        // Column 0 holds only the check box, so a text change there is not a toggle.
        row->setText(0, QStringLiteral("x"));
        QCOMPARE(fileBytes(ini), before);

        // Shown again: the file's current list.
        chooseTool(0);
        chooseTool(2);
        // The list is read again in file order, so the added redirect comes last.
        QCOMPARE(columnTexts(list, 1), QStringList({"/Script/Game.OldActor", "/Script/Old.MyActor", "/Script/Game.X"}));
    }

    // Off changes exactly the redirect's line; on gives the file's bytes back, also for one of
    // two equal lines, in a file with a byte-order mark, CR LF, comments and continuation lines.
    void redirectsOffAndOnGiveTheBytesBack()
    {
        const QByteArray twin = "+ActiveClassRedirects=" + redirectA.toUtf8() + "\r\n";
        const QByteArray original = utf8Bom + "; keep me\r\n[/Script/Engine.Engine]\r\n" + twin + "; between\r\n\r\n" + twin
            + "Paths=a \\\r\n  b\r\n\r\n[Other]\r\nX=1\r\n";
        // An empty ini is written first so the project opens; the real bytes come afterwards, and
        // the tool is shown again to read them.
        const QString root = openRedirectProject(QStringLiteral("bytes"), QString());
        const QString ini = root + "/Config/DefaultEngine.ini";
        QVERIFY(writeTree(root, {{"Config/DefaultEngine.ini", original}}));
        chooseTool(0);
        chooseTool(2);
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        QCOMPARE(list->topLevelItemCount(), 2);

        // The second of the two equal lines: only it goes.
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(fileBytes(ini), utf8Bom + "; keep me\r\n[/Script/Engine.Engine]\r\n" + twin + "; between\r\n\r\n"
                                     + "Paths=a \\\r\n  b\r\n\r\n[Other]\r\nX=1\r\n");
        // The stash holds the value once, although the file held it twice.
        QCOMPARE(projectSaveData.activeClassRedirects, QStringList({redirectA}));
        // The list may be rebuilt later from the event loop, so the check waits; the stashed row
        // keeps the second place.
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem* stashed = list->topLevelItem(1);
        QCOMPARE(stashed->checkState(0), Qt::Unchecked);
        stashed->setCheckState(0, Qt::Checked);
        // Switching it back on restores the exact original bytes, with the line back after ";
        // between" and the blank line.
        QCOMPARE(fileBytes(ini), original);
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());

        // The first one, then both off and on again in the other order.
        QTRY_COMPARE(list->topLevelItem(1)->checkState(0), Qt::Checked);
        // Now the first twin goes, and the second keeps its place after the comment.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(fileBytes(ini), utf8Bom + "; keep me\r\n[/Script/Engine.Engine]\r\n; between\r\n\r\n" + twin
                                     + "Paths=a \\\r\n  b\r\n\r\n[Other]\r\nX=1\r\n");
        QTRY_COMPARE(columnTexts(list, 0).size(), 2);
        QTRY_COMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Both twins are stashed now. Each one switched on finds its own place again, and the file
        // comes back byte for byte in either order.
        QTRY_COMPARE(projectSaveData.activeClassRedirects.size(), 2);
        QTRY_COMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTRY_COMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(fileBytes(ini), original);
    }

    // Each tool's edit, made with keys and clicks on the tool's own widgets, changes its own
    // lines only, in files with a byte-order mark, CR LF, comments, blank and continuation lines.
    void eachToolChangesOnlyItsLines_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("stashed"); // a redirect remembered as switched off in the save file
        const QByteArray f = toolFixture();
        // r1 carries subobject fields and r2 a blank after its comma. Each row's expected bytes
        // are the fixture with one change.
        const QByteArray r1 = "+ActiveClassRedirects=(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\",OldSubobjName=\"S\",NewSubobjName=\"T\")\r\n";
        const QByteArray r2 = "+ActiveClassRedirects=(OldClassName=\"/Script/G.C\", NewClassName=\"/Script/G.D\")\r\n";
        QTest::newRow("redirect off") << "off" << "Config/DefaultEngine.ini" << QByteArray(f).replace(r1, "") << QString();
        QTest::newRow("redirect renamed") << "rename" << "Config/DefaultEngine.ini"
                                          << QByteArray(f).replace(r1, QByteArray(r1).replace("G.B", "G.Better")) << QString();
        QTest::newRow("redirect removed") << "remove" << "Config/DefaultEngine.ini" << QByteArray(f).replace(r2, "") << QString();
        // The True line goes, and one False line is added at the end of the section, after
        // CameraSpeed.
        QTest::newRow("game-pad option") << "gamepad" << editorIni
                                         << QByteArray(f).replace("bLevelEditorJoystickControls=True\r\nCameraSpeed=4\r\n",
                                                                  "CameraSpeed=4\r\nbLevelEditorJoystickControls=False\r\n")
                                         << QString();
        // Applying writes the rule's colour 0xff0000ff in the short form R=0,G=0,B=1, in place of
        // the old value.
        QTest::newRow("folder colours applied") << "apply" << editorIni
                                                << QByteArray(f).replace("/Game/Maps=(R=1,G=0,B=0,A=1.000000)", "/Game/Maps=(R=0,G=0,B=1,A=1.000000)") << QString();
        // A colour picked in the target list and saved is written in the five-decimal form
        // instead.
        QTest::newRow("folder colour written") << "colour" << editorIni
                                               << QByteArray(f).replace("/Game/Maps=(R=1,G=0,B=0,A=1.000000)", "/Game/Maps=(R=0.00000,G=1.00000,B=0.00000,A=1.00000)") << QString();
        // A remembered line switched on goes after the last redirect; one ending in "\" where a
        // header follows (it would take any other next line into itself); one the ini cannot hold
        // as one entry (from a hand-edited or foreign save file) is refused and nothing is written.
        const QString e = QStringLiteral("(OldClassName=\"/Script/G.E\",NewClassName=\"/Script/G.F\")");
        // The stashed redirect goes right after r2, the last redirect, not at the section's end
        // after Paths.
        QTest::newRow("stashed redirect on") << "on" << "Config/DefaultEngine.ini"
                                             << QByteArray(f).replace(r2, r2 + "+ActiveClassRedirects=" + e.toUtf8() + "\r\n") << e;
        // Rows whose expected bytes equal the fixture are the refused ones; the test derives
        // "refused" from that comparison.
        QTest::newRow("stashed redirect with a CR") << "on" << "Config/DefaultEngine.ini" << f << e + "\r[X]";
        QTest::newRow("stashed redirect with an LF") << "on" << "Config/DefaultEngine.ini" << f << e + "\n[PathColor]\n/Game=(R=1)";
        QTest::newRow("stashed redirect with a CR LF") << "on" << "Config/DefaultEngine.ini" << f << e + "\r\nPaths=x";
        // A value ending in a backslash is placed at the section's end, after the whitespace-only
        // line and just before [PathColor]. Placed after r2, it would take "Paths=first \" into
        // itself.
        QTest::newRow("stashed redirect going on to the next line")
            << "on" << "Config/DefaultEngine.ini"
            << QByteArray(f).replace("   \r\n[PathColor]", "   \r\n+ActiveClassRedirects=" + e.toUtf8() + " \\\r\n[PathColor]") << e + " \\";
    }
    void eachToolChangesOnlyItsLines()
    {
        QFETCH(QString, edit);
        QFETCH(QString, file);
        QFETCH(QByteArray, expected);
        QFETCH(QString, stashed);
        // One enabled rule is used by the folder colour rows, and Content/Maps gives it a folder
        // to match.
        appSettings.pathColor = {{true, QStringLiteral("Maps"), int(0xff0000ff)}};
        QMap<QString, QByteArray> files = {
            {"Config/DefaultEngine.ini", toolFixture()},
            {editorIni, toolFixture()},
            {"Content/Maps/", ""},
        };
        if (!stashed.isEmpty())
            files.insert("Game.kestrum", QJsonDocument(QJsonObject{{"activeClassRedirects", QJsonArray{stashed}}}).toJson());
        // The data tag keeps each row's project folder apart.
        const QString uproject = makeProject(QStringLiteral("only-") + QTest::currentDataTag(), files);
        const QString root = QFileInfo(uproject).absolutePath();
        UProjectFileUtility::openProject(uproject);
        // The file the edit must not touch; it holds the same fixture.
        const QString other = file == editorIni ? QStringLiteral("Config/DefaultEngine.ini") : editorIni;

        if (edit == "off" || edit == "rename" || edit == "remove" || edit == "on") {
            showToolsPage(2);
            QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
            QCOMPARE(list->topLevelItemCount(), stashed.isEmpty() ? 2 : 3);
            QCoreApplication::processEvents(); // what earlier edits left queued runs first
            list->setFocus();
            if (edit == "on") {
                // Row 2 is the stashed redirect, after the two from the file.
                QTreeWidgetItem* row = list->topLevelItem(2);
                const bool refused = expected == toolFixture();
                // A refused value has a tooltip on its row before any attempt; an accepted one has
                // none.
                QCOMPARE(row->toolTip(0).isEmpty(), !refused);
                statuses.clear();
                list->setCurrentItem(row, 0);
                QTest::keyClick(list, Qt::Key_Space);
                // A refused value stays unchecked and stays in the save file.
                QCOMPARE(row->checkState(0), refused ? Qt::Unchecked : Qt::Checked);
                QCOMPARE(saveFileList(root + "/Game.kestrum", "activeClassRedirects"), refused ? QStringList{stashed} : QStringList());
                if (refused) {
                    QCOMPARE(statuses.size(), 1);
                    QCOMPARE(statuses.first().level, EStatusLevel::Error);
                    QVERIFY2(statuses.first().text.contains(QStringLiteral("ini の 1 行に収まらないため書き込めません")), qPrintable(statuses.first().text));
                    // The message must not carry the value's CR or LF, so it stays on one status
                    // line.
                    QVERIFY(!statuses.first().text.contains(QLatin1Char('\n')) && !statuses.first().text.contains(QLatin1Char('\r')));
                }
            } else if (edit == "off") {
                list->setCurrentItem(list->topLevelItem(0), 0);
                QTest::keyClick(list, Qt::Key_Space);
                QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
            } else if (edit == "rename") {
                // Column 2 is the new name, and F2 opens the inline editor on the current cell.
                list->setCurrentItem(list->topLevelItem(0), 2);
                QTest::keyClick(list, Qt::Key_F2);
                QLineEdit* editor = nullptr;
                // Editors are created inside the viewport, and only the visible one is the open
                // editor.
                for (QLineEdit* open : list->viewport()->findChildren<QLineEdit*>()) {
                    if (open->isVisible())
                        editor = open;
                }
                QVERIFY(editor);
                // Ctrl+A selects the old text so the typed name replaces it.
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor, QStringLiteral("/Script/G.Better"));
                QTest::keyClick(editor, Qt::Key_Return);
            } else {
                // setCurrentItem also selects the row, and the remove action acts on the
                // selection.
                list->setCurrentItem(list->topLevelItem(1), 1);
                actionOf(panel<UIToolRedirecter>(), "action_remove")->trigger();
            }
        } else if (edit == "gamepad") {
            QCheckBox* box = showGamepadBox();
            // Clicks near the left edge, halfway down, where the box's indicator is drawn.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QVERIFY(box->isChecked());
        } else {
            showToolsPage(0);
            auto* colors = panel<UIToolPathColor>();
            if (edit == "apply") {
                actionOf(colors, "actionApply")->trigger();
            } else {
                QTreeWidget* targets = treeOf(colors, "treeWidget_2");
                QCOMPARE(columnTexts(targets, 0), QStringList({"/Game/Maps"}));
                // The stub returns opaque green, which the save writes as
                // R=0.00000,G=1.00000,B=0.00000.
                const ColorChoiceHandler old = setColorChoiceHandler([](QWidget*, const QColor&, const QString&) { return QColor(0, 255, 0); });
                QTest::mouseClick(targets->itemWidget(targets->topLevelItem(0), 1), Qt::LeftButton);
                setColorChoiceHandler(old);
                actionOf(colors, "actionSaveSettings")->trigger();
            }
        }
        // (An inline edit is committed from the event loop.)
        QTRY_COMPARE(fileBytes(root + "/" + file), expected);
        // The other file keeps the fixture's bytes.
        QCOMPARE(fileBytes(root + "/" + other), toolFixture());
        // What was written is said when it is done.
        const QMap<QString, QString> said = {
            {"off", "リダイレクトを無効にしました"}, {"rename", "リダイレクトを書き換えました"}, {"remove", "削除しました"},
            {"gamepad", "ゲームパッドによるエディタ操作を無効にしました"}, {"apply", "PathColor write"},
            {"colour", "設定ファイルに書き込みました"}, {"on", "リダイレクトを有効にしました"}};
        // Refused edits write nothing and are not required to report success.
        if (expected != toolFixture())
            QTRY_VERIFY2(hasStatusStarting(EStatusLevel::Info, said.value(edit)), qPrintable(said.value(edit)));
    }

    // Whatever the tool switches off, it switches on again byte for byte, by the keyboard: a
    // value going on over lines, a lone CR before it and a blank line after it (which read as one
    // CR LF line while it is off). Switched off in an earlier session (its place unknown), it
    // never goes after an entry that takes it away.
    void redirectsOffAndOnEveryLayout_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("unknownPlace"); // empty: switched on in the same session
        const QByteArray section = "[/Script/Engine.Engine]";
        const QByteArray ab = "(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\")";
        // A value continued with a backslash over two lines, followed by an entry that itself ends
        // in a backslash at the file's end.
        QTest::newRow("continued over two lines")
            << section + "\n+ActiveClassRedirects=(OldClassName=\"/Script/A.B\",\\\n NewClassName=\"/Script/A.C\")\nX=1 \\\n"
            << QByteArray();
        QTest::newRow("continued, CR LF, no end at the end of the file")
            << section + "\r\nY=2\r\n+ActiveClassRedirects=(OldClassName=a,\\\r\n\\\r\nNewClassName=b)" << QByteArray();
        // An entry removing the same value follows after a blank line. Within one session the
        // redirect still comes back in front of it, byte for byte.
        QTest::newRow("lone CR header, blank line, its removal")
            << section + "\r+ActiveClassRedirects=" + ab + "\n\n-ActiveClassRedirects=" + ab + "\n" << QByteArray();
        QTest::newRow("lone CR comment, blank line")
            << section + "\n; one\r+ActiveClassRedirects=" + ab + "\n\nZ=3\n" << QByteArray();
        // With the place forgotten, the redirect goes back before the entry that removes it. The
        // header's lone CR and the following blank line come back as CR LF line ends.
        QTest::newRow("unknown place, its removal later")
            << section + "\r+ActiveClassRedirects=" + ab + "\n\n-ActiveClassRedirects=" + ab + "\n"
            << section + "\r\n+ActiveClassRedirects=" + ab + "\r\n-ActiveClassRedirects=" + ab + "\n";
        // A last line ending in "\" (the file's or its section's) takes no line into itself.
        QTest::newRow("going on at the end of the file, LF")
            << section + "\nX=1\n+ActiveClassRedirects=" + ab + "\\\n" << QByteArray();
        QTest::newRow("going on at the end of the file, CR LF, no end")
            << section + "\r\nX=1\r\n+ActiveClassRedirects=" + ab + "\\" << QByteArray();
        QTest::newRow("going on before the next section, LF")
            << section + "\nX=1\n+ActiveClassRedirects=" + ab + "\\\n[Next]\nY=2\n" << QByteArray();
        QTest::newRow("going on before the next section, CR LF")
            << section + "\r\n+ActiveClassRedirects=" + ab + "\\\r\n[Next]\r\nY=2\r\n" << QByteArray();
        QTest::newRow("going on, lone CR")
            << section + "\rX=1\r+ActiveClassRedirects=" + ab + "\\\r[Next]\r" << QByteArray();
        // The place is forgotten and the value ends in a backslash; it returns at the file's end,
        // where there is no next line to take in.
        QTest::newRow("going on at the end of the file, unknown place")
            << section + "\r\nX=1\r\n+ActiveClassRedirects=" + ab + "\\\r\n"
            << section + "\r\nX=1\r\n+ActiveClassRedirects=" + ab + "\\\r\n";
        // With no other redirect in the section, it returns to the section's end, after the
        // comment and before the next header.
        QTest::newRow("going on before the next section, after a comment, unknown place")
            << section + "\nX=1\n; last\n+ActiveClassRedirects=" + ab + "\\\n[Next]\nY=2\n"
            << section + "\nX=1\n; last\n+ActiveClassRedirects=" + ab + "\\\n[Next]\nY=2\n";
    }
    void redirectsOffAndOnEveryLayout()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, unknownPlace);
        // The data tag names the project folder, so rows do not share files.
        const QString root = openRedirectProject(QStringLiteral("layout-") + QTest::currentDataTag(), QString::fromUtf8(ini));
        const QString path = root + "/Config/DefaultEngine.ini";
        QCOMPARE(treeOf(panel<UIToolRedirecter>())->topLevelItemCount(), 1);
        QTreeWidget* list = pressSpaceOnRedirect();
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        // Switching off changed the file; the exact bytes while off are not checked here.
        QVERIFY(fileBytes(path) != ini);
        if (!unknownPlace.isEmpty()) {
            // Opening another project and then this one again forgets where the redirect stood, so
            // the second Space must find a place by itself.
            UProjectFileUtility::openProject(makeProject(QStringLiteral("layout-away"), {}));
            UProjectFileUtility::openProject(root + "/Game.uproject");
        }
        statuses.clear();
        pressSpaceOnRedirect();
        // There is exactly one info message, and it is on a single line.
        QCOMPARE(statuses.size(), 1);
        QVERIFY2(statuses.first().level == EStatusLevel::Info && statuses.first().text.startsWith(QStringLiteral("リダイレクトを有効にしました"))
                     && !statuses.first().text.contains(QLatin1Char('\n')),
                 qPrintable(statuses.first().text));
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
        // In the same session the original bytes come back; with the place forgotten, the layout
        // given in the row does.
        QCOMPARE(fileBytes(path), unknownPlace.isEmpty() ? ini : unknownPlace);
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
    }

    // A redirect that could not go back once off is not switched off: after a restart its place
    // is unknown, and the one place in front of the entry that takes it away would take that
    // entry into the line going on; or, the file left plain ASCII, the encoding of the line's own
    // characters would be unknown. The reason is said; nothing is written.
    void redirectThatCouldNotGoBackStaysOn_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("reason");
        const QByteArray ab = "(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.B\")";
        // The value ends in a backslash before a header, and a later block of the same section
        // removes it with "-".
        QTest::newRow("going on, taken away later")
            << "[/Script/Engine.Engine]\n+ActiveClassRedirects=" + ab + "\\\n[/Script/Engine.Engine]\n-ActiveClassRedirects=" + ab + "\nZ=1\n"
            << QStringLiteral("無効にすると ini に戻せなくなるため無効にしません: 行末の \\ で次の行に続く");
        // The only non-ASCII characters are in the redirect's class name, so switching it off
        // would leave plain ASCII.
        QTest::newRow("Shift JIS left ASCII")
            << QTextCodec::codecForName("Shift-JIS")->fromUnicode(
                   QStringLiteral("[/Script/Engine.Engine]\r\n+ActiveClassRedirects=(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.速度\")\r\n"))
            << QStringLiteral("無効にすると ini が ASCII だけになり、戻すときに文字コード (Shift-JIS) が分からなくなるため無効にしません");
    }
    void redirectThatCouldNotGoBackStaysOn()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, reason);
        // Each row gets its own project folder from its data tag.
        const QString uproject = makeProject(QStringLiteral("stays-on-") + QTest::currentDataTag(), {{"Config/DefaultEngine.ini", ini}});
        UProjectFileUtility::openProject(uproject);
        showToolsPage(2);
        QCOMPARE(treeOf(panel<UIToolRedirecter>())->topLevelItemCount(), 1);
        statuses.clear();
        // Space is refused, and the row stays checked.
        QCOMPARE(pressSpaceOnRedirect()->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(fileBytes(QFileInfo(uproject).absolutePath() + "/Config/DefaultEngine.ini"), ini);
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().level, EStatusLevel::Error);
        // Prefix match, because the message continues after the reason.
        QVERIFY2(statuses.first().text.startsWith(reason), qPrintable(statuses.first().text));
    }

    // In a Shift JIS file each refusal of the tools says its own reason: an edit that would leave
    // too little Japanese text for the encoding to be told again, or a name the encoding cannot
    // hold. The file stays as it was.
    void legacyEncodingRefusalsSayWhy_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text"); // the file's text, written in Shift JIS
        QTest::addColumn<QString>("reason");
        // The shared reason for edits that would leave too few non-ASCII characters to detect the
        // encoding again.
        const QString lost = QStringLiteral("書き込むと日本語などの文字が少なくなり、文字コード (Shift-JIS) を確実に判別できなくなるため");
        // Clearing the list and saving would drop the only line with kanji, leaving only one
        // half-width katakana character, in a comment.
        QTest::newRow("folder colours written") << "colour" << editorIni
            << QStringLiteral("; ｱ\r\n[PathColor]\r\n/Game/速度=(R=1,G=0,B=0,A=1.000000)\r\n") << lost;
        // The rule Café matches Content/Café, and Shift JIS has no code for é, so /Game/Café
        // cannot be written.
        QTest::newRow("folder colours applied to a name Shift JIS cannot hold") << "apply" << editorIni
            << QStringLiteral("; エンジンの設定\r\n[PathColor]\r\n")
            << QStringLiteral("ファイルの文字コード (Shift-JIS) で書けない文字があるため");
        QTest::newRow("redirect off") << "off" << "Config/DefaultEngine.ini"
            << QStringLiteral("; ｱ\r\n[/Script/Engine.Engine]\r\n+ActiveClassRedirects=(OldClassName=\"/Script/G.A\",NewClassName=\"/Script/G.速度\")\r\n")
            << lost;
        // The kanji sits in a trailing comment on the option's own line, so replacing that line
        // would lose it.
        QTest::newRow("game-pad option") << "gamepad" << editorIni
            << QStringLiteral("; ｱ\r\n[/Script/UnrealEd.LevelEditorViewportSettings]\r\nbLevelEditorJoystickControls=True ; 速度\r\n") << lost;
    }
    void legacyEncodingRefusalsSayWhy()
    {
        QFETCH(QString, edit);
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        // The file's bytes are the row's text encoded in Shift JIS; the tools must recognise that
        // encoding from the bytes.
        const QByteArray bytes = QTextCodec::codecForName("Shift-JIS")->fromUnicode(text);
        // The rule and its Café folder exist for every row, but only the apply row uses them.
        appSettings.pathColor = {{true, QStringLiteral("Café"), int(0xff0000ff)}};
        const QString uproject = makeProject(QStringLiteral("sjis-") + QTest::currentDataTag(),
                                             {{file, bytes}, {QStringLiteral("Content/Café/"), ""}});
        const QString path = QFileInfo(uproject).absolutePath() + "/" + file;
        UProjectFileUtility::openProject(uproject);
        statuses.clear();
        if (edit == "off") {
            showToolsPage(2);
            QCOMPARE(treeOf(panel<UIToolRedirecter>())->topLevelItemCount(), 1);
            QCOMPARE(pressSpaceOnRedirect()->topLevelItem(0)->checkState(0), Qt::Checked);
        } else if (edit == "gamepad") {
            QCheckBox* box = showGamepadBox();
            box->click();
            QVERIFY(!box->isChecked());
        } else {
            showToolsPage(0);
            auto* colors = panel<UIToolPathColor>();
            if (edit == "apply") {
                actionOf(colors, "actionApply")->trigger();
            } else {
                actionOf(colors, "actionClear")->trigger();
                actionOf(colors, "actionSaveSettings")->trigger();
            }
        }
        // Every refusal leaves the file byte for byte as it was.
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().level, EStatusLevel::Error);
        // The message is the reason, then a fixed phrase, then the file's full path.
        QCOMPARE(statuses.first().text, reason + QStringLiteral("書き込みませんでした: ") + path);
    }

    // A redirect switched off in an earlier session goes back after the last redirect.
    void redirectsOnWithoutKnownPlace()
    {
        // A second redirect follows the first. The first is switched off, and the session's
        // knowledge of its place is then dropped.
        const QString r2 = QStringLiteral("(OldClassName=\"/Script/Game.B\",NewClassName=\"/Script/Game.C\")");
        const QString root = openRedirectProject(QStringLiteral("noplace"),
            "[/Script/Engine.Engine]\r\n+ActiveClassRedirects=" + redirectA + "\r\n+ActiveClassRedirects=" + r2
            + "\r\nPaths=x\r\n\r\n[Other]\r\nX=1\r\n");
        const QString ini = root + "/Config/DefaultEngine.ini";
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Another project and back: what this session knew of the place is gone.
        UProjectFileUtility::openProject(makeProject(QStringLiteral("noplace-other"), {}));
        UProjectFileUtility::openProject(root + "/Game.uproject");
        // Row 1 is now the stashed redirect, after r2, which the file still holds.
        QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        // It goes back after r2, the last redirect, and before Paths, so the two redirects swap
        // order.
        QCOMPARE(fileBytes(ini), ("[/Script/Engine.Engine]\r\n+ActiveClassRedirects=" + r2 + "\r\n+ActiveClassRedirects="
                                  + redirectA + "\r\nPaths=x\r\n\r\n[Other]\r\nX=1\r\n").toUtf8());
    }

    void redirectsRenameAndRemove()
    {
        // Carries subobject names and InstanceOnly, which a rename of the old name must keep.
        const QString withField = QStringLiteral("(OldClassName=\"/Script/Game.A\",NewClassName=\"/Script/Game.B\",OldSubobjName=\"S\",NewSubobjName=\"T\",InstanceOnly=true)");
        const QString stashed = QString(redirectA).replace("NewActor", "Stashed");
        const QString root = openRedirectProject(QStringLiteral("rename"),
            "[/Script/Engine.Engine]\n+ActiveClassRedirects=" + redirectA + "\n+ActiveClassRedirects=" + withField + "\n",
            {{"Game.kestrum", QJsonDocument(QJsonObject{{"activeClassRedirects", QJsonArray{stashed}}}).toJson()}});
        const QString ini = root + "/Config/DefaultEngine.ini";
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        // The stashed redirect is listed after those from the file, unchecked.
        QCOMPARE(columnTexts(list, 2), QStringList({"/Script/Game.NewActor", "/Script/Game.B", "/Script/Game.Stashed"}));
        QCOMPARE(list->topLevelItem(2)->checkState(0), Qt::Unchecked);

        // Each setText commits a rename: the new name of a file redirect, the old name of the
        // second, and the new name of the stashed one, which changes the save file instead of the
        // ini.
        list->topLevelItem(0)->setText(2, QStringLiteral("/Script/Game.BetterActor"));
        list->topLevelItem(1)->setText(1, QStringLiteral("/Script/Game.A2"));
        list->topLevelItem(2)->setText(2, QStringLiteral("/Script/Game.Stashed2"));
        QCOMPARE(sectionLines(ini, "/Script/Engine.Engine"),
                 QStringList({"+ActiveClassRedirects=(OldClassName=\"/Script/Game.OldActor\",NewClassName=\"/Script/Game.BetterActor\")",
                              "+ActiveClassRedirects=(OldClassName=\"/Script/Game.A2\",NewClassName=\"/Script/Game.B\",OldSubobjName=\"S\",NewSubobjName=\"T\",InstanceOnly=true)"}));
        QCOMPARE(saveFileList(root + "/Game.kestrum", "activeClassRedirects"),
                 QStringList({"(OldClassName=\"/Script/Game.OldActor\",NewClassName=\"/Script/Game.Stashed2\")"}));

        // Refused names: nothing written, the row shows its names again.
        const QByteArray before = fileBytes(ini);
        // An empty name and one containing a quote are both refused.
        for (const QString& bad : {QString(), QStringLiteral("/Script/Game.\"Bad")}) {
            statuses.clear();
            list->topLevelItem(0)->setText(2, bad);
            QCOMPARE(fileBytes(ini), before);
            QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("/Script/Game.BetterActor"));
            QCOMPARE(statuses.size(), 1);
            QCOMPARE(statuses.first().level, EStatusLevel::Error);
        }

        // Removal of a checked and of a stashed row.
        statuses.clear();
        actionOf(panel<UIToolRedirecter>(), "action_remove")->trigger();
        // Without a selection the action warns and removes nothing.
        QVERIFY(hasStatus(EStatusLevel::Warning, QStringLiteral("アイテムを選択してください")));
        list->topLevelItem(1)->setSelected(true);
        actionOf(panel<UIToolRedirecter>(), "action_remove")->trigger();
        QVERIFY(hasStatus(EStatusLevel::Info, QStringLiteral("削除しました: (OldClassName=\"/Script/Game.A2\",NewClassName=\"/Script/Game.B\",OldSubobjName=\"S\",NewSubobjName=\"T\",InstanceOnly=true)")));
        // The removed row leaves the list, and the stashed row moves up to index 1.
        QCOMPARE(list->topLevelItemCount(), 2);
        list->clearSelection();
        list->topLevelItem(1)->setSelected(true);
        actionOf(panel<UIToolRedirecter>(), "action_remove")->trigger();
        // Removing the stashed row empties the save file's list, and the ini keeps its one
        // redirect.
        QCOMPARE(saveFileList(root + "/Game.kestrum", "activeClassRedirects"), QStringList());
        QCOMPARE(sectionLines(ini, "/Script/Engine.Engine"),
                 QStringList({"+ActiveClassRedirects=(OldClassName=\"/Script/Game.OldActor\",NewClassName=\"/Script/Game.BetterActor\")"}));
        QCOMPARE(list->topLevelItemCount(), 1);
    }

    // The file changed on disk since the list was read: nothing is written from the old list.
    void redirectsChangedOnDisk()
    {
        const QString root = openRedirectProject(QStringLiteral("stale"), "[/Script/Engine.Engine]\n+ActiveClassRedirects=" + redirectA + "\n");
        const QString ini = root + "/Config/DefaultEngine.ini";
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        QCOMPARE(list->topLevelItemCount(), 1);
        const QByteArray changed = "[/Script/Engine.Engine]\n+ActiveClassRedirects=(OldClassName=\"/Script/Game.Q\",NewClassName=\"/Script/Game.R\")\n";
        QVERIFY(writeTree(root, {{"Config/DefaultEngine.ini", changed}}));
        // The list still shows redirectA, which the rewritten file no longer holds.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // The error reports the redirect's absence from the ini. The file keeps the other
        // program's bytes, and nothing is stashed.
        QVERIFY(hasStatus(EStatusLevel::Error, QStringLiteral("iniに存在しない")));
        QCOMPARE(fileBytes(ini), changed);
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
        // The list is then read again from the file, and its one row is checked.
        QTRY_COMPARE(columnTexts(list, 1), QStringList({"/Script/Game.Q"}));
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
    }

    // Failed writes are reported and leave both stores as they were.
    void redirectsFailedWrites()
    {
        const QString root = openRedirectProject(QStringLiteral("fail"), "[/Script/Engine.Engine]\n+ActiveClassRedirects=" + redirectA + "\n");
        const QString ini = root + "/Config/DefaultEngine.ini";
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        const QByteArray before = fileBytes(ini);
        {
            // While FileSizeLimit is in scope the ini write fails; leaving the block ends the
            // limit before the checks below.
            FileSizeLimit limit(16);
            QVERIFY(limit.ok());
            list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        }
        QVERIFY(hasStatusStarting(EStatusLevel::Error, QStringLiteral("書き込めません")));
        QCOMPARE(fileBytes(ini), before);
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);

        // The stash cannot be written: the ini is put back, and the save file's own reason is
        // the last word.
        QVERIFY(QDir().mkpath(root + "/Game.kestrum"));
        statuses.clear();
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Only one message is kept: the save file's own reason, with none about the ini's round
        // trip.
        QCOMPARE(statuses.size(), 1);
        QVERIFY2(statuses.last().text.startsWith(QStringLiteral("プロジェクトの保存ファイルを読み込めないため")), qPrintable(statuses.last().text));
        QCOMPARE(sectionLines(ini, "/Script/Engine.Engine"), QStringList({"+ActiveClassRedirects=" + redirectA}));
        QVERIFY(projectSaveData.activeClassRedirects.isEmpty());
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
        QVERIFY(QDir().rmdir(root + "/Game.kestrum"));
    }

    // A project whose ini cannot be read shows no list, and the previous project's file is safe.
    void redirectsAfterProjectSwitch()
    {
        const QString a = makeProject(QStringLiteral("switchA"), {
            {"Config/DefaultEngine.ini", ("[/Script/Engine.Engine]\n+ActiveClassRedirects=" + redirectA + "\n").toUtf8()},
        });
        const QString b = makeProject(QStringLiteral("switchB"), {});
        const QString iniA = QFileInfo(a).absolutePath() + "/Config/DefaultEngine.ini";
        UProjectFileUtility::openProject(a);
        showToolsPage(2);
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        QCOMPARE(list->topLevelItemCount(), 1);
        const QByteArray before = fileBytes(iniA);
        UProjectFileUtility::openProject(b);
        // B has no DefaultEngine.ini, so its list is empty.
        QCOMPARE(list->topLevelItemCount(), 0);
        // The remove action on the empty list writes nothing to A's file.
        actionOf(panel<UIToolRedirecter>(), "action_remove")->trigger();
        QCOMPARE(fileBytes(iniA), before);

        // Back to A: its list again, and it works.
        UProjectFileUtility::openProject(a);
        QCOMPARE(list->topLevelItemCount(), 1);
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // The section still exists but holds no entries.
        QCOMPARE(sectionLines(iniA, "/Script/Engine.Engine"), QStringList());
        QCOMPARE(saveFileList(QFileInfo(a).absolutePath() + "/Game.kestrum", "activeClassRedirects"), QStringList({redirectA}));
    }

    void sampleGameRedirects()
    {
        const QString uproject = copySampleGame(projects + QStringLiteral("/sample-redirects"));
        const QString root = QFileInfo(uproject).absolutePath();
        UProjectFileUtility::openProject(uproject);
        showToolsPage(2);
        QTreeWidget* list = treeOf(panel<UIToolRedirecter>());
        // The sample game's ini holds one class redirect.
        QCOMPARE(columnTexts(list, 1), QStringList({"/Script/SampleGame.SampleHero"}));
        const auto before = snapshot(root);
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        // Off and on again: the file's bytes come back; only the stash file was written.
        auto after = snapshot(root);
        // The save file is named after the project file, here SampleGame.kestrum.
        after.remove("SampleGame.kestrum");
        auto beforeOthers = before;
        beforeOthers.remove("SampleGame.kestrum");
        QCOMPARE(after, beforeOthers);
    }

    // With room for both names, the old class name is whole and the check-box column only as
    // wide as its box, whatever header state was stored: none, or one of the older layout with a
    // wide check-box column.
    void redirectNamesAreWhole_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QString();
        // Builds a header state in the older layout: three columns, with the check-box column 260
        // wide and the old name 120 wide.
        QTreeWidget older;
        older.setColumnCount(3);
        older.header()->resizeSection(0, 260);
        older.header()->resizeSection(1, 120);
        // The saved header state is stored as Latin-1 hex text.
        QTest::newRow("older layout") << QString::fromLatin1(older.header()->saveState().toHex());
    }
    void redirectNamesAreWhole()
    {
        QFETCH(QString, stored);
        const QString oldName = QStringLiteral("/Script/GASDocumentation.GDGameplayAbilityTargetActor_Trace");
        // The folder name carries the stored text's length, so the two rows use different folders.
        const QString uproject = makeProject(QStringLiteral("columns") + QString::number(stored.size()), {
            {"Config/DefaultEngine.ini", ("[/Script/Engine.Engine]\n+ActiveClassRedirects=(OldClassName=\"" + oldName
                                          + "\",NewClassName=\"/Script/Game.Trace\")\n").toUtf8()},
        });
        UProjectFileUtility::openProject(uproject);
        // Set after opening the project and before the panel is built.
        appSettings.uiToolRedirecter_Header = stored;
        UIToolRedirecter redirects;
        redirects.resize(800, 300);
        redirects.show();
        // Column widths are only settled once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&redirects));
        QTreeWidget* list = treeOf(&redirects);
        QCOMPARE(columnTexts(list, 1), QStringList({oldName}));
        const QHeaderView* header = list->header();
        // The old-name column is wider than the name's text in the list's font, so nothing of it
        // is cut.
        QVERIFY2(header->sectionSize(1) > list->fontMetrics().horizontalAdvance(oldName),
                 qPrintable(QString::number(header->sectionSize(1))));
        // The check-box column stays narrow even when the stored state made it 260 wide.
        QVERIFY2(header->sectionSize(0) < 60, qPrintable(QString::number(header->sectionSize(0))));
        // The new name takes what is left, up to the list's edge.
        QCOMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), list->viewport()->width());
    }

    // Two long names share the width: a long old name never squeezes the new one to a few
    // letters, and each cut name shows its whole text as tooltip.
    void redirectLongNamesShareTheWidth()
    {
        const QString oldName = QStringLiteral("/Script/GASDocumentation.GDGameplayAbilityTargetActor_TraceOfTheOldKind");
        const QString newName = QStringLiteral("/Script/SurvivalCore.SurvivalGameplayAbilityTargetActor_TraceOfTheNewKind");
        const QString uproject = makeProject(QStringLiteral("sharedcolumns"), {
            {"Config/DefaultEngine.ini", ("[/Script/Engine.Engine]\n+ActiveClassRedirects=(OldClassName=\"" + oldName
                                          + "\",NewClassName=\"" + newName + "\")\n").toUtf8()},
        });
        UProjectFileUtility::openProject(uproject);
        appSettings.uiToolRedirecter_Header.clear();
        UIToolRedirecter redirects;
        redirects.resize(700, 300);
        redirects.show();
        QVERIFY(QTest::qWaitForWindowExposed(&redirects));
        QTreeWidget* list = treeOf(&redirects);
        QCOMPARE(columnTexts(list, 2), QStringList({newName}));
        // Both name columns end up the same width, within a pixel; QTRY waits for a resize done
        // after showing.
        QTRY_VERIFY(qAbs(list->columnWidth(1) - list->columnWidth(2)) <= 1);
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        for (int column : {1, 2}) {
            // A point in the middle of each name column, on the one row.
            const QPoint at(list->header()->sectionViewportPosition(column) + list->columnWidth(column) / 2, row.center().y());
            const QModelIndex index = list->indexAt(at);
            // The text is wider than its column.
            QVERIFY(CellTextTips::isCut(list, index));
            // A tooltip request like the one hovering sends, delivered to the viewport, where the
            // list handles item tooltips.
            QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &hover);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), column == 1 ? oldName : newName);
            // Hidden before the next column, so that column's tooltip is a new one.
            QToolTip::hideText();
        }
    }

    // The tools page is built when first shown, which may be after a project was opened: its
    // panels then show that project at once, not only after the next one.
    void panelsBuiltAfterAProjectShowIt()
    {
        const QString uproject = makeProject(QStringLiteral("late"), {
            {"Config/DefaultEngine.ini", ("[/Script/Engine.Engine]\n+ActiveClassRedirects=" + redirectA + "\n").toUtf8()},
            {editorIni, "[/Script/UnrealEd.LevelEditorViewportSettings]\nbLevelEditorJoystickControls=False\n"},
        });
        UProjectFileUtility::openProject(uproject);
        // The panel is built after the project was opened, and it must show that project's ini at
        // once.
        UIToolRedirecter redirects;
        QCOMPARE(columnTexts(treeOf(&redirects), 1), QStringList({"/Script/Game.OldActor"}));
        UIToolOptions options;
        // False in the editor ini means the box is checked.
        QVERIFY(options.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
    }
};

// Runs the test class through the app's own startup, with the tests executed inside the running
// app.
KESTRUM_TEST_MAIN_WITH(tst_Tools, KestrumApp, setup.runner = execInsideRunningApp)

#include "tst_tools.moc"
