#pragma once

#include <QStringList>

// kestrum-bench includes DIR [module OLD NEW | folder PATH NEW | file PATH NEW | drop FILE FOLDER]:
// every include of the project's sources and the file it finds under each reading of its module's
// build settings (today's includes counted as evidence). With a rename, the program's own rename
// runs on the project (which it changes: use a copy) and every include is looked up again in its
// file as it is then: it must find the file it found (moved along) under each reading in which it
// found one, and no file of the project where it found none. Fails when the rename was done and an
// include does not.
int runIncludes(const QStringList& args);
