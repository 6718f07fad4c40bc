/*
 * Builds the module-rules button of a folder row: it stores the rule file's path in the folder
 * item, where the module rules view's load reads it, and opens that view for the item on press.
 */
#include "editors/UIItemColumnButton_ModuleRules.h"

#include "core/Connect.h"
#include "window/HFlatPushButton.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainWindow.h"

#include <QIcon>

UIItemColumnButton_ModuleRules::UIItemColumnButton_ModuleRules(QWidget* parent, ItemL_SourceDirectory* folder,
                                                               const QString& buildCsPath)
    : UIItemColumnButton(QString(), parent)
    , m_folder(folder)
{
    pushButton()->setIcon(QIcon(QStringLiteral(":/res/image/icon_tab_Modules_16px.png")));
    // Set here, before any press can reach the view.
    m_folder->buildCsPath = buildCsPath;
    // On press, not release: the view switches as the mouse goes down.
    onPressed(pushButton(), [this] { UIMainWindow::showViewOfType(m_folder, EViewRType::ModuleRules); });
}

UIItemColumnButton_ModuleRules::~UIItemColumnButton_ModuleRules() = default;
