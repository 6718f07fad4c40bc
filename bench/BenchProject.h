#pragma once

#include <QString>

// The shape of a synthetic engine project for the benchmark.
struct BenchProjectShape
{
    int modules = 50;
    int foldersPerModule = 10; // half under Public (headers), half under Private (sources)
    int filesPerFolder = 40;
    int plugins = 3;
};

// Writes a realistic project "Big" into dir: Big.uproject, Source/<modules> with rule files and
// Public/Private trees of headers (UCLASS, UFUNCTION, UPROPERTY, includes across modules) and
// sources, two targets, plugins, Config, Saved, Binaries and Intermediate. Some files are
// Shift JIS and UTF-16, the rest UTF-8. Returns the .uproject path, or empty on failure.
QString generateBenchProject(const QString& dir, const BenchProjectShape& shape);

QString benchModuleName(int index);
