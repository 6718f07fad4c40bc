/*
 * Builds the flat button of a dependency row, keeping the row pointer and posting a five-second
 * status warning on press.
 */
#include "editors/UIItemColumnButton_RemoveModule.h"

#include "core/Connect.h"
#include "core/StatusMessages.h"
#include "core/App.h"
#include "platform/QtAwesome.h"
#include "window/HFlatPushButton.h"

UIItemColumnButton_RemoveModule::UIItemColumnButton_RemoveModule(QWidget* parent, QTreeWidgetItem* row)
    : UIItemColumnButton(QString(), parent)
    , m_row(row)
{
    // Without the icon font the button has no icon and an empty text.
    if (iconFont)
        pushButton()->setIcon(iconFont->icon(fa::fa_solid, fa::minus));
    onPressed(pushButton(), [] { statusWarning(QStringLiteral("実装汁"), 5000); });
}

UIItemColumnButton_RemoveModule::~UIItemColumnButton_RemoveModule() = default;
