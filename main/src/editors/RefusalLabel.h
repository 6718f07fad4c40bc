#pragma once

#include <functional>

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

// Runs a dialog's create action (none: nothing to do). When it fails, the problem it reported
// (fallback when it reported none) is refused below the field and false returned.
bool runOrRefuse(const std::function<bool()>& action, QLabel* label, QWidget* field, const QString& fallback);

} // namespace RefusalLabel
