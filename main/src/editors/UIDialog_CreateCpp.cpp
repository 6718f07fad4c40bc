#include "UIDialog_CreateCpp.h"

#include "UnrealNames.h"
#include "ui_UIDialog_CreateCpp.h"

#include "App.h"
#include "AppSettings.h"
#include "ClassTemplate.h"
#include "Connect.h"
#include "QtAwesome.h"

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
