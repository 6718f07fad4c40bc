/*
 * Finds the encoding of each .cpp and .h file below the project's Source and Plugins folders.
 * ParallelReader walks and reads the files, and the onFileRead callback runs detection on the
 * reader threads, storing codes by path. The result then follows the order of result.files.
 */
#include "BenchDetect.h"

#include "core/TextEncoding.h"
#include "platform/ParallelReader.h"

#include <mutex>
#include <QHash>

QVector<DetectedFile> detectSourceEncodings(const QString& projectDir)
{
    // The callback runs on reader threads, so inserts into codes are guarded by this mutex.
    std::mutex mutex;
    QHash<QString, int> codes;
    ParallelReader::Options options;
    options.roots = QStringList{projectDir + QStringLiteral("/Source"), projectDir + QStringLiteral("/Plugins")};
    options.suffixes = QStringList{QStringLiteral(".cpp"), QStringLiteral(".h")};
    options.onFileRead = [&](ParallelReader::File& file) {
        // A file that could not be read is detected from no bytes, as a read by path would.
        const int code = detectEncodingOfBytes(file.bytes);
        // The bytes are dropped as soon as they have been detected, so at most the files in flight
        // stay in memory.
        file.bytes.clear();
        const std::lock_guard<std::mutex> lock(mutex);
        codes.insert(file.path, code);
    };
    const ParallelReader::Result result = ParallelReader::read(options);
    QVector<DetectedFile> found;
    found.reserve(result.files.size());
    for (const ParallelReader::File& file : result.files)
        found.append({file.path, codes.value(file.path, detectEncodingOfBytes(QByteArray()))});
    return found;
}
