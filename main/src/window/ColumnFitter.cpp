/*
 * Calls the given fit function when a tree's column widths may need redoing. Model changes and
 * expand or collapse start a zero-interval single-shot timer, so a burst of them runs fit only
 * once, after control returns to the event loop. A viewport resize calls fitNow at once, and
 * fitNow cancels any fit still queued.
 */
#include "window/ColumnFitter.h"

#include <QEvent>
#include <QTimer>
#include <QTreeView>

ColumnFitter::ColumnFitter(QTreeView* view, std::function<void()> fit)
    : QObject(view)
    , view(view)
    , viewport(view->viewport())
    , fit(std::move(fit))
    , pending(new QTimer(this))
{
    pending->setSingleShot(true);
    // Starting the running timer again restarts it instead of queuing a second fit, so ten
    // inserted rows in a row give one fit.
    pending->setInterval(0);
    connect(pending, &QTimer::timeout, this, [this] { fitNow(); });
    // The model is taken once, here: the view must already have its model when the fitter is made.
    QAbstractItemModel* model = view->model();
    const auto later = qOverload<>(&QTimer::start);
    connect(model, &QAbstractItemModel::rowsInserted, pending, later);
    connect(model, &QAbstractItemModel::rowsRemoved, pending, later);
    connect(model, &QAbstractItemModel::modelReset, pending, later);
    connect(model, &QAbstractItemModel::dataChanged, pending, later);
    connect(view, &QTreeView::expanded, pending, later);
    connect(view, &QTreeView::collapsed, pending, later);
    view->viewport()->installEventFilter(this);
    fitNow();
}

void ColumnFitter::fitNow()
{
    pending->stop();
    // A viewport of width zero, such as a view not yet laid out, is skipped; its first resize fits
    // it.
    if (view->viewport()->width() > 0)
        fit();
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == viewport)
        fitNow();
    return QObject::eventFilter(watched, event);
}
