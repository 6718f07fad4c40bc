#pragma once

#include <QStringList>

// compare DIR [--runs N]: runs every operation of kestrum-bench on the project in DIR, each in
// a child process, and in the same run the reference command that does the same raw work with
// standard tools; prints one line per operation with both medians and their ratio. Renames run
// on fresh copies of the project in a scratch folder beside DIR.
int compareCommand(const QStringList& args);
