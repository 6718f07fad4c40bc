#include "core/renames/Renames.h"

#include "core/ClassRedirectText.h"

#include "core/renames/RenameLeftovers.h"
#include "core/renames/RenameReferences.h"
#include "core/renames/RenamesRuleText.h"
#include "core/renames/RenamesScan.h"

#include "core/UnrealNames.h"

#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/FileTransaction.h"
#include "core/OffGuiThread.h"
#include "core/IniFile.h"
#include "core/MetaDataLines.h"
#include "core/renames/ModuleRenameRedirects.h"
#include "core/PathUtility.h"
#include "core/ProjectSaveData.h"
#include "core/ProjectDescriptor.h"
#include "core/SourceText.h"
#include "core/StatusMessages.h"
#include "core/renames/TakenModuleNames.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "platform/FileReader.h"
#include "platform/LaterRelease.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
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
    batch.write();
    if (warning)
        *warning = batch.leftAloneText();
    else
        batch.warnLeftAlone();
    return batch.notDecodable() + batch.notEncodable() + batch.notWritten();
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

namespace {

// The module-name argument of the engine's module macros: IMPLEMENT_MODULE(Class, Module),
// IMPLEMENT_GAME_MODULE(Class, Module), IMPLEMENT_PRIMARY_GAME_MODULE(Class, Module, "Game")
// and IMPLEMENT_APPLICATION(Module, "App"). Only that name's characters change, and only where
// the build reads it (not in comments or literals); the module registers under that name.
bool renameImplementModuleArguments(QStringList& lines, const QString& oldName, const QString& newName)
{
    bool anyMacro = false, anyName = false;
    for (const QString& line : qAsConst(lines)) {
        anyMacro = anyMacro || line.contains(QLatin1String("IMPLEMENT_"));
        anyName = anyName || line.contains(oldName);
    }
    if (!anyMacro || !anyName)
        return false;
    // The code as one text, column for column, so that a call may run over several lines.
    QString code;
    QVector<int> lineStarts;
    for (const QString& line : MetaDataLines::codeLines(lines)) {
        lineStarts.append(code.size());
        code += line + QLatin1Char('\n');
    }
    static const QRegularExpression macro(
        QStringLiteral("(?<![A-Za-z0-9_])(IMPLEMENT_MODULE|IMPLEMENT_GAME_MODULE|IMPLEMENT_PRIMARY_GAME_MODULE|"
                       "IMPLEMENT_APPLICATION)\\s*\\("));
    QList<int> names; // where the old name stands in code
    QRegularExpressionMatchIterator calls = macro.globalMatch(code);
    while (calls.hasNext()) {
        const QRegularExpressionMatch call = calls.next();
        const int open = call.capturedEnd() - 1;
        const int close = MetaDataLines::matchingParenthesis(code, open);
        if (close < 0)
            continue;
        const int wanted = call.capturedRef(1) == QLatin1String("IMPLEMENT_APPLICATION") ? 0 : 1;
        // The arguments, split at the commas outside brackets.
        int depth = 0, index = 0, start = open + 1;
        for (int i = open + 1; i <= close && index <= wanted; ++i) {
            const QChar c = code.at(i);
            if (i == close || (depth == 0 && c == QLatin1Char(','))) {
                const QStringRef argument = code.midRef(start, i - start);
                if (index == wanted && argument.trimmed() == oldName)
                    names.append(start + argument.indexOf(oldName));
                ++index;
                start = i + 1;
            } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
                --depth;
            }
        }
    }
    // From the end, so the places of earlier names in a line stay right.
    for (int k = names.size() - 1; k >= 0; --k) {
        const int line = int(std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), names.at(k)) - lineStarts.cbegin()) - 1;
        lines[line].replace(names.at(k) - lineStarts.at(line), oldName.size(), newName);
    }
    return !names.isEmpty();
}

// "<OLD>_API" as a whole word in code (OTHERGAME_API is another module's macro; a comment or a
// string is not the build's, and an include's path is a string).
bool renameApiMacros(QStringList& lines, const QString& oldName, const QString& newName)
{
    const QString oldMacro = oldName.toUpper() + QStringLiteral("_API");
    const auto named = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(oldMacro); });
    if (named == lines.cend())
        return false;
    const auto wordChar = [](const QChar c) {
        const ushort u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    };
    const QString newMacro = newName.toUpper() + QStringLiteral("_API");
    const QStringList code = MetaDataLines::codeLines(lines);
    bool changed = false;
    for (int i = int(named - lines.cbegin()); i < lines.size(); ++i) {
        if (!lines.at(i).contains(oldMacro))
            continue;
        QList<int> places;
        const QString& codeLine = code.at(i);
        for (int at = codeLine.indexOf(oldMacro); at >= 0; at = codeLine.indexOf(oldMacro, at + oldMacro.size())) {
            const int after = at + oldMacro.size();
            if ((at == 0 || !wordChar(codeLine.at(at - 1))) && (after == codeLine.size() || !wordChar(codeLine.at(after))))
                places.prepend(at);
        }
        for (int at : qAsConst(places))
            lines[i].replace(at, oldMacro.size(), newMacro);
        changed = changed || !places.isEmpty();
    }
    return changed;
}

// The module rename's edit of its own sources: the module-name argument of the
// IMPLEMENT_*MODULE lines and the "<OLD>_API" macro. Includes are left to the fixer.
bool rewriteModuleCodeLines(QStringList& lines, const QString& oldName, const QString& newName)
{
    const bool changed = renameImplementModuleArguments(lines, oldName, newName);
    return renameApiMacros(lines, oldName, newName) || changed;
}

} // namespace

bool rewriteModuleSourceLines(QStringList& lines, const QString& oldName, const QString& newName)
{
    bool changed = rewriteModuleCodeLines(lines, oldName, newName);
    for (QString& line : lines) {
        if (line.contains(includeDirective))
            changed = rewriteModuleInclude(line, oldName, newName) || changed;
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


// The files a rename must rewrite but cannot: read errors, and text whose encoding no check
// names with confidence. Empty when there are none.
QString unrewritableText(const SourceRewrite& batch)
{
    QStringList parts;
    if (!batch.notAsciiLines().isEmpty())
        parts.append(QStringLiteral("書き換える行に文字コードを確実に判別できない文字があるため書き換えられないファイルがあります: %1")
                         .arg(batch.notAsciiLines().join(QStringLiteral(", "))));
    if (!batch.notAsciiFiles().isEmpty())
        parts.append(QStringLiteral("文字コードを確実に判別できないため書き換えられないファイルがあります: %1")
                         .arg(batch.notAsciiFiles().join(QStringLiteral(", "))));
    if (!batch.notEncodable().isEmpty())
        parts.append(QStringLiteral("新しい名前をファイルの文字コードで表せないため書き換えられないファイルがあります: %1")
                         .arg(batch.notEncodable().join(QStringLiteral(", "))));
    if (!batch.unreadable().isEmpty())
        parts.append(QStringLiteral("読み込めないファイルがあります: %1").arg(batch.unreadable().join(QStringLiteral(", "))));
    return parts.join(QStringLiteral(" / "));
}



} // namespace


namespace {

// What a rename's background work reports to the thread that waits for it.
struct WorkProgress
{
    std::atomic<int> phase{0}; // 0 reading, 1 checking, 2 writing
    std::atomic<int> done{0};
    std::atomic<int> total{0};
};

QString progressText(const QString& what, const WorkProgress& progress)
{
    switch (progress.phase.load()) {
    case 0:
        return QStringLiteral("%1: ファイルを読み込んでいます (%2)").arg(what).arg(progress.done.load());
    case 1:
        return QStringLiteral("%1: 変更を確認しています").arg(what);
    default:
        return QStringLiteral("%1: 書き込んでいます %2 / %3").arg(what).arg(progress.done.load()).arg(progress.total.load());
    }
}

// Runs the work in a thread of its own: the window keeps repainting meanwhile, and the status
// line shows the progress.
RenameOutcome runOffGuiThread(const QString& what, WorkProgress& progress, const std::function<RenameOutcome()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return work();
    statusProgress(progressText(what, progress), true);
    return ::runOffGuiThread<RenameOutcome>(work, [&] { statusProgress(progressText(what, progress)); });
}

// The class redirects of a module rename from its headers: one pair per UCLASS class. *reflected
// tells whether any header declares a type the engine reflects. Headers the scan kept no bytes of
// (they name none of its needles) are read here.
QList<QPair<QString, QString>> classRedirectsOf(const ProjectScan& scan, const QString& folder, const QString& oldName,
                                                const QString& newName, bool* reflected)
{
    QList<QPair<QString, QString>> pairs;
    *reflected = false;
    const QString prefix = folder + QLatin1Char('/');
    for (const ParallelReader::File& file : scan.files) {
        if (!file.path.startsWith(prefix) || !file.name.endsWith(QLatin1String(".h")))
            continue;
        QByteArray bytes = file.bytes;
        if (bytes.isEmpty() && FileReader::read(file.path, &bytes) != FileReader::Result::Ok)
            continue;
        if (!bytes.contains("UCLASS") && !bytes.contains("USTRUCT") && !bytes.contains("UENUM")
            && !bytes.contains("UINTERFACE") && !bytes.contains('\0'))
            continue;
        const QStringList lines = MetaDataLines::decodeHeader(bytes).lines;
        if (!declaresReflectedType(lines))
            continue;
        *reflected = true;
        appendUClassRedirects(lines, oldName, newName, &pairs);
    }
    return pairs;
}

// Size and time of a file as read, for the check right before the write.
void stampOf(const QString& path, PlannedWrite* write)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    write->oldSize = info.size();
    write->oldMtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        write->oldMtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

// The shared tail of every rename: what would leave the project, what cannot be written, then
// the change itself. Returns false with the outcome filled when refused or failed.
struct ChangePlan
{
    QList<PlannedWrite> writes;
    QList<QPair<QString, QString>> renames; // in order
};

std::function<void()>& plannedReadHook()
{
    static std::function<void()> hook;
    return hook;
}

bool checkAndApply(const ProjectScan& scan, const ChangePlan& plan, const QString& what, WorkProgress& progress,
                   RenameOutcome* outcome)
{
    if (plannedReadHook())
        plannedReadHook()();
    progress.phase = 1;
    // Nothing outside the project is renamed or written: a link that leads out refuses it all.
    if (!scan.realProjectDir.isEmpty()) {
        QStringList leaving;
        auto check = [&](const QString& path, const QString& real) {
            if (real.isEmpty() || scan.insideProject(real))
                return;
            const QString link = scan.linkLeadingOut(path);
            const QString named = link.isEmpty() ? path : QStringLiteral("%1 → %2").arg(link, QFileInfo(link).canonicalFilePath());
            if (!leaving.contains(named))
                leaving.append(named);
        };
        // Files are judged by their folder (looked up once each), links by where they lead.
        QHash<QString, QString> realFolders;
        for (const ParallelReader::Folder& folder : scan.folders)
            realFolders.insert(folder.path, folder.realPath);
        QHash<QString, bool> linked;
        for (const ParallelReader::Link& link : scan.links)
            linked.insert(link.path, true);
        for (const PlannedWrite& write : plan.writes) {
            const QString folder = write.path.left(write.path.lastIndexOf(QLatin1Char('/')));
            QString real;
            if (!linked.contains(write.path) && !realFolders.value(folder).isEmpty()) {
                real = realFolders.value(folder) + write.path.mid(folder.size());
            } else {
                const QFileInfo info(write.path);
                real = info.exists() ? info.canonicalFilePath() : QFileInfo(info.path()).canonicalFilePath();
            }
            check(write.path, real);
        }
        for (const auto& rename : plan.renames) {
            // What a rename changes is its folder's entry; for the first rename that is the
            // folder as it is now, for later ones the folder they land in.
            const QString parent = parentDirOf(rename.first);
            QString real = QFileInfo(parent).canonicalFilePath();
            if (real.isEmpty()) {
                // Inside a folder renamed before: judged by the folder it had.
                for (const auto& earlier : plan.renames) {
                    if (parent == earlier.second || parent.startsWith(earlier.second + QLatin1Char('/')))
                        real = QFileInfo(earlier.first + parent.mid(earlier.second.size())).canonicalFilePath();
                }
            }
            check(rename.first, real);
        }
        if (!leaving.isEmpty()) {
            outcome->reason = QStringLiteral("プロジェクトの外にあるファイルを変更することになるため変更しませんでした（リンク: %1）")
                                  .arg(leaving.join(QStringLiteral(", ")));
            return false;
        }
    }
    // Only what is to be written or renamed must be writable; what another program moved or
    // deleted meanwhile is not locked but gone.
    QStringList locked, gone;
    for (const PlannedWrite& write : plan.writes) {
        if (QFileInfo::exists(write.path) && !writableCheck()(write.path))
            locked.append(write.path);
    }
    for (int i = 0; i < plan.renames.size(); ++i) {
        // A rename after a folder's rename names the file by its new folder.
        QString from = plan.renames.at(i).first;
        for (int k = i - 1; k >= 0; --k) {
            const auto& earlier = plan.renames.at(k);
            if (from.startsWith(earlier.second + QLatin1Char('/')))
                from = earlier.first + from.mid(earlier.second.size());
        }
        if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
            gone.append(from);
        else if (!writableCheck()(from))
            locked.append(from);
    }
    if (!gone.isEmpty()) {
        outcome->reason = QStringLiteral("ファイルがありません（ほかのプログラムが移動か削除したようです）: %1")
                              .arg(gone.join(QStringLiteral(", ")));
        return false;
    }
    locked.removeDuplicates();
    if (!locked.isEmpty()) {
        outcome->unwritable = locked;
        QStringList parts, sources;
        for (const QString& path : qAsConst(locked)) {
            if (path.endsWith(QLatin1String(".uproject")))
                parts.append(QStringLiteral("プロジェクトファイルに書き込めません: %1").arg(path));
            else if (fileNameOf(path) == QLatin1String("DefaultEngine.ini"))
                parts.append(QStringLiteral("DefaultEngine.ini に書き込めません: %1").arg(path));
            else
                sources.append(path);
        }
        if (!sources.isEmpty())
            parts.append(QStringLiteral("書き込めないファイルがあるため変更しませんでした: %1").arg(sources.join(QStringLiteral(", "))));
        outcome->reason = parts.join(QStringLiteral(" / "));
        return false;
    }

    FileTransaction change;
    change.writeFiles(plan.writes);
    for (const auto& rename : plan.renames)
        change.renamePath(rename.first, rename.second);
    progress.phase = 2;
    change.setProgress([&progress](int done, int total) {
        progress.done = done;
        progress.total = total;
    });
    QString why;
    if (!change.apply(&why)) {
        outcome->reason = QStringLiteral("%1に失敗しました: %2").arg(what, why);
        return false;
    }
    return true;
}

QString notesOf(const SourceRewrite& batch)
{
    return batch.skippedText();
}

// Plans the include fix-ups of the moves over the scan: every file the scan kept is looked at
// (the scan's needles chose those an include of which the moves can reach), rule-file include
// paths follow their folders, and every include must find afterwards what it found before; any
// that cannot refuses the whole change, naming the file, line and why.
// The fixer is handed back: the leftovers pass asks it which include lines find nothing.
bool planIncludeFixes(const ProjectScan& scan, const PathMoves& moves, const QStringList& movedFiles,
                      const std::function<bool(const QString& path, QStringList& lines)>& moreEdits,
                      QList<PlannedWrite>* writes, QString* notes, RenameOutcome* outcome,
                      std::unique_ptr<IncludeFixer>* fixerOut)
{
    const QStringList links = linksLeftBehind(scan, moves);
    if (!links.isEmpty()) {
        outcome->reason = QStringLiteral("プロジェクト内のリンクが指す先を失うため変更しませんでした: %1").arg(links.join(QStringLiteral(", ")));
        return false;
    }
    *fixerOut = std::make_unique<IncludeFixer>(scan, moves, movedFiles);
    const IncludeFixer& fixer = **fixerOut;
    SourceRewrite batch(scan.files);
    QStringList problems;
    std::mutex problemsMutex;
    batch.applyInParallel([&](int index, QStringList& lines) {
        const QString& path = scan.files.at(index).path;
        QStringList mine;
        bool changed = path.endsWith(QLatin1String(".Build.cs")) && fixer.fixRuleFile(path, lines, &mine);
        if (path.endsWith(QLatin1String(".Build.cs")) && RenameReferences::followPchLiterals(path, lines, moves))
            changed = true;
        if (moreEdits && moreEdits(path, lines))
            changed = true;
        if (fixer.fix(path, lines, &mine, batch.readWhole(index)))
            changed = true;
        if (!mine.isEmpty()) {
            const std::lock_guard<std::mutex> lock(problemsMutex);
            problems += mine;
        }
        return changed;
    }, {}, [&](int index, const QByteArray& bytes) {
        // The module rename's own edits chose their files through the scan's needles.
        const QString& path = scan.files.at(index).path;
        return moreEdits || path.endsWith(QLatin1String(".Build.cs")) || fixer.worthLooking(path, bytes);
    });
    if (!problems.isEmpty()) {
        problems.sort(); // the same order whatever thread finished first
        // A rename can reach hundreds of includes: the first ones say enough.
        const int shown = 20;
        QString listed = QStringList(problems.mid(0, shown)).join(QStringLiteral(", "));
        if (problems.size() > shown)
            listed += QStringLiteral(" ほか %1 件").arg(problems.size() - shown);
        outcome->reason = QStringLiteral("インクルードが変更前と同じファイルを指さなくなるため変更しませんでした: %1").arg(listed);
        return false;
    }
    *writes = batch.plan();
    const QString unrewritable = unrewritableText(batch);
    if (!unrewritable.isEmpty()) {
        outcome->reason = unrewritable;
        return false;
    }
    *notes = notesOf(batch);
    return true;
}

// The leftovers pass's question about include lines, answered by the fixer.
std::function<bool(const QString&, const QString&)> includeFinder(const IncludeFixer& fixer)
{
    return [&fixer](const QString& path, const QString& line) { return fixer.findsAfter(path, line); };
}

// The shared end of a planned change: what still names the old names is looked for in the files
// as they will be, then the change is checked and made; the outcome carries the notes and the
// leftovers.
void finishChange(ProjectScan& scan, const ChangePlan& plan, const PathMoves& moves, const RenameLeftovers::OldNames& old,
                  std::unique_ptr<IncludeFixer> fixer, const QString& what, WorkProgress& progress, const QString& notes,
                  RenameOutcome* result)
{
    QList<QPair<int, int>> namesAt;
    const QStringList leftovers = RenameLeftovers::find(scan, plan.writes, moves, old, &namesAt, includeFinder(*fixer));
    if (!checkAndApply(scan, plan, what, progress, result))
        return;
    // The walk and the look-up of a large project take a while to free: not before the outcome.
    releaseLater(std::move(scan), std::move(fixer));
    result->done = true;
    result->leftovers = leftovers;
    result->leftoverNames = namesAt;
    result->reason = RenameLeftovers::withNote(notes, leftovers);
}

// Every file the scan found below a folder.
// A rename must see every file: a folder it could not read refuses it, naming the folders.
bool refusedForUnreadableFolders(const ProjectScan& scan, RenameOutcome* result)
{
    if (scan.unreadableFolders.isEmpty())
        return false;
    result->reason = QStringLiteral("読み込めないフォルダがあります: %1").arg(scan.unreadableFolders.join(QStringLiteral(", ")));
    return true;
}

QStringList scannedFilesBelow(const ProjectScan& scan, const QString& folder)
{
    QStringList files;
    const QString prefix = folder + QLatin1Char('/');
    for (const ParallelReader::File& file : scan.files) {
        if (file.path.startsWith(prefix))
            files.append(file.path);
    }
    return files;
}

QString cleanFolder(const QString& path)
{
    return QDir::cleanPath(path);
}

// Windows takes two names differing only in case for one: a sibling named so refuses a name.
QString caseClash(const QString& folder, const QString& name, const QString& self)
{
    const QString sibling = siblingIgnoringCase(folder, name, self);
    return sibling.isEmpty() ? QString()
                             : QStringLiteral("Windows では大文字と小文字を区別しないため、%1 と同じ名前になります").arg(sibling);
}

// The folders the build searches in a module by their names.
bool isModuleIncludeFolderName(const QString& name)
{
    return name == QLatin1String("Public") || name == QLatin1String("Internal") || name == QLatin1String("Private")
        || name == QLatin1String("Classes");
}

bool isModuleFolder(const QString& folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.Build.cs")}, QDir::Files).isEmpty();
}

// The .uplugin of the plugin a folder lies in, or empty. A plugin's file names its modules, and
// plugin files are never written, so its modules keep their names.
QString pluginFileAbove(const QString& folder)
{
    const QString project = cleanFolder(UProjectFileUtility::projectDirectory());
    for (QString dir = parentDirOf(folder); !dir.isEmpty() && dir != project; ) {
        const QStringList found = QDir(dir).entryList({QStringLiteral("*.uplugin")}, QDir::Files);
        if (!found.isEmpty())
            return dir + QLatin1Char('/') + found.first();
        const QString up = parentDirOf(dir);
        if (up == dir)
            break;
        dir = up;
    }
    return QString();
}

// The names of every file below a folder, as needles.
QList<QByteArray> fileNamesBelow(const QString& folder)
{
    QSet<QString> names;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        names.insert(QFileInfo(files.next()).fileName());
    QList<QByteArray> needles;
    for (const QString& name : qAsConst(names))
        needles.append(name.toUtf8());
    return needles;
}

// Whether a rule file adds a folder at or below either path to the include look-up.
bool namesIncludeDirAt(const ProjectScan& scan, const QString& oldPath, const QString& newPath)
{
    for (const SourceModule& module : scan.modules) {
        for (const ModuleIncludeDir& dir : module.includeDirs) {
            for (const QString& path : {oldPath, newPath}) {
                if (dir.path == path || dir.path.startsWith(path + QLatin1Char('/')))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

RenameOutcome renameModuleFolder(const QString& moduleFolder, const QString& newName)
{
    RenameOutcome outcome;
    QString why;
    if (!isValidModuleName(newName, &why)) {
        outcome.reason = why;
        return outcome;
    }
    const QString oldFolder = cleanFolder(moduleFolder);
    const QString oldName = fileNameOf(oldFolder);
    if (oldName == newName)
        return outcome;
    const QString parent = parentDirOf(oldFolder);
    const QString newFolder = parent + QLatin1Char('/') + newName;
    const QString ruleFile = oldFolder + QLatin1Char('/') + oldName + QStringLiteral(".Build.cs");
    if (moduleFolder.isEmpty() || !isDirectory(oldFolder) || !isFile(ruleFile)) {
        outcome.reason = QStringLiteral("モジュールのフォルダではありません: %1").arg(moduleFolder);
        return outcome;
    }
    // A folder of that name (or of that name in other case): a module's folder is named as the
    // module it is.
    const QString clash = pathTaken(newFolder) ? newName : fileNameOf(siblingIgnoringCase(parent, newName, oldName));
    if (!clash.isEmpty()) {
        const QString clashRuleFile = parent + QLatin1Char('/') + clash + QLatin1Char('/') + clash + QStringLiteral(".Build.cs");
        TakenModuleNames sibling;
        if (isFile(clashRuleFile))
            sibling.add(clash, QDir(UProjectFileUtility::projectDirectory()).relativeFilePath(clashRuleFile));
        outcome.reason = sibling.reasonFor(newName);
        if (outcome.reason.isEmpty())
            outcome.reason = clash == newName ? QStringLiteral("同じ名前のファイルかフォルダがあります")
                                              : caseClash(parent, newName, oldName);
        return outcome;
    }
    const QString plugin = pluginFileAbove(oldFolder);
    if (!plugin.isEmpty()) {
        outcome.reason = QStringLiteral("プラグインのモジュールの名前はプラグインのファイルにも書かれていて、"
                                        "そのファイルは書き換えないため変えられません: %1").arg(plugin);
        return outcome;
    }
    const QString projectDir = UProjectFileUtility::projectDirectory();
    const QString uproject = UProjectFileUtility::uprojectPath();
    const QString iniPath = UProjectFileUtility::defaultEngineIniPath();
    const QString pluginsDir = UProjectFileUtility::pluginsDirectory();
    const QString enginePath = appSettings.enginePath;
    TakenModuleNames::Descriptor descriptorNames{fileNameOf(uproject), {}, {}};
    if (const ProjectDescriptor* descriptor = UProjectFileUtility::projectDescriptor()) {
        for (const ModuleDescriptor& module : descriptor->Modules) {
            descriptorNames.modules.append(module.Name);
            descriptorNames.dependencies += module.AdditionalDependencies;
        }
    }
    TakenModuleNames::prepareEngine(enginePath);
    const auto renameEntry = [oldName, newName](ProjectDescriptor& descriptor) {
        bool changed = false;
        for (ModuleDescriptor& module : descriptor.Modules) {
            if (module.Name == oldName) {
                module.Name = newName;
                changed = true;
            }
            // Another module's dependency on it names it too.
            for (QString& dependency : module.AdditionalDependencies) {
                if (dependency == oldName) {
                    dependency = newName;
                    changed = true;
                }
            }
        }
        return changed;
    };
    const QString what = QStringLiteral("モジュール名の変更");
    WorkProgress progress;
    outcome = runOffGuiThread(what, progress, [&]() {
        RenameOutcome result;
        const QString oldMacro = oldName.toUpper() + QStringLiteral("_API");
        // Script paths are read ignoring case: "/script/old.X" names the module too.
        ProjectScan scan = scanProject(projectDir, {oldFolder},
                                       {oldName.toUtf8(), oldMacro.toUtf8(), QByteArrayLiteral("IMPLEMENT_"),
                                        newName.toUtf8(), QByteArrayLiteral("cript/"), QByteArrayLiteral("CRIPT/")},
                                       &progress.done, {}, includeNeedlesOf({{oldFolder, newFolder}}));
        scan.boundTo(oldFolder);
        progress.phase = 1;
        if (refusedForUnreadableFolders(scan, &result))
            return result;
        // A name another module of the project or of the engine has is refused before anything
        // changes: two modules of one name break the build and the engine's look-ups.
        result.reason = TakenModuleNames::ofProject(scan, oldFolder, oldName, projectDir, descriptorNames, pluginsDir,
                                                    TakenModuleNames::ofEngine(enginePath))
                            .reasonFor(newName);
        if (!result.reason.isEmpty())
            return result;

        // The folder moves first, then the module's main files take the new name.
        ChangePlan plan;
        PathMoves moves;
        moves.add(oldFolder, newFolder);
        plan.renames.append({oldFolder, newFolder});
        for (const QString& ending : {QStringLiteral(".cpp"), QStringLiteral(".h"), QStringLiteral(".Build.cs")}) {
            if (!isFile(oldFolder + QLatin1Char('/') + oldName + ending))
                continue;
            if (pathTaken(oldFolder + QLatin1Char('/') + newName + ending)) {
                result.reason = QStringLiteral("同じ名前のファイルがあります: %1").arg(newName + ending);
                return result;
            }
            const QString from = newFolder + QLatin1Char('/') + oldName + ending;
            const QString to = newFolder + QLatin1Char('/') + newName + ending;
            moves.add(from, to);
            plan.renames.append({from, to});
        }

        const QString oldPrefix = oldFolder + QLatin1Char('/');
        const QString ownRuleFile = ruleFile;
        QString notes;
        std::unique_ptr<IncludeFixer> fixer;
        if (!planIncludeFixes(scan, moves, scannedFilesBelow(scan, oldFolder),
                              [&](const QString& path, QStringList& lines) {
                                  if (path.endsWith(QLatin1String(".cs"), Qt::CaseInsensitive)) {
                                      QString text = lines.join(QLatin1Char('\n'));
                                      if (!rewriteRuleFileText(text, oldName, newName, path == ownRuleFile))
                                          return false;
                                      lines = text.split(QLatin1Char('\n'));
                                      return true;
                                  }
                                  const bool own = path.startsWith(oldPrefix) && rewriteModuleCodeLines(lines, oldName, newName);
                                  return RenameReferences::followModuleInCode(lines, oldName, newName) || own;
                              },
                              &plan.writes, &notes, &result, &fixer))
            return result;

        // The descriptor, read now and planned from what is on disk.
        QByteArray descriptorBytes;
        if (FileReader::read(uproject, &descriptorBytes) != FileReader::Result::Ok) {
            result.reason = QStringLiteral("プロジェクトファイルを読み込めません: %1").arg(uproject);
            return result;
        }
        PlannedWrite descriptor{uproject, descriptorBytes, QByteArray()};
        if (!UProjectFileUtility::planProjectEdit(renameEntry, descriptorBytes, &descriptor.newBytes, &result.reason))
            return result;
        if (descriptor.newBytes != descriptorBytes) {
            stampOf(uproject, &descriptor);
            plan.writes.append(descriptor);
        }

        // The script paths in Config first: a refusal then names a line as it stands on disk.
        if (!RenameReferences::planScriptReferences(projectDir, oldName, newName, &plan.writes, &result.reason))
            return result;
        // The redirects go to DefaultEngine.ini, but only to one the project has: the module's
        // script package keeps every reflected type findable, the class redirects are listed by
        // the class redirects tool.
        QStringList more;
        bool reflected = false;
        const QList<QPair<QString, QString>> redirects = classRedirectsOf(scan, oldFolder, oldName, newName, &reflected);
        if (reflected) {
            if (!pathTaken(iniPath)) {
                more.append(redirects.isEmpty()
                                ? QStringLiteral("DefaultEngine.ini がないため ActiveGameNameRedirects を追加しませんでした")
                                : QStringLiteral("DefaultEngine.ini がないため ActiveGameNameRedirects と ActiveClassRedirects を追加しませんでした"));
            } else {
                const QString cleanIni = QDir::cleanPath(iniPath);
                auto planned = std::find_if(plan.writes.begin(), plan.writes.end(),
                                            [&](const PlannedWrite& write) { return write.path == cleanIni; });
                if (planned == plan.writes.end()) {
                    PlannedWrite ini{cleanIni, QByteArray(), QByteArray()};
                    if (FileReader::read(cleanIni, &ini.oldBytes) != FileReader::Result::Ok) {
                        result.reason = QStringLiteral("DefaultEngine.ini を読み込めません: %1").arg(iniPath);
                        return result;
                    }
                    ini.newBytes = ini.oldBytes;
                    plan.writes.append(ini);
                    planned = plan.writes.end() - 1;
                }
                const auto redirect = [&](IniFile& document, QString* why) {
                    return applyModuleRenameRedirects(document, oldName, newName, true, redirects, why);
                };
                QByteArray edited;
                if (!RenameReferences::editIniBytes(cleanIni, planned->newBytes, redirect, &edited, &result.reason))
                    return result;
                planned->newBytes = edited;
                if (planned->newBytes == planned->oldBytes)
                    plan.writes.erase(planned);
            }
        }
        for (PlannedWrite& write : plan.writes) {
            if (write.oldSize < 0)
                stampOf(write.path, &write);
        }
        if (!notes.isEmpty())
            more.prepend(notes);
        finishChange(scan, plan, moves, {{oldName}, {}}, std::move(fixer), what, progress,
                     more.join(QStringLiteral(" / ")), &result);
        return result;
    });
    if (outcome.done) {
        UProjectFileUtility::adoptProjectEdit(renameEntry);
        renameRememberedModule(oldName, newName);
    }
    return outcome;
}

RenameOutcome renameFolderWithIncludes(const QString& folderPath, const QString& newName, const QStringList& extraRoots)
{
    RenameOutcome outcome;
    QString why;
    if (folderPath.isEmpty()) {
        outcome.reason = QStringLiteral("フォルダがありません");
        return outcome;
    }
    if (!isValidFolderName(newName, &why)) {
        outcome.reason = why;
        return outcome;
    }
    const QString oldPath = cleanFolder(folderPath);
    if (!isDirectory(oldPath)) {
        outcome.reason = QStringLiteral("フォルダがありません");
        return outcome;
    }
    const QString parent = parentDirOf(oldPath);
    const QString newPath = QStringLiteral("%1/%2").arg(parent, newName);
    if (fileNameOf(oldPath) == newName)
        return outcome;
    for (const QString& sibling : listDirectories(parent, QStringLiteral("*"), 0)) {
        if (baseNameOf(sibling) == newName) {
            outcome.reason = QStringLiteral("同じ名前のフォルダがあります");
            return outcome;
        }
    }
    outcome.reason = caseClash(parent, newName, fileNameOf(oldPath));
    if (!outcome.reason.isEmpty())
        return outcome;
    if (fileNameOf(oldPath) == QLatin1String("Source")
        && !QDir(parent).entryList({QStringLiteral("*.uplugin"), QStringLiteral("*.uproject")}, QDir::Files).isEmpty()) {
        outcome.reason = QStringLiteral("ビルドはプラグインとプロジェクトのモジュールを Source フォルダの名前で探すため、名前を変えられません: %1").arg(oldPath);
        return outcome;
    }
    // The engine finds a project's plugins, and a project's or plugin's settings and assets, by
    // these folder names beside the descriptor.
    const QString name = fileNameOf(oldPath);
    const bool project = !QDir(parent).entryList({QStringLiteral("*.uproject")}, QDir::Files).isEmpty();
    if (((name == QLatin1String("Plugins") && project) || name == QLatin1String("Config") || name == QLatin1String("Content"))
        && (project || !QDir(parent).entryList({QStringLiteral("*.uplugin")}, QDir::Files).isEmpty())) {
        outcome.reason = QStringLiteral("エンジンは %1 フォルダをその名前で探すため、名前を変えられません: %2").arg(name, oldPath);
        return outcome;
    }
    if (pathTaken(newPath)) {
        outcome.reason = QStringLiteral("同じ名前のファイルかフォルダがあります");
        return outcome;
    }
    if (isModuleIncludeFolderName(fileNameOf(oldPath)) && isModuleFolder(parent)) {
        outcome.reason = QStringLiteral("ビルドはモジュールの Public、Internal、Private、Classes フォルダをその名前でインクルードの検索先にするため、"
                                        "名前を変えるとそこを通るインクルードが見つからなくなります: %1")
                             .arg(oldPath);
        return outcome;
    }
    const QString projectDir = UProjectFileUtility::projectDirectory();
    const QString what = QStringLiteral("フォルダ名の変更");
    WorkProgress progress;
    return runOffGuiThread(what, progress, [&]() {
        RenameOutcome result;
        // An include reaches a file of the folder through the folder's name (or finds another
        // file through the new name), unless the folder is one the build searches itself or holds
        // such folders, before or after: then the names of its files are what to look for.
        const QString name = fileNameOf(oldPath);
        const QList<QByteArray> needles{name.toUtf8(), newName.toUtf8()};
        bool searchFolder = isModuleIncludeFolderName(newName) && isModuleFolder(parent);
        if (!searchFolder) {
            QDirIterator rules(oldPath, {QStringLiteral("*.Build.cs")}, QDir::Files, QDirIterator::Subdirectories);
            searchFolder = rules.hasNext();
        }
        const IncludeNeedles includeNeedles = includeNeedlesOf({{oldPath, newPath}});
        ProjectScan scan = scanProject(projectDir, extraRoots + QStringList{oldPath},
                                       searchFolder ? needles + fileNamesBelow(oldPath) : needles, &progress.done, {},
                                       includeNeedles);
        // A folder a rule file adds to the look-up: read again for the names of its files.
        if (!searchFolder && namesIncludeDirAt(scan, oldPath, newPath))
            scan = scanProject(projectDir, extraRoots + QStringList{oldPath}, needles + fileNamesBelow(oldPath),
                               &progress.done, {}, includeNeedles);
        scan.boundTo(oldPath);
        if (refusedForUnreadableFolders(scan, &result))
            return result;
        ChangePlan plan;
        PathMoves moves;
        moves.add(oldPath, newPath);
        plan.renames.append({oldPath, newPath});
        QString notes;
        std::unique_ptr<IncludeFixer> fixer;
        if (!planIncludeFixes(scan, moves, scannedFilesBelow(scan, oldPath), {}, &plan.writes, &notes,
                              &result, &fixer))
            return result;
        finishChange(scan, plan, moves, {{}, {name}}, std::move(fixer), what, progress, notes, &result);
        return result;
    });
}

RenameOutcome moveFilesFixingIncludes(const QList<QPair<QString, QString>>& moves, const QString& what, const QStringList& extraRoots)
{
    for (const auto& move : moves) {
        const QString& to = move.second;
        const bool inPlace = parentDirOf(move.first) == parentDirOf(to);
        RenameOutcome refused;
        refused.reason = caseClash(parentDirOf(to), fileNameOf(to), inPlace ? fileNameOf(move.first) : QString());
        if (!refused.reason.isEmpty())
            return refused;
    }
    const QString projectDir = UProjectFileUtility::projectDirectory();
    WorkProgress progress;
    return runOffGuiThread(what, progress, [&]() {
        RenameOutcome result;
        PathMoves pathMoves;
        ChangePlan plan;
        QStringList movedFiles;
        QList<QByteArray> needles;
        QStringList keep; // a moved file's own includes look from its new place
        bool headerRenamed = false;
        for (const auto& move : moves) {
            const QString from = QDir::cleanPath(move.first);
            const QString to = QDir::cleanPath(move.second);
            pathMoves.add(from, to);
            plan.renames.append({from, to});
            movedFiles.append(from);
            needles.append(fileNameOf(from).toUtf8());
            // An include of the new name may come to find the moved file instead of another.
            needles.append(fileNameOf(to).toUtf8());
            keep.append(fileNameOf(from));
            const QString base = fileNameOf(from);
            if (base.endsWith(QLatin1String(".h")))
                needles.append((base.chopped(2) + QStringLiteral(".generated.h")).toUtf8());
            // A header's generated file takes its new name: its inline include follows.
            if (base.endsWith(QLatin1String(".h")) && fileNameOf(to) != base) {
                needles.append(QByteArrayLiteral("UE_INLINE_GENERATED_CPP_BY_NAME"));
                headerRenamed = true;
            }
        }
        QStringList roots = extraRoots;
        for (const auto& move : moves)
            roots.append(parentDirOf(move.first));
        ProjectScan scan = scanProject(projectDir, roots, needles, &progress.done, keep, includeNeedlesOf(moves));
        if (!moves.isEmpty())
            scan.boundTo(moves.first().first);
        result.reason = RenameReferences::crossModuleMoveRefusal(scan, pathMoves);
        if (!result.reason.isEmpty())
            return result;
        QString notes;
        const PathMoves generatedRenames = headerRenamed ? RenameReferences::generatedFileRenames(scan, pathMoves) : PathMoves();
        const auto inlineGenerated = [&](const QString& path, QStringList& lines) {
            return RenameReferences::followInlineGeneratedCpp(scan, path, lines, generatedRenames);
        };
        std::unique_ptr<IncludeFixer> fixer;
        if (!planIncludeFixes(scan, pathMoves, movedFiles,
                              generatedRenames.isEmpty() ? nullptr : std::function<bool(const QString&, QStringList&)>(inlineGenerated),
                              &plan.writes, &notes, &result, &fixer))
            return result;
        // The moves come after the writes: a moved file is written at its old place first.
        finishChange(scan, plan, pathMoves, RenameLeftovers::ofMoves(moves), std::move(fixer), what, progress, notes,
                     &result);
        return result;
    });
}

bool renameModule(const QString& oldName, const QString& newName, QString* reason)
{
    const QString source = UProjectFileUtility::sourceDirectory();
    RenameOutcome outcome;
    // The old name must name a folder directly in Source, never a path out of it.
    if (source.isEmpty() || !isValidFolderName(oldName) || !isDirectory(source + QLatin1Char('/') + oldName))
        outcome.reason = QStringLiteral("Source フォルダの直下にないモジュールです");
    else
        outcome = renameModuleFolder(source + QLatin1Char('/') + oldName, newName);
    if (reason)
        *reason = outcome.reason;
    return outcome.done;
}

bool renameSourceFolder(const QString& folderPath, const QString& newName,
                        const std::function<QString(const QString& path)>& includeDirOf, const QStringList& searchRoots,
                        QString* reason)
{
    RenameOutcome outcome;
    if (!includeDirOf)
        outcome.reason = QString();
    else
        outcome = renameFolderWithIncludes(folderPath, newName, searchRoots);
    if (reason)
        *reason = outcome.reason;
    return outcome.done;
}

bool moveFilesWithIncludes(const QList<QPair<QString, QString>>& moves, const QList<IncludeMove>& includeMoves,
                           const QStringList& candidates, const QString& what, QString* reason)
{
    Q_UNUSED(includeMoves)
    QStringList roots;
    QSet<QString> seen;
    for (const QString& file : candidates) {
        const QString folder = parentDirOf(file);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            roots.append(folder);
        }
    }
    const RenameOutcome outcome = moveFilesFixingIncludes(moves, what, roots);
    if (reason)
        *reason = outcome.reason;
    return outcome.done;
}

void setPlannedReadHook(std::function<void()> hook)
{
    plannedReadHook() = std::move(hook);
}
