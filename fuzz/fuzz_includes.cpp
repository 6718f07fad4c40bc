// The include fix-up of one source file. The first input byte picks the header moves, the second
// the output encoding setting (which must not matter), the rest is the file. Whatever the bytes,
// the file is either left byte for byte as it was, or it differs only inside the lines the line
// rewrite changes: same encoding, byte-order mark, line ends and final-newline state.
#include "fuzzcommon.h"
#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/renames/Renames.h"
#include "core/SourceText.h"
#include "core/StatusMessages.h"
#include "core/TextEncoding.h"

#include <QTextCodec>

namespace {

const QList<QList<IncludeMove>>& moveSets()
{
    static const QList<QList<IncludeMove>> sets{
        {{QStringLiteral("Items/SamplePickupComponent.h"), QStringLiteral("Pickups/SamplePickupComponent.h")}},
        {{QStringLiteral("SampleCharacter.h"), QStringLiteral("HeroCharacter.h")}},
        {{QStringLiteral("SampleGame.h"), QStringLiteral("SampleGame.h")}},
        {{QStringLiteral("UI/Foo.h"), QStringLiteral("UI/Sub/Foo.h")}, {QStringLiteral("UI/Bar.h"), QStringLiteral("UI/Sub/Bar.h")}},
        {{QStringLiteral("A.h"), QStringLiteral("AB.h")}},
        {{QStringLiteral("画面/表示.h"), QStringLiteral("Screen/表示.h")}},
        {{QStringLiteral("Foo.h"), QString()}},
    };
    return sets;
}

// The text of bytes written in codec, or a null string when they do not decode cleanly.
QString decodeExactly(const QByteArray& bytes, const QByteArray& codecName)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (!codec)
        return QString();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return QString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    static const bool quiet = [] {
        setStatusSink([](EStatusLevel, const QString&, int) {});
        return true;
    }();
    Q_UNUSED(quiet)
    if (size < 2)
        return 0;
    const QList<IncludeMove>& moves = moveSets().at(data[0] % moveSets().size());
    appSettings.outputEncoding = 1 + data[1] % 3; // UTF-8 with BOM, UTF-8, Shift-JIS
    const QByteArray before(reinterpret_cast<const char*>(data) + 2, int(size - 2));
    const QString path = fuzzScratchFile(QStringLiteral("Source.h"));
    if (!fuzzWriteFile(path, before))
        return 0;

    QString warning;
    const QStringList leftAlone = rewriteIncludes({path}, moves, &warning);
    const QByteArray after = readAllBytes(path);

    if (leftAlone.contains(path)) {
        if (after != before)
            fuzzFail("includes: a file named as left alone was changed");
        if (warning.isEmpty())
            fuzzFail("includes: a file was left alone without a warning");
        return 0;
    }
    if (!leftAlone.isEmpty())
        fuzzFail("includes: an unknown file reported");

    SourceText text;
    const bool lossless = decodeSourceText(before, detectEncodingOfBytes(before), &text);
    QStringList expected = lossless ? text.lines : QStringList();
    const bool named = lossless && rewriteIncludeLines(expected, moves);
    const bool changes = named && expected != text.lines;
    if (after == before) {
        // Untouched: no line named a move, or the named lines stay as they were (a file whose
        // text does not change is not written).
        if (changes)
            fuzzFail("includes: a file that names a move was neither rewritten nor reported");
        return 0;
    }
    if (!lossless) {
        // A file whose encoding cannot be told changes byte for byte: only plain ASCII lines, each
        // to its rewritten text; every other byte stays.
        if (!asciiBytesAreCharacters(before))
            fuzzFail("includes: a file whose ASCII bytes may not be characters was rewritten");
        const QList<QByteArray> oldPieces = before.split('\n');
        const QList<QByteArray> newPieces = after.split('\n');
        if (oldPieces.size() != newPieces.size())
            fuzzFail("includes: the line ends changed in a file of unknown encoding");
        for (int i = 0; i < oldPieces.size(); ++i) {
            if (oldPieces.at(i) == newPieces.at(i))
                continue;
            QByteArray piece = oldPieces.at(i);
            const bool cr = piece.endsWith('\r');
            if (cr)
                piece.chop(1);
            QStringList line{QString::fromLatin1(piece)};
            if (!isPlainAsciiLine(line.first()) || !rewriteIncludeLines(line, moves))
                fuzzFail("includes: a line of a file of unknown encoding changed that names no move or is not ASCII");
            if (!isPlainAsciiLine(line.first()) || newPieces.at(i) != line.first().toLatin1() + (cr ? "\r" : ""))
                fuzzFail("includes: a line of a file of unknown encoding was not rewritten byte for byte");
        }
        return 0;
    }
    if (!changes)
        fuzzFail("includes: a file whose text does not change was rewritten");
    if (expected.size() != text.lines.size())
        fuzzFail("includes: the line rewrite changed the number of lines");

    // The same mark and encoding; split at line feeds, every piece is as it was but the edited
    // lines, which hold their new text before the carriage return they had.
    const QByteArray mark = text.hadBom ? byteOrderMarkFor(text.codecName) : QByteArray();
    // (A mark added to a file without one would show as a character in the first piece.)
    if (!after.startsWith(mark))
        fuzzFail("includes: the byte-order mark changed");
    const QString was = decodeExactly(before.mid(mark.size()), text.codecName);
    const QString now = decodeExactly(after.mid(mark.size()), text.codecName);
    if (was.isNull() || now.isNull())
        fuzzFail("includes: the rewritten file is not in the file's own encoding");
    const QStringList oldPieces = was.split(QLatin1Char('\n'));
    const QStringList newPieces = now.split(QLatin1Char('\n'));
    if (oldPieces.size() != newPieces.size())
        fuzzFail("includes: the line ends changed");
    for (int i = 0; i < oldPieces.size(); ++i) {
        QString want = oldPieces.at(i);
        if (i < expected.size() && expected.at(i) != text.lines.at(i)) {
            const bool cr = i + 1 < oldPieces.size() && want.endsWith(QLatin1Char('\r'));
            want = expected.at(i) + (cr ? QStringLiteral("\r") : QString());
        }
        if (newPieces.at(i) != want)
            fuzzFail("includes: the rewritten file differs outside the edited lines");
    }
    return 0;
}
