#pragma once

#include <QStringList>

// kestrum-bench rules FILE OP...: edits a rule file through the rule views' own controls,
// offscreen, as a user's clicks would, and prints what each step did. It changes the file.
int opRules(const QStringList& args);
