// The .uplugin reader on arbitrary bytes: it must never crash and always give a record.
#include "fuzzcommon.h"
#include "core/PluginDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    const QString path = fuzzScratchFile(QStringLiteral("Fuzz.uplugin"));
    if (!fuzzWriteFile(path, QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    PluginDescriptor plugin(path);
    (void)plugin.FriendlyName.size();
    return 0;
}
