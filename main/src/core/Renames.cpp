#include "core/Renames.h"

#include "core/UnrealNames.h"

#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/SourceText.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"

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
    QStringList existing;
    QSet<QString> seen;
    for (const QString& file : files) {
        if (!seen.contains(file) && isFile(file)) {
            seen.insert(file);
            existing.append(file);
        }
    }
    // A line is rewritten only when it names an old include or its generated header.
    QStringList names;
    for (const IncludeMove& move : moves)
        names << move.oldInclude << generatedHeaderOf(move.oldInclude);
    SourceRewrite batch(existing);
    batch.apply([&moves](int, QStringList& lines) { return rewriteIncludeLines(lines, moves); },
                SourceRewrite::asciiNeedles(names));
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

bool rewriteModuleSourceLines(QStringList& lines, const QString& oldName, const QString& newName)
{
    const QString oldName_ = QRegularExpression::escape(oldName);
    const QRegularExpression gameModule(
        QStringLiteral("IMPLEMENT_GAME_MODULE\\(\\s*([a-zA-Z]+),\\s*%1\\s*\\);").arg(oldName_));
    const QRegularExpression primaryModule(
        QStringLiteral("IMPLEMENT_PRIMARY_GAME_MODULE\\(\\s*([a-zA-Z]+),\\s*%1\\s*,(.*)\\);").arg(oldName_));
    const QString oldHeader = oldName + QStringLiteral(".h");
    const QString newHeader = newName + QStringLiteral(".h");
    const QString oldMacro = oldName.toUpper() + QStringLiteral("_API");
    const QString newMacro = newName.toUpper() + QStringLiteral("_API");

    bool changed = false;
    for (QString& line : lines) {
        if (line.contains(QLatin1String("IMPLEMENT_GAME_MODULE"))) {
            const QRegularExpressionMatch m = gameModule.match(line);
            if (m.hasMatch())
                line = QStringLiteral("IMPLEMENT_GAME_MODULE( %1, %2 );").arg(m.captured(1), newName);
            changed = true;
        } else if (line.contains(QLatin1String("IMPLEMENT_PRIMARY_GAME_MODULE"))) {
            // The primary form names the module the same way; without the fix the module no
            // longer links.
            const QRegularExpressionMatch m = primaryModule.match(line);
            if (m.hasMatch()) {
                line = QStringLiteral("IMPLEMENT_PRIMARY_GAME_MODULE( %1, %2, %3 );")
                           .arg(m.captured(1), newName, m.captured(2).trimmed());
            }
            changed = true;
        } else if (line.contains(includeDirective)) {
            line.replace(oldHeader, newHeader);
            changed = true;
        } else if (line.contains(oldMacro)) {
            line.replace(oldMacro, newMacro);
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
        return refuse(QString());
    if (!renamePath(oldFolder, newFolder))
        return refuse(QStringLiteral("フォルダの名前を変更できませんでした"));

    // Everything is read before anything is written.
    const QStringList ruleFiles = listFiles(source, QStringLiteral("*.cs"), 1);
    const QStringList sources = listFiles(newFolder, QStringLiteral("*.cpp;*.h"), 1);
    SourceRewrite batch(ruleFiles + sources);
    const int ruleFileCount = ruleFiles.size();
    batch.apply(
        [&](int index, QStringList& lines) {
            return index < ruleFileCount ? rewriteRuleFileLines(lines, oldName, newName)
                                         : rewriteModuleSourceLines(lines, oldName, newName);
        },
        SourceRewrite::asciiNeedles({oldName, includeDirective, QStringLiteral("IMPLEMENT_"),
                                     oldName.toUpper() + QStringLiteral("_API")}));
    batch.write(EEncodingType::Utf8Bom);

    QStringList notRenamed;
    for (const QString& ending : {QStringLiteral(".cpp"), QStringLiteral(".h"), QStringLiteral(".Build.cs")}) {
        const QString from = QStringLiteral("%1/%2%3").arg(newFolder, oldName, ending);
        const QString to = QStringLiteral("%1/%2%3").arg(newFolder, newName, ending);
        if (!isFile(from))
            continue;
        if (pathTaken(to) || !renamePath(from, to))
            notRenamed.append(from);
    }

    QList<QPair<QString, QString>> redirects;
    UProjectFileUtility::collectClassRedirects(redirects, newFolder, oldName, newName);
    bool iniSaved = true;
    if (!redirects.isEmpty()) {
        IniFile ini(UProjectFileUtility::defaultEngineIniPath());
        ini.addActiveClassRedirects(redirects);
        iniSaved = ini.save();
    }

    bool projectSaved = true;
    if (ProjectDescriptor* project = UProjectFileUtility::projectDescriptor()) {
        for (ModuleDescriptor& module : project->Modules) {
            if (module.Name == oldName)
                module.Name = newName;
        }
        projectSaved = UProjectFileUtility::saveProject();
    }

    QStringList problems;
    if (!batch.leftAloneText().isEmpty())
        problems.append(batch.leftAloneText());
    if (!notRenamed.isEmpty())
        problems.append(QStringLiteral("名前を変えられなかったファイル: %1").arg(notRenamed.join(QStringLiteral(", "))));
    if (!iniSaved)
        problems.append(QStringLiteral("クラスのリダイレクトを保存できませんでした: %1")
                            .arg(UProjectFileUtility::defaultEngineIniPath()));
    // The caller's success message would hide the service's own error line.
    if (!projectSaved)
        problems.append(QStringLiteral("プロジェクトファイルを保存できませんでした: %1").arg(UProjectFileUtility::uprojectPath()));
    reportProblems(problems, reason);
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
        return refuse(QString());

    // Include paths of every header below the folder, before and after.
    const QString oldDir = includeDirOf(QString());
    const QString newDir = includeDirOf(newPath);
    const QDir folder(oldPath);
    QList<IncludeMove> pairs;
    for (const QString& header : listFiles(oldPath, QStringLiteral("*.h"), 1)) {
        const QString below = folder.relativeFilePath(header);
        pairs.append({quoted(oldDir + below), quoted(newDir + below)});
    }

    if (!renamePath(oldPath, newPath))
        return refuse(QStringLiteral("フォルダの名前を変更できませんでした"));
    if (pairs.isEmpty()) {
        reportProblems({}, reason);
        return true;
    }

    // A root inside the renamed folder has moved with it.
    QStringList roots;
    auto addRoot = [&](const QString& rootPath) {
        if (rootPath.startsWith(oldPath + QLatin1Char('/')))
            roots.append(newPath + rootPath.mid(oldPath.size()));
        else
            roots.append(rootPath);
    };
    for (const QString& root : searchRoots)
        addRoot(root);

    QStringList oldIncludes;
    for (const IncludeMove& pair : qAsConst(pairs))
        oldIncludes.append(pair.oldInclude);
    SourceRewrite batch(filesBelow(roots, QStringLiteral("*.cpp;*.h")));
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
    }, SourceRewrite::asciiNeedles(oldIncludes));
    batch.write(EEncodingType::Utf8Bom);
    reportProblems({batch.leftAloneText()}, reason);
    return true;
}
