/*
 * Builds the tools page from one tree row per entry of toolRows and one panel per tool, both
 * created in the same order, so a row's UserRole number is both its place in the list and the
 * index of its panel. Choosing a row stores that number in appSettings.selectTool and shows only
 * that panel. The constructor restores the last choice and the splitter state. storeState writes
 * the page's position, size and splitter back whenever AutoSave asks and once more when the page
 * is destroyed.
 */
#include "tools/UIViewTools.h"
#include "ui_UIViewTools.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "platform/QtAwesome.h"
#include "tools/UIToolJunkRemove.h"
#include "tools/UIToolOptions.h"
#include "tools/UIToolPathColor.h"
#include "tools/UIToolRedirecter.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

namespace {
// One row of the tool list: the untranslated text, looked up in the UIDialog_Tools context when
// the row is made, and the icon font's glyph and style.
struct ToolRow
{
    const char* text;
    int glyph;
    int style;
};

// The order must match the panels created in the constructor, since a row's index picks its panel.
// The third text is not marked for translation, so translate returns it as written unless a
// translation for that exact text exists.
const ToolRow toolRows[] = {
    {QT_TRANSLATE_NOOP("UIDialog_Tools", "フォルダの色"), fa::paintbrush, fa::fa_solid},
    {QT_TRANSLATE_NOOP("UIDialog_Tools", "不要なファイルを削除"), fa::trash_can, fa::fa_regular},
    {"ActiveClassRedirects", fa::palette, fa::fa_solid},
    {QT_TRANSLATE_NOOP("UIDialog_Tools", "オプション"), fa::message, fa::fa_regular},
};
} // namespace

class UIViewTools::Impl : public Ui::UIDialog_Tools
{
public:
    // Shows the given panel and hides each other one, going through the IToolView interface; a
    // pointer that is not in panels hides them all.
    void showTool(UIToolPanel* shown)
    {
        for (UIToolPanel* panel : qAsConst(panels)) {
            IToolView* view = panel;
            if (panel == shown)
                view->show();
            else
                view->hide();
        }
    }

    void onSelectionChanged()
    {
        const QList<QTreeWidgetItem*> selected = treeWidget->selectedItems();
        // An empty selection leaves the current panel in view and the setting untouched.
        if (selected.isEmpty())
            return;
        // The number stored in UserRole when the row was made; the range check keeps a row without
        // a panel from indexing past the list.
        const int tool = selected.first()->data(0, Qt::UserRole).toInt();
        if (tool < 0 || tool >= panels.size())
            return;
        appSettings.selectTool = tool;
        showTool(panels.at(tool));
    }

    QList<UIToolPanel*> panels;
};

UIViewTools::UIViewTools(QWidget* parent)
    : QWidget(parent)
    , d(new Impl)
{
    d->setupUi(this);
    d->treeWidget->header()->setVisible(false);

    // Same order as toolRows: index 2, for example, is both the ActiveClassRedirects row and the
    // redirect panel.
    d->panels = {new UIToolPathColor(this), new UIToolJunkRemove(this), new UIToolRedirecter(this),
                 new UIToolOptions(this)};
    for (UIToolPanel* panel : qAsConst(d->panels))
        d->verticalLayout_3->addWidget(panel);

    for (int tool = 0; tool < int(std::size(toolRows)); ++tool) {
        auto* row = new QTreeWidgetItem;
        row->setData(0, Qt::DisplayRole, QCoreApplication::translate("UIDialog_Tools", toolRows[tool].text));
        // Without the icon font the rows carry text only.
        if (iconFont)
            row->setData(0, Qt::DecorationRole, iconFont->icon(toolRows[tool].style, toolRows[tool].glyph));
        row->setData(0, Qt::UserRole, tool);
        d->treeWidget->addTopLevelItem(row);
    }

    // A hand-edited number outside the list would leave no panel at all.
    int tool = appSettings.selectTool;
    if (tool < 0 || tool >= d->panels.size())
        tool = 0;
    // The row is selected before the selection signal is connected, so this does not run
    // onSelectionChanged, and the panel is shown directly on the next line.
    d->treeWidget->topLevelItem(tool)->setSelected(true);
    d->showTool(d->panels.at(tool));
    // The default split gives 192 to the list and 448 to the panel; a saved state restored below
    // replaces it.
    d->splitter->setSizes({192, 448});

    connect(d->treeWidget, &QTreeWidget::itemSelectionChanged, d->treeWidget, [this] { d->onSelectionChanged(); },
            Qt::DirectConnection);

    // The splitter state is kept in the settings as a hex string; an empty setting gives an empty
    // array, and the default split stays.
    const QByteArray state = QByteArray::fromHex(appSettings.splitter_ViewTools.toLatin1());
    if (!state.isEmpty())
        d->splitter->restoreState(state);
    // AutoSave can ask for the state while the page is still open; the destructor stores it once
    // more on the way out.
    AutoSave::addStateSource(this, [this] { storeState(); });
}

UIViewTools::~UIViewTools()
{
    storeState();
    delete d;
}

void UIViewTools::storeState()
{
    appSettings.toolWindowPosition = pos();
    appSettings.toolWindowSize = size();
    appSettings.splitter_ViewTools = QString::fromLatin1(d->splitter->saveState().toHex());
}
