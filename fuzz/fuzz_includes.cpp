// The include fix-up of one source file. The first input byte picks the header moves, the second
// the output encoding, the rest is the file. Whatever the bytes, the file is either left byte for
// byte as it was, or it holds exactly the lines the line rewrite gives, without a lost character.
#include "fuzzcommon.h"
#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/Renames.h"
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

// Lines as the rewrite sees them: split at line feeds, one carriage return before each dropped.
QStringList lineView(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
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

QByteArray byteOrderMark(const QByteArray& codecName)
{
    if (codecName == "UTF-8")
        return QByteArray("\xEF\xBB\xBF");
    if (codecName == "UTF-16LE")
        return QByteArray("\xFF\xFE");
    if (codecName == "UTF-16BE")
        return QByteArray("\xFE\xFF");
    return QByteArray();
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
    if (after == before) {
        // Untouched: no line named a move, the named lines stay as they were (a file whose text
        // does not change is not written), or the rewritten text has these very bytes.
        if (named && expected != text.lines) {
            SourceText rewritten = text;
            rewritten.lines = expected;
            QByteArray bytes;
            if (!encodeSourceText(rewritten, appSettings.outputEncoding, &bytes) || bytes != before)
                fuzzFail("includes: a file that names a move was neither rewritten nor reported");
        }
        return 0;
    }
    if (!lossless)
        fuzzFail("includes: a file that does not decode without loss was rewritten");
    if (!named || expected == text.lines)
        fuzzFail("includes: a file whose text does not change was rewritten");

    // The new bytes hold the rewritten lines, in the wanted encoding (with its byte-order mark
    // for UTF-8 with BOM) or else in the file's own (with a mark when it had one).
    const int output = appSettings.outputEncoding;
    const QByteArray wanted = output == 3 ? QByteArray("Shift-JIS") : QByteArray("UTF-8");
    const QList<QPair<QByteArray, QByteArray>> forms{
        {wanted, output == 1 ? byteOrderMark(wanted) : QByteArray()},
        {text.codecName, text.hadBom ? byteOrderMark(text.codecName) : QByteArray()},
    };
    const QStringList want = lineView(expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    for (const auto& form : forms) {
        if (!after.startsWith(form.second))
            continue;
        const QString decoded = decodeExactly(after.mid(form.second.size()), form.first);
        if (!decoded.isNull() && lineView(decoded) == want)
            return 0;
    }
    fuzzFail("includes: the rewritten file does not hold the rewritten lines");
}
