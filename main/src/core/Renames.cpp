#include "core/Renames.h"

#include "core/UnrealNames.h"

#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/FileTransaction.h"
#include "core/IniFile.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/SourceText.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "platform/FileReader.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString includeDirective = QStringLiteral("#include");

bool isWritableReal(const QString& path)
{
    return isWritable(path);
}

WritableCheck& writableCheck()
{
    static WritableCheck check = isWritableReal;
    return check;
}

// Something is at the path: a file, a folder, or a link (even a dangling one).
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The writability guard both renames start with.
bool writableOrAsk()
{
    const QStringList locked = unwritableSourceFiles();
    if (locked.isEmpty())
        return true;
    showMessage(nullptr, QMessageBox::Critical,
                QStringLiteral("上書きする可能性があるので、ファイルを閉じてください"),
                locked.join(QLatin1Char('\n')));
    return false;
}

bool isPathBoundaryBefore(const QString& line, int index)
{
    if (index == 0)
        return false;
    const QChar c = line.at(index - 1);
    return c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isPathBoundaryAfter(const QString& line, int index)
{
    if (index >= line.size())
        return false;
    const QChar c = line.at(index);
    return c == QLatin1Char('"') || c == QLatin1Char('>');
}

// Replaces every occurrence of name that stands as a whole include path or as its last part.
// Returns true when there was one.
bool replaceIncludeName(QString& line, const QString& name, const QString& replacement)
{
    if (name.isEmpty())
        return false;
    bool found = false;
    int from = 0;
    while (true) {
        const int at = line.indexOf(name, from);
        if (at < 0)
            break;
        if (isPathBoundaryBefore(line, at) && isPathBoundaryAfter(line, at + name.size())) {
            line.replace(at, name.size(), replacement);
            from = at + replacement.size();
            found = true;
        } else {
            from = at + 1;
        }
    }
    return found;
}

// "UI/Foo.h" -> "Foo.generated.h". A name without a dot is its own base name: the generated
// header of a header renamed to "Bar" is "Bar.generated.h", never ".generated.h".
QString generatedHeaderOf(const QString& include)
{
    const QString name = include.mid(include.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return QStringLiteral("%1.generated.h").arg(dot < 0 ? name : name.left(dot));
}

// Every file below the folders, each once, in the order found.
QStringList filesBelow(const QStringList& folders, const QString& filter)
{
    QStringList files;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        // Nested roots list a shared file under the same path text.
        for (const QString& file : listFiles(folder, filter, 1)) {
            if (seen.contains(file))
                continue;
            seen.insert(file);
            files.append(file);
        }
    }
    return files;
}

// The files of the list that exist, each once.
QStringList existingFilesOnce(const QStringList& files)
{
    QStringList existing;
    QSet<QString> seen;
    for (const QString& file : files) {
        if (!seen.contains(file) && isFile(file)) {
            seen.insert(file);
            existing.append(file);
        }
    }
    return existing;
}

// The include fix-up of header moves on a batch; a line is rewritten only when it names an old
// include or its generated header.
void applyIncludeMoves(SourceRewrite& batch, const QList<IncludeMove>& moves);

// Problems of a rename that went through: handed to the caller when it asks, else shown.
void reportProblems(QStringList problems, QString* reason)
{
    problems.removeAll(QString());
    const QString text = problems.join(QStringLiteral(" / "));
    if (reason)
        *reason = text;
    else if (!text.isEmpty())
        statusWarning(text);
}

} // namespace

bool hasWindowsForbiddenCharacter(const QString& name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\"<>|:*?").contains(c))
            return true;
    }
    return false;
}

bool isValidFolderName(const QString& name, QString* reason)
{
    QString why;
    if (name.isEmpty())
        why = QStringLiteral("名前が空です");
    else if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        why = QStringLiteral("名前に / と \\ は使えません");
    else if (name == QLatin1String(".") || name == QLatin1String(".."))
        why = QStringLiteral("名前に . と .. は使えません");
    else if (name.front().isSpace() || name.back().isSpace())
        why = QStringLiteral("名前の先頭と末尾に空白は使えません");
    else if (hasWindowsForbiddenCharacter(name))
        // The projects are shared with Windows machines, and a quote or bracket breaks includes.
        why = QStringLiteral("名前に \" < > | : * ? と制御文字は使えません");
    else if (name.endsWith(QLatin1Char('.')))
        why = QStringLiteral("名前の末尾に . は使えません");
    if (reason)
        *reason = why;
    return why.isEmpty();
}

bool isValidModuleName(const QString& name, QString* reason)
{
    QString why;
    if (name.isEmpty())
        why = QStringLiteral("名前が空です");
    else if (!isIdentifierName(name))
        why = QStringLiteral("モジュール名に使えるのは英字、数字、_ だけです（先頭に数字は使えません）");
    if (reason)
        *reason = why;
    return why.isEmpty();
}

bool rewriteIncludeLines(QStringList& lines, const QList<IncludeMove>& moves)
{
    bool named = false;
    for (QString& line : lines) {
        if (!line.contains(includeDirective))
            continue;
        for (const IncludeMove& move : moves) {
            if (replaceIncludeName(line, generatedHeaderOf(move.oldInclude), generatedHeaderOf(move.newInclude))
                || replaceIncludeName(line, move.oldInclude, move.newInclude)) {
                named = true;
                break;
            }
        }
    }
    return named;
}

namespace {
void applyIncludeMoves(SourceRewrite& batch, const QList<IncludeMove>& moves)
{
    QStringList names;
    for (const IncludeMove& move : moves)
        names << move.oldInclude << generatedHeaderOf(move.oldInclude);
    batch.apply([&moves](int, QStringList& lines) { return rewriteIncludeLines(lines, moves); },
                SourceRewrite::asciiNeedles(names));
}
} // namespace

QStringList rewriteIncludes(const QStringList& files, const QString& oldInclude, const QString& newInclude)
{
    return rewriteIncludes(files, QList<IncludeMove>{{oldInclude, newInclude}});
}

QStringList rewriteIncludes(const QStringList& files, const QList<IncludeMove>& moves, QString* warning)
{
    if (moves.isEmpty()) {
        if (warning)
            warning->clear();
        return {};
    }
    SourceRewrite batch(existingFilesOnce(files));
    applyIncludeMoves(batch, moves);
    batch.write(appSettings.outputEncoding);
    if (warning)
        *warning = batch.leftAloneText();
    else
        batch.warnLeftAlone();
    return batch.notDecodable() + batch.notWritten();
}

bool rewriteRuleFileLines(QStringList& lines, const QString& oldName, const QString& newName)
{
    // Only the name as a whole word: MyGameEditor is another module and MyGameTarget a target
    // class that must keep matching its file name, or the build no longer finds them.
    const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])")
                                      .arg(QRegularExpression::escape(oldName)));
    bool changed = false;
    for (QString& line : lines) {
        if (line.contains(word)) {
            line.replace(word, newName);
            changed = true;
        }
    }
    return changed;
}

namespace {

// The path of an include line ("MyGame/Foo.h" in #include "MyGame/Foo.h"), with where it
// starts; -1 when the line names none.
int includePathOf(const QString& line, QString* path)
{
    const int directive = line.indexOf(includeDirective);
    if (directive < 0)
        return -1;
    int open = directive + includeDirective.size();
    while (open < line.size() && line.at(open).isSpace())
        ++open;
    if (open >= line.size() || (line.at(open) != QLatin1Char('"') && line.at(open) != QLatin1Char('<')))
        return -1;
    const QChar closing = line.at(open) == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('>');
    const int close = line.indexOf(closing, open + 1);
    if (close < 0)
        return -1;
    *path = line.mid(open + 1, close - open - 1);
    return open + 1;
}

// An include of the module's main header ("Old.h") or of any file through the module's folder
// ("Old/Foo.h", a common style), by whole path parts only.
bool rewriteModuleInclude(QString& line, const QString& oldName, const QString& newName)
{
    QString path;
    const int at = includePathOf(line, &path);
    if (at < 0)
        return false;
    QString renamed;
    if (path == oldName + QStringLiteral(".h")) {
        renamed = newName + QStringLiteral(".h");
    } else if (path.startsWith(oldName + QLatin1Char('/'))) {
        QString rest = path.mid(oldName.size() + 1);
        if (rest == oldName + QStringLiteral(".h")) // the main header, renamed with the module
            rest = newName + QStringLiteral(".h");
        renamed = newName + QLatin1Char('/') + rest;
    } else {
        return false;
    }
    line.replace(at, path.size(), renamed);
    return true;
}

} // namespace

bool rewriteModuleIncludeLines(QStringList& lines, const QString& oldName, const QString& newName)
{
    bool changed = false;
    for (QString& line : lines) {
        if (line.contains(includeDirective) && line.contains(oldName))
            changed = rewriteModuleInclude(line, oldName, newName) || changed;
    }
    return changed;
}

bool rewriteModuleSourceLines(QStringList& lines, const QString& oldName, const QString& newName)
{
    const QString oldName_ = QRegularExpression::escape(oldName);
    const QRegularExpression gameModule(
        QStringLiteral("IMPLEMENT_GAME_MODULE\\(\\s*([a-zA-Z]+),\\s*%1\\s*\\);").arg(oldName_));
    const QRegularExpression primaryModule(
        QStringLiteral("IMPLEMENT_PRIMARY_GAME_MODULE\\(\\s*([a-zA-Z]+),\\s*%1\\s*,(.*)\\);").arg(oldName_));
    const QString oldMacro = oldName.toUpper() + QStringLiteral("_API");
    const QString newMacro = newName.toUpper() + QStringLiteral("_API");
    // OTHERGAME_API is another module's macro.
    const QRegularExpression macroWord(
        QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])").arg(QRegularExpression::escape(oldMacro)));

    bool changed = false;
    for (QString& line : lines) {
        if (line.contains(QLatin1String("IMPLEMENT_GAME_MODULE"))) {
            const QRegularExpressionMatch m = gameModule.match(line);
            if (m.hasMatch()) {
                line = QStringLiteral("IMPLEMENT_GAME_MODULE( %1, %2 );").arg(m.captured(1), newName);
                changed = true;
            }
        } else if (line.contains(QLatin1String("IMPLEMENT_PRIMARY_GAME_MODULE"))) {
            // The primary form names the module the same way; without the fix the module no
            // longer links.
            const QRegularExpressionMatch m = primaryModule.match(line);
            if (m.hasMatch()) {
                line = QStringLiteral("IMPLEMENT_PRIMARY_GAME_MODULE( %1, %2, %3 );")
                           .arg(m.captured(1), newName, m.captured(2).trimmed());
                changed = true;
            }
        } else if (line.contains(includeDirective)) {
            changed = rewriteModuleInclude(line, oldName, newName) || changed;
        } else if (line.contains(oldMacro) && line.contains(macroWord)) {
            line.replace(macroWord, newMacro);
            changed = true;
        }
    }
    return changed;
}

QStringList unwritableSourceFiles()
{
    const QString source = UProjectFileUtility::sourceDirectory();
    if (source.isEmpty())
        return {};
    QStringList locked;
    for (const QString& file : listFiles(source, QStringLiteral("*.cpp;*.h;*.cs"), 1)) {
        if (!writableCheck()(file))
            locked.append(file);
    }
    return locked;
}

WritableCheck setWritableCheck(WritableCheck check)
{
    WritableCheck previous = writableCheck();
    writableCheck() = check ? std::move(check) : WritableCheck(isWritableReal);
    return previous;
}

namespace {

// The paths of planned writes, for files that lie in a folder that is renamed first.
QList<PlannedWrite> movedWith(QList<PlannedWrite> writes, const QString& oldFolder, const QString& newFolder)
{
    const QString prefix = oldFolder + QLatin1Char('/');
    for (PlannedWrite& write : writes) {
        if (write.path.startsWith(prefix))
            write.path = newFolder + write.path.mid(oldFolder.size());
    }
    return writes;
}

// The files a rename must rewrite but cannot: read errors, and text whose encoding no check
// names with confidence. Empty when there are none.
QString unrewritableText(const SourceRewrite& batch)
{
    QStringList parts;
    if (!batch.notDecodable().isEmpty())
        parts.append(QStringLiteral("文字コードを確実に判別できないため書き換えられないファイルがあります: %1")
                         .arg(batch.notDecodable().join(QStringLiteral(", "))));
    if (!batch.unreadable().isEmpty())
        parts.append(QStringLiteral("読み込めないファイルがあります: %1").arg(batch.unreadable().join(QStringLiteral(", "))));
    return parts.join(QStringLiteral(" / "));
}

// The include prefix of a folder below a module ("UI/Widgets/" for Public/UI/Widgets): the path
// below the module's folder (the nearest one holding a *.Build.cs) without its first level.
// Empty text with found false when no module folder lies above it.
QString moduleIncludeDir(const QString& folder, bool* found, QString* moduleFolder = nullptr)
{
    *found = false;
    QStringList below;
    QString current = folder;
    while (!current.isEmpty()) {
        if (!listFiles(current, QStringLiteral("*.Build.cs"), 0).isEmpty()) {
            *found = true;
            if (moduleFolder)
                *moduleFolder = current;
            if (below.isEmpty())
                return QString();
            below.removeFirst();
            return below.isEmpty() ? QString() : below.join(QLatin1Char('/')) + QLatin1Char('/');
        }
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        below.prepend(current.mid(slash + 1));
        current = current.left(slash);
    }
    return QString();
}

// Runs the planned change with a busy status line and says how it ended.
bool applyChange(FileTransaction& change, const QString& what, QString* error)
{
    change.setProgress([what](int done, int total) {
        statusProgress(QStringLiteral("%1: %2 / %3").arg(what).arg(done).arg(total));
    });
    QString why;
    if (change.apply(&why))
        return true;
    *error = QStringLiteral("%1に失敗しました: %2").arg(what, why);
    return false;
}

} // namespace

bool renameModule(const QString& oldName, const QString& newName, QString* reason)
{
    QString why;
    auto refuse = [&](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!isValidModuleName(newName, &why))
        return refuse(why);
    // The old name must name a folder directly in Source too, never a path out of it.
    if (!isValidFolderName(oldName))
        return refuse(QStringLiteral("Source フォルダの直下にないモジュールです"));
    if (oldName == newName)
        return refuse(QString());
    const QString source = UProjectFileUtility::sourceDirectory();
    const QString oldFolder = QStringLiteral("%1/%2").arg(source, oldName);
    const QString newFolder = QStringLiteral("%1/%2").arg(source, newName);
    if (source.isEmpty() || !isDirectory(oldFolder))
        return refuse(QStringLiteral("Source フォルダの直下にないモジュールです"));
    if (pathTaken(newFolder))
        return refuse(QStringLiteral("同じ名前のファイルかフォルダがあります"));
    if (!writableOrAsk())
        return refuse(QStringLiteral("書き込めないファイルがあるため変更しませんでした"));
    const QString what = QStringLiteral("モジュール名の変更");
    statusProgress(QStringLiteral("%1: ファイルを読み込んでいます").arg(what), true);

    // Everything is planned and checked before the first change.
    const QString uproject = UProjectFileUtility::uprojectPath();
    const auto renameEntry = [oldName, newName](ProjectDescriptor& descriptor) {
        bool changed = false;
        for (ModuleDescriptor& module : descriptor.Modules) {
            if (module.Name == oldName) {
                module.Name = newName;
                changed = true;
            }
        }
        return changed;
    };
    QByteArray descriptorBytes;
    QByteArray plannedDescriptor;
    if (FileReader::read(uproject, &descriptorBytes) != FileReader::Result::Ok)
        return refuse(QStringLiteral("プロジェクトファイルを読み込めません: %1").arg(uproject));
    if (!UProjectFileUtility::planProjectEdit(renameEntry, descriptorBytes, &plannedDescriptor, &why))
        return refuse(why);
    if (plannedDescriptor != descriptorBytes && !writableCheck()(uproject))
        return refuse(QStringLiteral("プロジェクトファイルに書き込めません: %1").arg(uproject));

    // Rule files anywhere in Source; the module's sources; every other source for includes
    // through the module's folder.
    QStringList ruleFiles, moduleSources, otherSources;
    const QString oldPrefix = oldFolder + QLatin1Char('/');
    for (const QString& file : listFiles(source, QStringLiteral("*.cs;*.cpp;*.h"), 1)) {
        if (file.endsWith(QLatin1String(".cs"), Qt::CaseInsensitive))
            ruleFiles.append(file);
        else if (file.startsWith(oldPrefix))
            moduleSources.append(file);
        else
            otherSources.append(file);
    }
    SourceRewrite batch(ruleFiles + moduleSources + otherSources, UProjectFileUtility::projectDirectory());
    const int moduleEnd = ruleFiles.size() + moduleSources.size();
    batch.apply([&](int, QStringList& lines) { return rewriteRuleFileLines(lines, oldName, newName); },
                SourceRewrite::asciiNeedles({oldName}), 0, ruleFiles.size());
    batch.apply([&](int, QStringList& lines) { return rewriteModuleSourceLines(lines, oldName, newName); },
                SourceRewrite::asciiNeedles({oldName, QStringLiteral("IMPLEMENT_"), oldName.toUpper() + QStringLiteral("_API")}),
                ruleFiles.size(), moduleEnd);
    batch.apply([&](int, QStringList& lines) { return rewriteModuleIncludeLines(lines, oldName, newName); },
                SourceRewrite::asciiNeedles({oldName + QLatin1Char('/'), oldName + QStringLiteral(".h")}), moduleEnd);
    const QList<PlannedWrite> writes = batch.plan(EEncodingType::Utf8Bom);
    const QString unrewritable = unrewritableText(batch);
    if (!unrewritable.isEmpty())
        return refuse(unrewritable);

    // The module's main files get its new name, when no other file has it.
    QStringList mainFiles;
    for (const QString& ending : {QStringLiteral(".cpp"), QStringLiteral(".h"), QStringLiteral(".Build.cs")}) {
        if (!isFile(oldFolder + QLatin1Char('/') + oldName + ending))
            continue;
        if (pathTaken(oldFolder + QLatin1Char('/') + newName + ending))
            return refuse(QStringLiteral("同じ名前のファイルがあります: %1").arg(newName + ending));
        mainFiles.append(ending);
    }

    QList<QPair<QString, QString>> redirects;
    UProjectFileUtility::collectClassRedirects(redirects, oldFolder, oldName, newName);
    const QString iniPath = UProjectFileUtility::defaultEngineIniPath();
    if (!redirects.isEmpty() && pathTaken(iniPath)) {
        IniFile ini;
        if (!ini.load(iniPath))
            return refuse(QStringLiteral("DefaultEngine.ini を読み込めません: %1").arg(iniPath));
        if (!writableCheck()(iniPath))
            return refuse(QStringLiteral("DefaultEngine.ini に書き込めません: %1").arg(iniPath));
    }

    FileTransaction change;
    change.renamePath(oldFolder, newFolder);
    change.writeFiles(movedWith(writes, oldFolder, newFolder));
    for (const QString& ending : qAsConst(mainFiles))
        change.renamePath(newFolder + QLatin1Char('/') + oldName + ending, newFolder + QLatin1Char('/') + newName + ending);
    if (!redirects.isEmpty()) {
        // Read again right before the write: the engine's editor may have saved it meanwhile.
        change.writeFromCurrent(iniPath, [iniPath, redirects](const QByteArray& current, QByteArray* bytes, QString* error) {
            IniFile ini;
            if (!ini.loadBytes(current)) {
                *error = QStringLiteral("DefaultEngine.ini を読み込めません: %1").arg(iniPath);
                return false;
            }
            ini.addActiveClassRedirects(redirects);
            makePath(parentDirOf(iniPath));
            *bytes = ini.toBytes();
            return true;
        });
    }
    change.writeFromCurrent(uproject, [renameEntry](const QByteArray& current, QByteArray* bytes, QString* error) {
        return UProjectFileUtility::planProjectEdit(renameEntry, current, bytes, error);
    });
    if (!applyChange(change, what, &why))
        return refuse(why);
    UProjectFileUtility::adoptProjectEdit(renameEntry);
    reportProblems({batch.skippedText()}, reason);
    return true;
}

bool renameSourceFolder(const QString& folderPath, const QString& newName,
                        const std::function<QString(const QString& path)>& includeDirOf, const QStringList& searchRoots,
                        QString* reason)
{
    QString why;
    auto refuse = [&](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (folderPath.isEmpty() || !includeDirOf)
        return refuse(QString());
    if (!isValidFolderName(newName, &why))
        return refuse(why);

    const QString oldPath = folderPath;
    if (!isDirectory(oldPath))
        return refuse(QStringLiteral("フォルダがありません"));
    const QString parent = parentDirOf(oldPath);
    const QString newPath = QStringLiteral("%1/%2").arg(parent, newName);
    for (const QString& sibling : listDirectories(parent, QStringLiteral("*"), 0)) {
        if (baseNameOf(sibling) == newName)
            return refuse(QStringLiteral("同じ名前のフォルダがあります"));
    }
    if (pathTaken(newPath))
        return refuse(QStringLiteral("同じ名前のファイルかフォルダがあります"));
    if (!writableOrAsk())
        return refuse(QStringLiteral("書き込めないファイルがあるため変更しませんでした"));
    const QString what = QStringLiteral("フォルダ名の変更");
    statusProgress(QStringLiteral("%1: ファイルを読み込んでいます").arg(what), true);

    // Include paths of every header below the folder, before and after. Below a module folder
    // (also one inside a plugin) the path is counted from the module's first level.
    bool inModule = false;
    QString moduleFolder;
    QString oldDir = moduleIncludeDir(oldPath, &inModule, &moduleFolder);
    QString newDir;
    if (inModule) {
        // The renamed folder's own level, unless it is the module's first level (Public).
        bool parentInModule = false;
        if (!oldDir.isEmpty())
            newDir = moduleIncludeDir(parent, &parentInModule) + newName + QLatin1Char('/');
    } else {
        oldDir = includeDirOf(QString());
        newDir = includeDirOf(newPath);
    }
    // Includes through the module's folder ("MyGame/Public/UI/Foo.h") follow the folder too.
    QString oldModuleDir, newModuleDir;
    if (inModule) {
        const QString module = fileNameOf(moduleFolder);
        oldModuleDir = module + oldPath.mid(moduleFolder.size()) + QLatin1Char('/');
        newModuleDir = module + newPath.mid(moduleFolder.size()) + QLatin1Char('/');
    }
    const QDir folder(oldPath);
    QList<IncludeMove> pairs;
    QStringList oldIncludes, oldModuleIncludes;
    for (const QString& header : listFiles(oldPath, QStringLiteral("*.h"), 1)) {
        const QString below = folder.relativeFilePath(header);
        pairs.append({quoted(oldDir + below), quoted(newDir + below)});
        oldIncludes.append(pairs.last().oldInclude);
        if (inModule) {
            pairs.append({quoted(oldModuleDir + below), quoted(newModuleDir + below)});
            oldModuleIncludes.append(pairs.last().oldInclude);
        }
    }

    // No needles (a name that is not ASCII) means every file is looked at.
    QList<QByteArray> needles = SourceRewrite::asciiNeedles(oldIncludes);
    if (!oldModuleIncludes.isEmpty()) {
        const QList<QByteArray> more = SourceRewrite::asciiNeedles(oldModuleIncludes);
        needles = needles.isEmpty() || more.isEmpty() ? QList<QByteArray>() : needles + more;
    }
    QList<PlannedWrite> writes;
    QString skipped;
    if (!pairs.isEmpty()) {
        SourceRewrite batch(filesBelow(searchRoots, QStringLiteral("*.cpp;*.h")), UProjectFileUtility::projectDirectory());
        batch.apply([&pairs](int, QStringList& lines) {
            bool changed = false;
            for (QString& line : lines) {
                // A plain search: the directive holds no pattern characters, and compiling a
                // regular expression for every line of every source made large renames crawl.
                if (!line.contains(includeDirective))
                    continue;
                for (const IncludeMove& pair : pairs) {
                    if (line.contains(pair.oldInclude)) {
                        line.replace(pair.oldInclude, pair.newInclude);
                        changed = true;
                        break;
                    }
                }
            }
            return changed;
        }, needles);
        writes = batch.plan(EEncodingType::Utf8Bom);
        const QString unrewritable = unrewritableText(batch);
        if (!unrewritable.isEmpty())
            return refuse(unrewritable);
        skipped = batch.skippedText();
    }

    FileTransaction change;
    change.renamePath(oldPath, newPath);
    change.writeFiles(movedWith(writes, oldPath, newPath));
    if (!applyChange(change, what, &why))
        return refuse(why);
    reportProblems({skipped}, reason);
    return true;
}

bool moveFilesWithIncludes(const QList<QPair<QString, QString>>& moves, const QList<IncludeMove>& includeMoves,
                           const QStringList& candidates, int encodingType, const QString& what, QString* reason)
{
    QString why;
    auto refuse = [&](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    QList<PlannedWrite> writes;
    QString skipped;
    if (!includeMoves.isEmpty()) {
        statusProgress(QStringLiteral("%1: ファイルを読み込んでいます").arg(what), true);
        SourceRewrite batch(existingFilesOnce(candidates), UProjectFileUtility::projectDirectory());
        applyIncludeMoves(batch, includeMoves);
        writes = batch.plan(encodingType);
        const QString unrewritable = unrewritableText(batch);
        if (!unrewritable.isEmpty())
            return refuse(unrewritable);
        skipped = batch.skippedText();
        // A moved file is written where it goes.
        for (PlannedWrite& write : writes) {
            for (const auto& move : moves) {
                if (write.path == move.first)
                    write.path = move.second;
            }
        }
    }
    FileTransaction change;
    for (const auto& move : moves)
        change.renamePath(move.first, move.second);
    change.writeFiles(writes);
    if (!applyChange(change, what, &why))
        return refuse(why);
    if (reason)
        *reason = skipped;
    return true;
}
