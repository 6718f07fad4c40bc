#pragma once

#include <functional>
#include <QObject>

class QTimer;
class QTreeView;

// Lays out a tree's columns again whenever what they hold may have changed: the tree's size, its
// rows, their texts, a branch opened. Many changes in a row are fitted once, on the next turn,
// when the rows and their controls are all there; a resize is fitted at once.
class ColumnFitter : public QObject
{
    Q_OBJECT
public:
    // Belongs to the view and goes with it; fit runs once now.
    ColumnFitter(QTreeView* view, std::function<void()> fit);
    void fitNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView* view;
    // Kept apart: the view's viewport() cannot be asked while the view is being destroyed.
    QObject* viewport;
    std::function<void()> fit;
    QTimer* pending;
};
