// The .uproject reader and writer: whatever JSON object comes in, writing what was read and
// reading it back must give the same document again.
#include "fuzzcommon.h"
#include "core/ProjectDescriptor.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonObject roundTrip(const QJsonObject& in)
{
    ProjectDescriptor d;
    readProjectDescriptor(d, in);
    QJsonObject out;
    writeProjectDescriptor(d, out);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!doc.isObject())
        return 0;
    const QJsonObject once = roundTrip(doc.object());
    const QJsonObject twice = roundTrip(once);
    if (once != twice)
        fuzzFail("uproject: a written descriptor does not read back to itself");
    ProjectDescriptor d;
    readProjectDescriptor(d, once);
    addModuleDescriptor(d, QStringLiteral("Fuzz"), 0, 0);
    QJsonObject withModule;
    writeProjectDescriptor(d, withModule);
    return 0;
}
