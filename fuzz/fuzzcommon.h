#pragma once

#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

// A QCoreApplication for the whole run (codecs and file engines want one) and a scratch folder.
void fuzzInit();
QString fuzzScratchFile(const QString& name);
bool fuzzWriteFile(const QString& path, const QByteArray& bytes);
// Stops the run with a message that libFuzzer reports as a crash, keeping the input.
[[noreturn]] void fuzzFail(const char* what);
