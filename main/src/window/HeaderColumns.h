#pragma once

#include <QList>

class QHeaderView;

// Columns laid out as a file manager lays them out: one column takes the room the others leave,
// the fitted ones are as wide as their contents, the rest keep the width they were given (the
// default or the user's). A restored header state brings back the modes it was saved with, so
// this is applied again after every restore. A stretched column of -1 is the last one.
void layOutHeaderColumns(QHeaderView* header, int stretched, const QList<int>& fitted);
