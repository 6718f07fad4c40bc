/*
 * Makes class files, modules and target files in the open project from template files, replacing
 * placeholders such as "$(ClassName)" line by line. createClassFiles and createModule check names
 * and folders first, refuse any name that already exists in any letter case, and read every
 * template before anything is written. They then stage folders and writes in a FileTransaction
 * that is applied as one step; createModule also stages the .uproject edit, then hands the same
 * edit to the model and reopens the project. createTargetWithAllModules picks modules from the
 * *.Build.cs files with moduleLoadsInTarget, then hands them to writeTargetFile.
 */
#include "core/UProjectFileUtility.h"
#include "core/UProjectFileUtility_p.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "core/FileIO.h"
#include "core/FileTransaction.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "core/UnrealNames.h"
#include "core/UserPrompt.h"
#include "platform/FileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextCodec>

namespace {

using Replacements = QList<QPair<QString, QString>>;

// A folder path below a module's first level, such as "UI/Widgets/": plain folder names only,
// so the new files cannot land outside the module.
bool isSafeRelativeDir(const QString& relativeDir)
{
    // An empty folder means the module's first level and is accepted.
    if (relativeDir.isEmpty())
        return true;
    // A leading slash, a backslash or a colon is refused outright, so only plain names separated
    // by forward slashes are left to check.
    if (relativeDir.startsWith(QLatin1Char('/')) || relativeDir.contains(QLatin1Char('\\'))
        || relativeDir.contains(QLatin1Char(':')))
        return false;
    // The trailing slash goes first, so "UI/Widgets/" splits into "UI" and "Widgets".
    // "UI//Widgets" still gives an empty part and is refused, and so is "UI/../../Other".
    const QStringList parts = withoutTrailing(relativeDir, QStringLiteral("/")).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Whether something of that name already lies in the path's folder, whatever the case of its
// letters: the engine's own file systems do not tell Hero.h from hero.h.
bool existsIgnoringCase(const QString& path)
{
    // An exact hit needs no folder listing.
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return false;
    // Hidden and system entries are listed too, so even a hidden file of the same name blocks the
    // new one.
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Each pair is applied in list order to every line of the copy. The caller's list is left as it
// is.
QStringList replaced(QStringList lines, const Replacements& replacements)
{
    for (QString& line : lines) {
        for (const auto& pair : replacements)
            line.replace(pair.first, pair.second);
    }
    return lines;
}

// The lines of a template; false when the file is not there. An existing empty template gives
// an empty file, as its author wrote it.
bool readTemplate(const QString& path, int encoding, QStringList* lines)
{
    if (!isFile(path)) {
        statusError(UProjectFileUtility::tr("テンプレートが見つかりません: %1").arg(path));
        return false;
    }
    *lines = readAllLines(path, encoding);
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, int encoding)
{
    if (writeAllLines(path, lines, encoding))
        return true;
    statusError(UProjectFileUtility::tr("ファイルを書き込めませんでした: %1").arg(path));
    return false;
}

// The bytes writeAllLines gives: every line followed by LF, in the encoding (an EEncodingType).
QByteArray bytesOfLines(const QStringList& lines, int encoding)
{
    // Every line gets a LF, the last one included, so ["a","b"] becomes "a\nb\n".
    QString text;
    for (const QString& line : lines)
        text.append(line).append(QLatin1Char('\n'));
    // Utf8 and Utf8Bom both encode as UTF-8 and ShiftJis as Shift-JIS; any other value takes the
    // locale codec.
    QTextCodec* codec = encoding == EEncodingType::Utf8Bom || encoding == EEncodingType::Utf8
        ? QTextCodec::codecForName("UTF-8")
        : encoding == EEncodingType::ShiftJis ? QTextCodec::codecForName("Shift-JIS") : QTextCodec::codecForLocale();
    // IgnoreHeader keeps the codec from adding a header of its own. The mark is added below, and
    // only for Utf8Bom.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray body = codec->fromUnicode(text.constData(), text.size(), &state);
    return encoding == EEncodingType::Utf8Bom ? QByteArray("\xEF\xBB\xBF") + body : body;
}

bool projectIsOpen()
{
    // An open project needs the service, a .uproject path and a parsed descriptor, all three.
    if (projectService && !projectService->uprojectPath.isEmpty() && projectService->project)
        return true;
    statusError(UProjectFileUtility::tr("プロジェクトが開かれていません"));
    return false;
}

QString defaultDependencies()
{
    const QStringList names{QStringLiteral("Core"), QStringLiteral("CoreUObject"), QStringLiteral("Engine"),
                            QStringLiteral("InputCore")};
    // The names are joined with a comma, a line feed and three tabs, so each dependency sits on
    // its own indented line where "$(Dependency)" stood.
    return mapToQuoted(names).join(QStringLiteral(",\n\t\t\t"));
}

// The type name written for "$(TargetType)". A type outside the list keeps the text the
// existing file already has; without one there is nothing sound to write.
bool targetTypeText(int targetType, const QString& targetFile, QString* text)
{
    // A listed index maps straight to its name; for example, 1 gives "Editor".
    if (targetType >= 0 && targetType < targetTypeNames.size()) {
        *text = targetTypeNames.at(targetType);
        return true;
    }
    if (!isFile(targetFile))
        return false;
    // The first line such as "Type = TargetType.Game;" gives "Game". If no line matches, the
    // result is false.
    static const QRegularExpression typeLine(QStringLiteral("Type\\s*=\\s*TargetType\\.(\\w+);"));
    const QStringList lines = readAllLines(targetFile, EEncodingType::Utf8);
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = typeLine.match(line);
        if (match.hasMatch()) {
            *text = match.captured(1);
            return true;
        }
    }
    return false;
}

} // namespace

// createTargetWithAllModules turns the found *.Build.cs paths into module names with this.
QStringList mapToBaseNames(const QStringList& paths)
{
    QStringList names;
    names.reserve(paths.size());
    for (const QString& path : paths)
        names.append(baseNameOf(path));
    return names;
}

QStringList mapToQuoted(const QStringList& texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString& text : texts)
        result.append(quoted(text));
    return result;
}

bool UProjectFileUtility::createClassFiles(const QString& moduleName, const ClassTemplate* classTemplate,
                                           const QString& relativeDir, const QString& fileName,
                                           bool prefixFileName, bool flatLayout)
{
    if (!classTemplate) {
        statusError(tr("クラスのテンプレートがありません (.template)"));
        return false;
    }
    // The class name always takes the template's prefix, and the file name only when asked. With
    // prefix "A" and fileName "Hero", the class is AHero and the files are Hero.h/.cpp, or
    // AHero.h/.cpp with prefixFileName.
    const QString fileBase = (prefixFileName ? classTemplate->prefix : QString()) + fileName;
    const QString className = classTemplate->prefix + fileName;
    // The class name is checked as well, because the template's prefix is part of it.
    if (!isIdentifierName(moduleName) || !isIdentifierName(fileName) || !isIdentifierName(className)) {
        statusError(tr("モジュール名とファイル名には英字・数字・_ だけが使えます: %1 / %2").arg(moduleName, fileName));
        return false;
    }
    if (!isSafeRelativeDir(relativeDir)) {
        statusError(tr("フォルダの指定が正しくありません: %1").arg(relativeDir));
        return false;
    }
    if (!projectIsOpen())
        return false;
    // The row gives "UI/Widgets/"; a caller that leaves out the last slash means the same folder.
    QString folder = relativeDir;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    const QString source = sourceDirectory();
    QString headerDir;
    QString sourceDir;
    // In the flat layout, header and source share the module folder and the relative folder is not
    // added to the path.
    if (flatLayout) {
        headerDir = sourceDir = QStringLiteral("%1/%2").arg(source, moduleName);
    } else {
        // Source ".../Source", module "Game" and folder "UI/Widgets/" give Game/Public/UI/Widgets
        // for the header and Game/Private/UI/Widgets for the source.
        headerDir = QStringLiteral("%1/%2/Public").arg(source, moduleName);
        sourceDir = QStringLiteral("%1/%2/Private").arg(source, moduleName);
        if (!folder.isEmpty()) {
            const QString sub = QLatin1Char('/') + withoutTrailing(folder, QStringLiteral("/"));
            headerDir += sub;
            sourceDir += sub;
        }
        // With SourceInPublic, the .cpp goes beside its header.
        if (appSettings.flag & ESettingsFlag::SourceInPublic)
            sourceDir = headerDir;
    }

    const bool hasHeader = !classTemplate->headerFile.isEmpty();
    const bool hasSource = !classTemplate->sourceFile.isEmpty();
    if (!hasHeader && !hasSource) {
        statusError(tr("テンプレートにファイルがありません: %1").arg(classTemplate->name));
        return false;
    }
    const QString headerPath = QStringLiteral("%1/%2.h").arg(headerDir, fileBase);
    const QString sourcePath = QStringLiteral("%1/%2.cpp").arg(sourceDir, fileBase);
    // Only the files the template will write are checked; an empty string stands for a file that
    // is skipped.
    for (const QString& path : {hasHeader ? headerPath : QString(), hasSource ? sourcePath : QString()}) {
        if (!path.isEmpty() && existsIgnoringCase(path)) {
            statusError(tr("ファイルが既にあります: %1").arg(path));
            return false;
        }
    }

    // Every template is read before anything is written, so a missing one leaves no half class.
    const int encoding = appSettings.outputEncoding;
    QStringList headerLines;
    QStringList sourceLines;
    // A failed header read stops here, before the source template is even read.
    if ((hasHeader && !readTemplate(classTemplate->headerFile, encoding, &headerLines))
        || (hasSource && !readTemplate(classTemplate->sourceFile, encoding, &sourceLines)))
        return false;

    // For folder "UI/", file "Hero" and module "Game", "$(IncludeFile)" becomes "UI/Hero" and
    // "$(ApiName)" becomes "GAME".
    const Replacements replacements{
        {QStringLiteral("$(IncludeFile)"), folder + fileBase},
        {QStringLiteral("$(ClassName)"), className},
        {QStringLiteral("$(ApiName)"), moduleName.toUpper()},
        {QStringLiteral("$(FileClassName)"), fileBase},
        {QStringLiteral("$(FileName)"), fileName},
    };
    // All or nothing: a failed write takes back the file and the folders made before it.
    FileTransaction change;
    QList<QPair<QString, QStringList>> files;
    if (hasHeader)
        files.append({headerPath, replaced(headerLines, replacements)});
    if (hasSource)
        files.append({sourcePath, replaced(sourceLines, replacements)});
    for (const auto& file : qAsConst(files)) {
        const QString path = file.first;
        const QByteArray bytes = bytesOfLines(file.second, encoding);
        // The folder is staged before the write, so the transaction can take it back if the write
        // fails.
        change.makeFolder(parentDirOf(path));
        // This runs when the change is applied, so a file that appeared after the check above
        // still stops the whole class.
        change.writeFromCurrent(path, [path, bytes](const QByteArray&, QByteArray* out, QString* why) {
            // Made meanwhile by another program: it stays as it is.
            if (existsIgnoringCase(path)) {
                *why = tr("ファイルが既にあります: %1").arg(path);
                return false;
            }
            *out = bytes;
            return true;
        });
    }
    QString error;
    if (!change.apply(&error)) {
        statusError(tr("クラスを作成できませんでした: %1").arg(error));
        return false;
    }
    return true;
}

bool UProjectFileUtility::createClassByTemplateName(const QString& moduleName, const QString& templateName,
                                                    const QString& relativeDir, const QString& fileName,
                                                    bool prefixFileName, bool flatLayout)
{
    // A name that finds nothing is reported by createClassFiles as a missing template.
    const ClassTemplate* found = findClassTemplate(App::classTemplates(), templateName);
    return createClassFiles(moduleName, found, relativeDir, fileName, prefixFileName, flatLayout);
}

bool UProjectFileUtility::createClassByTemplateIndex(const QString& moduleName, int templateIndex,
                                                     const QString& relativeDir, const QString& fileName,
                                                     bool prefixFileName, bool flatLayout)
{
    const ClassTemplate* found = classTemplateAt(App::classTemplates(), templateIndex);
    return createClassFiles(moduleName, found, relativeDir, fileName, prefixFileName, flatLayout);
}

bool UProjectFileUtility::createModule(const QString& moduleName, int hostType, int loadingPhase, bool primary)
{
    // The dialog asks for a name before it calls this; core only refuses.
    if (moduleName.isEmpty()) {
        statusError(tr("Please enter the module name"));
        return false;
    }
    if (!isIdentifierName(moduleName)) {
        statusError(tr("モジュール名には英字・数字・_ だけが使えます: %1").arg(moduleName));
        return false;
    }
    if (!projectIsOpen())
        return false;

    const QString moduleDir = QStringLiteral("%1/%2").arg(sourceDirectory(), moduleName);
    // A clash is either a folder of that name in any case or a descriptor entry in any case.
    bool known = existsIgnoringCase(moduleDir);
    for (const ModuleDescriptor& module : projectService->project->Modules)
        known = known || module.Name.compare(moduleName, Qt::CaseInsensitive) == 0;
    if (known) {
        statusError(tr("モジュールは既にあります: %1").arg(moduleName));
        return false;
    }

    const QString templates = App::templateDirectory() + QStringLiteral("/Module/");
    // Primary modules use the "@primary" templates. Each output is named after the module plus the
    // template's complete suffix.
    const QStringList templateFiles = primary
        ? QStringList{templates + QStringLiteral("@.Build.cs"), templates + QStringLiteral("@primary.cpp"),
                      templates + QStringLiteral("@primary.h")}
        : QStringList{templates + QStringLiteral("@.Build.cs"), templates + QStringLiteral("@.cpp"),
                      templates + QStringLiteral("@.h")};
    // contents stays index-aligned with templateFiles for the loop that writes them.
    QList<QStringList> contents;
    for (const QString& file : templateFiles) {
        QStringList lines;
        if (!readTemplate(file, EEncodingType::Utf8, &lines))
            return false;
        contents.append(lines);
    }

    // All or nothing: the descriptor is read and parsed before any file is made, and a step that
    // fails takes back the files and folders made before it.
    const auto addEntry = [moduleName, hostType, loadingPhase](ProjectDescriptor& descriptor) {
        addModuleDescriptor(descriptor, moduleName, hostType, loadingPhase);
        return true;
    };
    QByteArray current;
    QByteArray planned;
    QString error;
    // This dry run only proves that the descriptor reads and parses; planned is not used. The real
    // edit is planned again from the file's bytes when the change is applied.
    if (FileReader::read(uprojectPath(), &current) != FileReader::Result::Ok
        || !planProjectEdit(addEntry, current, &planned, &error)) {
        statusError(tr("プロジェクトファイルを読み込めないため、モジュールを作成しません: %1").arg(uprojectPath()));
        return false;
    }
    FileTransaction change;
    // The Public and Private folders are staged first; the template files go straight into the
    // module folder.
    change.makeFolder(moduleDir + QStringLiteral("/Public"));
    change.makeFolder(moduleDir + QStringLiteral("/Private"));
    const Replacements replacements{
        {QStringLiteral("$(ModuleName)"), moduleName},
        {QStringLiteral("$(ModuleStruct)"), QStringLiteral("F") + moduleName},
        {QStringLiteral("$(Dependency)"), defaultDependencies()},
    };
    for (int i = 0; i < templateFiles.size(); ++i) {
        const QString target = QStringLiteral("%1/%2.%3").arg(moduleDir, moduleName, completeSuffixOf(templateFiles.at(i)));
        const QStringList lines = replaced(contents.at(i), replacements);
        change.writeFromCurrent(target, [target, lines](const QByteArray& existing, QByteArray* bytes, QString* why) {
            // A file that has content, or that merely exists, is refused rather than overwritten.
            if (!existing.isEmpty() || QFileInfo::exists(target)) {
                *why = tr("ファイルが既にあります: %1").arg(target);
                return false;
            }
            *bytes = QByteArray("\xEF\xBB\xBF") + (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
            return true;
        });
    }
    // The .uproject write is staged last, so any failure among the new files leaves the project
    // file untouched.
    change.writeFromCurrent(uprojectPath(), [addEntry](const QByteArray& existing, QByteArray* bytes, QString* why) {
        return planProjectEdit(addEntry, existing, bytes, why);
    });
    if (!change.apply(&error)) {
        statusError(tr("モジュールを作成できませんでした: %1").arg(error));
        return false;
    }
    // The model only takes the edit after the file holds it, so the two agree when the project
    // reopens.
    adoptProjectEdit(addEntry);
    statusInfo(tr("プロジェクトを更新しました: %1").arg(uprojectPath()), 5000);
    reopenProject();
    return true;
}

// An existing target file of that name is written over; createTargetWithAllModules checks for one
// before it calls this.
bool UProjectFileUtility::writeTargetFile(const QString& targetName, int targetType, const QStringList& moduleNames)
{
    if (!isIdentifierName(targetName)) {
        statusError(tr("ターゲット名には英字・数字・_ だけが使えます: %1").arg(targetName));
        return false;
    }
    for (const QString& module : moduleNames) {
        if (!isIdentifierName(module)) {
            statusError(tr("モジュール名には英字・数字・_ だけが使えます: %1").arg(module));
            return false;
        }
    }
    if (!projectIsOpen())
        return false;

    const QString targetFile = QStringLiteral("%1/%2.Target.cs").arg(sourceDirectory(), targetName);
    QString typeText;
    // The type is settled before the template is read, because a type outside the list depends on
    // the existing file.
    if (!targetTypeText(targetType, targetFile, &typeText)) {
        statusError(tr("ターゲットタイプが分かりません: %1").arg(targetFile));
        return false;
    }
    // An unreadable or empty template must never replace a target file with nothing.
    QStringList lines;
    if (!readTemplate(App::templateDirectory() + QStringLiteral("/Module/@.Target.cs"), EEncodingType::Utf8, &lines))
        return false;
    // Unlike class templates, an empty target template is refused.
    if (lines.isEmpty()) {
        statusError(tr("テンプレートが空です: %1").arg(App::templateDirectory() + QStringLiteral("/Module/@.Target.cs")));
        return false;
    }
    const Replacements replacements{
        {QStringLiteral("$(ProjectTargetName)"), targetName},
        {QStringLiteral("$(TargetType)"), typeText},
        {QStringLiteral("$(ProjectModules)"), mapToQuoted(moduleNames).join(QLatin1Char(','))},
    };
    // Target files are always written as Utf8Bom, whatever outputEncoding says.
    return writeLines(targetFile, replaced(lines, replacements), EEncodingType::Utf8Bom);
}

bool UProjectFileUtility::createTargetWithAllModules(const QString& targetName, int targetType)
{
    if (!isIdentifierName(targetName)) {
        statusError(tr("ターゲット名には英字・数字・_ だけが使えます: %1").arg(targetName));
        return false;
    }
    if (!projectIsOpen())
        return false;
    // A new target never takes the place of one the user already has.
    const QString targetFile = QStringLiteral("%1/%2.Target.cs").arg(sourceDirectory(), targetName);
    if (existsIgnoringCase(targetFile)) {
        statusError(tr("ターゲットは既にあります: %1").arg(targetFile));
        return false;
    }
    // Only the modules the build loads in a target of that type: an editor module in a game
    // target does not build. A module the descriptor does not list goes only into an editor target.
    QHash<QString, int> hostTypes;
    // Without a descriptor the map stays empty, and every module then counts as unknown.
    if (const ProjectDescriptor* descriptor = projectDescriptor()) {
        for (const ModuleDescriptor& module : descriptor->Modules)
            hostTypes.insert(module.Name, module.Type);
    }
    QStringList modules;
    // A module named Tools whose descriptor type is Editor goes into an Editor target but not into
    // a Game target, because moduleLoadsInTarget(Editor, Game) is false.
    for (const QString& name : mapToBaseNames(listFiles(sourceDirectory(), QStringLiteral("*.Build.cs"), 1))) {
        if (targetType == ETargetType::Editor || moduleLoadsInTarget(hostTypes.value(name, -1), targetType))
            modules.append(name);
    }
    return writeTargetFile(targetName, targetType, modules);
}

// Whether a module of the given host type is loaded in a target of the given type; for example,
// ServerOnly gives false for Client and Program and true for Game.
bool moduleLoadsInTarget(int hostType, int targetType)
{
    using namespace EModuleHostType;
    const bool program = targetType == ETargetType::Program;
    const bool editor = targetType == ETargetType::Editor;
    switch (hostType) {
    case Runtime:
    case RuntimeNoCommandlet:
        return !program;
    case RuntimeAndProgram:
        return true;
    case CookedOnly:
        return !program && !editor;
    case UncookedOnly:
    case Developer:
    case DeveloperTool:
    case EditorAndProgram:
        return editor || program;
    case Editor:
    case EditorNoCommandlet:
        return editor;
    case Program:
        return program;
    case ServerOnly:
        return !program && targetType != ETargetType::Client;
    case ClientOnly:
    case ClientOnlyNoCommandlet:
        return !program && targetType != ETargetType::Server;
    default:
        // This also covers the -1 that createTargetWithAllModules passes for modules the
        // descriptor does not list.
        return editor; // a type we do not know: only where everything loads
    }
}
