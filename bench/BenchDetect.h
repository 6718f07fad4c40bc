#pragma once

#include <QString>
#include <QVector>

// The encoding of every "*.cpp" and "*.h" below a project's Source and Plugins folders, as the
// source-file view detects it: the parallel reader walks and reads, and the detection runs on
// the readers. In walk order.
struct DetectedFile
{
    QString path;
    int encoding = 0; // an EDetectedEncoding
};
QVector<DetectedFile> detectSourceEncodings(const QString& projectDir);
