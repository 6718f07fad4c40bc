#pragma once

#include <QObject>

class QAbstractItemView;

// Gives a cell whose text is cut in its column its whole text as tooltip; a cell with a tooltip
// of its own keeps that one.
class CellTextTips : public QObject
{
    Q_OBJECT
public:
    // Belongs to the view and goes with it.
    static void install(QAbstractItemView* view);
    // The width a cell asks for, check box, icon and text.
    static int neededWidth(const QAbstractItemView* view, const QModelIndex& index);
    // True when the cell's text does not fit its column as drawn now.
    static bool isCut(const QAbstractItemView* view, const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CellTextTips(QAbstractItemView* view);

    QAbstractItemView* view;
};
