/*
 * Writes a synthetic engine project to disk for the benchmark. generateBenchProject walks the
 * shape's modules, folders and files, builds each file's text with the helpers below and passes it
 * through encodeSource before writeFile stores it. One serial counter, shared by every header and
 * source in creation order, decides each file's encoding and whether it carries Japanese text, so
 * the mix depends on the shape. Module and plugin entries collect into JSON arrays that go into
 * Big.uproject, which is written last. The success of every write is folded into one flag, and any
 * failure yields an empty path instead of the .uproject.
 */
#include "BenchProject.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

namespace {
// Truncates any existing file, and succeeds only when the open works and every byte is written in
// one call.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The module number is padded to two digits, the file number to three and the folder number not at
// all: (3, 1, 7) gives "M03F1C007" and (12, 4, 123) gives "M12F4C123".
QString className(int module, int folder, int file)
{
    return QStringLiteral("M%1F%2C%3").arg(module, 2, 10, QLatin1Char('0')).arg(folder).arg(file, 3, 10, QLatin1Char('0'));
}

// Every 50th file carries a Shift JIS comment, every 100th is UTF-16 LE with a BOM, every 7th
// UTF-8 text has Japanese in it, the rest is plain ASCII.
QByteArray encodeSource(const QString& text, int serial)
{
    // The UTF-16 test runs first, so a serial such as 99, which also meets the Shift JIS rule (99
    // % 50 == 49), becomes UTF-16, while 49 and 149 become Shift JIS. The two BOM bytes are
    // prepended here, ahead of the codec output.
    if (serial % 100 == 99) {
        QTextCodec* codec = QTextCodec::codecForName("UTF-16LE");
        return QByteArray("\xFF\xFE", 2) + codec->fromUnicode(text);
    }
    if (serial % 50 == 49)
        return QTextCodec::codecForName("Shift-JIS")->fromUnicode(text);
    // Every other text, including the Japanese ones chosen by serial % 7 == 3, is written as UTF-8
    // without a BOM.
    return text.toUtf8();
}

// otherInclude, when non-empty, is a path such as "Sub1/M01F1C004.h" into the previous module. The
// class's own generated header is appended after all other includes.
QString header(const QString& module, int m, int folder, int file, const QString& otherInclude, bool japanese)
{
    const QString cls = className(m, folder, file);
    QString t;
    t += QStringLiteral("// Copyright Big Studio. All Rights Reserved.\n");
    if (japanese)
        t += QStringLiteral("// このクラスはゲームの動作を管理します。\n");
    t += QStringLiteral("#pragma once\n\n#include \"CoreMinimal.h\"\n#include \"GameFramework/Actor.h\"\n");
    t += QStringLiteral("#include \"%1.h\"\n").arg(module);
    if (!otherInclude.isEmpty())
        t += QStringLiteral("#include \"%1\"\n").arg(otherInclude);
    t += QStringLiteral("#include \"%1.generated.h\"\n\n").arg(cls);
    // The export macro comes from the upper-cased module name, so Module03 gives MODULE03_API, and
    // the class gets the A prefix, as in AM03F1C007.
    t += QStringLiteral("UCLASS(Blueprintable)\nclass %1_API A%2 : public AActor\n{\n\tGENERATED_BODY()\n\npublic:\n")
             .arg(module.toUpper(), cls);
    t += QStringLiteral("\tA%1();\n\n").arg(cls);
    // Three numbered pairs, Action0..Action2 and Count0..Count2, which source() implements under
    // the same names.
    for (int i = 0; i < 3; ++i) {
        t += QStringLiteral("\tUFUNCTION(BlueprintCallable, Category = \"%1\")\n\tvoid Action%2(int32 Value);\n\n").arg(module).arg(i);
        t += QStringLiteral("\tUPROPERTY(EditAnywhere, BlueprintReadWrite, Category = \"%1\")\n\tint32 Count%2 = 0;\n\n").arg(module).arg(i);
    }
    t += QStringLiteral("protected:\n\tvirtual void BeginPlay() override;\n};\n");
    return t;
}

// Its include "SubK/<class>.h" names the header generated for the same module, pair and file index
// under Public/SubK.
QString source(const QString& folderName, int m, int folder, int file, bool japanese)
{
    const QString cls = className(m, folder, file);
    QString t;
    t += QStringLiteral("// Copyright Big Studio. All Rights Reserved.\n\n");
    t += QStringLiteral("#include \"%1/%2.h\"\n\n").arg(folderName, cls);
    if (japanese)
        t += QStringLiteral("// 初期化の処理です。\n");
    t += QStringLiteral("A%1::A%1()\n{\n\tPrimaryActorTick.bCanEverTick = true;\n}\n\n").arg(cls);
    t += QStringLiteral("void A%1::BeginPlay()\n{\n\tSuper::BeginPlay();\n}\n\n").arg(cls);
    for (int i = 0; i < 3; ++i)
        t += QStringLiteral("void A%1::Action%2(int32 Value)\n{\n\tCount%2 += Value;\n}\n\n").arg(cls).arg(i);
    return t;
}

// deps follow the three fixed engine modules, each with a leading comma: {"Module02"} yields ...,
// "Engine", "Module02", and an empty list leaves only the fixed three.
QString buildCs(const QString& module, const QStringList& deps)
{
    QString quoted;
    for (const QString& d : deps)
        quoted += QStringLiteral(", \"%1\"").arg(d);
    return QStringLiteral(
               "// Copyright Big Studio. All Rights Reserved.\n\nusing UnrealBuildTool;\n\n"
               "public class %1 : ModuleRules\n{\n\tpublic %1(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
               "\t\tPCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;\n\n"
               "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"CoreUObject\", \"Engine\"%2 });\n"
               "\t\tPrivateDependencyModuleNames.AddRange(new string[] { });\n\t}\n}\n")
        .arg(module, quoted);
}

// The separator goes only between names, so {"Module00", "Module01"} yields "Module00",
// "Module01", and an empty list gives empty braces. type is pasted after TargetType., as Game or
// Editor are below.
QString targetCs(const QString& name, const QString& type, const QStringList& modules)
{
    QString quoted;
    for (const QString& m : modules)
        quoted += (quoted.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("\"%1\"").arg(m);
    return QStringLiteral(
               "// Copyright Big Studio. All Rights Reserved.\n\nusing UnrealBuildTool;\nusing System.Collections.Generic;\n\n"
               "public class %1Target : TargetRules\n{\n\tpublic %1Target(TargetInfo Target) : base(Target)\n\t{\n"
               "\t\tType = TargetType.%2;\n\t\tDefaultBuildSettings = BuildSettingsVersion.V2;\n"
               "\t\tExtraModuleNames.AddRange(new string[] { %3 });\n\t}\n}\n")
        .arg(name, type, quoted);
}
} // namespace

// The width 2 is a minimum: 5 gives Module05 and 123 gives Module123.
QString benchModuleName(int index)
{
    return QStringLiteral("Module%1").arg(index, 2, 10, QLatin1Char('0'));
}

QString generateBenchProject(const QString& dir, const BenchProjectShape& shape)
{
    const QString root = QDir(dir).absolutePath();
    // mkpath results are not checked here; a folder that cannot be made shows up as a failed write
    // below.
    QDir().mkpath(root);
    // ok can only turn false through &=, so every later write is still attempted after one fails.
    bool ok = true;
    // Counts every header and source across all modules in creation order; with the default shape
    // it runs from 0 to 19999 (50 × 10 × 40 files).
    int serial = 0;
    QStringList modules;
    for (int m = 0; m < shape.modules; ++m)
        modules << benchModuleName(m);

    QJsonArray moduleArray;
    for (int m = 0; m < shape.modules; ++m) {
        const QString module = modules[m];
        const QString mdir = root + QStringLiteral("/Source/") + module;
        QDir().mkpath(mdir);
        QStringList deps;
        // Each module depends on the one before it, which forms a chain; Module00 has no extra
        // dependency.
        if (m > 0)
            deps << modules[m - 1];
        ok &= writeFile(mdir + QLatin1Char('/') + module + QStringLiteral(".Build.cs"), buildCs(module, deps).toUtf8());
        ok &= writeFile(mdir + QLatin1Char('/') + module + QStringLiteral(".h"),
                        QStringLiteral("#pragma once\n\n#include \"CoreMinimal.h\"\n").toUtf8());
        // Module00 becomes the primary game module, and every other one a plain game module.
        ok &= writeFile(mdir + QLatin1Char('/') + module + QStringLiteral(".cpp"),
                        QStringLiteral("#include \"%1.h\"\n#include \"Modules/ModuleManager.h\"\n\n"
                                       "IMPLEMENT_%2MODULE( FDefaultGameModuleImpl, %1 );\n")
                            .arg(module, m == 0 ? QStringLiteral("PRIMARY_GAME_") : QStringLiteral("GAME_"))
                            .toUtf8());
        for (int f = 0; f < shape.foldersPerModule; ++f) {
            // Even folder indexes go under Public and odd ones under Private, so folders 0 and 1
            // both map to Sub0 and folders 2 and 3 to Sub1. An odd foldersPerModule leaves the
            // last Public folder without sources.
            const bool isPublic = f % 2 == 0;
            const int pair = f / 2; // Private/Sub<k> holds the sources of Public/Sub<k>
            const QString folderName = QStringLiteral("Sub%1").arg(pair);
            const QString fdir = mdir + (isPublic ? QStringLiteral("/Public/") : QStringLiteral("/Private/")) + folderName;
            QDir().mkpath(fdir);
            for (int i = 0; i < shape.filesPerFolder; ++i, ++serial) {
                // Shift JIS and UTF-16 files always get Japanese text, besides each serial with
                // remainder 3 mod 7. serial advances for headers and sources alike, so a header
                // and its .cpp have different serials.
                const bool japanese = serial % 7 == 3 || serial % 50 == 49 || serial % 100 == 99;
                const QString cls = className(m, pair, i);
                if (isPublic) {
                    QString other;
                    // Every fourth header of a module after the first includes the header at the
                    // same pair and index in the previous module: m = 2, pair 1, i = 4 gives
                    // "Sub1/M01F1C004.h". That file exists because the previous module was written
                    // with the same shape.
                    if (m > 0 && i % 4 == 0)
                        other = QStringLiteral("%1/%2.h").arg(folderName, className(m - 1, pair, i));
                    ok &= writeFile(fdir + QLatin1Char('/') + cls + QStringLiteral(".h"),
                                    encodeSource(header(module, m, pair, i, other, japanese), serial));
                } else {
                    ok &= writeFile(fdir + QLatin1Char('/') + cls + QStringLiteral(".cpp"),
                                    encodeSource(source(folderName, m, pair, i, japanese), serial));
                }
            }
        }
        // Each generated module is listed in the .uproject with the same type and loading phase.
        QJsonObject entry;
        entry.insert(QStringLiteral("Name"), module);
        entry.insert(QStringLiteral("Type"), QStringLiteral("Runtime"));
        entry.insert(QStringLiteral("LoadingPhase"), QStringLiteral("Default"));
        moduleArray.append(entry);
    }
    // Both targets list every generated module.
    ok &= writeFile(root + QStringLiteral("/Source/Big.Target.cs"), targetCs(QStringLiteral("Big"), QStringLiteral("Game"), modules).toUtf8());
    ok &= writeFile(root + QStringLiteral("/Source/BigEditor.Target.cs"),
                    targetCs(QStringLiteral("BigEditor"), QStringLiteral("Editor"), modules).toUtf8());

    QJsonArray pluginArray;
    // Each plugin gets empty Binaries and Intermediate folders besides its source tree, a
    // descriptor, a rules file with no extra dependencies and one public header.
    for (int p = 0; p < shape.plugins; ++p) {
        const QString name = QStringLiteral("BigPlugin%1").arg(p);
        const QString pdir = root + QStringLiteral("/Plugins/") + name;
        QDir().mkpath(pdir + QStringLiteral("/Source/") + name + QStringLiteral("/Public"));
        QDir().mkpath(pdir + QStringLiteral("/Source/") + name + QStringLiteral("/Private"));
        QDir().mkpath(pdir + QStringLiteral("/Binaries/Win64"));
        QDir().mkpath(pdir + QStringLiteral("/Intermediate/Build"));
        QJsonObject desc{{QStringLiteral("FileVersion"), 3},
                         {QStringLiteral("Version"), 1},
                         {QStringLiteral("VersionName"), QStringLiteral("1.0")},
                         {QStringLiteral("FriendlyName"), name},
                         {QStringLiteral("Category"), QStringLiteral("Other")},
                         {QStringLiteral("CanContainContent"), true},
                         {QStringLiteral("Modules"), QJsonArray{QJsonObject{{QStringLiteral("Name"), name},
                                                                            {QStringLiteral("Type"), QStringLiteral("Runtime")},
                                                                            {QStringLiteral("LoadingPhase"), QStringLiteral("Default")}}}}};
        ok &= writeFile(pdir + QLatin1Char('/') + name + QStringLiteral(".uplugin"), QJsonDocument(desc).toJson());
        ok &= writeFile(pdir + QStringLiteral("/Source/") + name + QLatin1Char('/') + name + QStringLiteral(".Build.cs"),
                        buildCs(name, {}).toUtf8());
        ok &= writeFile(pdir + QStringLiteral("/Source/") + name + QStringLiteral("/Public/") + name + QStringLiteral(".h"),
                        QByteArray("#pragma once\n\n#include \"CoreMinimal.h\"\n"));
        pluginArray.append(QJsonObject{{QStringLiteral("Name"), name}, {QStringLiteral("Enabled"), true}});
    }
    // One more plugin entry, with no folder generated for it, is enabled and limited to the Editor
    // target.
    pluginArray.append(QJsonObject{{QStringLiteral("Name"), QStringLiteral("ModelingToolsEditorMode")},
                                   {QStringLiteral("Enabled"), true},
                                   {QStringLiteral("TargetAllowList"), QJsonArray{QStringLiteral("Editor")}}});

    QDir().mkpath(root + QStringLiteral("/Config"));
    ok &= writeFile(root + QStringLiteral("/Config/DefaultEngine.ini"),
                    QByteArray("[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Main.Main\n\n"
                               "[/Script/Engine.Engine]\n+ActiveClassRedirects=(OldClassName=\"OldActor\",NewClassName=\"NewActor\")\n"));
    ok &= writeFile(root + QStringLiteral("/Config/DefaultGame.ini"),
                    QByteArray("[/Script/EngineSettings.GeneralProjectSettings]\nProjectID=0\n"));
    QDir().mkpath(root + QStringLiteral("/Saved/Logs"));
    QDir().mkpath(root + QStringLiteral("/Saved/Config/WindowsEditor"));
    // Twenty filler logs of 4096 bytes each under Saved/Logs.
    for (int i = 0; i < 20; ++i)
        ok &= writeFile(root + QStringLiteral("/Saved/Logs/Big-backup-%1.log").arg(i), QByteArray(4096, 'x'));
    ok &= writeFile(root + QStringLiteral("/Saved/Config/WindowsEditor/EditorPerProjectUserSettings.ini"),
                    QByteArray("[/Script/UnrealEd.EditorExperimentalSettings]\n"));
    QDir().mkpath(root + QStringLiteral("/Binaries/Win64"));
    QDir().mkpath(root + QStringLiteral("/Intermediate/ProjectFiles"));

    QJsonObject project{{QStringLiteral("FileVersion"), 3},
                        {QStringLiteral("EngineAssociation"), QStringLiteral("5.3")},
                        {QStringLiteral("Category"), QString()},
                        {QStringLiteral("Description"), QString()},
                        {QStringLiteral("Modules"), moduleArray},
                        {QStringLiteral("Plugins"), pluginArray},
                        {QStringLiteral("TargetPlatforms"), QJsonArray{QStringLiteral("Windows")}}};
    const QString uproject = root + QStringLiteral("/Big.uproject");
    QJsonDocument doc(project);
    QByteArray json = doc.toJson(QJsonDocument::Indented);
    // toJson indents with four spaces per level, and each run of four becomes one tab, so a line
    // at depth two starts with two tabs.
    json.replace("    ", "\t");
    ok &= writeFile(uproject, json);
    // Empty after any failed write, even though the files written before it stay on disk.
    return ok ? uproject : QString();
}
