#include "editors/ComboBoxItem.h"

#include "core/ProjectDescriptor.h"
#include "editors/ItemR_ProjectModule.h"
#include "editors/ProjectDescriptorEdits.h"

#include <QSignalBlocker>
#include <QWheelEvent>

ComboBoxItem::ComboBoxItem(ItemR_ProjectModule* row, int tag)
    : m_row(row)
    , m_tag(tag)
{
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
    setCurrentIndex(m_row->kind == ItemR_ProjectModule::HostType ? module.Type : module.LoadingPhase);
}
