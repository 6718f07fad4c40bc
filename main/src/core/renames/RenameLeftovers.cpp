#include "core/renames/RenameLeftovers.h"

#include "core/MetaDataLines.h"
#include "core/renames/RenamesScan.h"
#include "core/SourceText.h"
#include "platform/FileReader.h"
#include "platform/ParallelReader.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isPathBound(QChar c)
{
    return QStringLiteral("/\\\"'=(),;: \t").contains(c);
}

// Whether the path around at is one of the engine's package paths ("/Game/UI/W.W"): those name
// folders of Content or the engine's, never a module or the sources' folders. A script path
// ("/Script/Old.Type") names a module, but no source folder.
bool inPackagePath(const QStringRef& text, int at, bool scriptToo)
{
    int start = at;
    while (start > 0 && (isSeparator(text.at(start - 1)) || !isPathBound(text.at(start - 1))))
        --start;
    for (const QLatin1String mount : {QLatin1String("/Game/"), QLatin1String("/Engine/"), QLatin1String("/Script/")}) {
        if ((scriptToo || mount != QLatin1String("/Script/")) && text.mid(start).startsWith(mount, Qt::CaseInsensitive)
            && at >= start + mount.size())
            return true;
    }
    return false;
}

// Where text names one of the names as a whole word or as whole path parts (-1: nowhere), and
// the length of the name there.
int namedAt(const QStringRef& text, const RenameLeftovers::OldNames& old, int* length)
{
    for (const QString& word : old.words) {
        for (int at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
            const int after = at + word.size();
            if ((at == 0 || !isIdentifierChar(text.at(at - 1))) && (after == text.size() || !isIdentifierChar(text.at(after)))
                && !inPackagePath(text, at, false)) {
                *length = word.size();
                return at;
            }
        }
    }
    for (const QString& part : old.pathParts) {
        // A bare folder name is a word, not a path: it counts next to a path separator. A file
        // name names its file even alone.
        const bool alone = part.contains(QLatin1Char('.')) || part.contains(QLatin1Char('/'));
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
            const int after = at + part.size();
            const QChar before = at == 0 ? QChar() : text.at(at - 1);
            const QChar next = after == text.size() ? QChar() : text.at(after);
            if ((at > 0 && !isPathBound(before)) || (after < text.size() && !isPathBound(next)))
                continue;
            if ((alone || isSeparator(before) || isSeparator(next)) && !inPackagePath(text, at, true)) {
                *length = part.size();
                return at;
            }
        }
    }
    return -1;
}

bool isIncludeLine(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (!trimmed.startsWith(QLatin1Char('#')))
        return false;
    return trimmed.midRef(1).trimmed().startsWith(QLatin1String("include"));
}

// Whether a needle stands in some line of the bytes that is no include line: only those need
// the file decoded. Bytes in a single-byte or UTF-8 form are judged without decoding them (most
// files a rename reads name the old name only in includes); UTF-16 text always counts.
// includeLines receives where the include lines holding a needle start (of a file that names
// them nowhere else).
bool namedOutsideIncludes(const QByteArray& bytes, const QList<QByteArray>& needles, QSet<int>* includeLines = nullptr)
{
    if (ParallelReader::looksLikeUtf16(bytes))
        return ParallelReader::containsAny(bytes, needles);
    for (const QByteArray& needle : needles) {
        for (int at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + 1)) {
            int start = at;
            while (start > 0 && bytes.at(start - 1) != '\n' && bytes.at(start - 1) != '\r')
                --start;
            const int lineStart = start;
            while (start < at && (bytes.at(start) == ' ' || bytes.at(start) == '\t'))
                ++start;
            if (bytes.at(start) != '#')
                return true;
            ++start;
            while (start < at && (bytes.at(start) == ' ' || bytes.at(start) == '\t'))
                ++start;
            if (!bytes.mid(start, 7).startsWith("include"))
                return true;
            if (includeLines)
                includeLines->insert(lineStart);
        }
    }
    return false;
}

// The line of bytes starting at start, without its end or a byte-order mark.
QString lineAt(const QByteArray& bytes, int start)
{
    int end = bytes.indexOf('\n', start);
    if (end < 0)
        end = bytes.size();
    const QString line = QString::fromUtf8(bytes.constData() + start, end - start);
    return line.startsWith(QChar(0xFEFF)) ? line.mid(1) : line;
}

QStringList decodedLines(const QByteArray& bytes)
{
    SourceText text;
    decodeSourceText(bytes, detectSourceEncoding(bytes), &text); // a lossy reading finds ASCII names too
    return text.lines;
}

// Where the code (as one text, lines joined by "\n") holds literals that name nothing the build
// or the engine looks up:
// - the specifiers of reflection macros: labels for the editor (Category = "MyGame"); the script
//   paths among them follow the rename;
// - text for people: log, check and on-screen messages, test names, and localized text (changing
//   a LOCTEXT source string or its namespace loses its translations);
// - the game name of IMPLEMENT_PRIMARY_GAME_MODULE, which is the project's name and stays.
QList<QPair<int, int>> unlistedRanges(const QStringList& code)
{
    static const QRegularExpression macro(QStringLiteral(
        "(?<![A-Za-z0-9_])(?:UCLASS|USTRUCT|UENUM|UINTERFACE|UFUNCTION|UPROPERTY|UPARAM|UMETA|UDELEGATE|"
        "UE_LOG|UE_CLOG|UE_LOGFMT|UE_CLOGFMT|UE_VLOG|UE_CVLOG|UE_VLOG_UELOG|UE_CVLOG_UELOG|"
        "checkf|checkfSlow|verifyf|verifyfSlow|ensureMsgf|ensureAlwaysMsgf|LowLevelFatalError|AddOnScreenDebugMessage|"
        "(?:DISABLED_)?TEST_CASE[A-Z_]*|SCENARIO|SECTION|(?:BEGIN_)?DEFINE_SPEC|IMPLEMENT_[A-Z_]*AUTOMATION_TEST|"
        "LOCTEXT|NSLOCTEXT|INVTEXT|IMPLEMENT_PRIMARY_GAME_MODULE)\\s*\\("));
    static const QRegularExpression textNamespace(QStringLiteral("#\\s*define\\s+LOCTEXT_NAMESPACE(?![A-Za-z0-9_])[^\\n]*"));
    const QString text = code.join(QLatin1Char('\n'));
    QList<QPair<int, int>> ranges;
    QRegularExpressionMatchIterator found = macro.globalMatch(text);
    while (found.hasNext()) {
        const int open = found.next().capturedEnd() - 1;
        const int close = MetaDataLines::matchingParenthesis(text, open);
        ranges.append({open, close < 0 ? text.size() : close});
    }
    found = textNamespace.globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch define = found.next();
        ranges.append({define.capturedStart(), define.capturedEnd()});
    }
    return ranges;
}

// Whether the literal starting at start is the value of a descriptor's display text
// ("FriendlyName": "Arena Kit"): words for people, no name the build or the engine looks up.
bool isDisplayValue(const QString& line, int start)
{
    static const QRegularExpression key(QStringLiteral(
        "\"(?:FriendlyName|Description|Category|CreatedBy|CreatedByURL|DocsURL|MarketplaceURL|SupportURL|VersionName)\"\\s*:\\s*\"$"));
    return key.match(line.left(start)).hasMatch();
}

// A line naming an old name, with where the name stands in it.
struct NamingLine
{
    int line;
    int at;
    int length;
};

// The lines of a text whose string literals name an old name (sources, rule files, descriptors),
// and its include lines naming one that find no file (danglingInclude).
QList<NamingLine> linesNamingInLiterals(const QStringList& lines, const RenameLeftovers::OldNames& old,
                                        const std::function<bool(const QString& line)>& danglingInclude)
{
    QList<NamingLine> found;
    const QStringList code = MetaDataLines::codeLines(lines);
    bool rangesKnown = false;
    QList<QPair<int, int>> unlisted;
    int lineStart = 0;
    for (int i = 0; i < lines.size(); lineStart += code.at(i).size() + 1, ++i) {
        if (isIncludeLine(code.at(i))) {
            int length = 0;
            const int named = danglingInclude ? namedAt(lines.at(i).midRef(0), old, &length) : -1;
            if (named >= 0 && danglingInclude(lines.at(i)))
                found.append({i, named, length});
            continue;
        }
        for (const auto& span : RenameLeftovers::literalSpans(code.at(i))) {
            int length = 0;
            const int named = namedAt(lines.at(i).midRef(span.first, span.second), old, &length);
            if (named < 0 || isDisplayValue(lines.at(i), span.first))
                continue;
            if (!rangesKnown) {
                unlisted = unlistedRanges(code);
                rangesKnown = true;
            }
            const int at = lineStart + span.first;
            if (std::any_of(unlisted.cbegin(), unlisted.cend(),
                            [at](const QPair<int, int>& range) { return at > range.first && at < range.second; }))
                continue;
            found.append({i, span.first + named, length});
            break;
        }
    }
    return found;
}

// Whether an ini entry is text for people: the project's own name and the texts shown about it
// in the project settings, which stay what they are whatever a module is called.
bool isProjectText(const QString& section, const QStringRef& key)
{
    static const QStringList keys{QStringLiteral("ProjectName"),    QStringLiteral("ProjectDisplayedTitle"),
                                  QStringLiteral("ProjectDebugTitleInfo"), QStringLiteral("Description"),
                                  QStringLiteral("CompanyName"),    QStringLiteral("CompanyDistinguishedName"),
                                  QStringLiteral("CopyrightNotice"), QStringLiteral("Homepage"),
                                  QStringLiteral("SupportContact"), QStringLiteral("LicensingTerms"),
                                  QStringLiteral("PrivacyPolicy")};
    if (section.compare(QLatin1String("/Script/EngineSettings.GeneralProjectSettings"), Qt::CaseInsensitive) != 0)
        return false;
    return std::any_of(keys.cbegin(), keys.cend(),
                       [&key](const QString& text) { return key.compare(text, Qt::CaseInsensitive) == 0; });
}

// The lines of an ini whose section name, key or value names an old name; comments are no
// text the engine reads, redirect entries name the old name on purpose, and the project
// settings' texts are for people.
QList<NamingLine> iniLinesNaming(const QStringList& lines, const RenameLeftovers::OldNames& old)
{
    QList<NamingLine> found;
    QString section;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(']')))
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
        const int equals = line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QLatin1Char('[')) && equals > 0) {
            const QStringRef key = line.leftRef(equals).trimmed();
            if (key.endsWith(QLatin1String("Redirects"), Qt::CaseInsensitive) || isProjectText(section, key))
                continue;
        }
        int length = 0;
        const int at = namedAt(QStringRef(&line), old, &length);
        if (at >= 0)
            found.append({i, lines.at(i).indexOf(line) + at, length});
    }
    return found;
}

} // namespace

namespace RenameLeftovers {

OldNames ofMoves(const QList<QPair<QString, QString>>& moves)
{
    OldNames old;
    for (const auto& move : moves) {
        const QString from = QDir::cleanPath(move.first), to = QDir::cleanPath(move.second);
        const QString name = from.mid(from.lastIndexOf(QLatin1Char('/')) + 1);
        if (name != to.mid(to.lastIndexOf(QLatin1Char('/')) + 1)) {
            old.pathParts.append(name);
        } else {
            const QString folder = from.left(from.lastIndexOf(QLatin1Char('/')));
            old.pathParts.append(folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char('/') + name);
        }
    }
    old.pathParts.removeDuplicates();
    return old;
}

QList<QPair<int, int>> literalSpans(const QString& codeLine)
{
    QList<QPair<int, int>> spans;
    for (int open = codeLine.indexOf(QLatin1Char('"')); open >= 0;) {
        const int close = codeLine.indexOf(QLatin1Char('"'), open + 1);
        const int end = close < 0 ? codeLine.size() : close;
        spans.append({open + 1, end - open - 1});
        if (close < 0)
            break;
        open = codeLine.indexOf(QLatin1Char('"'), close + 1);
    }
    return spans;
}

QStringList find(const ProjectScan& scan, const QList<PlannedWrite>& writes, const PathMoves& moves, const OldNames& old,
                 QList<QPair<int, int>>* namesAt, const std::function<bool(const QString& path, const QString& line)>& includeFinds)
{
    QList<QByteArray> needles;
    for (const QString& name : old.words + old.pathParts)
        needles.append(name.toUtf8());
    if (namesAt)
        namesAt->clear();
    if (needles.isEmpty())
        return {};
    QHash<QString, const QByteArray*> planned;
    for (const PlannedWrite& write : writes)
        planned.insert(write.path, &write.newBytes);
    const QString projectPrefix = scan.projectDir.isEmpty() ? QString() : scan.projectDir + QLatin1Char('/');
    QStringList leftovers;
    QSet<QString> seen;
    const auto look = [&](const QString& path, const QByteArray& read, bool ini) {
        if (seen.contains(path))
            return;
        seen.insert(path);
        const QByteArray* bytes = planned.value(path, &read);
        QString shown = moves.forward(path);
        if (!projectPrefix.isEmpty() && shown.startsWith(projectPrefix))
            shown = shown.mid(projectPrefix.size());
        const auto list = [&](int index, const QString& line, const NamingLine& named) {
            const QString place = QStringLiteral("%1:%2: ").arg(shown).arg(index + 1);
            int indent = 0;
            while (indent < line.size() && line.at(indent).isSpace())
                ++indent;
            leftovers.append(place + line.trimmed());
            if (namesAt)
                namesAt->append({place.size() + named.at - indent, named.length});
        };
        std::function<bool(const QString&)> dangling;
        if (includeFinds)
            dangling = [&](const QString& line) { return !includeFinds(path, line); };
        QSet<int> includeLines;
        if (ini ? !ParallelReader::containsAny(*bytes, needles) : !namedOutsideIncludes(*bytes, needles, &includeLines)) {
            // Named in include lines alone, if at all: those are read without decoding the file.
            if (dangling) {
                QList<int> starts(includeLines.cbegin(), includeLines.cend());
                std::sort(starts.begin(), starts.end());
                for (const int start : qAsConst(starts)) {
                    const QString line = lineAt(*bytes, start);
                    NamingLine named{0, 0, 0};
                    named.at = namedAt(line.midRef(0), old, &named.length);
                    if (named.at >= 0 && dangling(line))
                        list(int(std::count(bytes->constBegin(), bytes->constBegin() + start, '\n')), line, named);
                }
            }
            return;
        }
        const QStringList lines = decodedLines(*bytes);
        for (const NamingLine& named : ini ? iniLinesNaming(lines, old) : linesNamingInLiterals(lines, old, dangling))
            list(named.line, lines.at(named.line), named);
    };
    const auto lookOnDisk = [&](const QString& path, bool ini) {
        QByteArray bytes;
        if (seen.contains(path) || (!planned.contains(path) && FileReader::read(path, &bytes) != FileReader::Result::Ok))
            return;
        look(path, bytes, ini);
    };

    for (const ParallelReader::File& file : scan.files) {
        if (file.status == ParallelReader::Status::Ok && !file.bytes.isEmpty())
            look(file.path, file.bytes, false);
    }
    if (scan.projectDir.isEmpty())
        return leftovers;
    // The descriptors: the project's, and those of the plugins holding scanned modules.
    for (const QString& name : QDir(scan.projectDir).entryList({QStringLiteral("*.uproject")}, QDir::Files))
        lookOnDisk(scan.projectDir + QLatin1Char('/') + name, false);
    const QString plugins = scan.projectDir + QStringLiteral("/Plugins/");
    QSet<QString> looked;
    for (const SourceModule& module : scan.modules) {
        for (QString folder = module.folder; folder.startsWith(plugins) && !looked.contains(folder);
             folder = folder.left(folder.lastIndexOf(QLatin1Char('/')))) {
            looked.insert(folder);
            for (const QString& name : QDir(folder).entryList({QStringLiteral("*.uplugin")}, QDir::Files))
                lookOnDisk(folder + QLatin1Char('/') + name, false);
        }
    }
    QDirIterator inis(scan.projectDir + QStringLiteral("/Config"), {QStringLiteral("*.ini")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (inis.hasNext())
        lookOnDisk(QDir::cleanPath(inis.next()), true);
    return leftovers;
}

QString excerpt(const QString& place, const QPair<int, int>& name, int width)
{
    static const QRegularExpression lineNumber(QStringLiteral(":\\d+: "));
    const QRegularExpressionMatch found = lineNumber.match(place);
    if (!found.hasMatch() || name.first < found.capturedEnd() || name.first + name.second > place.size())
        return place.size() > width ? place.left(width - 1) + QChar(0x2026) : place;
    const QChar ellipsis(0x2026);
    // The path in half the width at most: its first folder and its file name, else the end of
    // its file name.
    QString path = place.left(found.capturedStart());
    const int budget = width / 2;
    const int slash = path.indexOf(QLatin1Char('/'));
    const int lastSlash = path.lastIndexOf(QLatin1Char('/'));
    if (path.size() > budget && slash >= 0 && lastSlash > slash)
        path = path.left(slash + 1) + ellipsis + path.mid(lastSlash);
    if (path.size() > budget)
        path = ellipsis + path.right(budget - 1);
    const QString head = path + found.captured();
    // The text: as much as fits around the name, a third of the room before it.
    const QString text = place.mid(found.capturedEnd());
    const int at = name.first - found.capturedEnd();
    const int room = qMax(width - head.size(), name.second + 2);
    if (text.size() <= room)
        return head + text;
    int start = qMax(0, at - (room - name.second) / 3);
    const int end = qMin(text.size(), qMax(start + room, at + name.second));
    start = qMax(0, qMin(start, end - room));
    return head + (start > 0 ? QString(ellipsis) : QString()) + text.mid(start, end - start)
        + (end < text.size() ? QString(ellipsis) : QString());
}

QString withNote(const QString& notes, const QStringList& leftovers)
{
    if (leftovers.isEmpty())
        return notes;
    const QString note = QStringLiteral("古い名前のまま残っている箇所が %1 件あります（ビルドやエンジンが読む文字列、記述子、Config の ini）")
        .arg(leftovers.size());
    return notes.isEmpty() ? note : notes + QStringLiteral(" / ") + note;
}

} // namespace RenameLeftovers
