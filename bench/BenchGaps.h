#pragma once

#include <QStringList>

// gaps DIR: the whole window with every registered part, offscreen, with a heartbeat (a timer
// that notes the longest time between two of its turns) while the user's main operations run
// through the window: open, the 2,000-file folder's listing, selecting the project row, F5, and
// the renames of a file, a sub-folder and a module by editing their names. Prints the longest
// GUI gap of each. Changes the project (it adds the folder and renames): run it on a copy.
int runGaps(const QStringList& args);

// The operations runGaps measures, in its order.
QStringList gapOperations();

// For compare: runs gaps on a fresh copy of the project in scratch, runs times, and prints the
// median longest gap of each operation as a table. False when a run failed or left an operation
// undone.
bool compareGaps(const QString& project, const QString& scratch, int runs);
