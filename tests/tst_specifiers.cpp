/*
 * Tests how specifier macros are found in header text, how their argument text is split and edited
 * in the two specifier dialogs, and how one macro is written back into its file, first through
 * MetaDataLines and the dialogs alone, then through the real window, view and double-click path.
 * The helpers in the anonymous namespace open a dialog on a detached row, replay clicks written as
 * plain strings, and capture status messages. Each test row writes into its own sandbox folder,
 * named from the shared counter. initTestCase registers the program parts once, and init resets
 * appSettings before every row, so no row sees settings left by another.
 */
#include "dialoganswer.h"
#include "testmain.h"
#include "core/FileRowInfo.h"
#include "testutil.h"

#include "ProgramParts.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/MetaDataLines.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "editors/ItemR_File.h"
#include "editors/ItemR_MetaData.h"
#include "editors/UIMetaDataFunction.h"
#include "editors/UIMetaDataProperty.h"
#include "editors/UIViewR_SourceFiles.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/SourceText.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCodec>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Rows as "name|kind|line index|specifier text".
QStringList describe(const QList<SpecifierMacro>& macros)
{
    QStringList rows;
    // The rows keep the scan's order, so comparing with an expected list checks the order as well
    // as the contents. A macro with no arguments still gives four fields, ending in "|".
    for (const SpecifierMacro& m : macros)
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(m.name, m.isFunction ? QStringLiteral("UFUNCTION") : QStringLiteral("UPROPERTY"))
                    .arg(m.lineIndex)
                    .arg(m.specifierText);
    return rows;
}

// findChild returns null when the dialog has no check box of that name. edit() verifies the
// pointer, but the other callers dereference it directly.
QCheckBox* box(QDialog& dialog, const QString& name)
{
    return dialog.findChild<QCheckBox*>(name);
}

// Each box's text field is named "line_" plus the box's name, so one name finds both. roundTrip
// relies on the same rule when it strips the five-character prefix with mid(5).
QLineEdit* field(QDialog& dialog, const QString& name)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("line_") + name);
}

// The entries of a text as a sorted list, meta entries marked, white space dropped: what must
// survive a dialog accepted unchanged.
QStringList entrySet(const QString& text)
{
    // Specifiers and trailing entries are merged because the dialog may move carried entries
    // between the two places. Meta entries get a "meta:" mark, so moving an entry into or out of
    // meta still shows as a difference.
    const SpecifierParts parts = MetaDataLines::split(text);
    QStringList entries;
    for (const QString& e : parts.specifiers + parts.trailing)
        entries << e.simplified().remove(QLatin1Char(' '));
    for (const QString& e : parts.metas)
        entries << QStringLiteral("meta:") + e.simplified().remove(QLatin1Char(' '));
    // split("") yields one empty specifier (see the "empty" row of setSpecifiers_data). Removing
    // it makes an empty text give an empty set, the same as a text whose entries were all
    // unchecked.
    entries.removeAll(QString());
    entries.sort();
    return entries;
}

// The names of the checked boxes, sorted; no box is tristate.
QStringList checkedBoxes(QDialog& dialog)
{
    QStringList names;
    for (QCheckBox* b : dialog.findChildren<QCheckBox*>()) {
        // A tristate box is recorded under a "tristate " name, so the comparison against plain box
        // names fails if any box becomes tristate.
        if (b->isTristate())
            names << QStringLiteral("tristate ") + b->objectName();
        if (b->isChecked())
            names << b->objectName();
    }
    // Sorting removes the dependence on findChildren order. roundTrip sorts its expected list to
    // match.
    names.sort();
    return names;
}

// A specifier dialog of either kind, opened on a row holding text.
struct SpecifierDialog
{
    // Declared before dialog, so it is built first and destroyed after it, because members are
    // destroyed in reverse order. The dialog keeps &row for its whole life.
    ItemR_MetaData row;
    // QScopedPointer deletes the dialog when the fixture ends. The dialog has no parent widget
    // that would do it.
    QScopedPointer<QDialog> dialog;
    SpecifierDialog(bool isFunction, const QString& text)
        : row(nullptr, QStringLiteral("x.h"), 0, isFunction, text, QStringLiteral("X"))
        , dialog(isFunction ? static_cast<QDialog*>(new UIMetaDataFunction(nullptr, &row))
                            : new UIMetaDataProperty(nullptr, &row))
    {
    }
    QString text() const
    {
        // qobject_cast returns null for the property dialog, so the fallback static_cast covers
        // the only other type the constructor creates.
        if (auto* function = qobject_cast<UIMetaDataFunction*>(dialog.data()))
            return function->specifierText();
        return static_cast<UIMetaDataProperty*>(dialog.data())->specifierText();
    }
};

// Clicks a check box (toggles it) and, when text is given, types it into the box's field.
void edit(QDialog& dialog, const QString& boxName, const QString& text)
{
    QCheckBox* b = box(dialog, boxName);
    // QVERIFY returns only from this helper. The calling test goes on, but the failure is already
    // recorded.
    QVERIFY(b);
    // click() toggles the box and emits its signals, so the dialog's own slots run (enabling the
    // field, updating group labels) just as for a user.
    b->click();
    // A null text means click only. An empty but non-null text types an empty field: "Category="
    // gives "", which edits_data expects as Category = "".
    if (!text.isNull())
        field(dialog, boxName)->setText(text);
}

// Clicks given as "Box" or "Box=field text".
void applyClicks(QDialog& dialog, const QStringList& clicks)
{
    for (const QString& click : clicks) {
        // Only the first '=' splits. For example "Category=Move|Air" gives box "Category" and text
        // "Move|Air", and "Category=a=b" would type "a=b".
        const int eq = click.indexOf(QLatin1Char('='));
        // For "Category=", mid(eq + 1) starts at the end of the string and returns an empty,
        // non-null string, so the field is cleared rather than left alone.
        edit(dialog, click.left(eq < 0 ? click.size() : eq), eq < 0 ? QString() : click.mid(eq + 1));
    }
}

// Captures what the program reports through the status sink, split into infos and errors. Every
// level other than Info counts as an error.
struct StatusRecorder
{
    QStringList infos;
    QStringList errors;
    StatusRecorder()
    {
        // The sink is global. A sink installed later, such as the status line that window.start()
        // plugs in, replaces this one, so the recorder must be created after start().
        setStatusSink([this](EStatusLevel level, const QString& text, int) {
            (level == EStatusLevel::Info ? infos : errors) << text;
        });
    }
    // Clearing the sink stops later tests from writing into a destroyed recorder.
    ~StatusRecorder() { setStatusSink({}); }
};

// A started window whose source-file view lists a folder; select() selects its A.h.
struct HeaderInView
{
    // The folder row has no parent and is of the SubFolder kind. The window is constructed before
    // folderRow, because of the member order, and is started only in the body.
    explicit HeaderInView(const QString& folder)
        : folderRow(nullptr, folder, 0, EFolderKind::SubFolder)
    {
        window.start();
    }
    // Returns false if A.h is not listed within qWaitFor's default timeout, or if the specifier
    // tree cannot be found. Callers QVERIFY the result.
    bool select()
    {
        view = qobject_cast<UIViewR_SourceFiles*>(window.rightView(1));
        // The file listing runs after activate returns, hence the wait below before the file can
        // be selected.
        view->activate(&folderRow);
        HTreeWidget* files = UIViewR_SourceFiles::fileTree();
        if (!QTest::qWaitFor([files] { return !files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).isEmpty(); }))
            return false;
        // Selecting the file fills the specifier tree, which is looked up afterwards by its object
        // name.
        files->setCurrentItem(files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).first());
        specifiers = view->findChild<HTreeWidget*>(QStringLiteral("tree_src"));
        return specifiers != nullptr;
    }

    UIMainWindow window;
    ItemL_SourceDirectory folderRow;
    // Both pointers stay null until select() succeeds.
    UIViewR_SourceFiles* view = nullptr;
    HTreeWidget* specifiers = nullptr;
};

} // namespace

class tst_Specifiers : public QObject
{
    Q_OBJECT

    TestSandbox& sandbox = testSandbox();
    // Incremented by every test that makes a folder, so names such as w1, r2 and view3 never
    // repeat within one sandbox, and no row meets files left by an earlier one.
    int counter = 0;

private slots:
    // Runs once before the first test, so every later window and view finds its parts registered.
    void initTestCase() { registerProgramParts(); }
    // QtTest calls init before every test function and before each of its data rows, so a setting
    // changed by one row never reaches the next.
    void init() { appSettings = AppSettings(); }

    void scan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // found is what scan reports through its out flag. The rows below show it true for a lone
        // macro with no declaration and false when no macro in code was accepted at all.
        QTest::addColumn<bool>("found");

        QStringList lines;
        // Thirty filler lines give fixed, zero-based indices. The macro written into lines[9] must
        // come out with line index 9.
        for (int i = 0; i < 30; ++i)
            lines << QStringLiteral("// filler");
        lines[9] = QStringLiteral("\tUPROPERTY(EditAnywhere, BlueprintReadWrite)");
        lines[10] = QStringLiteral("\tfloat Speed = 600.f;");
        lines[19] = QStringLiteral("\tUFUNCTION(BlueprintCallable)");
        lines[20] = QStringLiteral("\tvoid Jump();");
        // Functions come after properties whatever the file order.
        lines[2] = QStringLiteral("\tUFUNCTION(Exec)");
        // Cheat is at index 2, before Speed at 9, yet the expected rows put Speed first:
        // properties are listed before functions, and each kind keeps file order.
        lines[3] = QStringLiteral("\tvoid Cheat();");
        QTest::newRow("properties first, with indices") << lines.join(QLatin1Char('\n'))
            << QStringList{"Speed|UPROPERTY|9|EditAnywhere, BlueprintReadWrite", "Cheat|UFUNCTION|2|Exec",
                           "Jump|UFUNCTION|19|BlueprintCallable"} << true;
        QTest::newRow("static, virtual override, template of pointers")
            << "UFUNCTION(A)\nstatic void Reset();\nUFUNCTION(B)\nvirtual void Tick(float DeltaTime) override;\n"
               "UFUNCTION(C)\nTArray<AActor*> GetActors() const;\nUFUNCTION(D)\nstatic FORCEINLINE UObject* Make(int32 N);"
            << QStringList{"Reset|UFUNCTION|0|A", "Tick|UFUNCTION|2|B", "GetActors|UFUNCTION|4|C", "Make|UFUNCTION|6|D"} << true;
        QTest::newRow("property declarations")
            << "UPROPERTY()\nTArray<int32> Values;\nUPROPERTY()\nTObjectPtr<UStaticMeshComponent> Mesh = nullptr;\n"
               "UPROPERTY()\nuint8 bFlag : 1;\nUPROPERTY()\nbool bOn = false;"
            << QStringList{"Values|UPROPERTY|0|", "Mesh|UPROPERTY|2|", "bFlag|UPROPERTY|4|", "bOn|UPROPERTY|6|"} << true;
        QTest::newRow("arguments on the next line, blank before the parenthesis")
            << "UFUNCTION(BlueprintCallable,\n\tCategory = \"A\")\nvoid F();\nUPROPERTY (EditAnywhere)\nint32 X;"
            << QStringList() << false;
        QTest::newRow("declaration on the macro line names the row")
            << "\tUPROPERTY(EditAnywhere) int32 Health; // hit points\n\tUPROPERTY(VisibleAnywhere) int32 Armor;\n"
               "\tUFUNCTION(BlueprintCallable) void Heal(int32 Amount);"
            << QStringList{"Health|UPROPERTY|0|EditAnywhere", "Armor|UPROPERTY|1|VisibleAnywhere",
                           "Heal|UFUNCTION|2|BlueprintCallable"} << true;
        QTest::newRow("comments")
            << "// UPROPERTY(Commented)\nint32 A;\n/* UPROPERTY(Block) */\nint32 B;\n// x UPROPERTY(Between) // y\nint32 C;"
            << QStringList() << false;
        // Only macros in code count: the declaration after a macro in a comment or a string is
        // not taken by it, and the real macro that follows is listed.
        QTest::newRow("block comment over lines")
            << "/**\n * Functions marked with UFUNCTION(). are listed\n * UPROPERTY(Doc)\n */\n"
               "UFUNCTION(BlueprintCallable)\nvoid Real();"
            << QStringList{"Real|UFUNCTION|4|BlueprintCallable"} << true;
        QTest::newRow("strings and characters")
            << "const TCHAR* A = TEXT(\"UPROPERTY(\");\nUPROPERTY(EditAnywhere)\nint32 B;\n"
               "char C = '\"'; UFUNCTION(Exec) void D();\nauto E = R\"x(UFUNCTION(\n)\" UFUNCTION(X) )x\";\n"
               "UPROPERTY() int32 F = 1'000; // '"
            << QStringList{"B|UPROPERTY|1|EditAnywhere", "F|UPROPERTY|6|", "D|UFUNCTION|3|Exec"} << true;
        QTest::newRow("a line comment that goes on past a backslash")
            << "// note \\\nUPROPERTY(Hidden)\nint32 A;\nUPROPERTY(Shown)\nint32 B;"
            << QStringList{"B|UPROPERTY|3|Shown"} << true;
        QTest::newRow("// inside a quoted value is no comment")
            << "UFUNCTION(meta = (ToolTip = \"see http://example.com // here\")) // real\nvoid F();"
            << QStringList{"F|UFUNCTION|0|meta = (ToolTip = \"see http://example.com // here\")"} << true;
        QTest::newRow("a comment after the declaration is no name")
            << "UPROPERTY() float X; /* a; b */\nUPROPERTY()\nfloat Y; // c;\nUPROPERTY()\nAActor *Target;"
            << QStringList{"X|UPROPERTY|0|", "Y|UPROPERTY|1|", "Target|UPROPERTY|3|"} << true;
        QTest::newRow("two declarations on one line: a row each")
            << "UPROPERTY(A) float X; UPROPERTY(B) float Y;\nUFUNCTION(C) void F(); UFUNCTION(D) void G();\n"
               "UPROPERTY(E)\nint32 P; int32 Q;"
            << QStringList{"X|UPROPERTY|0|A", "Y|UPROPERTY|0|B", "P|UPROPERTY|2|E", "F|UFUNCTION|1|C", "G|UFUNCTION|1|D"}
            << true;
        QTest::newRow("initialisers, bit fields, arrays, second declarators")
            << "UPROPERTY() FString S{TEXT(\"a b\")};\nUPROPERTY() uint8 bF : 1;\nUPROPERTY() int32 V[4];\n"
               "UPROPERTY() TMap<int32, FString> M, N;\nUPROPERTY() TFunction<void(int32)> Call;"
            << QStringList{"S|UPROPERTY|0|", "bF|UPROPERTY|1|", "V|UPROPERTY|2|", "M|UPROPERTY|3|", "Call|UPROPERTY|4|"}
            << true;
        QTest::newRow("a waiting macro gives way to the next macro")
            << "UFUNCTION(First)\nDECLARE_STUFF\nUFUNCTION(Second)\nvoid Later();\n\tUPROPERTY(A) UPROPERTY(B) int32 X;\n"
               "UFUNCTION(C)\n\tUFUNCTION(D) void G();"
            << QStringList{"X|UPROPERTY|4|B", "Later|UFUNCTION|2|Second", "G|UFUNCTION|6|D"} << true;
        // A macro left waiting at the end of the text gives no row but still sets found.
        QTest::newRow("a pending macro at the end") << "int32 A;\nUPROPERTY(Lonely)" << QStringList() << true;
        QTest::newRow("quotes and nested parentheses end at the matching parenthesis")
            << "UFUNCTION(BlueprintCallable, meta = (ToolTip = \"a (b) c\", Keywords = \"x)\")) void F(); // (z)"
            << QStringList{"F|UFUNCTION|0|BlueprintCallable, meta = (ToolTip = \"a (b) c\", Keywords = \"x)\")"} << true;
        // A name that merely contains the macro name, before or after it, is not a macro.
        QTest::newRow("whole macro names only") << "MY_UPROPERTY(X)\nint32 A;\nUPROPERTYX(Y)\nint32 B;" << QStringList() << false;
        QTest::newRow("a stray carriage return stays in the line")
            << "UPROPERTY(A)\r\r\nint32 X;\r\n" << QStringList{"X|UPROPERTY|0|A"} << true;
    }

    void scan()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(bool, found);
        bool seen = false;
        // The data is UTF-8, so encoding it and decoding it again goes through the same
        // decodeHeader path that real files take.
        const HeaderText header = MetaDataLines::decodeHeader(text.toUtf8());
        QCOMPARE(describe(MetaDataLines::scan(header.lines, &seen)), rows);
        QCOMPARE(seen, found);
    }

    // A header read in no known encoding is read whole, past a zero byte: the macro after it is
    // listed (never written back, as for any such reading).
    void scanPastZeroByte()
    {
        // The explicit length keeps the zero byte and the bytes after it. Built from a plain C
        // string, the array would stop at the zero.
        const QByteArray bytes("// \x81\x00\x81\nUPROPERTY(A)\nint32 X;\n", 29);
        const HeaderText header = MetaDataLines::decodeHeader(bytes);
        QVERIFY(!header.lossless);
        // The decoded text has as many characters as the file has bytes, so no byte, the zero
        // included, is dropped or merged.
        QCOMPARE(header.text.size(), bytes.size());
        QCOMPARE(describe(MetaDataLines::scan(header.lines)), QStringList{"X|UPROPERTY|1|A"});
    }

    // A line of 40,000 tokens is read in linear time, with and without a declaration on it.
    void scanLongLines()
    {
        QString words;
        for (int i = 0; i < 40000; ++i)
            words += QStringLiteral("a%1 ").arg(i % 10);
        // The lines are: a macro whose next line has no declaration, a declaration after that
        // line, and two long declarations that end in X and F().
        const QStringList lines{QStringLiteral("UFUNCTION(BlueprintCallable)"), words, QStringLiteral("UPROPERTY() ") + words + QStringLiteral("X;"),
                                QStringLiteral("UFUNCTION() ") + words.repeated(1) + QStringLiteral("F();")};
        QString many;
        for (int i = 0; i < 20000; ++i)
            many += QStringLiteral("UPROPERTY() int32 P%1; ").arg(i);
        QElapsedTimer clock;
        // The clock also covers building odd, though most of the time goes into the scan.
        clock.start();
        // Lines that a careless reader would search again and again.
        const QStringList odd{QStringLiteral("R\"x").repeated(40000), QStringLiteral("1'2").repeated(40000),
                              QStringLiteral("UFUNCTION(").repeated(40000), QStringLiteral("UPROPERTY() a ").repeated(40000),
                              QStringLiteral("UFUNCTION() void F ").repeated(40000)};
        // Worked count: X, then P0..P19999, then the function F gives 20,002 rows. None of the odd
        // lines, nor the unclosed "UFUNCTION(" before the words, completes a row, so they add
        // nothing.
        const QList<SpecifierMacro> macros = MetaDataLines::scan(lines + QStringList{many, QStringLiteral("UFUNCTION(") + words} + odd);
        // Linear reading takes well under a second (a few under the sanitizers); a quadratic one
        // took 9 s for one such line, and minutes for these.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(macros.size(), 20002);
        QCOMPARE(macros.first().name, QStringLiteral("X"));
        // Index 0 is X, so P0 to P19999 take indices 1 to 20000 and P19999 is at 20000. F, as a
        // function, comes last.
        QCOMPARE(macros.at(20000).name, QStringLiteral("P19999"));
        QCOMPARE(macros.last().name, QStringLiteral("F"));
    }

    void setSpecifiers_data()
    {
        // Entries before the meta part go to specifiers, the entries inside meta = ( ... ) go to
        // metas, and entries after it go to trailing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("specifiers");
        QTest::addColumn<QStringList>("metas");
        QTest::addColumn<QStringList>("trailing");

        QTest::newRow("specifiers and metas")
            << "BlueprintCallable, Category = \"Game\", meta = (WorldContext = \"WorldContextObject\", CallInEditor = true)"
            << QStringList{"BlueprintCallable", "Category = \"Game\""}
            << QStringList{"WorldContext = \"WorldContextObject\"", "CallInEditor = true"} << QStringList();
        // An empty text still gives one empty specifier. entrySet relies on this when it drops
        // empty entries.
        QTest::newRow("empty") << "" << QStringList{""} << QStringList() << QStringList();
        QTest::newRow("quoted commas stay in their entry")
            << "Category = \"A, B\", ToolTip=\"x, \\\"y\\\", z\", meta=(Keywords=\"a,b\")"
            << QStringList{"Category = \"A, B\"", "ToolTip=\"x, \\\"y\\\", z\""} << QStringList{"Keywords=\"a,b\""}
            << QStringList();
        QTest::newRow("nested parentheses")
            << "meta=(ClampMin=\"0\", AllowedClasses=\"(A, B)\", Nested=(X, Y)), Transient"
            << QStringList() << QStringList{"ClampMin=\"0\"", "AllowedClasses=\"(A, B)\"", "Nested=(X, Y)"}
            << QStringList{"Transient"};
        QTest::newRow("a category named Metal is no meta part")
            << "Category = \"Metal\", EditAnywhere, Meta = (A)"
            << QStringList{"Category = \"Metal\"", "EditAnywhere"} << QStringList{"A"} << QStringList();
        QTest::newRow("specifiers after the meta part")
            << "BlueprintCallable, meta=(A=\"1\"), Exec, Category=\"C\""
            << QStringList{"BlueprintCallable"} << QStringList{"A=\"1\""} << QStringList{"Exec", "Category=\"C\""};
    }

    void setSpecifiers()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, specifiers);
        QFETCH(QStringList, metas);
        QFETCH(QStringList, trailing);
        // The row starts with an entry in each of the three parts, so the test checks that
        // setSpecifiers replaces each list rather than adding to it.
        ItemR_MetaData row(nullptr, QStringLiteral("x.h"), 3, true, QStringLiteral("Old, meta=(Gone), After"), QStringLiteral("F"));
        QCOMPARE(row.text(0), QStringLiteral("F"));
        // Columns 0 and 1 hold the name and the macro kind, and column 2 holds the text set below.
        QCOMPARE(row.text(1), QStringLiteral("UFUNCTION"));
        row.setSpecifiers(text);
        QCOMPARE(row.text(2), text);
        QCOMPARE(row.specifiers, specifiers);
        QCOMPARE(row.metas, metas);
        QCOMPARE(row.trailing, trailing);
    }

    // OK without a change gives the row's own text, whatever the dialog shows. After a change the
    // dialog's entries come in its fixed order and form, the rest after them unchanged, and the
    // written text opens again with the same boxes checked (an exclusive pair does not swap).
    void roundTrip_data()
    {
        QTest::addColumn<bool>("isFunction");
        QTest::addColumn<QString>("text");
        // Object names of the boxes expected to be checked when the dialog opens on text.
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("change"); // clicks as in edits()
        QTest::addColumn<QString>("produced");

        QTest::newRow("function: callable in a category with a world context") << true
            << "BlueprintCallable, Category = \"Game\", meta = (WorldContext = \"WorldContextObject\")"
            << QStringList{"BlueprintCallable", "Category", "WorldContext"} << QStringList{"CallInEditor"}
            << "BlueprintCallable, Category = \"Game\", meta = ( WorldContext = \"WorldContextObject\", CallInEditor = true )";
        QTest::newRow("function: every box") << true
            << "blueprintNativeEvent, BlueprintInternalUseOnly, DisplayName=\"D\", ToolTip=\"T\", Category=Cat, "
               "meta=(CallInEditor=\"true\", ExpandEnumAsExecs=Branches, CompactNodeTitle=\"+\", WorldContext=\"W\")"
            << QStringList{"BlueprintNativeEvent", "BlueprintInternalUseOnly", "DisplayName", "ToolTip", "Category",
                           "WorldContext", "CompactNodeTitle", "ExpandEnumAsExecs", "CallInEditor"}
            << QStringList{"CallInEditor"}
            << "BlueprintNativeEvent, BlueprintInternalUseOnly, Category = \"Cat\", meta = ( DisplayName = \"D\", "
               "ToolTip = \"T\", WorldContext = \"W\", CompactNodeTitle = \"+\", ExpandEnumAsExecs = \"Branches\" )";
        QTest::newRow("function: entries the dialog does not show") << true
            << "BlueprintCallable, Exec, BlueprintAuthorityOnly, Category=\"A, B\", "
               "meta=(DeterminesOutputType=\"Class\", DisplayName=\"Shown\", WorldContext=\"W\"), After"
            << QStringList{"BlueprintCallable", "Category", "DisplayName", "WorldContext"} << QStringList{"CallInEditor"}
            << "BlueprintCallable, Category = \"A, B\", Exec, BlueprintAuthorityOnly, After, "
               "meta = ( DisplayName = \"Shown\", WorldContext = \"W\", CallInEditor = true, DeterminesOutputType=\"Class\" )";
        // The header tool takes BlueprintCallable with BlueprintPure, but only one kind of event.
        QTest::newRow("function: both of a pair") << true
            << "BlueprintCallable, BlueprintPure, Category=\"Foo\", BlueprintImplementableEvent, BlueprintNativeEvent"
            << QStringList{"BlueprintPure", "Category", "BlueprintNativeEvent"} << QStringList{"CallInEditor"}
            << "BlueprintCallable, BlueprintPure, BlueprintNativeEvent, Category = \"Foo\", meta = ( CallInEditor = true )";
        QTest::newRow("function: another value than the box's") << true
            << "BlueprintCallable, BlueprintPure = false, meta=(CallInEditor=false)" << QStringList{"BlueprintCallable"}
            << QStringList{"Category=C"}
            << "BlueprintCallable, Category = \"C\", BlueprintPure = false, meta = ( CallInEditor=false )";
        QTest::newRow("function: internal use as meta keeps its form") << true
            << "BlueprintCallable, meta=(BlueprintInternalUseOnly=\"true\", WorldContext=\"W\")"
            << QStringList{"BlueprintCallable", "BlueprintInternalUseOnly", "WorldContext"} << QStringList{"Category=C"}
            << "BlueprintCallable, Category = \"C\", meta = ( WorldContext = \"W\", BlueprintInternalUseOnly=\"true\" )";
        QTest::newRow("function: values a field cannot hold") << true
            << "ToolTip=\"say \\\"hi\\\"\", DisplayName=\"a\\\\\", CallInEditor" << QStringList() << QStringList{"Category=C"}
            << "Category = \"C\", ToolTip=\"say \\\"hi\\\"\", DisplayName=\"a\\\\\", CallInEditor";
        QTest::newRow("function: older DisplayName and ToolTip move into meta") << true
            << "BlueprintCallable, DisplayName = \"Jump\", ToolTip = \"Jumps\", meta = (ToolTip = \"Newer\")"
            << QStringList{"BlueprintCallable", "DisplayName", "ToolTip"} << QStringList{"CallInEditor"}
            << "BlueprintCallable, meta = ( DisplayName = \"Jump\", ToolTip = \"Newer\", CallInEditor = true )";
        QTest::newRow("function: nothing") << true << "" << QStringList() << QStringList{"Category=C"} << "Category = \"C\"";
        QTest::newRow("property: editable, read-write, exposed on spawn") << false
            << "EditAnywhere, BlueprintReadWrite, meta = (ExposeOnSpawn = true)"
            << QStringList{"EditAnyWhere", "BlueprintReadWrite", "ExposeOnSpawn"} << QStringList{"BlueprintAssignable"}
            << "EditAnyWhere, BlueprintReadWrite, BlueprintAssignable, meta = ( ExposeOnSpawn = true )";
        QTest::newRow("property: every box") << false
            << "editAnyWhere, BlueprintReadOnly, BlueprintAssignable, DisplayName=\"Speed\", "
               "meta=(DisplayThumbnail=\"false\", ExposeOnSpawn=\"true\")"
            << QStringList{"EditAnyWhere", "BlueprintReadOnly", "BlueprintAssignable", "DisplayName", "ExposeOnSpawn",
                           "DisplayThumbnail"}
            << QStringList{"BlueprintAssignable"}
            << "EditAnyWhere, BlueprintReadOnly, meta = ( DisplayName = \"Speed\", ExposeOnSpawn = true, DisplayThumbnail = false )";
        QTest::newRow("property: entries the dialog does not show") << false
            << "VisibleAnywhere, Category = \"Stats|Health\", Transient, Replicated, "
               "meta = (ClampMin = \"0\", ExposeOnSpawn = false, DisplayThumbnail = true), ReplicatedUsing = OnRep_X"
            << QStringList() << QStringList{"BlueprintAssignable"}
            << "BlueprintAssignable, VisibleAnywhere, Category = \"Stats|Health\", Transient, Replicated, ReplicatedUsing = OnRep_X, "
               "meta = ( ClampMin = \"0\", ExposeOnSpawn = false, DisplayThumbnail = true )";
        QTest::newRow("property: both of a pair") << false << "BlueprintReadWrite, BlueprintReadOnly, Category=\"C\""
            << QStringList{"BlueprintReadOnly"} << QStringList{"EditAnyWhere"}
            << "EditAnyWhere, BlueprintReadOnly, Category=\"C\"";
        QTest::newRow("property: DisplayName in meta") << false << "meta=(DisplayName=\"Max\")" << QStringList{"DisplayName"}
            << QStringList{"EditAnyWhere"} << "EditAnyWhere, meta = ( DisplayName = \"Max\" )";
        QTest::newRow("property: nothing") << false << "" << QStringList() << QStringList{"BlueprintAssignable"}
            << "BlueprintAssignable";
        // An entry written twice belongs to its box both times: unchecking the box, or checking
        // its partner, leaves neither.
        QTest::newRow("property: twice, its partner checked") << false << "BlueprintReadOnly, BlueprintReadOnly"
            << QStringList{"BlueprintReadOnly"} << QStringList{"BlueprintReadWrite"} << "BlueprintReadWrite";
        QTest::newRow("property: twice, unchecked") << false << "BlueprintReadOnly, Category=\"C\", blueprintReadOnly"
            << QStringList{"BlueprintReadOnly"} << QStringList{"BlueprintReadOnly"} << "Category=\"C\"";
        QTest::newRow("property: twice beside its partner, the partner checked") << false
            << "BlueprintReadOnly, BlueprintReadWrite, BlueprintReadOnly" << QStringList{"BlueprintReadOnly"}
            << QStringList{"BlueprintReadWrite"} << "BlueprintReadWrite";
        QTest::newRow("property: a meta entry twice, unchecked") << false << "meta=(ExposeOnSpawn=true, ExposeOnSpawn=\"true\")"
            << QStringList{"ExposeOnSpawn"} << QStringList{"ExposeOnSpawn"} << "";
        QTest::newRow("property: DisplayName in both places, unchecked") << false
            << "DisplayName=\"A\", meta=(DisplayName=\"B\")" << QStringList{"DisplayName"} << QStringList{"DisplayName"} << "";
        QTest::newRow("function: twice, its partner checked") << true << "BlueprintPure, Category=\"A\", BlueprintPure"
            << QStringList{"BlueprintPure", "Category"} << QStringList{"BlueprintCallable"}
            << "BlueprintCallable, Category = \"A\"";
        QTest::newRow("function: a meta field twice, unchecked") << true << "meta=(WorldContext=\"A\", WorldContext=\"B\", Keep)"
            << QStringList{"WorldContext"} << QStringList{"WorldContext"} << "meta = ( Keep )";
        QTest::newRow("function: ToolTip in both places, unchecked") << true << "ToolTip=\"A\", Exec, meta=(ToolTip=\"B\")"
            << QStringList{"ToolTip"} << QStringList{"ToolTip"} << "Exec";
        QTest::newRow("function: internal use in both forms, unchecked") << true
            << "BlueprintInternalUseOnly, meta=(BlueprintInternalUseOnly=\"true\")" << QStringList{"BlueprintInternalUseOnly"}
            << QStringList{"BlueprintInternalUseOnly"} << "";
    }

    void roundTrip()
    {
        QFETCH(bool, isFunction);
        QFETCH(QString, text);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, change);
        QFETCH(QString, produced);
        SpecifierDialog d(isFunction, text);
        // checkedBoxes returns a sorted list, so the expected one is sorted too.
        checked.sort();
        QCOMPARE(checkedBoxes(*d.dialog), checked);
        // An untouched dialog gives back the row's text verbatim, spacing and case included.
        QCOMPARE(d.text(), text);
        applyClicks(*d.dialog, change);
        QCOMPARE(d.text(), produced);
        // The produced text, opened and written again without a change, keeps the same entries.
        // entrySet ignores spacing and order.
        QCOMPARE(entrySet(SpecifierDialog(isFunction, produced).text()), entrySet(produced));
        // The written text opens as the dialog was left.
        SpecifierDialog again(isFunction, produced);
        QCOMPARE(checkedBoxes(*again.dialog), checkedBoxes(*d.dialog));
        for (QLineEdit* f : d.dialog->findChildren<QLineEdit*>()) {
            // mid(5) strips "line_" to find the box. Only the fields of checked, enabled boxes are
            // compared, because the others are not written.
            if (f->isEnabled() && box(*d.dialog, f->objectName().mid(5))->isChecked())
                QCOMPARE(again.dialog->findChild<QLineEdit*>(f->objectName())->text(), f->text());
        }
        // pushButton is the OK button. It must stay enabled after any of these edits.
        QVERIFY(d.dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->isEnabled());
    }

    // Each control's change appears in the produced text; the pairs clear each other.
    void edits_data()
    {
        QTest::addColumn<bool>("isFunction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("clicks"); // "Box" or "Box=field text"
        QTest::addColumn<QString>("produced");

        QTest::newRow("function: callable") << true << "" << QStringList{"BlueprintCallable"} << "BlueprintCallable";
        // Clicking one box of an exclusive pair unchecks the other, so only the clicked one is
        // written.
        QTest::newRow("function: pure clears callable") << true << "BlueprintCallable" << QStringList{"BlueprintPure"} << "BlueprintPure";
        QTest::newRow("function: callable clears pure") << true << "BlueprintPure" << QStringList{"BlueprintCallable"} << "BlueprintCallable";
        QTest::newRow("function: native clears implementable") << true
            << "BlueprintImplementableEvent" << QStringList{"BlueprintNativeEvent"} << "BlueprintNativeEvent";
        QTest::newRow("function: implementable clears native") << true
            << "BlueprintNativeEvent" << QStringList{"BlueprintImplementableEvent"} << "BlueprintImplementableEvent";
        QTest::newRow("function: internal use") << true << "" << QStringList{"BlueprintInternalUseOnly"} << "BlueprintInternalUseOnly";
        QTest::newRow("function: fields") << true << "Exec"
            << QStringList{"DisplayName=Jump High", "ToolTip=Makes it jump", "Category=Move|Air"}
            << "Category = \"Move|Air\", Exec, meta = ( DisplayName = \"Jump High\", ToolTip = \"Makes it jump\" )";
        QTest::newRow("function: meta fields") << true
            << "" << QStringList{"WorldContext", "CompactNodeTitle=+", "ExpandEnumAsExecs=Result", "CallInEditor"}
            << "meta = ( WorldContext = \"WorldContextObject\", CompactNodeTitle = \"+\", ExpandEnumAsExecs = \"Result\", "
               "CallInEditor = true )";
        QTest::newRow("function: unchecking removes") << true << "BlueprintCallable, Category=\"A\", meta=(WorldContext=\"W\", Keep)"
            << QStringList{"Category", "WorldContext"} << "BlueprintCallable, meta = ( Keep )";
        QTest::newRow("function: a checked box replaces a carried entry of its name") << true
            << "BlueprintCallable, BlueprintPure=false" << QStringList{"BlueprintPure"} << "BlueprintPure";
        QTest::newRow("function: both of a pair, the checked one unchecked: neither stays") << true
            << "BlueprintCallable, BlueprintPure, Category=\"Foo\"" << QStringList{"BlueprintPure"} << "Category = \"Foo\"";
        QTest::newRow("function: an empty field gives empty quotes") << true << "" << QStringList{"Category="} << "Category = \"\"";
        QTest::newRow("property: read only clears read write") << false
            << "BlueprintReadWrite" << QStringList{"BlueprintReadOnly"} << "BlueprintReadOnly";
        QTest::newRow("property: read write clears read only") << false
            << "BlueprintReadOnly" << QStringList{"BlueprintReadWrite"} << "BlueprintReadWrite";
        QTest::newRow("property: edit anywhere and assignable") << false
            << "Category=\"C\"" << QStringList{"EditAnyWhere", "BlueprintAssignable"}
            << "EditAnyWhere, BlueprintAssignable, Category=\"C\"";
        QTest::newRow("property: display name") << false << "" << QStringList{"DisplayName=Max Speed"} << "meta = ( DisplayName = \"Max Speed\" )";
        QTest::newRow("property: meta boxes replace other values of their names") << false
            << "meta=(ExposeOnSpawn=false, DisplayThumbnail=true, ClampMin=\"1\")"
            << QStringList{"ExposeOnSpawn", "DisplayThumbnail"}
            << "meta = ( ExposeOnSpawn = true, DisplayThumbnail = false, ClampMin=\"1\" )";
        QTest::newRow("property: unchecking the only meta") << false << "EditAnywhere, meta=(ExposeOnSpawn=true)"
            << QStringList{"ExposeOnSpawn"} << "EditAnyWhere";
    }

    void edits()
    {
        QFETCH(bool, isFunction);
        QFETCH(QString, text);
        QFETCH(QStringList, clicks);
        QFETCH(QString, produced);
        SpecifierDialog d(isFunction, text);
        applyClicks(*d.dialog, clicks);
        QCOMPARE(d.text(), produced);
    }

    // Specifiers of which the header tool takes one: the dialog shows the row's member, a checked
    // box replaces the others and says so, and more than one left refuses OK with the reason.
    void oneOfAGroup_data()
    {
        QTest::addColumn<bool>("isFunction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // The object name of the label that reports the group's members.
        QTest::addColumn<QString>("shownAtOpen"); // empty: the label is hidden
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("shown");
        // When empty, OK must stay disabled, the reason label must show, and nothing is produced.
        QTest::addColumn<QString>("produced"); // empty: OK refused

        QTest::newRow("a visibility specifier replaced") << false
            << "VisibleInstanceOnly, Transient, Category = \"Sample|Health\"" << "label_editVisibility"
            << "編集/表示指定子: VisibleInstanceOnly" << QStringList{"EditAnyWhere"}
            << "編集/表示指定子: VisibleInstanceOnly → EditAnyWhere に置き換えます"
            << "EditAnyWhere, Transient, Category = \"Sample|Health\"";
        QTest::newRow("a member in any case") << false << "visibleDEFAULTSonly, Category=\"C\"" << "label_editVisibility"
            << "編集/表示指定子: visibleDEFAULTSonly" << QStringList{"EditAnyWhere"}
            << "編集/表示指定子: visibleDEFAULTSonly → EditAnyWhere に置き換えます" << "EditAnyWhere, Category=\"C\"";
        QTest::newRow("none, then edit anywhere") << false << "Transient" << "label_editVisibility"
            << "編集/表示指定子: なし" << QStringList{"EditAnyWhere"} << "編集/表示指定子: なし → EditAnyWhere"
            << "EditAnyWhere, Transient";
        QTest::newRow("edit anywhere unchecked") << false << "EditAnywhere, Transient" << "label_editVisibility"
            << "編集/表示指定子: EditAnywhere" << QStringList{"EditAnyWhere"} << "編集/表示指定子: EditAnywhere → なし"
            << "Transient";
        QTest::newRow("two members: refused until one is checked") << false << "EditDefaultsOnly, VisibleAnywhere"
            << "label_editVisibility" << "編集/表示指定子: EditDefaultsOnly, VisibleAnywhere" << QStringList{"BlueprintAssignable"}
            << "編集/表示指定子: EditDefaultsOnly, VisibleAnywhere" << "";
        QTest::newRow("two members replaced by the box") << false << "EditDefaultsOnly, VisibleAnywhere"
            << "label_editVisibility" << "編集/表示指定子: EditDefaultsOnly, VisibleAnywhere" << QStringList{"EditAnyWhere"}
            << "編集/表示指定子: EditDefaultsOnly, VisibleAnywhere → EditAnyWhere に置き換えます" << "EditAnyWhere";
        QTest::newRow("read only in a case no box reads") << false << "BLUEPRINTREADONLY, Category=\"C\"" << "label_readWrite"
            << "" << QStringList{"BlueprintReadWrite"}
            << "Blueprint の読み書き: BLUEPRINTREADONLY → BlueprintReadWrite に置き換えます" << "BlueprintReadWrite, Category=\"C\"";
        QTest::newRow("both events, the later one checked") << true << "BlueprintImplementableEvent, BlueprintNativeEvent"
            << "label_event" << "イベントの種類: BlueprintImplementableEvent, BlueprintNativeEvent → BlueprintNativeEvent に置き換えます"
            << QStringList{"CallInEditor"}
            << "イベントの種類: BlueprintImplementableEvent, BlueprintNativeEvent → BlueprintNativeEvent に置き換えます"
            << "BlueprintNativeEvent, meta = ( CallInEditor = true )";
        QTest::newRow("both events in cases no box reads") << true << "BLUEPRINTNATIVEEVENT, blueprintimplementableEVENT"
            << "label_event" << "イベントの種類: BLUEPRINTNATIVEEVENT, blueprintimplementableEVENT" << QStringList{"CallInEditor"}
            << "イベントの種類: BLUEPRINTNATIVEEVENT, blueprintimplementableEVENT" << "";
    }
    void oneOfAGroup()
    {
        QFETCH(bool, isFunction);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QString, shownAtOpen);
        QFETCH(QStringList, clicks);
        QFETCH(QString, shown);
        QFETCH(QString, produced);
        SpecifierDialog d(isFunction, text);
        auto* state = d.dialog->findChild<QLabel*>(label);
        QVERIFY(state);
        // The dialog is never shown, so isVisible() would be false for every child. isVisibleTo
        // checks visibility relative to the dialog.
        QCOMPARE(state->isVisibleTo(d.dialog.data()), !shownAtOpen.isEmpty());
        if (!shownAtOpen.isEmpty())
            QCOMPARE(state->text(), shownAtOpen);
        applyClicks(*d.dialog, clicks);
        QVERIFY(state->isVisibleTo(d.dialog.data()));
        QCOMPARE(state->text(), shown);
        auto* ok = d.dialog->findChild<QPushButton*>(QStringLiteral("pushButton"));
        auto* reason = d.dialog->findChild<QLabel*>(QStringLiteral("label_reason"));
        // OK is enabled exactly when a text is expected, and the reason label is visible exactly
        // when it is not.
        QCOMPARE(ok->isEnabled(), !produced.isEmpty());
        QCOMPARE(reason->isVisibleTo(d.dialog.data()), produced.isEmpty());
        // click() on a disabled button does nothing. The dialog's result then stays at its initial
        // value, which equals QDialog::Rejected.
        ok->click();
        QCOMPARE(d.dialog->result(), int(produced.isEmpty() ? QDialog::Rejected : QDialog::Accepted));
        if (produced.isEmpty()) {
            // The reason must contain the expected phrase. The text is printed on failure.
            QVERIFY2(reason->text().contains(QStringLiteral("1 つだけ")), qPrintable(reason->text()));
            return;
        }
        QCOMPARE(d.text(), produced);
        // At most one member of each group is written.
        for (const ExclusiveSpecifiers& group : MetaDataLines::exclusiveSpecifiers(isFunction))
            QVERIFY(MetaDataLines::groupMembers(group, MetaDataLines::split(d.text()).specifiers).size() <= 1);
    }

    void functionForm()
    {
        // With no row, the dialog opens in its default state.
        UIMetaDataFunction dialog(nullptr, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("メタデータ (UFUNCTION)"));
        QCOMPARE(dialog.size(), QSize(543, 565));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(field(dialog, QStringLiteral("WorldContext"))->text(), QStringLiteral("WorldContextObject"));
        QCOMPARE(field(dialog, QStringLiteral("ExpandEnumAsExecs"))->text(), QStringLiteral("Exec"));
        // The meta fields start disabled until their boxes are checked. Category and ToolTip start
        // enabled.
        for (const char* name : {"DisplayName", "WorldContext", "ExpandEnumAsExecs", "CompactNodeTitle"})
            QVERIFY(!field(dialog, QLatin1String(name))->isEnabled());
        for (const char* name : {"Category", "ToolTip"})
            QVERIFY(field(dialog, QLatin1String(name))->isEnabled());
        // Each click toggles the box, and the field's enabled state follows it.
        edit(dialog, QStringLiteral("DisplayName"), QString());
        QVERIFY(field(dialog, QStringLiteral("DisplayName"))->isEnabled());
        edit(dialog, QStringLiteral("DisplayName"), QString());
        QVERIFY(!field(dialog, QStringLiteral("DisplayName"))->isEnabled());
        // With no box checked the macro gets no arguments.
        QCOMPARE(dialog.specifierText(), QString());
        // macroText puts a space on each side of the arguments, so an empty text gives two spaces.
        // For example "Transient" gives "UPROPERTY( Transient )", the form writeMacro expects.
        QCOMPARE(MetaDataLines::macroText(true, dialog.specifierText()), QStringLiteral("UFUNCTION(  )"));
    }

    // BlueprintPure with ExpandEnumAsExecs asks first; Cancel keeps the dialog as it was.
    void pureWithExpandEnumAsksFirst()
    {
        QList<PromptRequest> asked;
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        // The lambda captures answer by reference, so setting answer later changes what the next
        // prompt returns. The previous handler is restored at the end.
        const PromptHandler old = setPromptHandler([&](QWidget*, const PromptRequest& request) {
            asked << request;
            return answer;
        });
        ItemR_MetaData row(nullptr, QStringLiteral("x.h"), 0, true,
                           QStringLiteral("BlueprintPure, meta=(ExpandEnumAsExecs=\"Branches\")"), QStringLiteral("F"));
        // BlueprintPure and ExpandEnumAsExecs both start checked, from the row's text.
        UIMetaDataFunction dialog(nullptr, &row);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("pushButton"));
        ok->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("確認"));
        QCOMPARE(asked.first().text, QStringLiteral("BlueprintPureが有効なため、ExpandEnumAsExecsが機能しませんがよろしいですか？"));
        QCOMPARE(asked.first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // Cancel leaves the dialog open with a rejected result and both boxes unchanged.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(box(dialog, QStringLiteral("BlueprintPure"))->isChecked());
        QVERIFY(box(dialog, QStringLiteral("ExpandEnumAsExecs"))->isChecked());
        answer = QMessageBox::Ok;
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Nothing was edited, so the accepted text is the row's own text, verbatim.
        QCOMPARE(dialog.specifierText(), QStringLiteral("BlueprintPure, meta=(ExpandEnumAsExecs=\"Branches\")"));
        // Without the pair nothing is asked.
        asked.clear();
        // Without a row nothing is checked, so OK accepts at once with no prompt.
        UIMetaDataFunction plain(nullptr, nullptr);
        plain.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        QVERIFY(asked.isEmpty());
        QCOMPARE(plain.result(), int(QDialog::Accepted));
        setPromptHandler(old);
    }

    // Text that would break the macro is refused at its field, with the reason; OK waits.
    void refusedFieldText_data()
    {
        QTest::addColumn<QString>("typed");
        // A word expected in the refusal text. When empty, OK must stay enabled and the label
        // hidden.
        QTest::addColumn<QString>("reason"); // empty: accepted

        QTest::newRow("double quote") << "say \"hi\"" << "ダブルクォート";
        // An inner backslash is accepted. Only one at the end is refused, because it would stand
        // before the closing quote of the written value.
        QTest::newRow("backslash at the end") << "C:\\Folder\\" << "バックスラッシュ";
        QTest::newRow("open parenthesis") << "f(x" << "括弧";
        // The counts balance, but a ')' before its '(' is refused, so the order matters as well as
        // the totals.
        QTest::newRow("close parenthesis first") << "a)(b" << "括弧";
        QTest::newRow("balanced parentheses") << "f(x) | g" << "";
        QTest::newRow("inner backslash") << "C:\\Folder" << "";
        QTest::newRow("Japanese") << "移動|ジャンプ" << "";
    }

    void refusedFieldText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        // The same rules hold for both dialog kinds.
        for (bool isFunction : {true, false}) {
            SpecifierDialog d(isFunction, QString());
            QScopedPointer<QDialog>& dialog = d.dialog;
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("pushButton"));
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("label_reason"));
            // An unchecked box's text is not used, so it is not refused.
            field(*dialog, QStringLiteral("DisplayName"))->setText(typed);
            QVERIFY(ok->isEnabled());
            // Checking the box, with the text that is now in its field, brings the refusal into
            // effect at once.
            edit(*dialog, QStringLiteral("DisplayName"), typed);
            QCOMPARE(ok->isEnabled(), reason.isEmpty());
            QCOMPARE(label->isVisibleTo(dialog.data()), !reason.isEmpty());
            // An empty reason is contained in any text, so this check only matters for refused
            // rows.
            QVERIFY(label->text().contains(reason));
            if (reason.isEmpty())
                continue;
            ok->click();
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            // Changing the text is enough to clear the refusal, without touching the box again.
            field(*dialog, QStringLiteral("DisplayName"))->setText(QStringLiteral("fine"));
            QVERIFY(ok->isEnabled());
            QVERIFY(!label->isVisibleTo(dialog.data()));
        }
    }

    void propertyForm()
    {
        UIMetaDataProperty dialog(nullptr, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("メタデータ (UPROPERTY)"));
        QCOMPARE(dialog.size(), QSize(366, 318));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        // Nothing starts disabled; the field follows its box once the box changes.
        QVERIFY(field(dialog, QStringLiteral("DisplayName"))->isEnabled());
        edit(dialog, QStringLiteral("DisplayName"), QString());
        edit(dialog, QStringLiteral("DisplayName"), QString());
        QVERIFY(!field(dialog, QStringLiteral("DisplayName"))->isEnabled());
        // The box's caption shows the entry it writes.
        QCOMPARE(box(dialog, QStringLiteral("ExposeOnSpawn"))->text(), QStringLiteral("ExposeOnSpawn = true"));
        QCOMPARE(dialog.specifierText(), QString());
    }

    // The write-back of one macro in a file: only the macro's characters change, to its matching
    // parenthesis; the encoding, line ends, indentation and every other byte stay. A file that no
    // longer holds the listed macro of that declaration is not written.
    void writeMacro_data()
    {
        QTest::addColumn<QByteArray>("before");
        // The row is picked from a scan of before, not of onDisk.
        QTest::addColumn<QString>("row");       // the name of the listed row to write
        QTest::addColumn<QByteArray>("onDisk"); // what another program saved since the listing
        QTest::addColumn<QString>("newText");
        // When empty, writeMacro must report something other than Written and leave the file's
        // bytes alone.
        QTest::addColumn<QByteArray>("after"); // empty: the file stays as it was
        QTextCodec* sjis = QTextCodec::codecForName("Shift-JIS");
        // Builds UTF-16 bytes as a byte order mark followed by the string's code units as they are
        // stored in memory, two bytes for each QChar.
        const auto utf16 = [](const QString& text) {
            return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
        };

        QTest::newRow("indentation, the rest of the line and the other lines stay")
            << QByteArray("#pragma once\n    UPROPERTY(EditAnywhere, meta=(A=\")\")) float Speed = 1.f; // fast\nint x;\n")
            << "Speed" << QByteArray() << "EditAnyWhere"
            << QByteArray("#pragma once\n    UPROPERTY( EditAnyWhere ) float Speed = 1.f; // fast\nint x;\n");
        QTest::newRow("text before the macro, no line end at the end")
            << QByteArray("public: UFUNCTION(Exec) void F();") << "F" << QByteArray() << ""
            << QByteArray("public: UFUNCTION(  ) void F();");
        QTest::newRow("CR LF stays") << QByteArray("a \r\n\tUFUNCTION(X)\r\n\tvoid F();\r\n") << "F" << QByteArray()
            << "BlueprintCallable" << QByteArray("a \r\n\tUFUNCTION( BlueprintCallable )\r\n\tvoid F();\r\n");
        QTest::newRow("a stray carriage return stays")
            << QByteArray("\tUPROPERTY(A)\r\r\n\tint32 X;\r\r\n") << "X" << QByteArray() << "Transient"
            << QByteArray("\tUPROPERTY( Transient )\r\r\n\tint32 X;\r\r\n");
        QTest::newRow("Shift JIS stays Shift JIS")
            << sjis->fromUnicode(QStringLiteral("// 移動速度\nUPROPERTY(Category=\"速度\")\nfloat S;\n")) << "S" << QByteArray()
            << "Category = \"加速\", EditAnyWhere"
            << sjis->fromUnicode(QStringLiteral("// 移動速度\nUPROPERTY( Category = \"加速\", EditAnyWhere )\nfloat S;\n"));
        QTest::newRow("UTF-16 stays UTF-16") << utf16(QStringLiteral("// é\nUPROPERTY()\nint X;\n")) << "X" << QByteArray()
            << "Transient" << utf16(QStringLiteral("// é\nUPROPERTY( Transient )\nint X;\n"));
        QTest::newRow("UTF-8 with its mark") << withUtf8Bom("UPROPERTY() int X;") << "X" << QByteArray() << "Transient"
            << withUtf8Bom("UPROPERTY( Transient ) int X;");
        QTest::newRow("undecodable bytes stay byte for byte")
            << QByteArray("// \x82\xA0\xFF\xFE\x80 x\nUPROPERTY()\nint X;\n") << "X" << QByteArray() << "Transient"
            << QByteArray("// \x82\xA0\xFF\xFE\x80 x\nUPROPERTY( Transient )\nint X;\n");
        QTest::newRow("undecodable bytes on the macro's line are left alone")
            << QByteArray("// x\nUPROPERTY() // \x82\xA0\xFF\xFE\x80\nint X;\n") << "X" << QByteArray() << "Transient" << QByteArray();
        QTest::newRow("Shift JIS: the last other character cleared")
            << sjis->fromUnicode(QStringLiteral("UPROPERTY(Category=\"速度\")\nfloat S;\n")) << "S" << QByteArray() << "EditAnywhere"
            << QByteArray("UPROPERTY( EditAnywhere )\nfloat S;\n");
        QTest::newRow("Windows-1252: the last other characters cleared")
            << QTextCodec::codecForName("Windows-1252")->fromUnicode(QStringLiteral("UPROPERTY(Category=\"Vitesse élevée\")\nfloat S;\n"))
            << "S" << QByteArray() << "EditAnywhere" << QByteArray("UPROPERTY( EditAnywhere )\nfloat S;\n");
        // What is left no longer tells the encoding: it is still the file's own text.
        QTest::newRow("Windows-1252: one other character left")
            << QTextCodec::codecForName("Windows-1252")->fromUnicode(QStringLiteral("// it’s fast\nUPROPERTY(Category=\"Vitesse élevée\")\nfloat S;\n"))
            << "S" << QByteArray() << "EditAnywhere" << QByteArray("// it\x92s fast\nUPROPERTY( EditAnywhere )\nfloat S;\n");
        QTest::newRow("the second declaration of a line")
            << QByteArray("UPROPERTY(A) float X; UPROPERTY(A) float Y;\n") << "Y" << QByteArray() << "B"
            << QByteArray("UPROPERTY(A) float X; UPROPERTY( B ) float Y;\n");
        QTest::newRow("// in a quoted value")
            << QByteArray("UFUNCTION()\nvoid F();\n") << "F" << QByteArray() << "meta = ( ToolTip = \"http://example.com\" )"
            << QByteArray("UFUNCTION( meta = ( ToolTip = \"http://example.com\" ) )\nvoid F();\n");
        QTest::newRow("changed elsewhere on disk: still the same macro")
            << QByteArray("UPROPERTY(E)\nfloat A;\n") << "A" << QByteArray("UPROPERTY(E)\nfloat A;\n// saved\n") << "V"
            << QByteArray("UPROPERTY( V )\nfloat A;\n// saved\n");
        QTest::newRow("changed on disk: a neighbour with the same text in the row's place")
            << QByteArray("UPROPERTY(E)\nfloat A;\nUPROPERTY(E)\nfloat B;\n") << "B"
            << QByteArray("// one\n// two\nUPROPERTY(E)\nfloat C;\nUPROPERTY(E)\nfloat B;\n") << "V" << QByteArray();
        QTest::newRow("changed on disk: the declaration renamed")
            << QByteArray("UPROPERTY(E)\nfloat A;\n") << "A" << QByteArray("UPROPERTY(E)\nfloat Other;\n") << "V" << QByteArray();
        QTest::newRow("changed on disk: a block comment around the macro")
            << QByteArray("UPROPERTY(E)\nfloat A;\nUPROPERTY(E)\nfloat A;\n") << "A"
            << QByteArray("/*\nUPROPERTY(E)\nfloat A; */\nUPROPERTY(E)\nfloat A;\n") << "V" << QByteArray();
        QTest::newRow("a text that would not read back")
            << QByteArray("UPROPERTY() int32 X;\n") << "X" << QByteArray() << "Category = \"a" << QByteArray();
    }

    void writeMacro()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, row);
        QFETCH(QByteArray, onDisk);
        QFETCH(QString, newText);
        QFETCH(QByteArray, after);
        // The counter gives each row a fresh folder, so the file starts as exactly before.
        const QString path = sandbox.newFolder(QStringLiteral("w%1").arg(++counter)) + QStringLiteral("/A.h");
        QVERIFY(writeTree(QFileInfo(path).path(), {{QStringLiteral("A.h"), before}}));
        SpecifierMacro listed;
        // When the name appears more than once, the later row wins.
        for (const SpecifierMacro& m : MetaDataLines::scan(MetaDataLines::decodeHeader(before).lines)) {
            if (m.name == row)
                listed = m;
        }
        QCOMPARE(listed.name, row);
        if (!onDisk.isEmpty())
            QVERIFY(writeTree(QFileInfo(path).path(), {{QStringLiteral("A.h"), onDisk}}));
        // The bytes before the write, which a refused write must leave unchanged.
        const QByteArray current = fileBytes(path);
        const QString macro = MetaDataLines::macroText(listed.isFunction, newText);
        SpecifierMacro written;
        // written receives the row as it reads back after the write.
        const auto result = MetaDataLines::writeMacro(path, listed, macro, &written);
        if (after.isEmpty()) {
            // Any refusal counts here. writeMacroRefused checks the specific results.
            QVERIFY(result != MetaDataLines::WriteResult::Written);
            QCOMPARE(fileBytes(path), current);
            return;
        }
        QCOMPARE(result, MetaDataLines::WriteResult::Written);
        QCOMPARE(fileBytes(path), after);
        // The row reads back at its place, with its name and the new text.
        QVERIFY(MetaDataLines::scan(MetaDataLines::decodeHeader(after).lines).contains(written));
        QCOMPARE(written.name, row);
        QCOMPARE(written.macroText, macro);
        // The specifier text keeps the spaces that macroText added around the new text.
        QCOMPARE(written.specifierText, QStringLiteral(" %1 ").arg(newText));
    }

    // Why a write-back is refused: the file's bytes are no text, its encoding cannot be told and the
    // macro's line holds other bytes, or the new text has a character the encoding cannot hold.
    void writeMacroRefused_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("result");
        // The explicit length keeps the zero byte, which a C-string constructor would stop at.
        QTest::newRow("zero byte") << QByteArray("// \0 x\nUPROPERTY()\nint X;\n", 25) << "Transient"
                                   << int(MetaDataLines::WriteResult::NotDecodable);
        QTest::newRow("unknown encoding on the macro's line")
            << QByteArray("UPROPERTY(Category=\"Gr\xF6\x9F\xE9\")\nint X;\n") << "Transient"
            << int(MetaDataLines::WriteResult::NotAsciiLine);
        QTest::newRow("unknown encoding, new text not ASCII")
            << QByteArray("// it\x92s\nUPROPERTY()\nint X;\n") << QStringLiteral("Category = \"速度\"")
            << int(MetaDataLines::WriteResult::NotEncodable);
        QTest::newRow("Shift JIS, new text it cannot hold")
            << QTextCodec::codecForName("Shift-JIS")->fromUnicode(QStringLiteral("// 速度\nUPROPERTY()\nint X;\n"))
            << QStringLiteral("Category = \"Café\"") << int(MetaDataLines::WriteResult::NotEncodable);
        // Left with one half-width katakana, the file would read as Windows-1252 with confidence.
        QTest::newRow("Shift JIS read as another encoding after")
            << QTextCodec::codecForName("Shift-JIS")->fromUnicode(QStringLiteral("// ｱ\nUPROPERTY(Category=\"速度\")\nint X;\n"))
            << "Transient" << int(MetaDataLines::WriteResult::ReadsOtherwise);
    }
    void writeMacroRefused()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, newText);
        QFETCH(int, result);
        const QString path = sandbox.newFolder(QStringLiteral("r%1").arg(++counter)) + QStringLiteral("/A.h");
        QVERIFY(writeTree(QFileInfo(path).path(), {{QStringLiteral("A.h"), before}}));
        // Each refused case holds exactly one macro, the one written.
        const QList<SpecifierMacro> listed = MetaDataLines::scan(MetaDataLines::decodeHeader(before).lines);
        QCOMPARE(listed.size(), 1);
        SpecifierMacro written;
        // macroText(false, ...) gives the property form, which is what each of these files holds.
        QCOMPARE(int(MetaDataLines::writeMacro(path, listed.first(), MetaDataLines::macroText(false, newText), &written)), result);
        // A refusal of any kind leaves every byte of the file as it was.
        QCOMPARE(fileBytes(path), before);
    }

    // Through the real view and dialog: a header in a folder, one row double-clicked, the dialog
    // changed by clicks, maybe the file saved by another program meanwhile, then OK.
    void viewWriteBack_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QByteArray>("onDisk"); // saved while the dialog is open; empty: nothing
        QTest::addColumn<QByteArray>("after");  // empty: the file stays as it was (or as saved)
        QTest::addColumn<QStringList>("rows");  // "name|specifier text" after OK

        // The dialog opens on the pair unchanged, and OK gives back the row's own text, so nothing
        // is written and the row keeps its text.
        QTest::newRow("the exclusive pair: OK without a change writes nothing")
            << QByteArray("UCLASS()\nclass A {\n\tUFUNCTION(BlueprintCallable, BlueprintPure, Category=\"Foo\")\n\tint32 F() const;\n};\n")
            << "F" << QStringList() << QByteArray() << QByteArray()
            << QStringList{"F|BlueprintCallable, BlueprintPure, Category=\"Foo\""};
        QTest::newRow("a specifier twice: its partner checked")
            << QByteArray("\tUPROPERTY(BlueprintReadOnly, BlueprintReadOnly)\n\tint32 A;\n") << "A"
            << QStringList{"BlueprintReadWrite"} << QByteArray() << QByteArray("\tUPROPERTY( BlueprintReadWrite )\n\tint32 A;\n")
            << QStringList{"A|BlueprintReadWrite"};
        QTest::newRow("a specifier twice: unchecked")
            << QByteArray("\tUPROPERTY(BlueprintReadOnly, BlueprintReadOnly)\n\tint32 A;\n") << "A"
            << QStringList{"BlueprintReadOnly"} << QByteArray() << QByteArray("\tUPROPERTY(  )\n\tint32 A;\n")
            << QStringList{"A|"};
        QTest::newRow("a visibility specifier replaced")
            << QByteArray("\tUPROPERTY(VisibleInstanceOnly, Transient, Category = \"Sample|Health\")\n\tfloat Health;\n") << "Health"
            << QStringList{"EditAnyWhere"} << QByteArray()
            << QByteArray("\tUPROPERTY( EditAnyWhere, Transient, Category = \"Sample|Health\" )\n\tfloat Health;\n")
            << QStringList{"Health|EditAnyWhere, Transient, Category = \"Sample|Health\""};
        QTest::newRow("a ToolTip with // is written and the row stays")
            << QByteArray("\tUFUNCTION(BlueprintCallable)\n\tvoid F();\n") << "F"
            << QStringList{"ToolTip=see https://example.com/x"} << QByteArray()
            << QByteArray("\tUFUNCTION( BlueprintCallable, meta = ( ToolTip = \"see https://example.com/x\" ) )\n\tvoid F();\n")
            << QStringList{"F|BlueprintCallable, meta = ( ToolTip = \"see https://example.com/x\" )"};
        // The header's only Japanese text cleared: the ASCII that is left reads back as written.
        QTest::newRow("Shift JIS: the last Japanese text cleared")
            << QTextCodec::codecForName("Shift-JIS")->fromUnicode(QStringLiteral("\tUPROPERTY(EditAnywhere, DisplayName=\"速度\")\n\tfloat Speed;\n"))
            << "Speed" << QStringList{"DisplayName"} << QByteArray() << QByteArray("\tUPROPERTY( EditAnyWhere )\n\tfloat Speed;\n")
            << QStringList{"Speed|EditAnyWhere"};
        QTest::newRow("DisplayName goes into meta")
            << QByteArray("\tUPROPERTY(EditAnywhere, DisplayName=\"Old\")\n\tfloat Speed;\n") << "Speed"
            << QStringList{"BlueprintReadOnly"} << QByteArray()
            << QByteArray("\tUPROPERTY( EditAnyWhere, BlueprintReadOnly, meta = ( DisplayName = \"Old\" ) )\n\tfloat Speed;\n")
            << QStringList{"Speed|EditAnyWhere, BlueprintReadOnly, meta = ( DisplayName = \"Old\" )"};
        QTest::newRow("the second declaration of a line")
            << QByteArray("\tUPROPERTY(EditAnywhere) float X; UPROPERTY(EditAnywhere) float Y;\n") << "Y"
            << QStringList{"BlueprintReadOnly"} << QByteArray()
            << QByteArray("\tUPROPERTY(EditAnywhere) float X; UPROPERTY( EditAnyWhere, BlueprintReadOnly ) float Y;\n")
            << QStringList{"X|EditAnywhere", "Y|EditAnyWhere, BlueprintReadOnly"};
        QTest::newRow("saved meanwhile: a neighbour with the same text in the row's place")
            << QByteArray("\tUPROPERTY(EditAnywhere)\n\tfloat A;\n\tUPROPERTY(EditAnywhere)\n\tfloat B;\n") << "B"
            << QStringList{"BlueprintReadOnly"}
            << QByteArray("\tUPROPERTY(EditAnywhere)\n\tfloat B;\n\tUPROPERTY(EditAnywhere)\n\tfloat C;\n") << QByteArray()
            << QStringList{"B|EditAnywhere", "C|EditAnywhere"};
        QTest::newRow("saved meanwhile elsewhere in the file")
            << QByteArray("\tUPROPERTY(EditAnywhere)\n\tfloat A;\n") << "A" << QStringList{"BlueprintReadOnly"}
            << QByteArray("\tUPROPERTY(EditAnywhere)\n\tfloat A;\n\tint32 Added;\n")
            << QByteArray("\tUPROPERTY( EditAnyWhere, BlueprintReadOnly )\n\tfloat A;\n\tint32 Added;\n")
            << QStringList{"A|EditAnyWhere, BlueprintReadOnly"};
        QTest::newRow("a stray carriage return")
            << QByteArray("\tUPROPERTY(EditAnywhere)\r\r\n\tfloat A;\r\n") << "A" << QStringList{"BlueprintReadOnly"} << QByteArray()
            << QByteArray("\tUPROPERTY( EditAnyWhere, BlueprintReadOnly )\r\r\n\tfloat A;\r\n")
            << QStringList{"A|EditAnyWhere, BlueprintReadOnly"};
        QTest::newRow("macros in comments and strings are no rows")
            << QByteArray("/* UFUNCTION() in a comment */\nconst TCHAR* T = TEXT(\"UPROPERTY(\");\n\tUFUNCTION(Exec)\n\tvoid Real();\n")
            << "Real" << QStringList{"BlueprintCallable"} << QByteArray()
            << QByteArray("/* UFUNCTION() in a comment */\nconst TCHAR* T = TEXT(\"UPROPERTY(\");\n\tUFUNCTION( BlueprintCallable, Exec )\n\tvoid Real();\n")
            << QStringList{"Real|BlueprintCallable, Exec"};
    }

    void viewWriteBack()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, row);
        QFETCH(QStringList, clicks);
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, rows);
        const QString folder = sandbox.newFolder(QStringLiteral("view%1").arg(++counter));
        QVERIFY(writeTree(folder, {{QStringLiteral("A.h"), header}}));
        // Listed with a time of long ago, so that a write shows in the row's time.
        {
            QFile file(folder + QStringLiteral("/A.h"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5)), QFileDevice::FileModificationTime));
        }
        UIMainWindow window;
        window.start();
        // Created after start(), so the window's own sink does not replace this one.
        StatusRecorder status;
        auto* view = qobject_cast<UIViewR_SourceFiles*>(window.rightView(1));
        QVERIFY(view);
        ItemL_SourceDirectory folderRow(nullptr, folder, 0, EFolderKind::SubFolder);
        view->activate(&folderRow);
        HTreeWidget* files = UIViewR_SourceFiles::fileTree();
        QTRY_VERIFY(!files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).isEmpty());
        files->setCurrentItem(files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).first());
        auto* specifiers = view->findChild<HTreeWidget*>(QStringLiteral("tree_src"));
        // The named row must be listed exactly once, so the double-click targets it.
        const auto listed = specifiers->findItems(row, Qt::MatchExactly);
        QCOMPARE(listed.size(), 1);

        // The callback runs on the dialog the double-click opens: it clicks, optionally saves the
        // file as another program would, and presses OK. answer.opened shows it ran.
        DialogAnswer<QDialog> answer([&](QDialog* dialog) {
            applyClicks(*dialog, clicks);
            if (!onDisk.isEmpty())
                QVERIFY(writeTree(folder, {{QStringLiteral("A.h"), onDisk}}));
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
        // Emitting the tree's signal runs the same slot a real double-click would.
        emit specifiers->itemDoubleClicked(listed.first(), 0);
        QVERIFY(answer.opened);
        // After is expected when given, otherwise the file as saved meanwhile, otherwise the
        // untouched header.
        const QByteArray expected = !after.isEmpty() ? after : !onDisk.isEmpty() ? onDisk : header;
        QCOMPARE(fileBytes(folder + QStringLiteral("/A.h")), expected);
        // A refusal says so; a write-back (or no change) is reported as information.
        const bool refused = after.isEmpty() && !onDisk.isEmpty();
        QCOMPARE(status.errors.size(), refused ? 1 : 0);
        QCOMPARE(status.infos.size(), refused ? 0 : 1);
        QStringList shown;
        for (int i = 0; i < specifiers->topLevelItemCount(); ++i)
            shown << specifiers->topLevelItem(i)->text(0) + QLatin1Char('|') + specifiers->topLevelItem(i)->text(2);
        QCOMPARE(shown, rows);
        // The file's row shows its time and line count as the file now has them.
        QTRY_VERIFY(!view->isListing());
        // The file's columns must match a fresh reading of the file: modified time, encoding and
        // line count.
        const FileRowTexts now = fileRowTextsOf(readFileRowInfo(folder + QStringLiteral("/A.h")));
        const QTreeWidgetItem* fileRow = files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).first();
        QCOMPARE(QStringList({fileRow->text(1), fileRow->text(2), fileRow->text(3)}),
                 QStringList({now.modified, now.encoding, now.lines}));
        // What the list shows is what a new listing of the file shows.
        files->clearSelection();
        files->setCurrentItem(files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).first());
        QStringList again;
        for (int i = 0; i < specifiers->topLevelItemCount(); ++i)
            again << specifiers->topLevelItem(i)->text(0) + QLatin1Char('|') + specifiers->topLevelItem(i)->text(2).trimmed();
        // again is trimmed while shown is not, so equality also shows that the rows updated after
        // the write carry no surrounding blanks.
        QCOMPARE(again, shown);
    }

    // After the file list was built again (a rename, say) no file is selected, and the rows go
    // with the selection: they may name a path that now holds another file.
    void rowsOfAFileNoLongerListed()
    {
        const QString folder = sandbox.newFolder(QStringLiteral("relisted%1").arg(++counter));
        const QByteArray header("\tUPROPERTY(EditAnywhere)\n\tfloat A;\n");
        QVERIFY(writeTree(folder, {{QStringLiteral("A.h"), header}}));
        HeaderInView shown(folder);
        StatusRecorder status;
        QVERIFY(shown.select());
        HTreeWidget* files = UIViewR_SourceFiles::fileTree();
        QCOMPARE(shown.specifiers->topLevelItemCount(), 1);

        // A.h renamed to B.h and another A.h saved in its place; the list is built again.
        QVERIFY(QFile::rename(folder + QStringLiteral("/A.h"), folder + QStringLiteral("/B.h")));
        QVERIFY(writeTree(folder, {{QStringLiteral("A.h"), header}}));
        shown.view->activate(&shown.folderRow);
        // Waiting for B.h shows the list was rebuilt.
        QTRY_VERIFY(!files->findItems(QStringLiteral("B.h"), Qt::MatchExactly).isEmpty());
        QVERIFY(files->selectedItems().isEmpty());
        // With no file selected, the specifier tree is hidden and emptied rather than kept for the
        // old path.
        QVERIFY(shown.specifiers->isHidden());
        QCOMPARE(shown.specifiers->topLevelItemCount(), 0);
        QCOMPARE(status.errors.size(), 0);
        // The new A.h is not touched, and no error is reported.
        QCOMPARE(fileBytes(folder + QStringLiteral("/A.h")), header);
    }

    // The folder listed anew while a row's dialog is open (the row it was opened on is deleted):
    // OK writes to the row listed for the same macro; with the file no longer selected, it
    // writes nothing and says why.
    void listedAnewWhileTheDialogIsOpen_data()
    {
        QTest::addColumn<bool>("reselect");
        QTest::addColumn<QByteArray>("after");
        const QByteArray header("\tUPROPERTY(EditAnywhere)\n\tfloat A;\n");
        // With the file selected again, the edit reaches the newly listed row of the same macro.
        QTest::newRow("the file selected again") << true << QByteArray("\tUPROPERTY( EditAnyWhere, BlueprintReadOnly )\n\tfloat A;\n");
        QTest::newRow("no file selected") << false << header;
    }
    void listedAnewWhileTheDialogIsOpen()
    {
        QFETCH(bool, reselect);
        QFETCH(QByteArray, after);
        const QString folder = sandbox.newFolder(QStringLiteral("anew%1").arg(++counter));
        QVERIFY(writeTree(folder, {{QStringLiteral("A.h"), "\tUPROPERTY(EditAnywhere)\n\tfloat A;\n"}}));
        HeaderInView shown(folder);
        StatusRecorder status;
        QVERIFY(shown.select());
        HTreeWidget* files = UIViewR_SourceFiles::fileTree();
        QCOMPARE(shown.specifiers->topLevelItemCount(), 1);
        DialogAnswer<QDialog> answer([&](QDialog* dialog) {
            applyClicks(*dialog, {QStringLiteral("BlueprintReadOnly")});
            // Listing again inside the dialog deletes the row the dialog was opened on, before OK
            // is pressed.
            shown.view->activate(&shown.folderRow);
            if (reselect)
                files->setCurrentItem(files->findItems(QStringLiteral("A.h"), Qt::MatchExactly).first());
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
        emit shown.specifiers->itemDoubleClicked(shown.specifiers->topLevelItem(0), 0);
        QVERIFY(answer.opened);
        QCOMPARE(fileBytes(folder + QStringLiteral("/A.h")), after);
        // Without a selection, OK writes nothing and reports exactly one error with the expected
        // wording.
        QCOMPARE(status.errors.size(), reselect ? 0 : 1);
        if (!reselect)
            QVERIFY2(status.errors.first().contains(QStringLiteral("一覧が読み直されて見つからなくなった")), qPrintable(status.errors.first()));
    }

    // End to end in the real window: select a header, double-click its row, press OK.
    void viewListsAndWritesBack()
    {
        // The returned path is the project file, and the header folder is found relative to it.
        const QString uproject = copySampleGame(sandbox.newFolder(QStringLiteral("project%1").arg(++counter)));
        const QString folder = QFileInfo(uproject).absolutePath() + QStringLiteral("/Source/SampleGame/Public");
        const QString header = folder + QStringLiteral("/SampleCharacter.h");
        const QByteArray original = fileBytes(header);
        UIMainWindow window;
        window.start();
        StatusRecorder status; // after the status line, which plugs itself in at the start
        UProjectFileUtility::openProject(uproject);
        auto* project = treeViewInstance->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        // Walks every item of the project tree and selects the folder row whose path matches,
        // which starts the file listing.
        for (QTreeWidgetItemIterator it(project); *it; ++it) {
            if (auto* row = dynamic_cast<ItemL_SourceDirectory*>(*it); row && row->path == folder)
                project->setCurrentItem(row);
        }
        HTreeWidget* files = UIViewR_SourceFiles::fileTree();
        QTRY_VERIFY(!files->findItems(QStringLiteral("SampleCharacter.h"), Qt::MatchExactly).isEmpty());
        auto* specifiers = window.findChild<HTreeWidget*>(QStringLiteral("tree_src"));
        // The specifier tree stays hidden until a file is selected.
        QVERIFY(specifiers->isHidden());
        files->setCurrentItem(files->findItems(QStringLiteral("SampleCharacter.h"), Qt::MatchExactly).first());
        QVERIFY(specifiers->isVisibleTo(&window));
        QStringList rows;
        for (int i = 0; i < specifiers->topLevelItemCount(); ++i)
            rows << specifiers->topLevelItem(i)->text(0) + QLatin1Char('|') + specifiers->topLevelItem(i)->text(1);
        // Properties come first, then functions, each in file order.
        QCOMPARE(rows, QStringList({"MaxHealth|UPROPERTY", "Health|UPROPERTY", "Pickup|UPROPERTY", "ApplyDamage|UFUNCTION",
                                    "IsAlive|UFUNCTION", "ServerInteract|UFUNCTION"}));

        // OK on an unchanged dialog keeps every entry.
        auto* health = static_cast<ItemR_MetaData*>(specifiers->topLevelItem(0));
        QCOMPARE(health->text(2), QStringLiteral("EditAnywhere, BlueprintReadWrite, Category = \"Sample|Health\", meta = (ClampMin = \"0\", UIMin = \"0\")"));
        DialogAnswer<QDialog> pressOk([](QDialog* dialog) {
            QVERIFY(qobject_cast<UIMetaDataProperty*>(dialog));
            // Checking BlueprintReadOnly clears BlueprintReadWrite, its exclusive partner. The
            // untouched Category and meta entries are carried.
            dialog->findChild<QCheckBox*>(QStringLiteral("BlueprintReadOnly"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
        emit specifiers->itemDoubleClicked(health, 0);
        QVERIFY(pressOk.opened);
        const QString written = QStringLiteral("EditAnyWhere, BlueprintReadOnly, Category = \"Sample|Health\", meta = ( ClampMin = \"0\", UIMin = \"0\" )");
        QCOMPARE(status.errors, QStringList());
        // The information message is the written specifier text.
        QCOMPARE(status.infos, QStringList{written});
        QCOMPARE(health->text(2), written);
        // EditAnyWhere, BlueprintReadOnly and Category. The meta entries are kept in the row's
        // metas.
        QCOMPARE(health->specifiers.size(), 3);
        QByteArray expected = original;
        // Only the macro's bytes change. The rest of the file must match the original.
        expected.replace("\tUPROPERTY(EditAnywhere, BlueprintReadWrite, Category = \"Sample|Health\", meta = (ClampMin = \"0\", UIMin = \"0\"))",
                         "\tUPROPERTY( " + written.toUtf8() + " )");
        QCOMPARE(fileBytes(header), expected);

        // The same row again, now on the written text: OK without a change writes nothing.
        DialogAnswer<QDialog> again([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click(); });
        emit specifiers->itemDoubleClicked(health, 0);
        QVERIFY(again.opened);
        QCOMPARE(fileBytes(header), expected);
        QCOMPARE(status.errors, QStringList());

        // A line added above since the scan: nothing written, an error, and the list read again.
        QByteArray changed = fileBytes(header);
        // One line above shifts every macro down, so the listed line index no longer holds row 3's
        // macro.
        changed.insert(0, "// added\n");
        QVERIFY(writeTree(folder, {{QStringLiteral("SampleCharacter.h"), changed}}));
        auto* heal = static_cast<ItemR_MetaData*>(specifiers->topLevelItem(3));
        const int oldIndex = heal->lineIndex;
        status.infos.clear();
        {
            // The callback rejects a dialog that might open. The test expects none, because the
            // change is found at the double-click.
            DialogAnswer<QDialog> none([](QDialog* dialog) { dialog->reject(); });
            emit specifiers->itemDoubleClicked(heal, 0);
            QVERIFY(!none.opened);
        }
        QVERIFY(status.infos.isEmpty());
        QCOMPARE(status.errors.size(), 1);
        QVERIFY(status.errors.first().contains(QStringLiteral("SampleCharacter.h")));
        QCOMPARE(fileBytes(header), changed);
        // The list is read again from the changed file: still six rows, with row 3 one line lower.
        QCOMPARE(specifiers->topLevelItemCount(), 6);
        heal = static_cast<ItemR_MetaData*>(specifiers->topLevelItem(3));
        QCOMPARE(heal->lineIndex, oldIndex + 1);

        // The file changes while the dialog is open: the write-back refuses as well.
        QByteArray during = changed;
        // Changes row 3's category on disk while its dialog is open, so the write finds other text
        // at the listed place.
        during.replace("BlueprintCallable, Category = \"Sample|Health\")", "BlueprintCallable, Category = \"Other\")");
        DialogAnswer<QDialog> whileOpen([&](QDialog* dialog) {
            QVERIFY(writeTree(folder, {{QStringLiteral("SampleCharacter.h"), during}}));
            dialog->findChild<QCheckBox*>(QStringLiteral("CallInEditor"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
        emit specifiers->itemDoubleClicked(heal, 0);
        QVERIFY(whileOpen.opened);
        QCOMPARE(fileBytes(header), during);
        // The second error of the test. Nothing is written and no information is reported.
        QCOMPARE(status.errors.size(), 2);
        QVERIFY(status.infos.isEmpty());
        QCOMPARE(static_cast<ItemR_MetaData*>(specifiers->topLevelItem(3))->text(2), QStringLiteral("BlueprintCallable, Category = \"Other\""));

        // A file that is not text hides the list.
        QVERIFY(writeTree(folder, {{QStringLiteral("Picture.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)}}));
        // Lists the current folder again, so the new file appears in the list.
        window.findChild<UIViewR_SourceFiles*>()->activate(dynamic_cast<ItemL_Base*>(project->currentItem()));
        QTRY_VERIFY(!files->findItems(QStringLiteral("Picture.png"), Qt::MatchExactly).isEmpty());
        files->setCurrentItem(files->findItems(QStringLiteral("Picture.png"), Qt::MatchExactly).first());
        // Selecting a file that is not text hides the specifier tree.
        QVERIFY(specifiers->isHidden());
    }
};

// The .moc include that follows is needed because Q_OBJECT is used in a class defined in this
// source file.
KESTRUM_TEST_MAIN(tst_Specifiers)
#include "tst_specifiers.moc"
