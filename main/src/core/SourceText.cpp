#include "core/SourceText.h"

#include "core/StatusMessages.h"
#include "core/TextEncoding.h"
#include "platform/EncodingDetector.h"
#include "platform/FileBatchWriter.h"
#include "platform/FileReader.h"
#include "platform/ParallelFor.h"

#include <algorithm>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

QByteArray byteOrderMarkFor(const QByteArray& codecName)
{
    if (codecName == "UTF-8")
        return QByteArray("\xEF\xBB\xBF", 3);
    if (codecName == "UTF-16LE")
        return QByteArray("\xFF\xFE", 2);
    if (codecName == "UTF-16BE")
        return QByteArray("\xFE\xFF", 2);
    return QByteArray();
}

int detectSourceEncoding(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if ((c & 0x80) || c == '\x1B' || c == '\0')
            return detectEncodingOfBytes(bytes);
    }
    return EDetectedEncoding::Ascii;
}

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Only an encoding the detection names with confidence; plain ASCII reads as UTF-8.
QByteArray codecForDetected(int detected)
{
    return detected == EDetectedEncoding::Ascii ? QByteArray("UTF-8") : EncodingDetector::codecName(detected);
}

// Encodes text with the codec; false when some character has no form in it.
bool encodeExactly(QTextCodec* codec, const QString& text, QByteArray* out)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *out = codec->fromUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars != 0)
        return false;
    QTextCodec::ConverterState back(QTextCodec::IgnoreHeader);
    const QString again = codec->toUnicode(out->constData(), out->size(), &back);
    return back.invalidChars == 0 && back.remainingChars == 0 && again == text;
}

// Splits at line feeds; a carriage return right before one belongs to the line's end, any other
// stays in the line.
void splitLines(const QString& text, SourceText* out)
{
    out->lines.clear();
    out->ends.clear();
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('\n'))
            continue;
        int end = i;
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        out->lines.append(text.mid(start, end - start));
        out->ends.append(text.mid(end, i + 1 - end));
        start = i + 1;
    }
    if (start < n) {
        out->lines.append(text.mid(start));
        out->ends.append(QString());
    }
}

} // namespace

bool decodeSourceText(const QByteArray& bytes, int detectedEncoding, SourceText* text)
{
    text->lossless = false;
    QByteArray codecName;
    QByteArray body = bytes;
    text->hadBom = false;
    if (bytes.startsWith(QByteArray(kUtf8Bom, 3))) {
        codecName = "UTF-8";
    } else if (bytes.startsWith("\xFF\xFE") && !bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4))) {
        codecName = "UTF-16LE";
    } else if (bytes.startsWith("\xFE\xFF")) {
        codecName = "UTF-16BE";
    }
    if (!codecName.isEmpty()) {
        text->hadBom = true;
        body = bytes.mid(byteOrderMarkFor(codecName).size());
    } else if (detectedEncoding == EDetectedEncoding::Ascii && detectSourceEncoding(bytes) == EDetectedEncoding::Ascii) {
        // 7-bit text is its own Latin-1 reading: no codec and no round trip needed.
        text->codecName = "UTF-8";
        text->lossless = true;
        splitLines(QString::fromLatin1(bytes.constData(), bytes.size()), text);
        return true;
    } else {
        codecName = codecForDetected(detectedEncoding);
    }
    QTextCodec* codec = codecName.isEmpty() ? nullptr : QTextCodec::codecForName(codecName);
    if (!codec)
        return false;

    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString decoded = codec->toUnicode(body.constData(), body.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    // Some codecs map several byte forms to one character; such a file would change when written.
    QByteArray again;
    if (!encodeExactly(codec, decoded, &again) || again != body)
        return false;

    text->codecName = codecName;
    text->lossless = true;
    splitLines(decoded, text);
    return true;
}

bool readSourceText(const QString& path, SourceText* text)
{
    text->path = path;
    text->lines.clear();
    text->ends.clear();
    text->lossless = false;
    QByteArray bytes;
    if (!FileReader::readAll(path, &bytes))
        return false;
    if (!decodeSourceText(bytes, detectSourceEncoding(bytes), text))
        splitLines(QString::fromLatin1(bytes.constData(), bytes.size()), text); // all of it, past a zero byte
    return true;
}

bool asciiBytesAreCharacters(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (c == '\0' || c == '\x1B' || c == '\x0E' || c == '\x0F')
            return false;
    }
    return true;
}

bool isPlainAsciiLine(const QString& line)
{
    for (const QChar c : line) {
        const ushort u = c.unicode();
        if (u >= 0x80 || u == 0 || u == 0x1B || u == 0x0E || u == 0x0F)
            return false;
    }
    return true;
}

InPlaceEdit editBytesInPlace(const QByteArray& bytes, const QString& newText, QByteArray* out, int* line)
{
    out->clear();
    *line = -1;
    SourceText before, after;
    splitLines(QString::fromLatin1(bytes.constData(), bytes.size()), &before);
    splitLines(newText, &after);
    const QStringList& newLines = after.lines;
    // The edited stretch: lines compared one by one when the count stays, else the middle
    // between the common start and end.
    QList<int> edited;
    QList<int> old;
    if (before.lines.size() == newLines.size()) {
        for (int i = 0; i < newLines.size(); ++i) {
            if (before.lines.at(i) != newLines.at(i) || before.ends.at(i) != after.ends.at(i))
                edited.append(i);
        }
        old = edited;
    } else {
        int head = 0;
        while (head < before.lines.size() && head < newLines.size() && before.lines.at(head) == newLines.at(head))
            ++head;
        int tail = 0;
        while (tail < before.lines.size() - head && tail < newLines.size() - head
               && before.lines.at(before.lines.size() - 1 - tail) == newLines.at(newLines.size() - 1 - tail))
            ++tail;
        for (int i = head; i < before.lines.size() - tail; ++i)
            old.append(i);
        for (int i = head; i < newLines.size() - tail; ++i)
            edited.append(i);
    }
    if (edited.isEmpty() && old.isEmpty()) {
        *out = bytes;
        return InPlaceEdit::Done;
    }
    const int first = edited.isEmpty() ? old.first() : edited.first();
    if (!asciiBytesAreCharacters(bytes)) {
        *line = first;
        return InPlaceEdit::NotAsciiFile;
    }
    for (const int i : qAsConst(old)) {
        if (!isPlainAsciiLine(before.lines.at(i))) {
            *line = before.lines.size() == newLines.size() ? i : first;
            return InPlaceEdit::NotAsciiLine;
        }
    }
    for (const int i : qAsConst(edited)) {
        if (!isPlainAsciiLine(newLines.at(i))) {
            *line = i;
            return InPlaceEdit::NotAsciiNewText;
        }
    }
    // Every character is a byte of the file or a new ASCII one: the Latin-1 form is the bytes.
    *out = newText.toLatin1();
    return InPlaceEdit::Done;
}

InPlaceEdit editBytesInPlace(const QByteArray& bytes, const QStringList& newLines, const QStringList& newEnds,
                             QByteArray* out, int* line)
{
    if (newEnds.size() != newLines.size()) {
        out->clear();
        *line = -1;
        return InPlaceEdit::NotAsciiFile;
    }
    QString content;
    for (int i = 0; i < newLines.size(); ++i)
        content.append(newLines.at(i)).append(newEnds.at(i));
    return editBytesInPlace(bytes, content, out, line);
}

bool encodeSourceText(const SourceText& text, QByteArray* bytes)
{
    bytes->clear();
    if (text.ends.size() != text.lines.size())
        return false;
    QString content;
    for (int i = 0; i < text.lines.size(); ++i)
        content.append(text.lines.at(i)).append(text.ends.at(i));
    QTextCodec* own = QTextCodec::codecForName(text.codecName);
    QByteArray out;
    if (!own || !encodeExactly(own, content, &out))
        return false;
    *bytes = text.hadBom ? byteOrderMarkFor(text.codecName) + out : out;
    return true;
}

QStringList alignLineEnds(const QStringList& before, const QStringList& beforeEnds, const QStringList& after)
{
    if (before.size() == after.size() || beforeEnds.size() != before.size())
        return before.size() == after.size() ? beforeEnds : QStringList();
    // The end most lines have, for lines the edit added.
    int crlf = 0;
    int lf = 0;
    for (const QString& end : beforeEnds) {
        if (end.size() == 2)
            ++crlf;
        else if (!end.isEmpty())
            ++lf;
    }
    const QString common = crlf > lf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    int head = 0;
    while (head < before.size() && head < after.size() && before.at(head) == after.at(head))
        ++head;
    int tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    const int oldMiddle = before.size() - head - tail;
    const int newMiddle = after.size() - head - tail;
    QStringList ends = beforeEnds.mid(0, head);
    for (int j = 0; j < newMiddle; ++j) {
        if (oldMiddle > 0 && j == newMiddle - 1)
            ends.append(beforeEnds.at(head + oldMiddle - 1)); // the last keeps the final-newline state
        else if (j < oldMiddle - 1)
            ends.append(beforeEnds.at(head + j));
        else
            ends.append(common);
    }
    // Lines added after a last line without an end: that line now needs one.
    if (oldMiddle == 0 && newMiddle > 0 && tail == 0 && head > 0 && ends.at(head - 1).isEmpty()) {
        ends[head - 1] = common;
        ends[ends.size() - 1] = QString();
    }
    ends += beforeEnds.mid(before.size() - tail);
    return ends;
}

SourceRewrite::SourceRewrite(const QVector<ParallelReader::File>& files)
{
    m_files.reserve(files.size());
    for (const ParallelReader::File& read : files) {
        File file;
        file.text.path = read.path;
        file.size = read.size;
        file.mtimeNs = read.mtimeNs;
        switch (read.status) {
        case ParallelReader::Status::Ok:
            file.readable = true;
            file.matched = read.matched;
            file.bytes = read.bytes;
            break;
        case ParallelReader::Status::NotRegular:
        case ParallelReader::Status::TooLarge:
            m_skipped.append(read.path);
            break;
        default:
            m_unreadable.append(read.path);
            break;
        }
        m_files.append(std::move(file));
    }
}

SourceRewrite::SourceRewrite(const QStringList& paths, const QString& projectRoot)
    : m_projectRoot(projectRoot)
{
    for (const QString& path : paths) {
        File file;
        file.text.path = path;
        switch (FileReader::read(path, &file.bytes)) {
        case FileReader::Result::Ok:
            file.readable = true;
            break;
        case FileReader::Result::NotRegular:
        case FileReader::Result::TooLarge:
            m_skipped.append(path);
            break;
        case FileReader::Result::Unreadable:
            m_unreadable.append(path);
            break;
        }
        m_files.append(file);
    }
}

namespace {
// Needles in their byte form and, for UTF-16 text, in UTF-16LE/BE form, prepared once.
class NeedleMatcher
{
public:
    explicit NeedleMatcher(const QList<QByteArray>& needles)
    {
        for (const QByteArray& needle : needles) {
            if (needle.isEmpty())
                continue;
            m_plain.append(needle);
            QByteArray le, be;
            for (const QChar c : QString::fromUtf8(needle)) {
                le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
                be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
            }
            m_utf16 << le << be;
        }
    }
    bool isEmpty() const { return m_plain.isEmpty(); }
    // Whether one of the needles (or, with none, an include directive) stands in the bytes as
    // single bytes.
    bool matchesPlain(const QByteArray& bytes) const
    {
        if (m_plain.isEmpty())
            return find(bytes, QByteArrayLiteral("include"));
        for (const QByteArray& needle : m_plain) {
            if (find(bytes, needle))
                return true;
        }
        return false;
    }
    bool matches(const QByteArray& bytes) const
    {
        if (matchesPlain(bytes) && !m_plain.isEmpty())
            return true;
        if (!ParallelReader::looksLikeUtf16(bytes))
            return false;
        for (const QByteArray& needle : m_utf16) {
            if (find(bytes, needle))
                return true;
        }
        return false;
    }

private:
    static bool find(const QByteArray& bytes, const QByteArray& needle)
    {
#ifdef Q_OS_UNIX
        return ::memmem(bytes.constData(), size_t(bytes.size()), needle.constData(), size_t(needle.size())) != nullptr;
#else
        return bytes.contains(needle);
#endif
    }

    QList<QByteArray> m_plain;
    QList<QByteArray> m_utf16;
};
} // namespace

void SourceRewrite::apply(const Edit& edit, const QList<QByteArray>& needles, int first, int end)
{
    if (end < 0 || end > m_files.size())
        end = m_files.size();
    const NeedleMatcher matcher(needles);
    const auto holdsNeedle = [&matcher](const QByteArray& bytes) { return matcher.isEmpty() || matcher.matches(bytes); };
    const auto plainNeedle = [&matcher](const QByteArray& bytes) { return matcher.matchesPlain(bytes); };
    for (int i = qMax(0, first); i < end; ++i)
        editFile(i, edit, holdsNeedle, plainNeedle);
}

void SourceRewrite::applyInParallel(const Edit& edit, const QList<QByteArray>& needles, const Filter& worthLooking)
{
    const NeedleMatcher matcher(needles);
    m_files.detach(); // the threads write to distinct files, never to the list itself
    const auto plainNeedle = [&matcher](const QByteArray& bytes) { return matcher.matchesPlain(bytes); };
    parallelFor(m_files.size(), [&](int i) {
        const auto holdsNeedle = [&](const QByteArray& bytes) {
            return (matcher.isEmpty() || matcher.matches(bytes)) && (!worthLooking || worthLooking(i, bytes));
        };
        editFile(i, edit, holdsNeedle, plainNeedle);
    });
}

void SourceRewrite::editFile(int i, const Edit& edit, const std::function<bool(const QByteArray&)>& holdsNeedle,
                             const std::function<bool(const QByteArray&)>& plainNeedle)
{
    File& file = m_files[i];
    if (!file.readable || !file.matched)
        return;
    // In every encoding but UTF-16 an ASCII character is its own byte, so a file without the
    // bytes of any needle holds none of them in its text; UTF-16 text is searched in its own form.
    if (!holdsNeedle(file.bytes))
        return;
    // A text with zero bytes whose needles stand in it as single bytes is no UTF-16 text, whatever
    // the guess: read as UTF-16 its includes would go unseen.
    if (!decodeSourceText(file.bytes, detectSourceEncoding(file.bytes), &file.text)
        || (file.text.codecName.startsWith("UTF-16") && !file.text.hadBom && plainNeedle(file.bytes))) {
        file.text.lossless = false;
        splitLines(QString::fromLatin1(file.bytes.constData(), file.bytes.size()), &file.text);
    }
    const QStringList before = file.text.lines;
    file.changed = edit(i, file.text.lines) && file.text.lines != before;
    if (file.changed)
        file.text.ends = alignLineEnds(before, file.text.ends, file.text.lines);
}

QList<QByteArray> SourceRewrite::asciiNeedles(const QStringList& texts)
{
    QList<QByteArray> needles;
    for (const QString& text : texts) {
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                return {};
        }
        if (text.isEmpty())
            return {};
        needles.append(text.toLatin1());
    }
    // Many include paths of one folder share its path: one search for that is enough to pass
    // over the files that hold none of them.
    if (needles.size() > 1) {
        QByteArray common = needles.first();
        for (const QByteArray& needle : qAsConst(needles)) {
            int n = 0;
            while (n < common.size() && n < needle.size() && common.at(n) == needle.at(n))
                ++n;
            common.truncate(n);
        }
        if (common.size() >= 4)
            return {common};
    }
    return needles;
}

namespace {
// Whether a path inside root (realRoot: its canonical path) leads out of it through a link.
bool leavesRoot(const QString& path, const QString& root, const QString& realRoot)
{
    if (!path.startsWith(root + QLatin1Char('/')))
        return false;
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() || realRoot.isEmpty() || !real.startsWith(realRoot + QLatin1Char('/'));
}
} // namespace

QList<PlannedWrite> SourceRewrite::plan()
{
    m_notDecodable.clear();
    m_notAsciiLines.clear();
    m_notAsciiFiles.clear();
    m_notEncodable.clear();
    // Each changed file's new bytes are made in a few threads; what they show is gathered in the
    // files' order.
    struct Planned
    {
        QByteArray bytes;
        InPlaceEdit inPlace = InPlaceEdit::Done;
        int line = -1;
        bool encoded = false;
        bool leaves = false;
    };
    const QString realRoot = m_projectRoot.isEmpty() ? QString() : QFileInfo(m_projectRoot).canonicalFilePath();
    QVector<Planned> planned(m_files.size());
    parallelFor(m_files.size(), [&](int i) {
        const File& file = m_files.at(i);
        if (!file.changed)
            return;
        Planned& out = planned[i];
        if (!file.text.lossless)
            out.inPlace = editBytesInPlace(file.bytes, file.text.lines, file.text.ends, &out.bytes, &out.line);
        else
            out.encoded = encodeSourceText(file.text, &out.bytes);
        out.leaves = !m_projectRoot.isEmpty() && out.bytes != file.bytes && leavesRoot(file.text.path, m_projectRoot, realRoot);
    }, 16);
    QList<PlannedWrite> writes;
    for (int i = 0; i < m_files.size(); ++i) {
        const File& file = m_files.at(i);
        if (!file.changed)
            continue;
        const Planned& out = planned.at(i);
        const QString& path = file.text.path;
        if (!file.text.lossless ? !inPlaceDone(path, out.inPlace, out.line) : !out.encoded) {
            if (file.text.lossless)
                m_notEncodable.append(path);
            continue;
        }
        if (out.bytes == file.bytes)
            continue;
        if (out.leaves) {
            if (!m_skipped.contains(path))
                m_skipped.append(path);
            continue;
        }
        writes.append({path, file.bytes, out.bytes, file.size, file.mtimeNs});
    }
    return writes;
}

bool SourceRewrite::inPlaceDone(const QString& path, InPlaceEdit result, int line)
{
    switch (result) {
    case InPlaceEdit::Done:
        return true;
    case InPlaceEdit::NotAsciiNewText:
        m_notEncodable.append(path);
        return false;
    case InPlaceEdit::NotAsciiLine:
        m_notAsciiLines.append(QStringLiteral("%1:%2").arg(path).arg(line + 1));
        break;
    case InPlaceEdit::NotAsciiFile:
        m_notAsciiFiles.append(line < 0 ? path : QStringLiteral("%1:%2").arg(path).arg(line + 1));
        break;
    }
    m_notDecodable.append(path);
    return false;
}

bool SourceRewrite::write()
{
    // A file that could not be read may have needed the edit.
    m_notWritten = m_unreadable;
    FileBatchWriter out;
    for (const PlannedWrite& write : plan())
        out.addReplacing(write.path, write.newBytes, write.oldBytes);
    // Each file is replaced only when complete, as with a save file per file; the batch waits
    // for the disk once instead of once per file. A file saved by another program since it was
    // read is not replaced, nor is any other.
    m_notWritten.append(out.commit());
    return m_notDecodable.isEmpty() && m_notEncodable.isEmpty() && m_notWritten.isEmpty();
}

QString SourceRewrite::skippedText() const
{
    if (m_skipped.isEmpty())
        return QString();
    return QStringLiteral("読まなかったファイル（通常のファイルでない、大きすぎる、またはプロジェクトの外）: %1")
        .arg(m_skipped.join(QStringLiteral(", ")));
}

QString SourceRewrite::leftAloneText() const
{
    QStringList parts;
    if (!m_notAsciiLines.isEmpty())
        parts.append(QStringLiteral("書き換える行に文字コードを確実に判別できない文字があるため書き換えなかったファイル: %1")
                         .arg(m_notAsciiLines.join(QStringLiteral(", "))));
    if (!m_notAsciiFiles.isEmpty())
        parts.append(QStringLiteral("文字コードを正しく読めないため書き換えなかったファイル: %1")
                         .arg(m_notAsciiFiles.join(QStringLiteral(", "))));
    if (!m_notEncodable.isEmpty())
        parts.append(QStringLiteral("新しい名前をファイルの文字コードで表せないため書き換えなかったファイル: %1")
                         .arg(m_notEncodable.join(QStringLiteral(", "))));
    if (!m_notWritten.isEmpty())
        parts.append(QStringLiteral("読み書きできなかったファイル: %1").arg(m_notWritten.join(QStringLiteral(", "))));
    if (!m_skipped.isEmpty())
        parts.append(skippedText());
    return parts.join(QStringLiteral(" / "));
}

void SourceRewrite::warnLeftAlone() const
{
    const QString text = leftAloneText();
    if (!text.isEmpty())
        statusWarning(text);
}
