/*
 * Shows why a dialog refused what was typed, in a red label under the field. addBelow places the
 * hidden label once, refuse fills and shows it, and runOrRefuse runs a create action and sends its
 * reported problem, or the fallback, through refuse.
 */
#include "editors/RefusalLabel.h"

#include "core/StatusMessages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace RefusalLabel {

QLabel* addBelow(QVBoxLayout* layout, QWidget* field)
{
    auto* label = new QLabel(layout->parentWidget());
    label->setObjectName(QStringLiteral("labelError"));
    label->setStyleSheet(QStringLiteral("color:red"));
    label->setWordWrap(true);
    label->hide();
    // indexOf gives the field's slot, so +1 puts the label right after it; a field missing from
    // the layout gives -1 and the label goes first.
    layout->insertWidget(layout->indexOf(field) + 1, label);
    return label;
}

void refuse(QLabel* label, QWidget* field, const QString& reason)
{
    label->setText(reason);
    label->show();
    field->setFocus();
}

bool runOrRefuse(const std::function<bool()>& action, QLabel* label, QWidget* field, const QString& fallback)
{
    if (!action)
        return true;
    // Made before the action runs, so the capture holds what the action reports on the status line
    // while it runs.
    const StatusCapture capture;
    if (action())
        return true;
    const QString reason = capture.lastProblem();
    refuse(label, field, reason.isEmpty() ? fallback : reason);
    return false;
}

} // namespace RefusalLabel
