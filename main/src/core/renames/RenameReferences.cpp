/*
 * Edits the text the build and the engine read so that it follows a module's new name or moved
 * files. Sources get the module manager's calls, /Script/ paths in literals, PCH header paths in
 * rule files and UE_INLINE_GENERATED_CPP_BY_NAME arguments rewritten in place in their lines. Each
 * of these returns whether it changed anything. Config inis have their /Script/ section names and
 * values renamed through IniFile, and only byte-exact rewrites become PlannedWrite entries.
 * generatedFileRenames picks the header moves whose generated files change name, for
 * followInlineGeneratedCpp. crossModuleMoveRefusal turns down header moves into another module.
 */
#include "core/renames/RenameReferences.h"

#include "core/ClassRedirectText.h"
#include "core/IniFile.h"
#include "core/MetaDataLines.h"
#include "core/renames/RenameLeftovers.h"
#include "core/renames/RenamesScan.h"
#include "core/SourceText.h"
#include "platform/FileReader.h"
#include "platform/ParallelReader.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The lines as one text, column for column, so that a call may run over several lines; and the
// same of their code (comments blanked, literals masked).
struct JoinedLines
{
    // Each line followed by "\n", so a regular expression can match a call that runs over several
    // lines.
    QString text;
    // Built the same way from the code lines, column for column with text, so a position found in
    // code indexes the same character in text; literals are only readable in text.
    QString code;
    // Where each line begins in text, ascending; replaceIn and the PCH edits find a place's line
    // by binary search on it.
    QVector<int> starts;

    explicit JoinedLines(const QStringList& lines)
    {
        const QStringList codeLines = MetaDataLines::codeLines(lines);
        for (int i = 0; i < lines.size(); ++i) {
            starts.append(text.size());
            text += lines.at(i) + QLatin1Char('\n');
            code += codeLines.at(i) + QLatin1Char('\n');
        }
    }

    // Replaces length characters at each place (joined-text positions) in the lines.
    void replaceIn(QStringList& lines, QList<int> places, int length, const QString& with) const
    {
        std::sort(places.begin(), places.end());
        // From the end, so the places of earlier names in a line stay right.
        for (int k = places.size() - 1; k >= 0; --k) {
            const int at = places.at(k);
            const int line = int(std::upper_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin()) - 1;
            // The replaced characters must lie within one line, which holds for a name found
            // inside one literal or one macro argument.
            lines[line].replace(at - starts.at(line), length, with);
        }
    }

    // The literal whose opening quote in code is at open: its characters' start, and its length
    // (-1 when it does not close).
    int literalLength(int open) const
    {
        // The quote is searched in code, where literals are masked, so the quote found is the
        // literal's closing one. Example: an opening quote at 5 and a closing one at 10 give a
        // length of 4.
        const int close = code.indexOf(QLatin1Char('"'), open + 1);
        return close < 0 ? -1 : close - open - 1;
    }
};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

const QStringList& headerSuffixes()
{
    // Only paths with these endings count as headers for generatedFileRenames and
    // crossModuleMoveRefusal.
    static const QStringList suffixes{QStringLiteral(".h"), QStringLiteral(".hpp"), QStringLiteral(".hh"),
                                      QStringLiteral(".hxx"), QStringLiteral(".inl")};
    return suffixes;
}

bool isHeader(const QString& path)
{
    return std::any_of(headerSuffixes().cbegin(), headerSuffixes().cend(),
                       [&](const QString& suffix) { return path.endsWith(suffix, Qt::CaseInsensitive); });
}

QString baseOf(const QString& path)
{
    // The base is the file name up to its last dot: "Items/X.h" gives "X".
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString folderOf(const QString& path)
{
    // A path without a slash has lastIndexOf -1, and QString::left with a negative count returns
    // the whole path.
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

// The lines of a header a move names, from the scan when it kept its bytes, else from disk.
bool headerLines(const ProjectScan& scan, const QString& path, QStringList* lines)
{
    QByteArray bytes;
    const int index = scan.fileIndex.value(path, -1);
    // A file the scan kept with no bytes, or never scanned, is read from disk instead; a failed
    // read makes callers skip the move.
    if (index >= 0)
        bytes = scan.files.at(index).bytes;
    if (bytes.isEmpty() && FileReader::read(path, &bytes) != FileReader::Result::Ok)
        return false;
    *lines = MetaDataLines::decodeHeader(bytes).lines;
    return true;
}

} // namespace

namespace RenameReferences {

bool followModuleInCode(QStringList& lines, const QString& oldName, const QString& newName)
{
    // Most files name the module only in includes: a literal that is the name or a script path
    // through it must stand in the text for anything to follow. The engine finds script paths
    // ignoring case.
    const QString quoted = QLatin1Char('"') + oldName + QLatin1Char('"');
    const QString script = QStringLiteral("/Script/") + oldName;
    if (std::none_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return line.contains(quoted) || line.contains(script, Qt::CaseInsensitive);
        }))
        return false;
    const JoinedLines joined(lines);
    QList<int> places;
    // The module manager finds a module by the name it registered under.
    static const QRegularExpression call(QStringLiteral(
        "(?<![A-Za-z0-9_])(?:LoadModuleChecked|LoadModulePtr|LoadModuleWithFailureReason|LoadModule|GetModuleChecked|"
        "GetModulePtr|GetModule|IsModuleLoaded|ModuleExists)\\s*(?:<[^;(){}\"]*>)?\\s*\\(\\s*(?:FName\\s*\\(\\s*)?(?:TEXT\\s*\\(\\s*)?"
        "(?:u8|L|u|U)?\""));
    QRegularExpressionMatchIterator calls = call.globalMatch(joined.code);
    while (calls.hasNext()) {
        // capturedEnd is just past the quote, so one less is the quote itself.
        const int open = calls.next().capturedEnd() - 1;
        // The literal must be exactly the old name, compared in text because code masks it.
        // Example: GetModuleChecked<IOld>(TEXT("Old")) has a literal of length 3 that equals
        // "Old".
        if (joined.literalLength(open) == oldName.size() && joined.text.midRef(open + 1, oldName.size()) == oldName)
            places.append(open + 1);
    }
    // Script paths: the module's package and the types in it.
    for (int open = joined.code.indexOf(QLatin1Char('"')); open >= 0;) {
        const int length = joined.literalLength(open);
        if (length < 0)
            break;
        const QStringRef literal = joined.text.midRef(open + 1, length);
        for (int at = literal.indexOf(script, 0, Qt::CaseInsensitive); at >= 0;
             at = literal.indexOf(script, at + 1, Qt::CaseInsensitive)) {
            const int after = at + script.size();
            // A name followed by an identifier character is a longer module ("/Script/OldX"); a
            // '.', a slash or the literal's end counts.
            if (after == literal.size() || !isIdentifierChar(literal.at(after)))
                places.append(open + 1 + at + script.size() - oldName.size());
        }
        // The next search starts just past the closing quote (open + length + 2).
        open = joined.code.indexOf(QLatin1Char('"'), open + length + 2);
    }
    joined.replaceIn(lines, places, oldName.size(), newName);
    return !places.isEmpty();
}

bool followPchLiterals(const QString& ruleFile, QStringList& lines, const PathMoves& moves)
{
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(QLatin1String("PCHHeaderFile")); }))
        return false;
    // A PCH path is read relative to its rule file's folder, before the moves and after them.
    const QString folder = folderOf(ruleFile);
    const QString newFolder = folderOf(moves.forward(ruleFile));
    const JoinedLines joined(lines);
    static const QRegularExpression assignment(
        QStringLiteral("(?<![A-Za-z0-9_])(?:PrivatePCHHeaderFile|SharedPCHHeaderFile)\\s*=\\s*@?\""));
    bool changed = false;
    QList<QPair<int, QPair<int, QString>>> edits; // place, (length, new text)
    QRegularExpressionMatchIterator found = assignment.globalMatch(joined.code);
    while (found.hasNext()) {
        const int open = found.next().capturedEnd() - 1;
        const int length = joined.literalLength(open);
        // Empty or unclosed literals name no path and are left alone.
        if (length <= 0)
            continue;
        const QString value = joined.text.mid(open + 1, length);
        // A path read from the module's folder, written with either separator (escaped or not).
        const QString separator = value.contains(QLatin1String("\\\\")) ? QStringLiteral("\\\\")
            : value.contains(QLatin1Char('\\'))                          ? QStringLiteral("\\")
                                                                         : QStringLiteral("/");
        QString relative = value;
        relative.replace(separator, QStringLiteral("/"));
        // The header's full path before the moves, so moves.forward can find where it goes.
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
        const QString target = moves.forward(path);
        // Neither the header nor the rule file moves, so the path still holds.
        if (target == path && newFolder == folder)
            continue;
        // Example: a rule file in Source/Game whose "Private/Game.h" moves to
        // Source/Game/Public/Game.h gives "Public/Game.h".
        QString followed = QDir(newFolder).relativeFilePath(target);
        // A relative path that comes out the same needs no edit, even when both files moved.
        if (followed == QDir::cleanPath(relative))
            continue;
        // Written back with the separator the literal used, escaped or not.
        followed.replace(QStringLiteral("/"), separator);
        edits.append({open + 1, {length, followed}});
    }
    // From the end, so the places of earlier literals stay right.
    for (int k = edits.size() - 1; k >= 0; --k) {
        const int at = edits.at(k).first;
        const int line = int(std::upper_bound(joined.starts.cbegin(), joined.starts.cend(), at) - joined.starts.cbegin()) - 1;
        lines[line].replace(at - joined.starts.at(line), edits.at(k).second.first, edits.at(k).second.second);
        changed = true;
    }
    return changed;
}

PathMoves generatedFileRenames(const ProjectScan& scan, const PathMoves& moves)
{
    static const QRegularExpression delegate(
        QStringLiteral("(?<![A-Za-z0-9_])(?:UDELEGATE|DECLARE_DYNAMIC_[A-Z_]*DELEGATE[A-Za-z0-9_]*)\\s*\\("));
    PathMoves renames;
    for (const auto& move : moves.list()) {
        // The generated files take the header's base name, so a move that keeps it changes nothing
        // about them.
        if (!isHeader(move.first) || baseOf(move.first) == baseOf(move.second))
            continue;
        QStringList lines;
        // A header that cannot be read is not recorded as having generated files.
        if (!headerLines(scan, move.first, &lines))
            continue;
        // Its own generated header included is as sure a sign as the macros.
        const QString generatedHeader = baseOf(move.first) + QStringLiteral(".generated.h");
        const bool includesGenerated = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            int start = 0, length = 0;
            bool angle = false;
            // parseIncludeLine gives the included path's place; the match ignores case and allows
            // a folder before the file name.
            return parseIncludeLine(line, &start, &length, &angle)
                && line.midRef(start, length).endsWith(generatedHeader, Qt::CaseInsensitive);
        });
        if (includesGenerated || declaresReflectedType(lines)
            || MetaDataLines::codeLines(lines).join(QLatin1Char('\n')).contains(delegate))
            renames.add(move.first, move.second);
    }
    return renames;
}

bool followInlineGeneratedCpp(const ProjectScan& scan, const QString& file, QStringList& lines,
                              const PathMoves& generatedRenames)
{
    static const QString macro = QStringLiteral("UE_INLINE_GENERATED_CPP_BY_NAME");
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(macro); }))
        return false;
    // A file outside every module has no generated files of its own to name.
    const SourceModule* module = scan.moduleOf(file);
    if (!module)
        return false;
    bool changed = false;
    for (const auto& move : generatedRenames.list()) {
        const QString oldBase = baseOf(move.first), newBase = baseOf(move.second);
        // The generated file is the module's own and takes the header's name.
        if (scan.moduleOf(move.first) != module)
            continue;
        // Rebuilt for each move because the previous move's replacement may have changed the
        // lines.
        const JoinedLines joined(lines);
        const QRegularExpression named(
            QStringLiteral("(?<![A-Za-z0-9_])%1\\s*\\(\\s*(%2)\\s*\\)").arg(macro, QRegularExpression::escape(oldBase)));
        QList<int> places;
        QRegularExpressionMatchIterator found = named.globalMatch(joined.code);
        while (found.hasNext())
            places.append(found.next().capturedStart(1));
        joined.replaceIn(lines, places, oldBase.size(), newBase);
        changed = changed || !places.isEmpty();
    }
    return changed;
}

bool renameScriptReferences(IniFile& ini, const QString& oldName, const QString& newName)
{
    // The trailing dot limits section renames to types in the package ("/Script/Old.Settings"),
    // not longer module names.
    const QString oldPrefix = QStringLiteral("/Script/%1.").arg(oldName);
    const QString oldPackage = QStringLiteral("/Script/") + oldName;
    bool renamedSection = false, renamedValue = false;
    for (IniSection* section : qAsConst(ini.sectionOrder)) {
        if (section->name.startsWith(oldPrefix, Qt::CaseInsensitive)) {
            // Only the name's characters: "/script/" keeps its own case.
            const QString newSectionName = section->name.left(int(qstrlen("/Script/"))) + newName
                + section->name.mid(oldPrefix.size() - 1);
            // The header line is edited only while it still reads as loaded, and loadedName is
            // moved along only when its bracket is found.
            if (section->loaded && section->name == section->loadedName) {
                // The header line keeps its own bytes but for the name.
                const int at = section->headerText.indexOf(QLatin1Char('[') + section->name.left(oldPrefix.size()));
                if (at >= 0) {
                    section->headerText.replace(at + 1 + int(qstrlen("/Script/")), oldName.size(), newName);
                    section->loadedName = newSectionName;
                }
            }
            section->name = newSectionName;
            renamedSection = true;
        }
        for (int i = 0; i < section->entries.size(); ++i) {
            const QString key = section->entries.at(i).first.trimmed();
            // Redirect entries name the old name on purpose and are kept.
            if (key.endsWith(QLatin1String("Redirects"), Qt::CaseInsensitive))
                continue;
            QString value = section->entries.at(i).second;
            bool changed = false;
            for (int at = value.indexOf(oldPackage, 0, Qt::CaseInsensitive); at >= 0;
                 at = value.indexOf(oldPackage, at + 1, Qt::CaseInsensitive)) {
                const int after = at + oldPackage.size();
                // "/Script/OldX" names another module; the search then goes on from the next
                // character.
                if (after < value.size() && isIdentifierChar(value.at(after)))
                    continue;
                // Only the name's characters are replaced, so "/Script/" keeps its case in the
                // value.
                value.replace(after - oldName.size(), oldName.size(), newName);
                changed = true;
            }
            if (changed) {
                section->setValueAt(i, value);
                renamedValue = true;
            }
        }
    }
    if (renamedSection) {
        // Sections are keyed by name, so the map is rebuilt after renames; inserting in order lets
        // the last of a duplicate name win.
        ini.sections.clear();
        for (IniSection* section : qAsConst(ini.sectionOrder))
            ini.sections.insert(section->name, section); // the last of a name wins, as when loaded
    }
    return renamedSection || renamedValue;
}

bool editIniBytes(const QString& path, const QByteArray& bytes,
                  const std::function<bool(IniFile& ini, QString* reason)>& edit, QByteArray* edited, QString* reason)
{
    IniFile ini;
    // The exact path needs a load that writes back the very same bytes; only then is the edit
    // written through toBytes and checked for exactness.
    if (ini.loadBytes(bytes) && ini.toBytes() == bytes) {
        if (!edit(ini, reason))
            return false;
        bool exact = false;
        IniFile::WriteProblem problem = IniFile::WriteProblem::None;
        *edited = ini.toBytes(&exact, &problem);
        if (!exact)
            *reason = ini.refusalText(problem, path);
        return exact;
    }
    // Its encoding is not known with confidence: its plain ASCII lines may change byte for byte.
    const QByteArray mark = bytes.startsWith("\xEF\xBB\xBF") ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    const QByteArray body = bytes.mid(mark.size());
    // Loading as ISO-8859-1 maps each byte to one character, so a round trip that gives back the
    // body shows every byte is kept.
    if (!asciiBytesAreCharacters(body) || !ini.loadBytesAs(body, "ISO-8859-1") || ini.toBytes() != body) {
        *reason = QStringLiteral("ini の文字コードを確実に判別できないため名前を変えませんでした: %1").arg(path);
        return false;
    }
    if (!edit(ini, reason))
        return false;
    QByteArray inPlace;
    int line = -1;
    // The edited text turns back into bytes one for one through fromLatin1; editBytesInPlace must
    // report Done, else the refusal names its line, counted from one.
    if (editBytesInPlace(body, QString::fromLatin1(ini.toBytes()), &inPlace, &line) != InPlaceEdit::Done) {
        *reason = QStringLiteral("書き換える ini の行に文字コードを確実に判別できない文字があるため名前を変えませんでした: %1:%2")
                      .arg(path)
                      .arg(line + 1);
        return false;
    }
    *edited = mark + inPlace;
    return true;
}

bool planScriptReferences(const QString& projectDir, const QString& oldName, const QString& newName,
                          QList<PlannedWrite>* writes, QString* reason)
{
    // With no project there is no Config to read, and that counts as success.
    if (projectDir.isEmpty())
        return true;
    // The engine reads script paths ignoring case: so are they looked for.
    const QList<QByteArray> needles{QByteArrayLiteral("cript/"), QByteArrayLiteral("CRIPT/")};
    const QByteArray lowerName = oldName.toLower().toUtf8();
    QStringList unreadable, unsafe;
    QDirIterator inis(projectDir + QStringLiteral("/Config"), {QStringLiteral("*.ini")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (inis.hasNext()) {
        const QString path = QDir::cleanPath(inis.next());
        QByteArray bytes;
        if (FileReader::read(path, &bytes) != FileReader::Result::Ok) {
            unreadable.append(path);
            continue;
        }
        // Files naming no script path are skipped. So are files without the old name in lowercase
        // bytes, unless they look like UTF-16, whose bytes cannot be searched that way.
        if (!ParallelReader::containsAny(bytes, needles)
            || (!ParallelReader::looksLikeUtf16(bytes) && !bytes.toLower().contains(lowerName)))
            continue;
        QByteArray edited;
        QString why;
        // The rename itself never refuses; only editIniBytes can.
        const auto rename = [&](IniFile& ini, QString*) {
            renameScriptReferences(ini, oldName, newName);
            return true;
        };
        if (!editIniBytes(path, bytes, rename, &edited, &why))
            unsafe.append(why);
        else if (edited != bytes)
            writes->append(PlannedWrite{path, bytes, edited});
    }
    // Any unreadable or unsafe ini fails the plan with every reason joined, though writes for the
    // other inis stay appended.
    QStringList parts;
    if (!unreadable.isEmpty())
        parts.append(QStringLiteral("モジュールのスクリプトのパス（/Script/%1…）を書いた設定があるか確かめられない ini があるため名前を変えませんでした（読み込めません）: %2")
                         .arg(oldName, unreadable.join(QStringLiteral(", "))));
    parts += unsafe;
    *reason = parts.join(QStringLiteral(" / "));
    return parts.isEmpty();
}

QString crossModuleMoveRefusal(const ProjectScan& scan, const PathMoves& moves)
{
    QStringList refused;
    for (const auto& move : moves.list()) {
        const SourceModule* from = scan.moduleOf(move.first);
        // A header moving to another module, or out of every module, is checked; moves within one
        // module pass.
        if (!from || !isHeader(move.first) || scan.moduleOf(move.second) == from)
            continue;
        QStringList lines;
        // An unreadable header is not refused here.
        if (!headerLines(scan, move.first, &lines))
            continue; // the move itself names a file it cannot read
        // Example: a module named "Game" gives "GAME_API", matched as a whole word in code lines
        // only.
        const QString macro = from->name.toUpper() + QStringLiteral("_API");
        if (declaresReflectedType(lines)) {
            refused.append(QStringLiteral("%1（リフレクションされる型を宣言しています）").arg(move.first));
            continue;
        }
        const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])").arg(macro));
        const QStringList code = MetaDataLines::codeLines(lines);
        if (std::any_of(code.cbegin(), code.cend(), [&](const QString& line) { return line.contains(word); }))
            refused.append(QStringLiteral("%1（%2 を付けています）").arg(move.first, macro));
    }
    // An empty text means no move is refused.
    if (refused.isEmpty())
        return QString();
    return QStringLiteral("別のモジュールへ移すとモジュール、スクリプトのパス、インクルードできるモジュールが変わるヘッダーがあるため"
                          "移動しませんでした: %1")
        .arg(refused.join(QStringLiteral(", ")));
}

} // namespace RenameReferences
