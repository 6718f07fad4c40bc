#pragma once

#include <QString>
#include <QStringList>

// Start-up of the whole program, timed from outside as a child process until its main window is
// first exposed, against a bare Qt main window (kestrum-bench-bare) started the same way.

// startup-child [UPROJECT]: runs the program as main() does, in the working directory the parent
// chose; prints "exposed" at the main window's first expose and, with a project, "project" once
// its tree is shown; then ends.
int startupChild(int& argc, char** argv, const QStringList& args);

// One start of ours (with the project when uproject is set) or of the bare window, in a fresh
// scratch folder: milliseconds from the start of the process to its first expose, and to the
// project's tree (0 without a project). False when the child failed.
bool timeStartup(const QString& uproject, bool bare, double* exposedMs, double* projectMs);

// startup [DIR] [--runs N]: medians of ours against the bare window, printed as the bench's lines.
int startupCommand(const QStringList& args);

// For compare: the same as a table, with and without the last project; false when a start failed.
bool compareStartup(const QString& uproject, int runs);
