// The trash record's path: whatever a path holds, its "Path" value is one line of URL
// characters and unescaping it gives the path's bytes back. Inputs that make a usable file name
// also go through a real move into a scratch trash, whose record must name the file's old path.
#include "fuzzcommon.h"
#include "platform/RecycleBin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool urlCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/' || c == '%';
}

void checkEscaping(const QString& path)
{
    const QByteArray escaped = RecycleBin::recordPath(path);
    for (const char c : escaped) {
        if (!urlCharacter(c))
            fuzzFail("trash: the record's path holds a character outside a URL path");
    }
    if (QByteArray::fromPercentEncoding(escaped) != QFile::encodeName(path))
        fuzzFail("trash: unescaping the record's path does not give the path back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    if (size > 4096)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString text = QString::fromUtf8(bytes);
    checkEscaping(text);
    checkEscaping(QStringLiteral("/home/user/Game/") + text);

    // A real move, for names the file system takes: the record names where the file was.
    const QString name = QString(text).remove(QLatin1Char('/')).remove(QChar(0)).left(100);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || QFile::encodeName(name).size() > 200)
        return 0;
    const QString folder = fuzzScratchFile(QStringLiteral("items"));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    if (!fuzzWriteFile(path, "x"))
        return 0;
    qputenv("XDG_DATA_HOME", QFile::encodeName(fuzzScratchFile(QStringLiteral("data"))));
    const QString trash = fuzzScratchFile(QStringLiteral("data/Trash"));
    QDir(trash).removeRecursively();
    if (RecycleBin::moveToTrash(path) != RecycleBin::Moved)
        fuzzFail("trash: a file with that name could not be moved");
    const QStringList records = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden);
    if (records.size() != 1)
        fuzzFail("trash: no single record for the moved file");
    QFile record(trash + QStringLiteral("/info/") + records.first());
    if (!record.open(QIODevice::ReadOnly))
        fuzzFail("trash: the record cannot be read");
    const QList<QByteArray> lines = record.readAll().split('\n');
    QByteArray recorded;
    for (const QByteArray& line : lines) {
        if (line.startsWith("Path="))
            recorded = QByteArray::fromPercentEncoding(line.mid(5));
    }
    if (recorded != QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())))
        fuzzFail("trash: the record does not name the moved file's path");
    QDir(trash).removeRecursively();
    return 0;
}
