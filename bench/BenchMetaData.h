#pragma once

#include <QStringList>

// specifiers FILE...: for each file, what a user would do by hand in the source-file view: select
// it, then on every row of its specifier list open the dialog, press OK without changing anything
// and let the view write the macro back. Prints one line per file. Changes the files: run it on
// copies. Needs the application object; returns the process exit code (1 when a write-back was
// refused or a file was not listed).
int runSpecifiers(const QStringList& files);
