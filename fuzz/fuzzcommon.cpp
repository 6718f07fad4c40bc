/*
 * Shared helpers of the fuzz targets: fuzzInit, called first by each target, creates the
 * application object and the scratch folder once per process and points HOME at that folder.
 */
#include "fuzzcommon.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir* scratch = nullptr;
}

void fuzzInit()
{
    // Static because QCoreApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    if (!scratch)
        scratch = new QTemporaryDir();
    qputenv("HOME", scratch->path().toUtf8());
}

QString fuzzScratchFile(const QString& name)
{
    return scratch->path() + QLatin1Char('/') + name;
}

bool fuzzWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void fuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
