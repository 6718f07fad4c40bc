// Encoding detection and conversion on arbitrary bytes: the guess is a known code, and a
// conversion that reports success gives a byte-order mark and valid UTF-8 that fits the
// promised size.
#include "fuzzcommon.h"
#include "platform/EncodingDetector.h"

#include <QTextCodec>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int guess = EncodingDetector::guess(input);
    const bool ours = guess == EncodingDetector::Unknown || guess == EncodingDetector::Binary
        || (guess >= EncodingDetector::Windows1252 && guess <= EncodingDetector::Big5);
    if ((guess < 0 || guess > 5) && !ours)
        fuzzFail("encoding: guess outside the known codes");

    EncodingDetector detector;
    detector.setMode(EncodingDetector::Mode::ToUtf8Bom);
    const qint64 capacity = EncodingDetector::worstCaseOutputSize(input.size());
    std::vector<char> out(size_t(capacity) + 1);
    qint64 written = -1;
    if (!detector.process(input, out.data(), capacity, &written))
        return 0;
    if (written < 3 || written > capacity)
        fuzzFail("encoding: written size outside the bound");
    if (QByteArray(out.data(), 3) != QByteArray("\xEF\xBB\xBF"))
        fuzzFail("encoding: no byte-order mark");
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(out.data() + 3, int(written - 3), &state);
    if (state.invalidChars != 0)
        fuzzFail("encoding: output is not valid UTF-8");
    return 0;
}
