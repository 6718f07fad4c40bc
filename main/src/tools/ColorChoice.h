#pragma once

#include <functional>
#include <QColor>
#include <QString>

class QWidget;

// Every colour the user picks goes through here, so tests can answer without a dialog. The
// default handler opens QColorDialog; an invalid colour means the user cancelled.
using ColorChoiceHandler = std::function<QColor(QWidget* parent, const QColor& initial, const QString& title)>;

// Installs a handler (an empty one restores the real dialog) and returns the previous one.
ColorChoiceHandler setColorChoiceHandler(ColorChoiceHandler handler);
QColor chooseColor(QWidget* parent, const QColor& initial, const QString& title);
