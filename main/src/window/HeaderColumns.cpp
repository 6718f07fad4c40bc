/*
 * Gives each section of the header a resize mode. One column stretches, the fitted columns are
 * sized to their contents, and every other column stays interactive.
 */
#include "window/HeaderColumns.h"

#include <QHeaderView>

void layOutHeaderColumns(QHeaderView* header, int stretched, const QList<int>& fitted)
{
    const int last = header->count() - 1;
    // Any negative stretched value picks the last column, e.g. column 3 of a four-column header.
    if (stretched < 0)
        stretched = last;
    header->setStretchLastSection(stretched == last);
    for (int column = 0; column <= last; ++column) {
        if (column == stretched)
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        else if (fitted.contains(column))
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        else
            header->setSectionResizeMode(column, QHeaderView::Interactive);
    }
}
