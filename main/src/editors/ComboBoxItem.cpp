#include "editors/ComboBoxItem.h"

#include "core/ProjectDescriptor.h"
#include "core/UnrealNames.h"
#include "editors/ItemR_ProjectModule.h"
#include "editors/ProjectDescriptorEdits.h"

#include <QSignalBlocker>
#include <QWheelEvent>

ComboBoxItem::ComboBoxItem(ItemR_ProjectModule* row, int tag, QWidget* parent)
    : QComboBox(parent)
    , m_row(row)
    , m_tag(tag)
{
    addItems(tag == 1 ? moduleHostTypeNames : loadingPhaseNames);
    // The wheel scrolls the tree; it changes the value only once the user has focused the combo.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(changeItem(int)));
}

void ComboBoxItem::changeItem(int index)
{
    if (index < 0 || !m_row || !m_row->module)
        return;
    // A failed save has been reported; the combo shows what the file still holds.
    if (!setModuleValue(*m_row->module, m_row->kind, index))
        showStoredValue();
    else
        m_row->setText(1, currentText());
}

void ComboBoxItem::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

void ComboBoxItem::showStoredValue()
{
    const ModuleDescriptor& module = *m_row->module;
    const QSignalBlocker blocker(this);
    // -1 (a name outside the list) leaves the combo empty.
    setCurrentIndex(m_row->kind == ItemR_ProjectModule::HostType ? module.Type : module.LoadingPhase);
    m_row->setText(1, currentText());
}
