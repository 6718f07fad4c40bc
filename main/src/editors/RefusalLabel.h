#pragma once

class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

// The reason a dialog refused what was typed, shown in red right below the field.
namespace RefusalLabel {

// A hidden, wrapping label named "labelError", put into layout right below field.
QLabel* addBelow(QVBoxLayout* layout, QWidget* field);

// Shows the reason and gives the field the focus back: nothing typed is lost, the user mends it.
void refuse(QLabel* label, QWidget* field, const QString& reason);

} // namespace RefusalLabel
