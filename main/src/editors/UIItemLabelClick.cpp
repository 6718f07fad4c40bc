#include "editors/UIItemLabelClick.h"
#include "ui_UIItemLabelClick.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ProjectDescriptor.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "editors/ProjectDescriptorEdits.h"
#include "window/UIMainWindow.h"

namespace {

QStringList namesOf(const QList<PluginReference>& plugins)
{
    QStringList names;
    for (const PluginReference& plugin : plugins)
        names.append(plugin.Name);
    return names;
}

QString listed(const QStringList& names)
{
    return names.isEmpty() ? UIItemLabelClick::tr("なし") : names.join(QStringLiteral(", "));
}

// Loading replaces the project's whole plugin list: refused when there is no preset to load,
// and done only when the user agrees to what it removes and adds.
void loadPresetAfterQuestion()
{
    const QString refusal = pluginPresetRefusal();
    if (!refusal.isEmpty()) {
        statusWarning(refusal, 5000);
        return;
    }
    const QStringList current = namesOf(UProjectFileUtility::projectDescriptor()->Plugins);
    const QStringList preset = namesOf(appSettings.unrealProjectFile_Plugins);
    QStringList removed;
    for (const QString& name : current) {
        if (!preset.contains(name))
            removed.append(name);
    }
    QStringList added;
    for (const QString& name : preset) {
        if (!current.contains(name))
            added.append(name);
    }
    const QString text = UIItemLabelClick::tr("プロジェクトのプラグインのリスト (%1 件) をプリセット (%2 件) で置き換えます。\n"
                                              "外れるプラグイン: %3\n加わるプラグイン: %4\n\nよろしいですか？")
                             .arg(current.size())
                             .arg(preset.size())
                             .arg(listed(removed), listed(added));
    if (askQuestion(mainWindowInstance, UIItemLabelClick::tr("プリセットから読み込み"), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Every view shows the new list; after a failed save the list is as before.
    if (loadPluginPreset())
        App::emitApplyProject();
}

} // namespace

UIItemLabelClick::UIItemLabelClick(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::UIItemLabelClick)
{
    ui->setupUi(this);
    connect(ui->label, &HClickableLabel::clicked, ui->label, [] {
        savePluginPreset();
        // The preset lives in the settings, written at exit; say that the click did something.
        statusInfo(tr("プラグインのリストをプリセットに保存しました"), 5000);
    }, Qt::DirectConnection);
    connect(ui->label_2, &HClickableLabel::clicked, ui->label_2, [] { loadPresetAfterQuestion(); },
            Qt::DirectConnection);
}

UIItemLabelClick::~UIItemLabelClick()
{
    delete ui;
}
