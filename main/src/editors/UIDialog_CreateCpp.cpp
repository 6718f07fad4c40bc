#include "editors/UIDialog_CreateCpp.h"

#include "core/UnrealNames.h"
#include "ui_UIDialog_CreateCpp.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "core/Connect.h"
#include "platform/QtAwesome.h"
#include "core/UProjectFileUtility.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIViewL.h"

#include <QRegularExpressionValidator>

namespace {

void setFlag(int bit, int state)
{
    if (state != 0)
        appSettings.flag |= bit;
    else
        appSettings.flag &= ~bit;
}
}

class UIDialog_CreateCpp::Impl : public Ui::UIDialog_CreateCpp
{
public:
    explicit Impl(::UIDialog_CreateCpp* owner) : owner(owner) { setupUi(owner); }

    ::UIDialog_CreateCpp* owner;
};

UIDialog_CreateCpp::UIDialog_CreateCpp(QWidget* parent)
    : QDialog(parent)
    , impl(new Impl(this))
{
    if (iconFont)
        impl->pushButton->setIcon(iconFont->icon(fa::fa_solid, fa::check));

    if (const QList<ClassTemplate>* templates = App::classTemplates()) {
        for (const ClassTemplate& entry : *templates)
            impl->comboBox_addCpp->addItem(entry.name);
    }
    templateIndex = impl->comboBox_addCpp->currentIndex();

    impl->checkBox->setChecked(appSettings.flag & ESettingsFlag::PrefixFileName);
    impl->checkBox_2->setChecked(appSettings.flag & ESettingsFlag::SourceInPublic);

    impl->textBox_fileName->setValidator(new QRegularExpressionValidator(identifierPattern(), this));
    impl->pushButton->setEnabled(false);

    hookCurrentIndexChanged(impl->comboBox_addCpp, [this](int index) { templateIndex = index; });
    onStateChanged(impl->checkBox, [](int state) { setFlag(ESettingsFlag::PrefixFileName, state); });
    onStateChanged(impl->checkBox_2, [](int state) { setFlag(ESettingsFlag::SourceInPublic, state); });
    onTextChanged(impl->textBox_fileName, [this](const QString& text) {
        impl->pushButton->setEnabled(isIdentifierName(text));
    });
    onClicked(impl->pushButton, [this](bool) {
        if (!isIdentifierName(impl->textBox_fileName->text()))
            return;
        templateIndex = impl->comboBox_addCpp->currentIndex();
        accept();
    });

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

UIDialog_CreateCpp::~UIDialog_CreateCpp()
{
    delete impl;
}

QString UIDialog_CreateCpp::fileName() const
{
    return impl->textBox_fileName->text();
}

void UIDialog_CreateCpp::runFromToolBar(QWidget* parent)
{
    auto* row = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
    ItemL_SourceDirectory* root = row ? row->moduleRoot() : nullptr;
    if (!root)
        return;
    UIDialog_CreateCpp dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool created = UProjectFileUtility::createClassByTemplateIndex(
        root->text(0), dialog.templateIndex, row->relativeDir(QString()), dialog.fileName(),
        (appSettings.flag & ESettingsFlag::PrefixFileName) != 0, false);
    // The class may have made a folder ("Private/Pickups" beside "Public/Pickups").
    if (created)
        UIViewL::showNewFolders(root);
    row->activate();
}
