// The rule-file reader and its in-place edits, on hand-written rule files in the styles real
// projects use (tests/data/rules).
#include "core/RuleFile.h"
#include "core/RuleFileSession.h"
#include "core/UnrealNames.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

namespace {

// Fixture directory, built from the compile-time source-directory macro, so the tests find the
// hand-written rule files whatever the working directory is.
QString dataDir()
{
    return QStringLiteral(KESTRUM_SOURCE_DIR "/tests/data/rules");
}

// Decodes the fixture bytes as UTF-8 only. The encoding tests therefore build their own bytes with
// RuleFileSession::encode rather than reading a fixture through here.
QString fixtureText(const QString& name)
{
    return QString::fromUtf8(fileBytes(dataDir() + QLatin1Char('/') + name));
}

// Takes the kind from the file name alone, so every helper and session below agrees on it for the
// same file.
RuleFile::Kind kindOf(const QString& name)
{
    return RuleFile::kindOf(name);
}

// Parses the way the views do: kind and class name both come from the file name. The layout rows
// expect "Game.Build.cs" to pick class Game and "Game.Target.cs" to pick GameTarget when other
// classes share the file.
RuleFile::Model parseFile(const QString& text, const QString& file)
{
    return RuleFile::parse(text, kindOf(file), RuleFile::classNameFor(file, kindOf(file)));
}

// Names of the live entries in file order. Names found only in commented-out statements are in
// list.commentedOut and are not included here.
QStringList entryNames(const RuleFile::Model& m)
{
    QStringList names;
    for (const RuleFile::Entry& e : m.list.entries)
        names.append(e.name);
    return names;
}

// The file the fixed lines of a regenerated module rule file give (the shape the program wrote
// before it edited in place).
QString regeneratedModuleFile(const QString& name, int cpp, bool privatePch, bool sharedPch, const QStringList& deps)
{
    // The class name and the constructor name both take %1, so the text only parses as the
    // module's own class when name matches the file's module name.
    QString s = QStringLiteral("using UnrealBuildTool;\n\npublic class %1 : ModuleRules {\n"
                               "\tpublic %1( ReadOnlyTargetRules Target ) : base( Target ) {\n"
                               "\t\tPCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;\n").arg(name);
    // Only indices 1 to 3 write a CppStandard line. Index 0 writes none, which is the shape
    // regeneratedShapeStaysExact expects after setting ECppStandard::Default, and after setting
    // Cpp17 it expects index 2.
    if (cpp >= 1 && cpp <= 3)
        s += QStringLiteral("\t\tCppStandard = CppStandardVersion.%1;\n").arg(cppStandardNames.at(cpp));
    // The blank line after the settings block is always written, even when no standard line
    // precedes it.
    s += QLatin1Char('\n');
    // The shared line has two spaces before "=", unlike the private one. Inserted lines must copy
    // that exactly (see the "shared pch on after the private line" row).
    if (privatePch)
        s += QStringLiteral("\t\tPrivatePCHHeaderFile = \"Private/%1PrivatePCH.h\";\n").arg(name);
    if (sharedPch)
        s += QStringLiteral("\t\tSharedPCHHeaderFile  = \"Public/%1PublicPCH.h\";\n").arg(name);
    // One blank separator follows the header lines, and only when at least one is present. For
    // example privatePch false and sharedPch true gives the shared line, then one empty line.
    if (privatePch || sharedPch)
        s += QLatin1Char('\n');
    // Every name gets its own line and a trailing comma, the last one included. With no names,
    // only the opening and closing lines remain, and the private list is always written empty.
    s += QStringLiteral("\t\tPublicDependencyModuleNames.AddRange( new string[] {\n");
    for (const QString& dep : deps)
        s += QStringLiteral("\t\t\t\"%1\",\n").arg(dep);
    s += QStringLiteral("\t\t\t} );\n\n\t\tPrivateDependencyModuleNames.AddRange( new string[] { } );\n\t}\n}\n");
    return s;
}

// The target template with its placeholders filled, as a regeneration writes it.
QString regeneratedTargetFile(const QString& name, const QString& type, const QStringList& modules)
{
    // Names are quoted and joined by a bare comma, e.g. {"Alpha", "Gamma"} fills $(ProjectModules)
    // with "Alpha","Gamma".
    QStringList quoted;
    for (const QString& m : modules)
        quoted.append(QLatin1Char('"') + m + QLatin1Char('"'));
    // The template is read from the repository, so these expectations follow whatever the template
    // holds instead of a copy kept in the test.
    QString s = QString::fromUtf8(fileBytes(QStringLiteral(KESTRUM_SOURCE_DIR "/.template/Module/@.Target.cs")));
    s.replace(QStringLiteral("$(ProjectTargetName)"), name);
    s.replace(QStringLiteral("$(TargetType)"), type);
    s.replace(QStringLiteral("$(ProjectModules)"), quoted.join(QLatin1Char(',')));
    return s;
}

// QFile's WriteOnly truncates, so this replaces an existing copy in place. It returns true only
// when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs each private slot as one test, and a slot ending in _data supplies the rows its
// partner fetches with QFETCH.
class TestRuleFile : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void settings_data();
    void settings();
    void layouts_data();
    void layouts();
    void sequencesGiveBytesBack_data();
    void sequencesGiveBytesBack();
    void shiftJisKeepsItsEncodingAfterItsJapaneseIsGone();
    void oddNamesAndBracesInIf();
    void editChangesOnlyItsStatement_data();
    void editChangesOnlyItsStatement();
    void offAndOnRestoresBytes_data();
    void offAndOnRestoresBytes();
    void pickedNamesGoOffToTheBytes();
    void regeneratedShapeStaysExact();
    void targetTemplateShapeStaysExact();
    void readOnlyPartsRefuseEdits();
    void namesMustBeIdentifiers();
    void keepsEncodingAndLineEnds_data();
    void keepsEncodingAndLineEnds();
    void undecodableFileIsReadOnly();
    void changedOnDiskIsReadAgain();
    void failedWriteIsReported();

private:
    // Shared sandbox from testSandbox(). Each test asks it for a fresh folder so copies of
    // fixtures can be written and edited without touching the data directory.
    TestSandbox& sandbox = testSandbox();
};

// "entries" is the expected live names in file order, "commented" the names seen only in
// commented-out text, and "readOnly" whether the list part is marked not editable.
void TestRuleFile::parse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("commented");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("several lines, comment after a name, no trailing comma")
        << "Shooter.Build.cs"
        << QStringList{"Core", "CoreUObject", "Engine", "GameplayTags", "GameplayAbilities", "AIModule", "Niagara"}
        << QStringList{} << false;
    // Only the public dependency list counts for a module, so names in commented private lists
    // appear in neither column.
    QTest::newRow("one line; commented private lists are not ours")
        << "Puzzle.Build.cs" << QStringList{"Core", "CoreUObject", "Engine", "InputCore", "EnhancedInput"}
        << QStringList{} << false;
    QTest::newRow("new[], .Add, two statements, commented-out statements")
        << "Racer.Build.cs" << QStringList{"Core", "Engine", "ChaosVehicles", "PhysicsCore"}
        << QStringList{"Slate", "Landscape"} << false;
    // Rows with readOnly true still list their names: the list is read but flagged, and
    // readOnlyPartsRefuseEdits checks that adding and removing are then refused.
    QTest::newRow("#if inside the list") << "Tools.Build.cs" << QStringList{"Core", "CoreUObject", "DeveloperSettings", "Engine"} << QStringList{}
                                         << true;
    QTest::newRow("conditions around .Add") << "Arena.Build.cs" << QStringList{"Core", "CoreUObject", "Engine", "UnrealEd", "D3D12RHI"}
                                            << QStringList{} << true;
    QTest::newRow("block and line comments inside the braces")
        << "Legacy.Build.cs" << QStringList{"Core", "CoreUObject", "Engine"}
        << QStringList{"Foliage", "UMG", "Slate", "SlateCore"} << false;
    // An empty list that holds only a comment is still editable; the "on: an empty list of several
    // lines" row adds its first name under that comment.
    QTest::newRow("empty list with a comment only") << "Lobby.Build.cs" << QStringList{} << QStringList{} << false;
    QTest::newRow("target AddRange, helper method after the constructor")
        << "Shooter.Target.cs" << QStringList{"Shooter", "ShooterUI"} << QStringList{} << false;
    QTest::newRow("target .Add") << "PuzzleEditor.Target.cs" << QStringList{"Puzzle"} << QStringList{} << false;
    QTest::newRow("target #if") << "Odd.Target.cs" << QStringList{"Odd", "OddTools"} << QStringList{} << true;
}

// Each fixture must parse as a whole, and the checks are separate. The list may be read-only while
// the model as a whole is not, which keeps the file's other settings editable.
void TestRuleFile::parse()
{
    QFETCH(QString, file);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, commented);
    QFETCH(bool, readOnly);

    const RuleFile::Model m = parseFile(fixtureText(file), file);
    // The model-level reason must be empty for every fixture here, including the #if ones: only
    // the list part is restricted in those.
    QVERIFY2(m.readOnlyReason.isEmpty(), qPrintable(m.readOnlyReason));
    QCOMPARE(entryNames(m), entries);
    QCOMPARE(m.list.commentedOut, commented);
    QCOMPARE(!m.list.readOnlyReason.isEmpty(), readOnly);
    // A read-only list's reason names either the "#if" or the same fragment the conditional-list
    // rows in layouts_data expect.
    if (readOnly)
        QVERIFY(m.list.readOnlyReason.contains(QLatin1String("#if")) || m.list.readOnlyReason.contains(QStringLiteral("条件")));
}

// "cpp" is the raw value text after CppStandardVersion. An empty QString means no line, and "type"
// is only filled for target files.
void TestRuleFile::settings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cpp");
    QTest::addColumn<bool>("privatePch");
    QTest::addColumn<bool>("sharedPch");
    QTest::addColumn<QString>("type");

    QTest::newRow("no standard, no headers") << "Shooter.Build.cs" << QString() << false << false << QString();
    QTest::newRow("Cpp17 and private header") << "Racer.Build.cs" << "Cpp17" << true << false << QString();
    // A value outside the known names is still read as written rather than dropped or mapped.
    QTest::newRow("a standard outside the four names") << "Arena.Build.cs" << "Cpp20" << false << false << QString();
    QTest::newRow("both headers") << "Legacy.Build.cs" << QString() << true << true << QString();
    // Only the constructor's Type statement counts: an assignment to Target.Type in a helper
    // method does not become the type line.
    QTest::newRow("Game; Target.Type in a helper is no type line") << "Shooter.Target.cs" << QString() << false << false << "Game";
    QTest::newRow("Editor") << "PuzzleEditor.Target.cs" << QString() << false << false << "Editor";
    QTest::newRow("Program") << "Odd.Target.cs" << QString() << false << false << "Program";
}

void TestRuleFile::settings()
{
    QFETCH(QString, file);
    QFETCH(QString, cpp);
    QFETCH(bool, privatePch);
    QFETCH(bool, sharedPch);
    QFETCH(QString, type);
    const RuleFile::Model m = parseFile(fixtureText(file), file);
    QCOMPARE(m.cppStandard.value, cpp);
    QCOMPARE(m.privatePch.present, privatePch);
    QCOMPARE(m.sharedPch.present, sharedPch);
    QCOMPARE(m.targetType.value, type);
    // The type setting stays editable even in Odd.Target.cs, whose module list is read-only.
    QVERIFY(m.targetType.readOnlyReason.isEmpty());
}

namespace {
// One step as a view does it: "off NAME", "on NAME", "cpp NAME", "type NAME", "private-pch on|off",
// "shared-pch on|off". The view's order is the file's names and the new one, sorted.
QString applyOp(const QString& text, RuleFile::Kind kind, const QString& className, const QString& op,
                const QString& module, QString* error)
{
    // Every op string in this file has exactly two words, which w.at(1) relies on.
    const QStringList w = op.split(QLatin1Char(' '));
    // "off" needs no order: it only removes the name's text from the statement that holds it.
    if (w.at(0) == QLatin1String("off"))
        return RuleFile::removeEntry(text, kind, className, w.at(1), error);
    if (w.at(0) == QLatin1String("on")) {
        // The sorted order mimics the view. For Shooter.Build.cs, "CoreX" sorts after
        // "CoreUObject" ('U' before 'X') and before "Engine", so it lands between those two names;
        // "Zzz" sorts last and goes after Niagara.
        QStringList order = entryNames(RuleFile::parse(text, kind, className));
        order.append(w.at(1));
        order.sort();
        return RuleFile::addEntries(text, kind, className, {w.at(1)}, order, error);
    }
    if (w.at(0) == QLatin1String("cpp"))
        return RuleFile::setCppStandard(text, className, cppStandardNames.indexOf(w.at(1)), error);
    if (w.at(0) == QLatin1String("type"))
        return RuleFile::setTargetType(text, className, targetTypeNames.indexOf(w.at(1)), error);
    // Any other first word is a header op: "shared-pch" selects the shared header, anything else
    // the private one, and a second word of "on" adds the line.
    return RuleFile::setPch(text, className, w.at(0) == QLatin1String("shared-pch"), w.at(1) == QLatin1String("on"), module,
                            error);
}

// The module name is the text before the first dot, e.g. "Game.Build.cs" gives "Game". Added
// header lines are built from it, as in "Private/GamePrivatePCH.h".
QString applyOp(const QString& text, const QString& file, const QString& op, QString* error)
{
    return applyOp(text, kindOf(file), RuleFile::classNameFor(file, kindOf(file)), op, file.section(QLatin1Char('.'), 0, 0),
                   error);
}

// The comments of a text, in order: no edit may change one.
QStringList commentsOf(const QString& text)
{
    // Edits must keep every comment's text and order. Comparing these lists still allows the
    // whitespace around a comment to change, as when a name leaves and its trailing comment moves
    // onto its own line.
    QStringList comments;
    // Line comments run to the line end. Block comments match non-greedily, and
    // DotMatchesEverythingOption lets them span lines.
    static const QRegularExpression comment(QStringLiteral("//[^\r\n]*|/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    auto it = comment.globalMatch(text);
    while (it.hasNext())
        comments.append(it.next().captured(0));
    return comments;
}
} // namespace

namespace {
// Classes named Game and GameTarget are what the layout rows' file names "Game.Build.cs" and
// "Game.Target.cs" must select.
const char moduleHead[] = "using UnrealBuildTool;\n\npublic class Game : ModuleRules\n{\n";
const char targetHead[] = "using UnrealBuildTool;\n\npublic class GameTarget : TargetRules\n{\n";
// The constructor lines carry no brace, so each row chooses its own body style: brace on the next
// line, same-line or one-line.
const char moduleCtor[] = "\tpublic Game(ReadOnlyTargetRules Target) : base(Target)\n";
const char targetCtor[] = "\tpublic GameTarget(TargetInfo Target) : base(Target)\n";
} // namespace

// Hand-written layouts the engine's build accepts, each edit with the text it must give, or with
// the reason it is refused (the text then stays as it was). Each runs with LF and CRLF line ends.
void TestRuleFile::layouts_data()
{
    // The ops run in order on one text. An empty "after" means some op is refused, and "reason" is
    // a fragment the error must contain.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("after"); // empty: refused
    QTest::addColumn<QString>("reason");

    const QString head = moduleHead;
    const QString ctor = moduleCtor;
    const QString tail = "}\n";
    // The only list here is private and inside an if, so a public list has to be created and must
    // not go into the conditional block.
    const QString editorBlock = head + ctor + "\t{\n\t\tif (Target.bBuildEditor)\n\t\t{\n"
                                "\t\t\tPrivateDependencyModuleNames.AddRange(new string[] { \"UnrealEd\" });\n\t\t}\n\t}\n" + tail;
    QTest::newRow("if-block: a new public list goes after the block")
        << "Game.Build.cs" << editorBlock << QStringList{"on UMG"}
        << QString(head + ctor + "\t{\n\t\tif (Target.bBuildEditor)\n\t\t{\n"
                   "\t\t\tPrivateDependencyModuleNames.AddRange(new string[] { \"UnrealEd\" });\n\t\t}\n\n"
                   "\t\tPublicDependencyModuleNames.AddRange( new string[] {\n\t\t\t\"UMG\",\n\t\t\t} );\n\t}\n" + tail)
        << QString();
    // A header line added here goes after the closing brace of the if-block, not inside it.
    QTest::newRow("if-block: the private header line goes after the block")
        << "Game.Build.cs" << editorBlock << QStringList{"private-pch on"}
        << QString(head + ctor + "\t{\n\t\tif (Target.bBuildEditor)\n\t\t{\n"
                   "\t\t\tPrivateDependencyModuleNames.AddRange(new string[] { \"UnrealEd\" });\n\t\t}\n"
                   "\t\tPrivatePCHHeaderFile = \"Private/GamePrivatePCH.h\";\n\t}\n" + tail)
        << QString();
    // The public list exists but only under a condition, so adding a name to it is refused while
    // settings can still be placed outside the block.
    const QString publicInBlock = head + ctor + "\t{\n\t\tPCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;\n"
                                  "\t\tif (Target.bBuildEditor) {\n\t\t\tPublicDependencyModuleNames.AddRange(new string[] { \"UnrealEd\" });\n"
                                  "\t\t}\n\t}\n" + tail;
    QTest::newRow("if-block: the only public list is conditional") << "Game.Build.cs" << publicInBlock << QStringList{"on UMG"}
                                                                << QString() << QString("条件の中");
    // The standard goes straight after the PCHUsage line, and the private header goes at the
    // body's end, after the if-block.
    QTest::newRow("if-block: the standard goes after PCHUsage, outside the block")
        << "Game.Build.cs" << publicInBlock << QStringList{"cpp Cpp17", "private-pch on"}
        << QString(head + ctor + "\t{\n\t\tPCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;\n"
                   "\t\tCppStandard = CppStandardVersion.Cpp17;\n"
                   "\t\tif (Target.bBuildEditor) {\n\t\t\tPublicDependencyModuleNames.AddRange(new string[] { \"UnrealEd\" });\n"
                   "\t\t}\n\t\tPrivatePCHHeaderFile = \"Private/GamePrivatePCH.h\";\n\t}\n" + tail)
        << QString();

    const QString thead = targetHead;
    const QString tctor = targetCtor;
    // In a one-line constructor a new statement stays on that line, separated by single spaces
    // before the closing brace.
    QTest::newRow("one-line target constructor")
        << "Game.Target.cs"
        << QString(thead + "\tpublic GameTarget(TargetInfo Target) : base(Target) { Type = TargetType.Game; }\n" + tail)
        << QStringList{"on Game"}
        << QString(thead + "\tpublic GameTarget(TargetInfo Target) : base(Target) { Type = TargetType.Game; "
                           "ExtraModuleNames.AddRange( new string[] { \"Game\" } ); }\n" + tail)
        << QString();
    // An empty "{ }" body takes the Type statement inside the existing spaces.
    QTest::newRow("empty one-line target constructor: the type")
        << "Game.Target.cs" << QString(thead + "\tpublic GameTarget(TargetInfo Target) : base(Target) { }\n" + tail)
        << QStringList{"type Server"}
        << QString(thead + "\tpublic GameTarget(TargetInfo Target) : base(Target) { Type = TargetType.Server; }\n" + tail)
        << QString();
    // Three steps on "{}" give standard, list, then header in that order, and the braces gain a
    // space on each side.
    QTest::newRow("empty one-line module constructor")
        << "Game.Build.cs" << QString(head + "\tpublic Game(ReadOnlyTargetRules Target) : base(Target) {}\n" + tail)
        << QStringList{"cpp Cpp17", "on Core", "private-pch on"}
        << QString(head + "\tpublic Game(ReadOnlyTargetRules Target) : base(Target) { CppStandard = CppStandardVersion.Cpp17; "
                          "PublicDependencyModuleNames.AddRange( new string[] { \"Core\" } ); "
                          "PrivatePCHHeaderFile = \"Private/GamePrivatePCH.h\"; }\n" + tail)
        << QString();
    // The list opens on the constructor's brace line, so the new standard is put before it on that
    // same line.
    QTest::newRow("a list sharing the constructor's brace line")
        << "Game.Build.cs"
        << QString(head + "\tpublic Game(ReadOnlyTargetRules Target) : base(Target) { PublicDependencyModuleNames.AddRange(new string[] {\n"
                          "\t\t\"Core\",\n\t});\n\t}\n" + tail)
        << QStringList{"cpp Latest", "on Engine"}
        << QString(head + "\tpublic Game(ReadOnlyTargetRules Target) : base(Target) { CppStandard = CppStandardVersion.Latest; "
                          "PublicDependencyModuleNames.AddRange(new string[] {\n\t\t\"Core\",\n\t\t\"Engine\",\n\t});\n\t}\n" + tail)
        << QString();

    // The first class is not named after the file; edits must pass it by untouched.
    const QString helper = "using UnrealBuildTool;\n\npublic class ThirdPartyZlib : ModuleRules\n{\n"
                           "\tpublic ThirdPartyZlib(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                           "\t\tType = ModuleType.External;\n\t\tPublicDependencyModuleNames.Add(\"Zlib\");\n\t}\n}\n\n";
    // "off Zlib" names a module that only the helper class lists. The row expects no error and an
    // unchanged helper, so only Game's own list is searched.
    QTest::newRow("two classes: the one named after the file")
        << "Game.Build.cs"
        << QString(helper + "public class Game : ModuleRules\n{\n" + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\" });\n\t}\n}\n")
        << QStringList{"on UMG", "off Zlib", "cpp Cpp17"}
        << QString(helper + "public class Game : ModuleRules\n{\n" + ctor
                   + "\t{\n\t\tCppStandard = CppStandardVersion.Cpp17;\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"UMG\" });\n\t}\n}\n")
        << QString();
    const QString otherTarget = "using UnrealBuildTool;\n\npublic class SharedTarget : TargetRules\n{\n"
                                "\tpublic SharedTarget(TargetInfo Target) : base(Target)\n\t{\n\t\tType = TargetType.Editor;\n\t}\n}\n\n";
    QTest::newRow("two target classes: <Name>Target")
        << "Game.Target.cs"
        << QString(otherTarget + "public class GameTarget : TargetRules\n{\n" + tctor + "\t{\n\t\tType = TargetType.Game;\n\t}\n}\n")
        << QStringList{"type Client"}
        << QString(otherTarget + "public class GameTarget : TargetRules\n{\n" + tctor + "\t{\n\t\tType = TargetType.Client;\n\t}\n}\n")
        << QString();
    // With no class named after the file, the reason names the module name the reader looked for.
    QTest::newRow("two classes, neither named after the file")
        << "Game.Build.cs" << QString(helper + "public class Other : ModuleRules\n{\n\tpublic Other(ReadOnlyTargetRules Target) : base(Target) { }\n}\n")
        << QStringList{"on UMG"} << QString() << QString("Game");

    // The body holds a local function, so where the body ends is not read; the next two rows show
    // which edits still work.
    const QString localFunction = head + ctor + "\t{\n\t\tvoid AddThirdParty() { }\n\t}\n" + tail;
    QTest::newRow("a body whose end is not read: nothing is added there")
        << "Game.Build.cs" << localFunction << QStringList{"on UMG"} << QString() << QString("コンストラクタ");
    QTest::newRow("a body whose end is not read: the start still takes a setting")
        << "Game.Build.cs" << localFunction << QStringList{"cpp Cpp17"}
        << QString(head + ctor + "\t{\n\t\tCppStandard = CppStandardVersion.Cpp17;\n\t\tvoid AddThirdParty() { }\n\t}\n" + tail)
        << QString();

    // A commented-out name sits between the two live names.
    const QString inline3 = head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", /* \"UMG\", */ \"Engine\" });\n\t}\n" + tail;
    // Removing the last name keeps the comma after "Core" and the block comment, so the row
    // expects them to stay.
    QTest::newRow("block comment before the last name") << "Game.Build.cs" << inline3 << QStringList{"off Engine"}
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", /* \"UMG\", */ });\n\t}\n" + tail)
        << QString();
    // Removing the first name takes its text and the comma after it only.
    QTest::newRow("block comment after the first name") << "Game.Build.cs" << inline3 << QStringList{"off Core"}
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { /* \"UMG\", */ \"Engine\" });\n\t}\n" + tail)
        << QString();
    // Each live name carries its own comment, and a third name exists only as a line comment.
    const QString lines = head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] {\n"
                          "\t\t\t\"Core\", // base\n\t\t\t\"Engine\" /* world */,\n\t\t\t// \"UMG\",\n\t\t});\n\t}\n" + tail;
    QTest::newRow("line comments stay when their names go") << "Game.Build.cs" << lines << QStringList{"off Core", "off Engine"}
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] {\n"
                   "\t\t\t// base\n\t\t\t/* world */\n\t\t\t// \"UMG\",\n\t\t});\n\t}\n" + tail)
        << QString();
    // The live entry is written above the commented-out one, which stays as it was.
    QTest::newRow("a name only in a comment is added beside it") << "Game.Build.cs" << lines << QStringList{"on UMG"}
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] {\n"
                   "\t\t\t\"Core\", // base\n\t\t\t\"Engine\" /* world */,\n\t\t\t\"UMG\",\n\t\t\t// \"UMG\",\n\t\t});\n\t}\n" + tail)
        << QString();

    // One "off" takes the name from the AddRange list and drops the whole .Add statement that
    // repeats it.
    QTest::newRow("a target naming its module twice")
        << "Game.Target.cs"
        << QString(thead + tctor + "\t{\n\t\tType = TargetType.Game;\n\t\tExtraModuleNames.AddRange(new string[] { \"Game\", \"GameUI\" });\n"
                   "\t\tExtraModuleNames.Add(\"Game\");\n\t}\n" + tail)
        << QStringList{"off Game"}
        << QString(thead + tctor + "\t{\n\t\tType = TargetType.Game;\n\t\tExtraModuleNames.AddRange(new string[] { \"GameUI\" });\n\t}\n" + tail)
        << QString();
    // A statement left without its ";" runs on into the next one: neither may be edited, and the
    // reasons say what the reader saw. Edits elsewhere still keep to their own statement.
    const QString unendedPch = head + ctor + "\t{\n\t\tPrivatePCHHeaderFile = \"Private/GamePCH.h\"\n"
                               "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\" });\n\t}\n" + tail;
    // The unended statement itself is refused, with a reason that quotes it.
    QTest::newRow("no ';': the header line") << "Game.Build.cs" << unendedPch << QStringList{"private-pch off"} << QString()
                                             << QString("; がありません: PrivatePCHHeaderFile = \"Private/GamePCH.h\"");
    // The list follows the unended statement, so its reason says the previous statement lacks its
    // ";" and quotes that statement.
    QTest::newRow("no ';' before it: the list")
        << "Game.Build.cs" << unendedPch << QStringList{"off Core"} << QString()
        << QString("前の記述が ; で終わっていません: PrivatePCHHeaderFile = \"Private/GamePCH.h\"");
    // Adding a name touches the same list statement, so it is refused for the same reason.
    QTest::newRow("no ';' before it: a new name") << "Game.Build.cs" << unendedPch << QStringList{"on UMG"} << QString()
                                                   << QString("; で終わっていません");
    // Edits that touch neither statement still go through: the standard at the body's start (there
    // is no PCHUsage line) and the shared header at the body's end.
    QTest::newRow("no ';' elsewhere: the other header and the standard")
        << "Game.Build.cs" << unendedPch << QStringList{"shared-pch on", "cpp Cpp17"}
        << QString(head + ctor + "\t{\n\t\tCppStandard = CppStandardVersion.Cpp17;\n\t\tPrivatePCHHeaderFile = \"Private/GamePCH.h\"\n"
                   "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\" });\n"
                   "\t\tSharedPCHHeaderFile  = \"Public/GamePublicPCH.h\";\n\t}\n" + tail)
        << QString();
    QTest::newRow("no ';': the last statement of the body")
        << "Game.Build.cs"
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.Add(\"Core\");\n\t\tSharedPCHHeaderFile = \"Public/A.h\"\n\t}\n" + tail)
        << QStringList{"shared-pch off"} << QString() << QString("; がありません: SharedPCHHeaderFile = \"Public/A.h\"");
    QTest::newRow("no ';' after another setting: the header line")
        << "Game.Build.cs"
        << QString(head + ctor + "\t{\n\t\tbUseUnity = false\n\t\tPrivatePCHHeaderFile = \"Private/GamePCH.h\";\n\t}\n" + tail)
        << QStringList{"private-pch off"} << QString() << QString("前の記述が ; で終わっていません: bUseUnity = false");
    QTest::newRow("a header path the view does not write")
        << "Game.Build.cs"
        << QString(head + ctor + "\t{\n\t\tPrivatePCHHeaderFile = \"Private/\" + \"GamePCH.h\";\n\t}\n" + tail)
        << QStringList{"private-pch off"} << QString() << QString("読み取れない記述です: PrivatePCHHeaderFile = \"Private/\" + \"GamePCH.h\";");
    // The unended standard runs on into the .Add statement, so changing the standard and removing
    // Core are both refused.
    const QString unendedCpp = head + ctor + "\t{\n\t\tCppStandard = CppStandardVersion.Cpp17\n"
                               "\t\tPublicDependencyModuleNames.Add(\"Core\");\n\t}\n" + tail;
    // The three refused ops share one expected fragment, the unended statement's text.
    for (const char* op : {"cpp Latest", "cpp Default", "off Core"}) {
        QTest::newRow(qPrintable(QStringLiteral("no ';' after the standard: ") + op))
            << "Game.Build.cs" << unendedCpp << QStringList{op} << QString() << QString("CppStandard = CppStandardVersion.Cpp17");
    }
    // The standard normally follows PCHUsage, but that statement lacks its ";", so the new line
    // goes to the start of the body instead.
    QTest::newRow("no ';' after PCHUsage: the standard goes to the body's start")
        << "Game.Build.cs"
        << QString(head + ctor + "\t{\n\t\tPCHUsage = PCHUsageMode.UseSharedPCHs\n\t\tPublicDependencyModuleNames.Add(\"Core\");\n\t}\n" + tail)
        << QStringList{"cpp Cpp17"}
        << QString(head + ctor + "\t{\n\t\tCppStandard = CppStandardVersion.Cpp17;\n\t\tPCHUsage = PCHUsageMode.UseSharedPCHs\n"
                   "\t\tPublicDependencyModuleNames.Add(\"Core\");\n\t}\n" + tail)
        << QString();
    // As with the module rows, the unended Type statement blocks both changing the type and
    // editing the list that follows it.
    const QString unendedType = thead + tctor + "\t{\n\t\tType = TargetType.Game\n"
                                "\t\tExtraModuleNames.AddRange(new string[] { \"Game\" });\n\t}\n" + tail;
    QTest::newRow("no ';' after the target type: the type") << "Game.Target.cs" << unendedType << QStringList{"type Editor"}
                                                              << QString() << QString("; がありません: Type = TargetType.Game");
    QTest::newRow("no ';' after the target type: the modules") << "Game.Target.cs" << unendedType << QStringList{"off Game"}
                                                                 << QString() << QString("; で終わっていません: Type = TargetType.Game");
    // A list statement without ";" is reported as unreadable rather than as an unended previous
    // statement.
    QTest::newRow("no ';' after the list") << "Game.Build.cs"
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\" })\n"
                   "\t\tPrivatePCHHeaderFile = \"Private/GamePCH.h\";\n\t}\n" + tail)
        << QStringList{"off Core"} << QString() << QString("読み取れない記述です");
    // "off" removes every occurrence of the name in that list, not just the first.
    QTest::newRow("a name twice in one list")
        << "Game.Build.cs" << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\", \"Core\" });\n\t}\n" + tail)
        << QStringList{"off Core"}
        << QString(head + ctor + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Engine\" });\n\t}\n" + tail)
        << QString();
}

// Each row runs twice, first with LF and then with every "\n" turned into CRLF, in both the input
// and the expected text.
void TestRuleFile::layouts()
{
    QFETCH(QString, file);
    QFETCH(QString, before);
    QFETCH(QStringList, ops);
    QFETCH(QString, after);
    QFETCH(QString, reason);
    // The same rules must hold whatever the line ends, and any new text must use the file's own
    // line end.
    for (const bool crlf : {false, true}) {
        auto ends = [crlf](QString t) { return crlf ? t.replace(QLatin1Char('\n'), QStringLiteral("\r\n")) : t; };
        QString text = ends(before);
        QString error;
        for (const QString& op : ops) {
            // A refused op must return the text unchanged. The remaining ops are then skipped,
            // since the row's reason applies to the op that failed.
            const QString was = text;
            text = applyOp(text, file, op, &error);
            if (!error.isEmpty()) {
                QCOMPARE(text, was);
                break;
            }
            // Every accepted step is checked on its own for comments, not just the final text.
            QCOMPARE(commentsOf(text), commentsOf(was));
        }
        if (reason.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(text, ends(after));
        } else {
            // For a refused row, the unchanged text was already compared inside the loop, so only
            // the reason is checked here.
            QVERIFY2(error.contains(reason), qPrintable(error));
        }
    }
}

// Through the session, as the views use it: a sequence of steps that ends where it started gives
// back the file byte for byte.
void TestRuleFile::sequencesGiveBytesBack_data()
{
    // Each sequence ends in the state it started from, through the session, using the example
    // project's files and one fixture.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("ops");
    const QString example = QStringLiteral(KESTRUM_SOURCE_DIR "/examples/SampleGame/Source");
    QTest::newRow("two names off, then on in the same order")
        << example + "/SampleGameEditor/SampleGameEditor.Build.cs"
        << QStringList{"off Engine", "off SampleGame", "on Engine", "on SampleGame"};
    QTest::newRow("both headers on, then off in the same order")
        << example + "/SampleGameEditor/SampleGameEditor.Build.cs"
        << QStringList{"private-pch on", "shared-pch on", "private-pch off", "shared-pch off"};
    QTest::newRow("a commented name on, others off and on between")
        << example + "/SampleGame/SampleGame.Build.cs"
        << QStringList{"on UMG", "off Core", "cpp Latest", "off UMG", "cpp Cpp17", "on Core"};
    // The Legacy headers have custom paths that are not the default ones; switching them off and
    // on again must still give them back exactly.
    QTest::newRow("custom headers off and on") << dataDir() + "/Legacy.Build.cs"
                                               << QStringList{"private-pch off", "shared-pch off", "off Engine", "private-pch on",
                                                              "on Engine", "shared-pch on"};
    QTest::newRow("target: modules and type")
        << example + "/SampleGameEditor.Target.cs"
        << QStringList{"off SampleGameEditor", "off SampleGame", "type Game", "on SampleGameEditor", "on SampleGame", "type Editor"};
}

// Checks that a session restores a file byte for byte after a sequence of steps, for both LF and
// CRLF versions.
void TestRuleFile::sequencesGiveBytesBack()
{
    QFETCH(QString, path);
    QFETCH(QStringList, ops);
    const QString file = QFileInfo(path).fileName();
    // The fixture is copied into a fresh sandbox folder and only the copy is edited.
    const QString copy = sandbox.newFolder(QStringLiteral("sequence")) + QLatin1Char('/') + file;
    const QByteArray original = fileBytes(path);
    // The same again with CRLF line ends.
    for (const QByteArray& bytes : {original, QByteArray(original).replace("\n", "\r\n")}) {
        QVERIFY(writeFile(copy, bytes));
        RuleFileSession session(copy, kindOf(file));
        QVERIFY(session.load());
        const QString module = file.section(QLatin1Char('.'), 0, 0);
        for (const QString& op : ops) {
            const QStringList w = op.split(QLatin1Char(' '));
            RuleFileSession::Result r;
            if (w.at(0) == QLatin1String("on") || w.at(0) == QLatin1String("off"))
                r = session.setEntry(w.at(1), w.at(0) == QLatin1String("on"), entryNames(session.model()));
            else if (w.at(0) == QLatin1String("cpp"))
                r = session.setCppStandard(cppStandardNames.indexOf(w.at(1)));
            else if (w.at(0) == QLatin1String("type"))
                r = session.setTargetType(targetTypeNames.indexOf(w.at(1)));
            else
                r = session.setPch(w.at(0) == QLatin1String("shared-pch"), w.at(1) == QLatin1String("on"), module);
            // Every step must both succeed and report a change; a step that silently does nothing
            // fails here.
            QVERIFY2(r.ok && r.changed, qPrintable(op + QLatin1String(": ") + r.message));
        }
        QCOMPARE(fileBytes(copy), bytes);
    }
}

// A Shift JIS file whose only Japanese text goes away reads as plain ASCII afterwards: the session
// still knows the file as it wrote it, takes the next edit, and gives back the Japanese line.
void TestRuleFile::shiftJisKeepsItsEncodingAfterItsJapaneseIsGone()
{
    // The Japanese text exists only in the private header's path.
    const QString text = QString(moduleHead) + moduleCtor
                         + QStringLiteral("\t{\n\t\tPrivatePCHHeaderFile = \"Private/共通ヘッダ.h\";\n\n"
                                          "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\" });\n\t}\n}\n");
    QByteArray bytes;
    // The text is encoded as Shift-JIS with no byte order mark, so the file's encoding can only be
    // seen through its Japanese bytes.
    QVERIFY(RuleFileSession::encode(text, "Shift-JIS", false, &bytes));
    const QString path = sandbox.newFolder(QStringLiteral("sjis")) + QStringLiteral("/Game.Build.cs");
    QVERIFY(writeFile(path, bytes));
    RuleFileSession session(path, RuleFile::Kind::Module);
    QVERIFY(session.load());
    // Switching the private header off removes the only non-ASCII text.
    QVERIFY(session.setPch(false, false, QStringLiteral("Game")).changed);
    // Every byte is now below 0x80, so the file on disk no longer shows its Shift-JIS encoding.
    for (const char c : fileBytes(path))
        QVERIFY(!(c & 0x80));
    const RuleFileSession::Result r = session.setEntry(QStringLiteral("Engine"), false, {});
    // reloaded must be false: the session treats the ASCII file it wrote itself as the file it
    // knows, not as one changed on disk.
    QVERIFY2(r.ok && r.changed && !r.reloaded, qPrintable(r.message));
    QVERIFY(session.setEntry(QStringLiteral("Engine"), true, {}).changed);
    // Switching the header back on must restore the custom Japanese path in Shift-JIS, not a path
    // built from "Game", or the bytes would differ.
    QVERIFY(session.setPch(false, true, QStringLiteral("Game")).changed);
    QCOMPARE(fileBytes(path), bytes);
}

// A name that is no identifier is read but marked; braces that an #if splits make the whole file
// read-only; a missing class of the file's name is named in the reason.
void TestRuleFile::oddNamesAndBracesInIf()
{
    // The trailing space in "Engine " makes it no identifier, yet the name is still listed so a
    // view can show it.
    const QString odd = QString(moduleHead) + moduleCtor
                        + "\t{\n\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine \" });\n\t}\n}\n";
    const RuleFile::Model m = RuleFile::parse(odd, RuleFile::Kind::Module, QStringLiteral("Game"));
    QCOMPARE(entryNames(m), (QStringList{"Core", "Engine "}));
    QVERIFY(m.list.entries.at(0).identifier);
    QVERIFY(!m.list.entries.at(1).identifier);

    // The #if and #else branches each open a brace that one closing brace ends, so the braces
    // cannot be matched. The whole file is refused with a reason naming "#if".
    const QString split = QString(moduleHead) + moduleCtor
                          + "\t{\n#if WITH_A\n\t\tif (A) {\n#else\n\t\tif (B) {\n#endif\n\t\t\tCppStandard = CppStandardVersion.Cpp17;\n\t\t}\n\t}\n}\n";
    QString error;
    QCOMPARE(RuleFile::setCppStandard(split, QStringLiteral("Game"), ECppStandard::Latest, &error), split);
    QVERIFY2(error.contains(QLatin1String("#if")), qPrintable(error));

    // A constructor without a body of its own: the first brace after it is a list's, not the body.
    const QString noBody = QString(moduleHead) + "\tpublic Game(ReadOnlyTargetRules Target) : base(Target)\n\t@\n"
                           "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\" });\n\t}\n}\n";
    error.clear();
    // The text comes back unchanged with an error, rather than the standard being put inside the
    // list's braces.
    QCOMPARE(RuleFile::setCppStandard(noBody, QStringLiteral("Game"), ECppStandard::Latest, &error), noBody);
    QVERIFY(!error.isEmpty());
}

// Each edit on a hand-written file: the text before and after the edited statement is kept.
void TestRuleFile::editChangesOnlyItsStatement_data()
{
    // "removedText" is expected at its first occurrence in the fixture and is replaced by
    // "insertedText". An empty "removedText" means a pure insertion.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("removedText");
    QTest::addColumn<QString>("insertedText");

    // Only the name and its separator go; the comment later on that line stays.
    QTest::newRow("off: a line with a comment keeps the comment") << "Shooter.Build.cs" << "off Engine" << "\"Engine\", " << "";
    QTest::newRow("off: last name, no comma") << "Shooter.Build.cs" << "off Niagara" << "\t\t\t\t\"Niagara\"\n" << "";
    // Zzz sorts after Niagara, which has no comma, so the insertion starts with the comma Niagara
    // needs.
    QTest::newRow("on: after the last name, which gets a comma")
        << "Shooter.Build.cs" << "on Zzz" << "" << ",\n\t\t\t\t\"Zzz\"";
    QTest::newRow("on: in order between two names") << "Shooter.Build.cs" << "on CoreX" << "" << "\t\t\t\t\"CoreX\",\n";
    QTest::newRow("off: one-line middle") << "Puzzle.Build.cs" << "off Engine" << "\"Engine\", " << "";
    QTest::newRow("off: one-line last") << "Puzzle.Build.cs" << "off EnhancedInput" << ", \"EnhancedInput\"" << "";
    // The new name copies the separator the one-line list already uses.
    QTest::newRow("on: one-line, file's separator") << "Puzzle.Build.cs" << "on Zzz" << "" << ", \"Zzz\"";
    QTest::newRow("off: an .Add statement, its comment stays")
        << "Racer.Build.cs" << "off PhysicsCore" << "PublicDependencyModuleNames.Add(\"PhysicsCore\"); " << "";
    // The new statement copies the .Add form and the eight-space indent of the existing statements
    // in Racer.Build.cs.
    QTest::newRow("on: copies an .Add statement") << "Racer.Build.cs" << "on Zzz" << ""
                                                  << "        PublicDependencyModuleNames.Add(\"Zzz\");\n";
    // Only the first "Cpp17" in the file is replaced, so that occurrence must be the standard
    // line's value.
    QTest::newRow("cpp: value only") << "Racer.Build.cs" << "cpp Latest" << "Cpp17" << "Latest";
    QTest::newRow("cpp: Default drops the line") << "Racer.Build.cs" << "cpp Default"
                                                 << "        CppStandard = CppStandardVersion.Cpp17;\n" << "";
    QTest::newRow("cpp: added after PCHUsage") << "Shooter.Build.cs" << "cpp Cpp17" << ""
                                               << "\t\tCppStandard = CppStandardVersion.Cpp17;\n";
    QTest::newRow("private pch off") << "Racer.Build.cs" << "private-pch off"
                                     << "        PrivatePCHHeaderFile = \"Private/RacerPrivatePCH.h\";\n" << "";
    QTest::newRow("shared pch on after the private line") << "Racer.Build.cs" << "shared-pch on" << ""
                                                          << "        SharedPCHHeaderFile  = \"Public/RacerPublicPCH.h\";\n";
    // A new private header line in Shooter.Build.cs brings a blank line after it, like the
    // regenerated shape.
    QTest::newRow("private pch on before the list") << "Shooter.Build.cs" << "private-pch on" << ""
                                                    << "\t\tPrivatePCHHeaderFile = \"Private/ShooterPrivatePCH.h\";\n\n";
    QTest::newRow("on: an empty list of several lines, under its comment")
        << "Lobby.Build.cs" << "on Core" << "" << "\t\t\t\t\"Core\",\n";
    QTest::newRow("target: off in a one-line list") << "Shooter.Target.cs" << "off ShooterUI" << ", \"ShooterUI\"" << "";
    QTest::newRow("target: type") << "Shooter.Target.cs" << "type Client" << "Game" << "Client";
    QTest::newRow("target: on next to an .Add") << "PuzzleEditor.Target.cs" << "on PuzzleUI" << ""
                                                << "\t\tExtraModuleNames.Add(\"PuzzleUI\");\n";
}

// Finds the one span that changed and checks it against the expected text.
void TestRuleFile::editChangesOnlyItsStatement()
{
    QFETCH(QString, file);
    QFETCH(QString, op);
    QFETCH(QString, removedText);
    QFETCH(QString, insertedText);

    const QString before = fixtureText(file);
    QString error;
    const QString after = applyOp(before, file, op, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The smallest difference between the two texts is exactly the statement's characters.
    int p = 0;
    // p is the length of the common prefix and s of the common suffix. s is capped so the two
    // never overlap. Example: "ABCD" against "ABXCD" gives p 2 and s 2, so the removed text is ""
    // and the inserted text is "X".
    while (p < before.size() && p < after.size() && before.at(p) == after.at(p))
        ++p;
    int s = 0;
    while (s < before.size() - p && s < after.size() - p && before.at(before.size() - 1 - s) == after.at(after.size() - 1 - s))
        ++s;
    const QString removed = before.mid(p, before.size() - p - s);
    const QString inserted = after.mid(p, after.size() - p - s);
    // The same change may be described at a neighbouring place with the same result.
    QString expected = before;
    // A replacement row must give exactly the fixture with that first occurrence replaced.
    const int at = removedText.isEmpty() ? -1 : before.indexOf(removedText);
    if (!removedText.isEmpty()) {
        QVERIFY2(at >= 0, "the expected removed text is in the file");
        expected.replace(at, removedText.size(), insertedText);
        QCOMPARE(after, expected);
    } else {
        QCOMPARE(removed, QString());
        // Insertions next to identical text can be reported at a shifted place. Example: "xaby"
        // with "ba" put after "xa" gives "xababy", which trimming reports as "ab" at offset 3. So
        // only the size and a rotation of the expected text are checked.
        QCOMPARE(inserted.size(), insertedText.size());
        // Taking the reported insertion back out must give the original exactly, so nothing else
        // changed.
        QCOMPARE(QString(after).remove(p, inserted.size()), before);
        // Rotations of the same text are the same insertion one place further.
        QVERIFY2((inserted + inserted).contains(insertedText), qPrintable(inserted));
    }
    // The edit reads back as intended.
    QCOMPARE(commentsOf(after), commentsOf(before));
    // The edited text is parsed again to check that the name really left or joined the live list.
    const RuleFile::Model m = parseFile(after, file);
    const QStringList w = op.split(QLatin1Char(' '));
    if (w.at(0) == QLatin1String("off"))
        QVERIFY(!entryNames(m).contains(w.at(1)));
    if (w.at(0) == QLatin1String("on"))
        QVERIFY(entryNames(m).contains(w.at(1)));
}

// One row for every name of each fixture whose list is editable, including the commented-out
// names, then three rows for settings.
void TestRuleFile::offAndOnRestoresBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    const QStringList files = QDir(dataDir()).entryList({QStringLiteral("*.cs")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const RuleFile::Model m = parseFile(fixtureText(file), file);
        // Fixtures with a read-only list give no rows, since every toggle there would be refused.
        if (!m.list.readOnlyReason.isEmpty())
            continue;
        for (const QString& name : entryNames(m))
            QTest::newRow(qPrintable(file + QLatin1Char(' ') + name)) << file << name;
        for (const QString& name : m.list.commentedOut)
            QTest::newRow(qPrintable(file + QStringLiteral(" commented ") + name)) << file << name;
    }
    // A leading "@" cannot occur in a valid name, so these rows can mean a setting instead of an
    // entry.
    QTest::newRow("Racer.Build.cs pch") << "Racer.Build.cs" << "@private-pch";
    QTest::newRow("Legacy.Build.cs pch") << "Legacy.Build.cs" << "@shared-pch";
    QTest::newRow("Racer.Build.cs cpp") << "Racer.Build.cs" << "@cpp";
}

// Through the session, as the views use it: a name switched off and on again (or a commented-out
// name switched on and off) gives back the file byte for byte, also after other edits between.
void TestRuleFile::offAndOnRestoresBytes()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    const QString dir = sandbox.newFolder(QStringLiteral("offon"));
    const QString path = dir + QLatin1Char('/') + file;
    const QByteArray original = fileBytes(dataDir() + QLatin1Char('/') + file);
    QVERIFY(writeFile(path, original));
    RuleFileSession session(path, kindOf(file));
    QVERIFY(session.load());
    const QString module = file.section(QLatin1Char('.'), 0, 0);

    // Each toggle must succeed and change the file; the "@cpp" rows go between Cpp17 and Default.
    auto toggle = [&](bool on) {
        RuleFileSession::Result r;
        if (name == QLatin1String("@private-pch"))
            r = session.setPch(false, on, module);
        else if (name == QLatin1String("@shared-pch"))
            r = session.setPch(true, on, module);
        else if (name == QLatin1String("@cpp"))
            r = session.setCppStandard(on ? ECppStandard::Cpp17 : ECppStandard::Default);
        else
            r = session.setEntry(name, on, entryNames(session.model()));
        QVERIFY2(r.ok && r.changed, qPrintable(r.message));
    };
    // Commented-out names start off and every other row starts on. So the first toggle switches a
    // live name, header or standard off, and a commented name on.
    const bool wasOn = !session.model().list.commentedOut.contains(name);
    toggle(!wasOn);
    QVERIFY(fileBytes(path) != original);
    toggle(wasOn);
    QCOMPARE(fileBytes(path), original);
    // Twice more, with an unrelated edit in between that is then taken back.
    const bool other = session.kind() == RuleFile::Kind::Module && !name.startsWith(QLatin1Char('@'));
    // The standard is captured here so it can be put back after the "Latest" step. If it was
    // absent, index 0 removes the line again.
    const RuleFile::Setting cpp = session.model().cppStandard;
    toggle(!wasOn);
    if (other)
        QVERIFY(session.setCppStandard(ECppStandard::Latest).changed);
    toggle(wasOn);
    if (other)
        QVERIFY(session.setCppStandard(cpp.present ? cppStandardNames.indexOf(cpp.value) : 0).changed);
    QCOMPARE(fileBytes(path), original);
    // A new session reads the file from disk and must see the same names as the original bytes
    // parse to.
    RuleFileSession fresh(path, kindOf(file));
    QVERIFY(fresh.load());
    QCOMPARE(entryNames(fresh.model()), entryNames(parseFile(QString::fromUtf8(original), file)));
}

// Names added together from the picker, after a last name without a comma, each switched off
// again: the file comes back byte for byte, the comma added to the last name included.
void TestRuleFile::pickedNamesGoOffToTheBytes()
{
    // Checks that names added together come back off to the original bytes, including Niagara's
    // comma.
    const QString path = sandbox.newFolder(QStringLiteral("picked")) + QStringLiteral("/Shooter.Build.cs");
    const QByteArray original = fileBytes(dataDir() + QStringLiteral("/Shooter.Build.cs"));
    QVERIFY(writeFile(path, original));
    RuleFileSession session(path, RuleFile::Kind::Module);
    QVERIFY(session.load());
    // An empty order is passed. The expected bytes show both names going after Niagara, in the
    // order given.
    QVERIFY(session.addEntries({QStringLiteral("Slate"), QStringLiteral("UMG")}, {}).changed);
    // Niagara gains a comma and so does Slate, while the last name, UMG, has none, keeping the
    // file's style of no trailing comma.
    QVERIFY(fileBytes(path).contains("\t\t\t\t\"Niagara\",\n\t\t\t\t\"Slate\",\n\t\t\t\t\"UMG\"\n"));
    QVERIFY(session.setEntry(QStringLiteral("Slate"), false, {}).changed);
    QVERIFY(session.setEntry(QStringLiteral("UMG"), false, {}).changed);
    // After both are removed, the comma added to Niagara must be gone as well.
    QCOMPARE(fileBytes(path), original);
    // A name that is no identifier stops the whole pick: nothing is written.
    QVERIFY(!session.addEntries({QStringLiteral("Slate"), QStringLiteral("Bad Name")}, {}).ok);
    QCOMPARE(fileBytes(path), original);
}

// A file of the shape the fixed lines give keeps that shape through every edit.
void TestRuleFile::regeneratedShapeStaysExact()
{
    // Checks that every edit keeps the regenerated module shape, comparing each step with the
    // helper's output.
    const QString name = QStringLiteral("Game");
    QStringList deps{QStringLiteral("Core"), QStringLiteral("Engine")};
    QString text = regeneratedModuleFile(name, 0, false, false, deps);
    QString error;
    // The order places Game between Engine and GameUI, and Core at the front when it is added
    // back.
    const QStringList order{QStringLiteral("Core"), QStringLiteral("Engine"), QStringLiteral("Game"), QStringLiteral("GameUI")};

    text = RuleFile::addEntries(text, RuleFile::Kind::Module, name, {QStringLiteral("GameUI")}, order, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, {"Core", "Engine", "GameUI"}));
    text = RuleFile::addEntries(text, RuleFile::Kind::Module, name, {QStringLiteral("Game")}, order, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, {"Core", "Engine", "Game", "GameUI"}));
    text = RuleFile::removeEntry(text, RuleFile::Kind::Module, name, QStringLiteral("Core"), &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, {"Engine", "Game", "GameUI"}));
    text = RuleFile::addEntries(text, RuleFile::Kind::Module, name, {QStringLiteral("Core")}, order, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, {"Core", "Engine", "Game", "GameUI"}));
    deps = QStringList{"Core", "Engine", "Game", "GameUI"};

    // From here on the list stays at four names, and each setting change is compared with the
    // shape for those same deps.
    text = RuleFile::setCppStandard(text, name, ECppStandard::Cpp17, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 2, false, false, deps));
    // setPch takes shared first and on second: this call adds the shared header, and the next adds
    // the private one above it, as the fixed lines order them.
    text = RuleFile::setPch(text, name, true, true, name, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 2, false, true, deps));
    text = RuleFile::setPch(text, name, false, true, name, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 2, true, true, deps));
    text = RuleFile::setPch(text, name, true, false, name, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 2, true, false, deps));
    text = RuleFile::setPch(text, name, false, false, name, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 2, false, false, deps));
    text = RuleFile::setCppStandard(text, name, ECppStandard::Default, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, deps));
    // Removing every name must leave the empty list lines, not drop the statement, so that
    // "Engine" can be added back in the same shape.
    for (const QString& dep : deps)
        text = RuleFile::removeEntry(text, RuleFile::Kind::Module, name, dep, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, {}));
    text = RuleFile::addEntries(text, RuleFile::Kind::Module, name, {QStringLiteral("Engine")}, order, &error);
    QCOMPARE(text, regeneratedModuleFile(name, 0, false, false, {"Engine"}));
    // Checked once at the end, after every step above.
    QVERIFY(error.isEmpty());
}

// Checks the same round trip for a target file filled from the template.
void TestRuleFile::targetTemplateShapeStaysExact()
{
    const QStringList order{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    QString text = regeneratedTargetFile(QStringLiteral("Game"), QStringLiteral("Game"), {"Alpha", "Gamma"});
    QString error;
    // Beta goes between Alpha and Gamma by the given order, giving exactly the template filled
    // with all three.
    text = RuleFile::addEntries(text, RuleFile::Kind::Target, QStringLiteral("GameTarget"), {QStringLiteral("Beta")}, order, &error);
    QCOMPARE(text, regeneratedTargetFile(QStringLiteral("Game"), QStringLiteral("Game"), order));
    text = RuleFile::setTargetType(text, QStringLiteral("GameTarget"), ETargetType::Editor, &error);
    QCOMPARE(text, regeneratedTargetFile(QStringLiteral("Game"), QStringLiteral("Editor"), order));
    for (const QString& m : order)
        text = RuleFile::removeEntry(text, RuleFile::Kind::Target, QStringLiteral("GameTarget"), m, &error);
    QCOMPARE(text, regeneratedTargetFile(QStringLiteral("Game"), QStringLiteral("Editor"), {}));
    text = RuleFile::addEntries(text, RuleFile::Kind::Target, QStringLiteral("GameTarget"), {QStringLiteral("Gamma")}, order, &error);
    // Added one at a time in reverse, Alpha still goes before Gamma, because the order decides the
    // place and the call sequence does not.
    text = RuleFile::addEntries(text, RuleFile::Kind::Target, QStringLiteral("GameTarget"), {QStringLiteral("Alpha")}, order, &error);
    QCOMPARE(text, regeneratedTargetFile(QStringLiteral("Game"), QStringLiteral("Editor"), {"Alpha", "Gamma"}));
    QVERIFY(error.isEmpty());
}

// Checks that each fixture with a read-only list refuses both a remove and an add, returning the
// text unchanged with an error.
void TestRuleFile::readOnlyPartsRefuseEdits()
{
    for (const QString& file : {QStringLiteral("Tools.Build.cs"), QStringLiteral("Arena.Build.cs"), QStringLiteral("Odd.Target.cs")}) {
        const QString text = fixtureText(file);
        QString error;
        const QString cls = RuleFile::classNameFor(file, kindOf(file));
        QCOMPARE(RuleFile::removeEntry(text, kindOf(file), cls, QStringLiteral("Core"), &error), text);
        QVERIFY(!error.isEmpty());
        error.clear();
        QCOMPARE(RuleFile::addEntries(text, kindOf(file), cls, {QStringLiteral("Zzz")}, {}, &error), text);
        QVERIFY(!error.isEmpty());
    }
    // A standard outside the four names is kept; the other parts of that file stay editable.
    const RuleFile::Model arena = parseFile(fixtureText(QStringLiteral("Arena.Build.cs")), QStringLiteral("Arena.Build.cs"));
    QCOMPARE(arena.cppStandard.value, QStringLiteral("Cpp20"));
    QVERIFY(arena.cppStandard.readOnlyReason.isEmpty());
    // A conditional standard line is read-only.
    const QString conditional = QStringLiteral(
        "public class C : ModuleRules {\n public C(ReadOnlyTargetRules Target) : base(Target) {\n"
        "  if (Target.bBuildEditor) CppStandard = CppStandardVersion.Cpp17;\n }\n}\n");
    QString error;
    QCOMPARE(RuleFile::setCppStandard(conditional, QStringLiteral("C"), ECppStandard::Latest, &error), conditional);
    QVERIFY(error.contains(QStringLiteral("条件")));
    // No class of the kind: nothing is written.
    error.clear();
    // A text with no class of the kind and an empty class name refuses the add, and the text comes
    // back as given.
    QCOMPARE(RuleFile::addEntries(QStringLiteral("garbage"), RuleFile::Kind::Module, QString(), {QStringLiteral("Core")}, {}, &error),
             QStringLiteral("garbage"));
    QVERIFY(!error.isEmpty());
}

void TestRuleFile::namesMustBeIdentifiers()
{
    const QString text = fixtureText(QStringLiteral("Puzzle.Build.cs"));
    // Refused names here are one with a quote, one with a leading digit, one with a space, and an
    // empty name.
    for (const QString& bad : {QStringLiteral("A\"B"), QStringLiteral("1Core"), QStringLiteral("Core Engine"), QString()}) {
        QString error;
        QCOMPARE(RuleFile::addEntries(text, RuleFile::Kind::Module, QStringLiteral("Puzzle"), {bad}, {}, &error), text);
        QVERIFY(!error.isEmpty());
    }
}

// The rows cover a byte order mark or none, LF or CRLF, and UTF-8, Shift-JIS and UTF-16LE.
void TestRuleFile::keepsEncodingAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("crlf");
    QTest::newRow("UTF-8 BOM CRLF") << QByteArray("UTF-8") << true << true;
    QTest::newRow("UTF-8 LF") << QByteArray("UTF-8") << false << false;
    QTest::newRow("Shift-JIS CRLF") << QByteArray("Shift-JIS") << false << true;
    QTest::newRow("UTF-16LE BOM CRLF") << QByteArray("UTF-16LE") << true << true;
}

// Checks that the session writes the edited text back in the file's encoding, byte order mark and
// line ends.
void TestRuleFile::keepsEncodingAndLineEnds()
{
    QFETCH(QByteArray, codec);
    QFETCH(bool, bom);
    QFETCH(bool, crlf);
    QString text = fixtureText(QStringLiteral("Shooter.Build.cs"));
    // Japanese text goes into a comment so the file has characters outside ASCII in every
    // encoding.
    text.replace(QStringLiteral("// world, actors"), QStringLiteral("// ワールドとアクター"));
    if (crlf)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray bytes;
    QVERIFY(RuleFileSession::encode(text, codec, bom, &bytes));
    const QString path = sandbox.newFolder(QStringLiteral("enc")) + QStringLiteral("/Shooter.Build.cs");
    QVERIFY(writeFile(path, bytes));

    RuleFileSession session(path, RuleFile::Kind::Module);
    QVERIFY(session.load());
    QVERIFY(session.setEntry(QStringLiteral("Zzz"), true, {}).changed);
    QVERIFY(session.setPch(false, true, QStringLiteral("Shooter")).changed);
    QString expected = text;
    QString error;
    // The expected file is the same two edits applied to the decoded text and encoded again with
    // the row's codec and byte order mark. The session's bytes must match that exactly.
    expected = RuleFile::addEntries(expected, RuleFile::Kind::Module, QStringLiteral("Shooter"), {QStringLiteral("Zzz")}, {}, &error);
    expected = RuleFile::setPch(expected, QStringLiteral("Shooter"), false, true, QStringLiteral("Shooter"), &error);
    QByteArray expectedBytes;
    QVERIFY(RuleFileSession::encode(expected, codec, bom, &expectedBytes));
    QCOMPARE(fileBytes(path), expectedBytes);
    // Every line end of the file is the file's own.
    if (crlf)
        QCOMPARE(expected.count(QStringLiteral("\r\n")), expected.count(QLatin1Char('\n')));
    else
        QVERIFY(!expected.contains(QLatin1Char('\r')));
    QVERIFY(expected.contains(QStringLiteral("ワールドとアクター")));
}

// Checks that a file that cannot be decoded, or a missing file, refuses edits and is left as it
// was.
void TestRuleFile::undecodableFileIsReadOnly()
{
    const QString dir = sandbox.newFolder(QStringLiteral("bad"));
    const QString path = dir + QStringLiteral("/Bad.Build.cs");
    // Not text in any encoding we can write back unchanged.
    QByteArray bytes = fileBytes(dataDir() + QStringLiteral("/Puzzle.Build.cs"));
    // Five bytes that are not valid UTF-8 go in at offset 40, in the middle of otherwise plain
    // text.
    bytes.insert(40, QByteArray("\xff\xfe\xfd\x80\x81", 5));
    QVERIFY(writeFile(path, bytes));
    RuleFileSession session(path, RuleFile::Kind::Module);
    // Loading fails and leaves a reason, and a later edit is refused without writing anything.
    QVERIFY(!session.load());
    QVERIFY(!session.readOnlyReason().isEmpty());
    QVERIFY(!session.setEntry(QStringLiteral("Zzz"), true, {}).ok);
    QCOMPARE(fileBytes(path), bytes);

    // A missing file cannot be loaded, and a refused edit must not create it.
    RuleFileSession missing(dir + QStringLiteral("/Missing.Build.cs"), RuleFile::Kind::Module);
    QVERIFY(!missing.load());
    QVERIFY(!missing.setEntry(QStringLiteral("Zzz"), true, {}).ok);
    QVERIFY(!QFile::exists(dir + QStringLiteral("/Missing.Build.cs")));
}

// Checks that a file changed on disk since loading is read again instead of being written over.
void TestRuleFile::changedOnDiskIsReadAgain()
{
    const QString path = sandbox.newFolder(QStringLiteral("changed")) + QStringLiteral("/Puzzle.Build.cs");
    QVERIFY(writeFile(path, fileBytes(dataDir() + QStringLiteral("/Puzzle.Build.cs"))));
    RuleFileSession session(path, RuleFile::Kind::Module);
    QVERIFY(session.load());
    // Removing "Core" from the bytes on disk makes them differ from what the session loaded.
    QByteArray other = fileBytes(path).replace("\"Core\", ", "");
    QVERIFY(writeFile(path, other));
    // The edit is refused and the session reloads, so the file keeps the new bytes and the model
    // no longer has Core.
    const RuleFileSession::Result r = session.setEntry(QStringLiteral("Engine"), false, {});
    QVERIFY(!r.ok);
    QVERIFY(r.reloaded);
    QCOMPARE(fileBytes(path), other);
    QVERIFY(!entryNames(session.model()).contains(QStringLiteral("Core")));
}

// Checks that a failed write is reported and leaves both the file and the model whole.
void TestRuleFile::failedWriteIsReported()
{
    const QByteArray original = fileBytes(dataDir() + QStringLiteral("/Shooter.Build.cs"));
    const QString path = sandbox.newFolder(QStringLiteral("full")) + QStringLiteral("/Shooter.Build.cs");
    QVERIFY(writeFile(path, original));
    RuleFileSession session(path, RuleFile::Kind::Module);
    QVERIFY(session.load());

    // Files may not grow beyond a few bytes: the write fails, the file stays whole.
    RuleFileSession::Result r;
    {
        // The limit holds only inside this block; ok() confirms it was applied before the edit is
        // tried.
        FileSizeLimit limit(64);
        QVERIFY(limit.ok());
        r = session.setEntry(QStringLiteral("Engine"), false, {});
    }

    // The failed write reports not ok and not changed, reloads, and gives a message. The file
    // keeps its original bytes and the model still lists Engine.
    QVERIFY(!r.ok);
    QVERIFY(!r.changed);
    QVERIFY(r.reloaded);
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(fileBytes(path), original);
    QVERIFY(entryNames(session.model()).contains(QStringLiteral("Engine")));
}

// Runs the suite without a GUI application.
KESTRUM_GUILESS_TEST_MAIN(TestRuleFile)
#include "tst_rulefile.moc"
