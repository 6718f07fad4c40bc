#pragma once

#include <QVector>

#include <QString>
#include <QStringList>

// The timed operations of kestrum-bench. Each runs the program's own code for one step of the
// main road inside a fresh process, prints one result line and returns the process exit code.
// The line reads "<operation>: <ms> ms, peak memory <MB> MB[, <details>]".

// True for the names runOperation knows: open, list, rename-module, rename-folder, detect,
// specifiers, views, rules, gaps, includes.
bool isOperation(const QString& name);

// argc/argv go to the application object; args are the operation's own arguments.
int runOperation(int& argc, char** argv, const QString& name, const QStringList& args);

// The .uproject of a project folder (or the path itself when it names a .uproject); empty when
// there is none.
QString findUProject(const QString& dirOrFile);
// The .uproject of the nearest folder at or above path that holds one; empty when none.
QString findUProjectAbove(const QString& path);

// The files the detect operation reads: every "*.cpp;*.h" below Source and Plugins.
QStringList benchSourceFiles(const QString& projectDir);

// Parses "<ms> ms, peak memory <MB> MB" out of an operation's output.
bool parseOperationLine(const QString& output, double* ms, double* peakMb);
// The "longest gap <ms> ms" of a rename's output (the longest stretch without a turn of the GUI
// thread's event loop); -1 when there is none.
double parseLongestGap(const QString& output);

// The median of the values (0 for none).
double median(QVector<double> values);

// An operation's result line: "<operation>: <ms> ms, peak memory <MB> MB[, <details>]".
void printResult(const QString& operation, double ms, const QString& details);
