#include "editors/UIItemLabelClick.h"
#include "ui_UIItemLabelClick.h"

#include "core/App.h"
#include "core/StatusMessages.h"
#include "editors/ProjectDescriptorEdits.h"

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
    connect(ui->label_2, &HClickableLabel::clicked, ui->label_2, [] {
        // Every view shows the new list; after a failed save the list is as before.
        if (loadPluginPreset())
            App::emitApplyProject();
    }, Qt::DirectConnection);
}

UIItemLabelClick::~UIItemLabelClick()
{
    delete ui;
}
