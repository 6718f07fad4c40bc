#include "core/IniFile.h"

#include "core/ClassRedirectText.h"
#include "core/FileIO.h"
#include "core/TextEncoding.h"
#include "platform/EncodingDetector.h"
#include "platform/FileReader.h"

#include <QHash>
#include <QSet>

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QVector>

#include <algorithm>

namespace {

const QRegularExpression& headerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\[(.*)\\]"));
    return pattern;
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isComment(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        return c == QLatin1Char(';') || c == QLatin1Char('#');
    }
    return false;
}

// A value ending in a backslash goes on on the next line.
bool continues(const QString& text)
{
    return text.endsWith(QLatin1Char('\\'));
}

// The section's last line as loaded is a value going on: nothing can be written after it.
bool endsInContinuation(const IniSection& section)
{
    return !section.lines.isEmpty() && section.lines.last().entry >= 0 && continues(section.lines.last().text);
}

QList<IniEntry> sortedEntries(QList<IniEntry> entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

QStringList IniSection::values(const QString& key) const
{
    QStringList result;
    for (const IniEntry& entry : entries) {
        if (entry.first == key)
            result.append(entry.second);
    }
    return result;
}

bool IniSection::originInStep() const
{
    return origin.size() == entries.size() && originEntries == entries;
}

void IniSection::keepOrigin(const std::function<void(bool inStep)>& edit)
{
    const bool inStep = originInStep();
    edit(inStep);
    if (inStep) {
        originEntries = entries;
    } else {
        origin.clear();
        originEntries.clear();
    }
}

void IniSection::addEntry(const QString& key, const QString& value)
{
    keepOrigin([&](bool inStep) {
        if (inStep)
            origin.append(-1);
        entries.append(IniEntry(key, value));
    });
}

IniEntry* IniSection::findEntry(const QString& key, const QString& value)
{
    for (IniEntry& entry : entries) {
        if (entry.first == key && entry.second == value)
            return &entry;
    }
    return nullptr;
}

void IniSection::removeEntry(const QString& key, const QString& value)
{
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).first == key && entries.at(i).second == value)
            removeEntryAt(i);
    }
}

void IniSection::setValue(const QString& key, const QString& value)
{
    bool found = false;
    for (int i = 0; i < entries.size();) {
        if (entries.at(i).first != key) {
            ++i;
        } else if (found) {
            removeEntryAt(i);
        } else {
            setValueAt(i, value); // written anew in its place
            found = true;
            ++i;
        }
    }
    if (!found)
        addEntry(key, value);
}

void IniSection::setEntries(const QList<IniEntry>& list)
{
    entries = list;
    origin.clear(); // matched by text at the save
    originEntries.clear();
}

void IniSection::setValueAt(int index, const QString& value)
{
    if (index >= 0 && index < entries.size())
        keepOrigin([&](bool) { entries[index].second = value; });
}

void IniSection::removeEntryAt(int index)
{
    if (index < 0 || index >= entries.size())
        return;
    keepOrigin([&](bool inStep) {
        if (inStep)
            origin.removeAt(index);
        entries.removeAt(index);
    });
}

int IniSection::indexOfEntry(const QString& key, const QString& value, int occurrence) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == key && entries.at(i).second == value && occurrence-- == 0)
            return i;
    }
    return -1;
}

int IniSection::lineOfEntry(int index) const
{
    if (index < 0)
        return -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).entry == index)
            return i;
    }
    return -1;
}

int IniSection::lineCountOfEntry(int index) const
{
    int count = 0;
    for (const IniLine& line : lines) {
        if (line.entry == index)
            ++count;
    }
    return count;
}

QStringList IniSection::lineEndsOfEntry(int index) const
{
    QStringList ends;
    for (const IniLine& line : lines) {
        if (line.entry == index)
            ends.append(line.end);
    }
    return ends;
}

int IniSection::insertEntryAtLine(int line, const QString& key, const QString& value, const QStringList& ends)
{
    line = qBound(0, line, lines.size());
    int index = 0;
    for (int i = 0; i < line; ++i) {
        if (lines.at(i).entry >= 0 && (i == 0 || lines.at(i - 1).entry != lines.at(i).entry))
            ++index;
    }
    index = qMin(index, entries.size());
    keepOrigin([&](bool inStep) {
        if (inStep)
            origin.insert(index, -1);
        entries.insert(index, IniEntry(key, value));
    });
    placeHints.append(IniPlaceHint{IniEntry(key, value), line, ends});
    return index;
}

bool IniSection::splitLineEnd(int line)
{
    if (line < 0 || line > lines.size())
        return false;
    QString& end = line == 0 ? headerEnd : lines[line - 1].end;
    if (end != QLatin1String("\r\n"))
        return false;
    end = QStringLiteral("\r");
    IniLine blank;
    blank.end = QStringLiteral("\n");
    lines.insert(line, blank);
    for (IniPlaceHint& hint : placeHints) {
        if (hint.line >= line)
            ++hint.line;
    }
    return true;
}

IniFile::IniFile() = default;

IniFile::IniFile(const QString& path)
{
    load(path);
}

IniFile::~IniFile()
{
    clear();
}

void IniFile::clear()
{
    qDeleteAll(sectionOrder);
    sectionOrder.clear();
    sections.clear();
    leadingLines.clear();
}

namespace {

// The engine writes some ini files as UTF-16 with a byte-order mark; the rest are UTF-8, with
// or without one. A UTF-32 mark is honoured like every other text read.
QByteArray detectCodec(const QByteArray& bytes, int* skip)
{
    struct Mark
    {
        QByteArray bytes;
        const char* codec;
    };
    // UTF-32 LE before UTF-16 LE, whose mark begins the same way.
    const Mark marks[] = {
        {QByteArray("\xEF\xBB\xBF"), "UTF-8"},
        {QByteArray("\xFF\xFE\0\0", 4), "UTF-32LE"},
        {QByteArray("\0\0\xFE\xFF", 4), "UTF-32BE"},
        {QByteArray("\xFF\xFE"), "UTF-16LE"},
        {QByteArray("\xFE\xFF"), "UTF-16BE"},
    };
    for (const Mark& mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            *skip = mark.bytes.size();
            return mark.codec;
        }
    }
    *skip = 0;
    return "UTF-8";
}

QByteArray encode(const QByteArray& codecName, const QString& text, bool* exact = nullptr)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (exact)
        *exact = codec != nullptr;
    if (!codec)
        return QByteArray();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    if (exact)
        *exact = state.invalidChars == 0;
    return bytes;
}

// The text of bytes in the codec, when they decode without loss and give their own bytes back
// (invalid sequences or a lone surrogate would make a save write other bytes over the user's lines).
bool decodeExactly(const QByteArray& codecName, const QByteArray& bytes, QString* text)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (!codec)
        return false;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 && QStringView(*text).isValidUtf16()
        && encode(codecName, *text) == bytes;
}

// How an ini file's bytes read: by their byte-order mark, else as UTF-8, else (a Japanese team's
// Shift JIS comments) in the encoding the detection names with confidence. False when none
// gives the bytes back exactly.
bool decodeIni(const QByteArray& bytes, QByteArray* codecName, int* skip, QString* text)
{
    *codecName = detectCodec(bytes, skip);
    if (decodeExactly(*codecName, bytes.mid(*skip), text))
        return true;
    if (*skip != 0)
        return false;
    *codecName = EncodingDetector::codecName(detectEncodingOfBytes(bytes));
    return !codecName->isEmpty() && *codecName != "UTF-8" && decodeExactly(*codecName, bytes, text);
}

// Whether bytes to be written read back as the text (a load names their encoding anew).
bool readsBackAs(const QByteArray& bytes, const QString& text)
{
    QByteArray codecName;
    int skip = 0;
    QString again;
    return decodeIni(bytes, &codecName, &skip, &again) && again == text;
}

// Splits at "\r\n", "\n" and a lone "\r", keeping each line's end.
QList<IniLine> splitLines(const QString& text)
{
    QList<IniLine> lines;
    int start = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        IniLine line;
        line.text = text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) {
            line.end = QStringLiteral("\r\n");
            ++i;
        } else {
            line.end = QString(c);
        }
        lines.append(line);
        start = i + 1;
    }
    if (start < size) {
        IniLine last;
        last.text = text.mid(start);
        lines.append(last);
    }
    return lines;
}

// For each entry of b, the index of the same entry in a, or -1: a longest common subsequence,
// so that entries the caller did not touch keep their lines.
QVector<int> matchEntries(const QList<IniEntry>& a, const QList<IniEntry>& b)
{
    const int n = a.size();
    const int m = b.size();
    QVector<int> result(m, -1);
    int prefix = 0;
    while (prefix < n && prefix < m && a.at(prefix) == b.at(prefix)) {
        result[prefix] = prefix;
        ++prefix;
    }
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && a.at(n - 1 - suffix) == b.at(m - 1 - suffix)) {
        result[m - 1 - suffix] = n - 1 - suffix;
        ++suffix;
    }
    const int an = n - prefix - suffix;
    const int bn = m - prefix - suffix;
    if (an == 0 || bn == 0)
        return result;
    if (qint64(an) * bn > 4000000) {
        // Too large for a table: match in order, greedily.
        int i = 0;
        for (int j = 0; j < bn && i < an; ++j) {
            for (int k = i; k < an; ++k) {
                if (a.at(prefix + k) == b.at(prefix + j)) {
                    result[prefix + j] = prefix + k;
                    i = k + 1;
                    break;
                }
            }
        }
        return result;
    }
    // lcs[i][j]: length of the common subsequence of a[i..] and b[j..] (middle parts).
    QVector<int> lcs((an + 1) * (bn + 1), 0);
    auto at = [bn](int i, int j) { return i * (bn + 1) + j; };
    for (int i = an - 1; i >= 0; --i) {
        for (int j = bn - 1; j >= 0; --j) {
            lcs[at(i, j)] = a.at(prefix + i) == b.at(prefix + j) ? lcs[at(i + 1, j + 1)] + 1
                                                                  : qMax(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
        }
    }
    int i = 0;
    int j = 0;
    while (i < an && j < bn) {
        if (a.at(prefix + i) == b.at(prefix + j)) {
            result[prefix + j] = prefix + i;
            ++i;
            ++j;
        } else if (lcs[at(i + 1, j)] >= lcs[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return result;
}

// The loaded entry of each entry: from the section's own record of its edits when that is in
// step (equal lines then keep their own places), else by matching the texts.
QVector<int> originOf(const IniSection& section)
{
    const QList<IniEntry>& entries = section.entries;
    if (section.originInStep()) {
        QVector<int> result(entries.size(), -1);
        int previous = -1;
        bool inStep = true;
        for (int i = 0; i < entries.size() && inStep; ++i) {
            const int old = section.origin.at(i);
            if (old < 0)
                continue;
            if (old <= previous || old >= section.loadedEntries.size()) {
                inStep = false;
                break;
            }
            previous = old;
            // An entry edited in place is written anew.
            if (section.loadedEntries.at(old) == entries.at(i))
                result[i] = old;
        }
        if (inStep)
            return result;
    }
    return matchEntries(section.loadedEntries, entries);
}

void appendEntryLines(const IniEntry& entry, const QString& lineEnd, QList<IniLine>& out, const QStringList& ends = {})
{
    const QStringList parts = (entry.first + QLatin1Char('=') + entry.second).split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        IniLine line;
        line.text = parts.at(i);
        line.end = ends.size() == parts.size() ? ends.at(i) : lineEnd;
        line.written = true;
        out.append(line);
    }
}

// The body of a loaded section: unchanged entries, comments and blanks from their own lines;
// new entries where the entries around them put them.
void appendLoadedBody(const IniSection& section, const QString& lineEnd, QList<IniLine>& out)
{
    const QList<IniLine>& lines = section.lines;
    const int n = section.loadedEntries.size();
    const int m = section.entries.size();
    const QVector<int> match = originOf(section);
    QVector<bool> kept(n, false);
    for (int old : match) {
        if (old >= 0)
            kept[old] = true;
    }
    QVector<int> first(n, -1);
    QVector<int> last(n, -1);
    for (int i = 0; i < lines.size(); ++i) {
        const int e = lines.at(i).entry;
        if (e < 0 || e >= n)
            continue;
        if (first[e] < 0)
            first[e] = i;
        last[e] = i;
    }

    QList<IniPlaceHint> hints = section.placeHints;
    QVector<QList<int>> slotted(lines.size() + 1);
    QHash<int, QStringList> endsOf; // line ends of entries placed by a hint
    int previousOld = -1;
    for (int j = 0; j < m;) {
        if (match[j] >= 0) {
            previousOld = match[j];
            ++j;
            continue;
        }
        int k = j;
        while (k < m && match[k] < 0)
            ++k;
        const int nextOld = k < m ? match[k] : -1;
        const int lo = previousOld >= 0 ? last[previousOld] + 1 : 0;
        const int hi = nextOld >= 0 ? first[nextOld] : lines.size();
        QList<int> freed; // removed entries in this gap: an edited entry keeps its place and line ends
        for (int old = previousOld + 1; old < (nextOld >= 0 ? nextOld : n); ++old) {
            if (!kept[old] && first[old] >= 0)
                freed.append(old);
        }
        int fallback = lo;
        if (previousOld < 0 && nextOld >= 0) {
            fallback = hi;
        } else if (previousOld < 0) {
            // No entry left to stand by: after the section's last non-blank line.
            fallback = hi;
            while (fallback > lo && lines.at(fallback - 1).entry < 0 && isBlank(lines.at(fallback - 1).text))
                --fallback;
        }
        int minimum = lo;
        for (int t = j; t < k; ++t) {
            int slot = -1;
            for (int h = 0; h < hints.size(); ++h) {
                if (hints.at(h).entry == section.entries.at(t) && hints.at(h).line >= minimum
                    && hints.at(h).line <= hi) {
                    slot = hints.at(h).line;
                    endsOf.insert(t, hints.at(h).ends);
                    hints.removeAt(h);
                    break;
                }
            }
            if (slot < 0 && t - j < freed.size() && first[freed.at(t - j)] >= minimum) {
                slot = first[freed.at(t - j)];
                endsOf.insert(t, section.lineEndsOfEntry(freed.at(t - j)));
            }
            if (slot < 0)
                slot = qMax(fallback, minimum);
            slotted[slot].append(t);
            minimum = slot;
        }
        j = k;
    }

    // A kept value that goes on past its section's last line would take a line written after
    // it into itself: what would go there goes in front of that entry.
    for (int p = lines.size(); p > 0; --p) {
        if (slotted[p].isEmpty())
            continue;
        int q = p - 1;
        while (q >= 0 && lines.at(q).entry >= 0 && lines.at(q).entry < n && !kept[lines.at(q).entry])
            --q;
        if (q < 0 || lines.at(q).entry < 0 || !continues(lines.at(q).text))
            continue;
        const int target = first[lines.at(q).entry];
        slotted[target] += slotted[p];
        slotted[p].clear();
    }

    for (int p = 0; p <= lines.size(); ++p) {
        for (int t : qAsConst(slotted[p]))
            appendEntryLines(section.entries.at(t), lineEnd, out, endsOf.value(t));
        if (p == lines.size())
            break;
        const IniLine& line = lines.at(p);
        if (line.entry < 0 || line.entry >= n || kept[line.entry])
            out.append(line);
    }
}

} // namespace

bool IniFile::load(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("ファイルがありません: %1").arg(path);
        return false;
    }

    // An existing file that cannot be read must not turn into an empty document: saving that
    // would wipe the file.
    QByteArray bytes;
    if (FileReader::read(path, &bytes) != FileReader::Result::Ok) {
        qDebug() << "error readAllLines:" << path;
        m_error = QStringLiteral("読み込めません: %1").arg(path);
        return false;
    }
    if (!loadBytes(bytes)) {
        qDebug() << "ini file is not text in an encoding told with confidence:" << path;
        m_error = QStringLiteral("文字コードを確実に判別できないため読み込めません: %1").arg(path);
        return false;
    }
    this->path = path;
    m_error.clear();
    return true;
}

bool IniFile::loadBytes(const QByteArray& bytes)
{
    int skip = 0;
    QByteArray codecName;
    QString text;
    if (!decodeIni(bytes, &codecName, &skip, &text))
        return false;
    loadText(text, codecName, bytes.left(skip));
    return true;
}

bool IniFile::loadBytesAs(const QByteArray& bytes, const QByteArray& codecName)
{
    QString text;
    if (!decodeExactly(codecName, bytes, &text))
        return false;
    loadText(text, codecName, QByteArray());
    return true;
}

void IniFile::loadText(const QString& text, const QByteArray& codecName, const QByteArray& mark)
{
    clear();
    fromBytes = true;
    this->codecName = codecName;
    byteOrderMark = mark;
    parseText(text);
}

void IniFile::parseText(const QString& text)
{
    lineEnd = QStringLiteral("\n");
    const QList<IniLine> lines = splitLines(text);
    for (const IniLine& line : lines) {
        if (!line.end.isEmpty()) {
            lineEnd = line.end;
            break;
        }
    }

    IniSection* current = nullptr;
    bool continued = false; // the previous line's value goes on on this one
    for (const IniLine& read : lines) {
        const QRegularExpressionMatch header = headerPattern().match(read.text);
        if (header.hasMatch()) {
            current = new IniSection;
            current->name = header.captured(1);
            // Text after the "]" (a comment) is kept with the header.
            current->headerTail = read.text.mid(header.capturedEnd(0));
            current->loaded = true;
            current->headerText = read.text;
            current->headerEnd = read.end;
            current->loadedName = current->name;
            current->loadedHeaderTail = current->headerTail;
            sectionOrder.append(current);
            continued = false;
            continue;
        }
        if (!current) {
            leadingLines.append(read);
            continue;
        }
        IniLine line = read;
        if (continued) {
            const int e = current->loadedEntries.size() - 1;
            line.entry = e;
            current->loadedEntries[e].second += QLatin1Char('\n') + read.text;
            continued = continues(read.text);
        } else if (!isBlank(read.text) && !isComment(read.text)) {
            const int equals = read.text.indexOf(QLatin1Char('='));
            const IniEntry entry = equals < 0 ? IniEntry(read.text, QString())
                                              : IniEntry(read.text.left(equals), read.text.mid(equals + 1));
            line.entry = current->loadedEntries.size();
            current->loadedEntries.append(entry);
            continued = continues(read.text);
        }
        current->lines.append(line);
    }

    for (IniSection* section : qAsConst(sectionOrder)) {
        section->entries = section->loadedEntries;
        for (int i = 0; i < section->entries.size(); ++i)
            section->origin.append(i);
        section->originEntries = section->entries;
        sections.insert(section->name, section);
    }
}

QString IniFile::toText() const
{
    QList<IniLine> out = leadingLines;
    for (const IniSection* section : qAsConst(sectionOrder)) {
        if (section->loaded) {
            if (section->name == section->loadedName && section->headerTail == section->loadedHeaderTail) {
                IniLine header;
                header.text = section->headerText;
                header.end = section->headerEnd;
                out.append(header);
            } else {
                IniLine header;
                header.text = QLatin1Char('[') + section->name + QLatin1Char(']') + section->headerTail;
                header.end = lineEnd;
                header.written = true;
                out.append(header);
            }
            appendLoadedBody(*section, lineEnd, out);
            continue;
        }
        // A new section goes at the end, set off by a blank line, and is followed by one.
        // (Not after a value that goes on: it would take the blank line into itself.)
        if (!out.isEmpty() && !isBlank(out.last().text) && !continues(out.last().text))
            out.append(IniLine{QString(), lineEnd, -1, true});
        out.append(IniLine{QLatin1Char('[') + section->name + QLatin1Char(']') + section->headerTail, lineEnd, -1, true});
        for (const IniEntry& entry : section->entries)
            appendEntryLines(entry, lineEnd, out);
        if (!continues(out.last().text))
            out.append(IniLine{QString(), lineEnd, -1, true});
    }

    QString text;
    for (int i = 0; i < out.size(); ++i) {
        const IniLine& line = out.at(i);
        // Only the file's last line may go without a line end.
        const bool endWritten = line.written || (line.end.isEmpty() && i + 1 < out.size());
        QString end = line.end.isEmpty() && i + 1 < out.size() ? lineEnd : line.end;
        // A line end written anew never joins a lone CR and a LF into one CR LF: the lines
        // around it would read as one line less.
        if (endWritten && end == QLatin1String("\r") && i + 1 < out.size() && out.at(i + 1).text.isEmpty()
            && out.at(i + 1).end.startsWith(QLatin1Char('\n')))
            end = QStringLiteral("\r\n");
        if (line.written && line.text.isEmpty() && end.startsWith(QLatin1Char('\n')) && text.endsWith(QLatin1Char('\r')))
            end.prepend(QLatin1Char('\r'));
        text += line.text;
        text += end;
    }
    return text;
}

QByteArray IniFile::toBytes(bool* ok, WriteProblem* problem) const
{
    const QString text = toText();
    if (text.isEmpty() && !fromBytes) {
        if (ok)
            *ok = true;
        if (problem)
            *problem = WriteProblem::None;
        return QByteArray();
    }
    bool exact = false;
    const QByteArray bytes = byteOrderMark + encode(codecName, text, &exact);
    if (!ok && !problem)
        return bytes;
    WriteProblem found = WriteProblem::None;
    if (!readsBackAsItself())
        found = WriteProblem::ReadsOtherwise;
    else if (!exact)
        found = WriteProblem::Unencodable;
    else if (!readsBackAs(bytes, text))
        found = WriteProblem::EncodingLost;
    if (ok)
        *ok = found == WriteProblem::None;
    if (problem)
        *problem = found;
    return bytes;
}

bool IniFile::readsBackAsItself() const
{
    IniFile again;
    again.parseText(toText());
    if (again.sectionOrder.size() != sectionOrder.size())
        return false;
    for (int i = 0; i < sectionOrder.size(); ++i) {
        const IniSection* mine = sectionOrder.at(i);
        const IniSection* read = again.sectionOrder.at(i);
        if (read->name != mine->name || read->headerTail != mine->headerTail)
            return false;
        if (read->entries == mine->entries)
            continue;
        // What follows a value that goes on past its section's end is written in front of it.
        if (!endsInContinuation(*mine) || sortedEntries(read->entries) != sortedEntries(mine->entries))
            return false;
    }
    return true;
}

QByteArray IniFile::encodingWithoutMark() const
{
    return byteOrderMark.isEmpty() ? codecName : QByteArray();
}

bool IniFile::adoptEncodingIfAscii(const QByteArray& codec)
{
    if (codec.isEmpty() || !byteOrderMark.isEmpty() || !QTextCodec::codecForName(codec))
        return false;
    for (const char byte : toBytes()) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    codecName = codec;
    return true;
}

QString IniFile::refusalText(WriteProblem problem, const QString& path) const
{
    const QString encoding = QString::fromLatin1(codecName);
    switch (problem) {
    case WriteProblem::None:
        return QString();
    case WriteProblem::ReadsOtherwise:
        return QStringLiteral("書き込むと別の内容として読まれるため書き込みませんでした: %1").arg(path);
    case WriteProblem::Unencodable:
        return QStringLiteral("ファイルの文字コード (%1) で書けない文字があるため書き込みませんでした: %2").arg(encoding, path);
    case WriteProblem::EncodingLost:
        break;
    }
    return QStringLiteral("書き込むと日本語などの文字が少なくなり、文字コード (%1) を確実に判別できなくなるため書き込みませんでした: %2")
        .arg(encoding, path);
}

bool IniFile::save()
{
    if (path.isEmpty()) {
        qDebug() << "file.open error: " << path;
        if (m_error.isEmpty()) // else the failed load says why
            m_error = QStringLiteral("ファイルが読み込まれていません");
        return false;
    }
    bool ok = false;
    WriteProblem problem = WriteProblem::None;
    const QByteArray bytes = toBytes(&ok, &problem);
    if (!ok) {
        qDebug() << "ini text would not read back as written:" << path;
        m_error = refusalText(problem, path);
        return false;
    }
    if (!writeAllBytes(path, bytes)) {
        m_error = QStringLiteral("書き込めません: %1").arg(path);
        return false;
    }
    m_error.clear();
    return true;
}

IniSection* IniFile::section(const QString& name)
{
    IniSection* found = sections.value(name, nullptr);
    if (found)
        return found;
    IniSection* created = new IniSection;
    created->name = name;
    sectionOrder.append(created);
    sections.insert(name, created);
    return created;
}

void IniFile::setSectionEntries(const QString& name, const QList<IniEntry>& entries)
{
    section(name)->setEntries(entries);
}

QList<IniSection*> IniFile::sectionsNamed(const QString& name) const
{
    QList<IniSection*> result;
    for (IniSection* section : sectionOrder) {
        if (section->name == name)
            result.append(section);
    }
    return result;
}

bool IniFile::canWriteEntry(const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    for (const QChar c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    // The engine trims blanks around a key: "/Game/A " would name the folder "/Game/A".
    return !key.contains(QLatin1Char('=')) && !isBlank(key) && key.trimmed() == key && !isComment(key)
        && !continues(line) && !headerPattern().match(line).hasMatch();
}

bool IniFile::readsBackAsEntry(const QString& key, const QString& value)
{
    // It would take the next line of the file into itself.
    return !continues(value) && readsBackAsLastEntry(key, value);
}

QString IniFile::entryRefusal(const QString& key, const QString& value)
{
    if (canWriteEntry(key, value))
        return QString();
    const QString line = key + QLatin1Char('=') + value;
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        return QStringLiteral("改行を含みます");
    if (key.contains(QLatin1Char('=')))
        return QStringLiteral("名前に = を含みます");
    if (isBlank(key))
        return QStringLiteral("名前が空です");
    if (key.trimmed() != key)
        return QStringLiteral("名前の前後に空白があります");
    if (isComment(key))
        return QStringLiteral("; や # で始まりコメントとして読まれます");
    if (continues(line))
        return QStringLiteral("行末の \\ で次の行に続きます");
    return QStringLiteral("[ で始まりセクションの見出しとして読まれます");
}

bool IniFile::readsBackAsLastEntry(const QString& key, const QString& value)
{
    IniFile probe;
    const QString text = QStringLiteral("[s]\n") + key + QLatin1Char('=') + value + QLatin1Char('\n');
    return probe.loadBytes(text.toUtf8()) && probe.leadingLines.isEmpty() && probe.sectionOrder.size() == 1
        && probe.sectionOrder.first()->entries == QList<IniEntry>{IniEntry(key, value)};
}

namespace {

const QString engineSectionName = QStringLiteral("/Script/Engine.Engine");

// The (old, new) names of an entry of the kind, when its value names both.
bool redirectNames(const RedirectKind& kind, const QString& value, QPair<QString, QString>* names)
{
    return redirectField(value, kind.oldField, &names->first) && redirectField(value, kind.newField, &names->second);
}

// Adds the redirects the engine does not have in force yet, each once, at the end of the last
// engine section: the engine reads the sections in file order, an entry in any spacing or quoting
// adds a redirect, a "-" entry of it or a "!" clear takes it away. A redirect back the other way
// goes first: with both, each name would be sent to the other, and the one that exists again
// would no longer be found. False, with nothing changed, when one of them would not read back as
// one entry. Each entry is read once, so a long list of redirects costs no more than one pass.
bool addRedirects(IniFile& ini, const RedirectKind& kind, const QString& format,
                  const QList<QPair<QString, QString>>& redirects)
{
    const QString key = QLatin1Char('+') + kind.key;
    for (const auto& redirect : redirects) {
        if (!IniFile::canWriteEntry(key, format.arg(redirect.first, redirect.second)))
            return false;
    }
    QSet<QPair<QString, QString>> backward;
    for (const auto& redirect : redirects) {
        if (redirect.first != redirect.second)
            backward.insert({QStringLiteral("/Script/") + redirect.second, QStringLiteral("/Script/") + redirect.first});
    }
    const QList<IniSection*> engine = ini.sectionsNamed(engineSectionName);
    QHash<QPair<QString, QString>, bool> inForce;
    for (IniSection* section : engine) {
        for (int i = 0; i < section->entries.size();) {
            QChar operation;
            QPair<QString, QString> names;
            if (!redirectOperation(kind, section->entries.at(i).first, &operation)) {
                ++i;
            } else if (operation == QLatin1Char('!')) {
                inForce.clear();
                ++i;
            } else if (!redirectNames(kind, section->entries.at(i).second, &names)) {
                ++i;
            } else if (operation != QLatin1Char('-') && backward.contains(names)) {
                section->removeEntryAt(i);
            } else {
                inForce.insert(names, operation != QLatin1Char('-'));
                ++i;
            }
        }
    }
    for (const auto& redirect : redirects) {
        const QPair<QString, QString> names{QStringLiteral("/Script/") + redirect.first, QStringLiteral("/Script/") + redirect.second};
        if (names.first == names.second || inForce.value(names))
            continue;
        ini.section(engineSectionName)->addEntry(key, format.arg(redirect.first, redirect.second));
        inForce.insert(names, true);
    }
    return true;
}

} // namespace

bool IniFile::addActiveClassRedirects(const QList<QPair<QString, QString>>& redirects)
{
    return addRedirects(*this, {QStringLiteral("ActiveClassRedirects"), QStringLiteral("OldClassName"), QStringLiteral("NewClassName")},
                        QStringLiteral("(OldClassName=\"/Script/%1\", NewClassName=\"/Script/%2\")"), redirects);
}

bool IniFile::addScriptPackageRedirect(const QString& oldModule, const QString& newModule)
{
    return addRedirects(*this, {QStringLiteral("ActiveGameNameRedirects"), QStringLiteral("OldGameName"), QStringLiteral("NewGameName")},
                        QStringLiteral("(OldGameName=\"/Script/%1\",NewGameName=\"/Script/%2\")"), {{oldModule, newModule}});
}

void IniFile::setGamepadEditorControlDisabled(bool disable)
{
    static const QString key = QStringLiteral("bLevelEditorJoystickControls");
    static const QString off = QStringLiteral("False");
    IniSection* settings = section(QStringLiteral("/Script/UnrealEd.LevelEditorViewportSettings"));

    // Whatever the section held before, disabling leaves exactly one "False" entry and enabling
    // none: removing an existing "True" entry on a disable would switch the control on. An
    // existing "False" entry stays where it is, so a file already in that state is unchanged.
    bool keptOne = false;
    for (int i = 0; i < settings->entries.size();) {
        if (settings->entries.at(i).first != key) {
            ++i;
            continue;
        }
        if (disable && !keptOne && settings->entries.at(i).second == off) {
            keptOne = true;
            ++i;
            continue;
        }
        settings->removeEntryAt(i);
    }
    if (disable && !keptOne)
        settings->addEntry(key, off);
}
