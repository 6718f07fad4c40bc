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
    QString text;
    QString code;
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
            lines[line].replace(at - starts.at(line), length, with);
        }
    }

    // The literal whose opening quote in code is at open: its characters' start, and its length
    // (-1 when it does not close).
    int literalLength(int open) const
    {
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
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

namespace RenameReferences {

bool followModuleInCode(QStringList& lines, const QString& oldName, const QString& newName)
{
    // Most files name the module only in includes: a literal that is the name or a script path
    // through it must stand in the text for anything to follow.
    const QString quoted = QLatin1Char('"') + oldName + QLatin1Char('"');
    const QString script = QStringLiteral("/Script/") + oldName;
    if (std::none_of(lines.cbegin(), lines.cend(),
                     [&](const QString& line) { return line.contains(quoted) || line.contains(script); }))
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
        const int open = calls.next().capturedEnd() - 1;
        if (joined.literalLength(open) == oldName.size() && joined.text.midRef(open + 1, oldName.size()) == oldName)
            places.append(open + 1);
    }
    // Script paths: the module's package and the types in it.
    for (int open = joined.code.indexOf(QLatin1Char('"')); open >= 0;) {
        const int length = joined.literalLength(open);
        if (length < 0)
            break;
        const QStringRef literal = joined.text.midRef(open + 1, length);
        for (int at = literal.indexOf(script); at >= 0; at = literal.indexOf(script, at + 1)) {
            const int after = at + script.size();
            if (after == literal.size() || !isIdentifierChar(literal.at(after)))
                places.append(open + 1 + at + script.size() - oldName.size());
        }
        open = joined.code.indexOf(QLatin1Char('"'), open + length + 2);
    }
    joined.replaceIn(lines, places, oldName.size(), newName);
    return !places.isEmpty();
}

bool followPchLiterals(const QString& ruleFile, QStringList& lines, const PathMoves& moves)
{
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(QLatin1String("PCHHeaderFile")); }))
        return false;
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
        if (length <= 0)
            continue;
        const QString value = joined.text.mid(open + 1, length);
        // A path read from the module's folder, written with either separator (escaped or not).
        const QString separator = value.contains(QLatin1String("\\\\")) ? QStringLiteral("\\\\")
            : value.contains(QLatin1Char('\\'))                          ? QStringLiteral("\\")
                                                                         : QStringLiteral("/");
        QString relative = value;
        relative.replace(separator, QStringLiteral("/"));
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
        const QString target = moves.forward(path);
        if (target == path && newFolder == folder)
            continue;
        QString followed = QDir(newFolder).relativeFilePath(target);
        if (followed == QDir::cleanPath(relative))
            continue;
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

bool followInlineGeneratedCpp(const ProjectScan& scan, const QString& file, QStringList& lines, const PathMoves& moves)
{
    static const QString macro = QStringLiteral("UE_INLINE_GENERATED_CPP_BY_NAME");
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(macro); }))
        return false;
    const SourceModule* module = scan.moduleOf(file);
    if (!module)
        return false;
    bool changed = false;
    for (const auto& move : moves.list()) {
        const QString oldBase = baseOf(move.first), newBase = baseOf(move.second);
        // The generated file is the module's own and takes the header's name.
        if (!isHeader(move.first) || oldBase == newBase || scan.moduleOf(move.first) != module)
            continue;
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

bool renameScriptSections(IniFile& ini, const QString& oldName, const QString& newName)
{
    const QString oldPrefix = QStringLiteral("/Script/%1.").arg(oldName);
    bool renamed = false;
    for (IniSection* section : qAsConst(ini.sectionOrder)) {
        if (!section->name.startsWith(oldPrefix))
            continue;
        const QString newSectionName = QStringLiteral("/Script/%1.").arg(newName) + section->name.mid(oldPrefix.size());
        if (section->loaded && section->name == section->loadedName) {
            // The header line keeps its own bytes but for the name.
            const int at = section->headerText.indexOf(QLatin1Char('[') + oldPrefix);
            if (at >= 0) {
                section->headerText.replace(at + 1, oldPrefix.size(), QStringLiteral("/Script/%1.").arg(newName));
                section->loadedName = newSectionName;
            }
        }
        section->name = newSectionName;
        renamed = true;
    }
    if (renamed) {
        ini.sections.clear();
        for (IniSection* section : qAsConst(ini.sectionOrder))
            ini.sections.insert(section->name, section); // the last of a name wins, as when loaded
    }
    return renamed;
}

bool planScriptSections(const QString& projectDir, const QString& oldName, const QString& newName,
                        QList<PlannedWrite>* writes, QString* reason)
{
    if (projectDir.isEmpty())
        return true;
    const QList<QByteArray> needle{QStringLiteral("/Script/%1.").arg(oldName).toUtf8()};
    QStringList unreadable, unsafe;
    QDirIterator inis(projectDir + QStringLiteral("/Config"), {QStringLiteral("*.ini")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (inis.hasNext()) {
        const QString path = QDir::cleanPath(inis.next());
        const auto planned = std::find_if(writes->begin(), writes->end(), [&](const PlannedWrite& w) { return w.path == path; });
        QByteArray bytes;
        if (planned != writes->end())
            bytes = planned->newBytes;
        else if (FileReader::read(path, &bytes) != FileReader::Result::Ok) {
            unreadable.append(path);
            continue;
        }
        if (!ParallelReader::containsAny(bytes, needle))
            continue;
        IniFile ini;
        // Only a document that writes back its very bytes keeps every byte but the names.
        if (!ini.loadBytes(bytes) || ini.toBytes() != bytes) {
            unsafe.append(path);
            continue;
        }
        if (!renameScriptSections(ini, oldName, newName))
            continue;
        if (planned != writes->end())
            planned->newBytes = ini.toBytes();
        else
            writes->append(PlannedWrite{path, bytes, ini.toBytes()});
    }
    QStringList parts;
    if (!unreadable.isEmpty())
        parts.append(QStringLiteral("モジュールのクラスの設定セクション（[/Script/%1.…]）があるか確かめられない ini があるため名前を変えませんでした（読み込めません）: %2")
                         .arg(oldName, unreadable.join(QStringLiteral(", "))));
    if (!unsafe.isEmpty())
        parts.append(QStringLiteral("モジュールのクラスの設定セクション（[/Script/%1.…]）を持つ ini を安全に書き換えられないため名前を変えませんでした: %2")
                         .arg(oldName, unsafe.join(QStringLiteral(", "))));
    *reason = parts.join(QStringLiteral(" / "));
    return parts.isEmpty();
}

QString crossModuleMoveRefusal(const ProjectScan& scan, const PathMoves& moves)
{
    QStringList refused;
    for (const auto& move : moves.list()) {
        const SourceModule* from = scan.moduleOf(move.first);
        if (!from || !isHeader(move.first) || scan.moduleOf(move.second) == from)
            continue;
        QByteArray bytes;
        const int index = scan.fileIndex.value(move.first, -1);
        if (index >= 0)
            bytes = scan.files.at(index).bytes;
        if (bytes.isEmpty() && FileReader::read(move.first, &bytes) != FileReader::Result::Ok)
            continue; // the move itself names a file it cannot read
        const QStringList lines = MetaDataLines::decodeHeader(bytes).lines;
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
    if (refused.isEmpty())
        return QString();
    return QStringLiteral("別のモジュールへ移すとモジュール、スクリプトのパス、インクルードできるモジュールが変わるヘッダーがあるため"
                          "移動しませんでした: %1")
        .arg(refused.join(QStringLiteral(", ")));
}

} // namespace RenameReferences
