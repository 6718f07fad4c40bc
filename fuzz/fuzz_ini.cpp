// The ini document: a file that loads is saved with its own bytes; loaded again it keeps its
// sections, entries and leading lines, and a second save writes the same bytes.
#include "fuzzcommon.h"
#include "core/FileIO.h"
#include "core/IniFile.h"

#include <QFile>

namespace {
bool sameDocument(const IniFile& a, const IniFile& b)
{
    if (a.leadingLines.size() != b.leadingLines.size() || a.sectionOrder.size() != b.sectionOrder.size())
        return false;
    for (int i = 0; i < a.leadingLines.size(); ++i) {
        if (a.leadingLines[i].text != b.leadingLines[i].text || a.leadingLines[i].end != b.leadingLines[i].end)
            return false;
    }
    for (int i = 0; i < a.sectionOrder.size(); ++i) {
        if (a.sectionOrder[i]->name != b.sectionOrder[i]->name
            || a.sectionOrder[i]->entries != b.sectionOrder[i]->entries)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    const QString first = fuzzScratchFile(QStringLiteral("a.ini"));
    const QString second = fuzzScratchFile(QStringLiteral("b.ini"));
    const QString third = fuzzScratchFile(QStringLiteral("c.ini"));
    if (!fuzzWriteFile(first, QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    IniFile ini;
    // Input that does not load is skipped without failing; only a document that loads must
    // round-trip.
    if (!ini.load(first))
        return 0;
    // Saving to a second scratch path leaves the input file as written, so the saved bytes can be
    // read and compared on their own.
    ini.path = second;
    if (!ini.save())
        fuzzFail("ini: save failed");
    // The first save must give back the fuzz input byte for byte, not just an equivalent document.
    if (readAllBytes(second) != QByteArray(reinterpret_cast<const char*>(data), int(size)))
        fuzzFail("ini: an unedited document was saved with other bytes");
    IniFile again;
    if (!again.load(second))
        fuzzFail("ini: a saved file does not load");
    // sameDocument checks the leading lines' text and line ends, and each section's name and
    // entries in order; the sizes are compared first, so indexing the second document stays in
    // range.
    if (!sameDocument(ini, again))
        fuzzFail("ini: load, save and load changed the document");
    again.path = third;
    // Both later checks are made against the first save's bytes.
    if (!again.save() || readAllBytes(second) != readAllBytes(third))
        fuzzFail("ini: a second save wrote other bytes");
    return 0;
}
