/*
 * Builds the plugin button of a folder row: it parses the descriptor file into a new
 * PluginDescriptor handed to the folder item, then opens the plugin property view for that item on
 * press.
 */
#include "editors/UIItemColumnButton_Plugin.h"

#include "core/Connect.h"
#include "core/PluginDescriptor.h"
#include "window/HFlatPushButton.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainWindow.h"

#include <QIcon>

UIItemColumnButton_Plugin::UIItemColumnButton_Plugin(QWidget* parent, ItemL_SourceDirectory* folder,
                                                     const QString& upluginPath)
    : UIItemColumnButton(QString(), parent)
    , m_folder(folder)
{
    // The base gets an empty text, so the resource icon alone marks the row.
    pushButton()->setIcon(QIcon(QStringLiteral(":/res/image/icon_tab_Plugins_16x.png")));
    // A file that cannot be read still gives a descriptor, with empty fields.
    m_folder->setPluginDescriptor(new PluginDescriptor(upluginPath));
    onPressed(pushButton(), [this] { UIMainWindow::showViewOfType(m_folder, EViewRType::PluginProperty); });
}

UIItemColumnButton_Plugin::~UIItemColumnButton_Plugin() = default;
