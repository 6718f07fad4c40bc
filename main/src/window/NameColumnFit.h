#pragma once

class QTreeView;
class QTreeWidget;

// A tree of names and values: the name column takes what its texts need as long as the value
// column keeps what its texts and controls need, and never less than nameShare of the width;
// the value column takes the rest. A group row with nothing in the value column spans both.
// Cut names show their whole text as tooltip. Fitted again whenever the tree changes.
void installNameColumnFit(QTreeWidget* tree, double nameShare = 0.35);

// Two columns of names side by side (the rest of the columns as they are): each is whole when
// both fit; else the shorter keeps what it needs when that is less than half, and otherwise
// they share the room. Cut names show their whole text as tooltip. Fitted again whenever the
// tree changes.
void installSharedColumnsFit(QTreeView* tree, int first, int second);
