#include "editors/UIDialog_CreateModule.h"

#include "core/UserPrompt.h"
#include "ui_UIDialog_CreateModule.h"

#include "core/App.h"
#include "core/Connect.h"
#include "core/PathUtility.h"
#include "platform/QtAwesome.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"

#include <QRegularExpressionValidator>

class UIDialog_CreateModule::Impl : public Ui::UIDialog_CreateModule
{
public:
    explicit Impl(::UIDialog_CreateModule* owner) : owner(owner) { setupUi(owner); }

    // A module folder may exist without a descriptor entry and vice versa, and the engine's file
    // systems ignore letter case: any of these makes the name taken.
    void validateName(const QString& text)
    {
        const bool taken = existingNames.contains(text, Qt::CaseInsensitive);
        pushButton->setEnabled(!text.isEmpty() && !taken);
        lineEdit->setStyleSheet(!text.isEmpty() && taken ? QStringLiteral("background: #844") : QString());
    }

    ::UIDialog_CreateModule* owner;
    QStringList existingNames;
};

UIDialog_CreateModule::UIDialog_CreateModule(QWidget* parent)
    : QDialog(parent)
    , impl(new Impl(this))
{
    impl->existingNames = UProjectFileUtility::moduleNames();
    const QString sourceDir = UProjectFileUtility::sourceDirectory();
    if (!sourceDir.isEmpty()) {
        for (const QString& folder : listDirectories(sourceDir, QStringLiteral("*"), 0))
            impl->existingNames.append(fileNameOf(folder));
    }

    if (iconFont)
        impl->pushButton->setIcon(iconFont->icon(fa::fa_solid, fa::check));

    impl->comboBox->addItems(moduleHostTypeNames);
    impl->comboBox_2->addItems(loadingPhaseNames);
    impl->comboBox_2->setCurrentIndex(6);

    impl->lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z]\\w*")), this));

    onTextChanged(impl->lineEdit, [this](const QString& text) { impl->validateName(text); });
    onClicked(impl->pushButton, [this](bool) {
        hostType = impl->comboBox->currentIndex();
        loadingPhase = impl->comboBox_2->currentIndex();
        name = impl->lineEdit->text();
        accept();
    });

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

UIDialog_CreateModule::~UIDialog_CreateModule()
{
    delete impl;
}

void UIDialog_CreateModule::runFromToolBar(QWidget* parent)
{
    UIDialog_CreateModule dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.name.isEmpty()) {
        showMessage(parent, QMessageBox::Information, QStringLiteral("Info"),
                    QCoreApplication::translate("UProjectFileUtility", "Please enter the module name"));
        return;
    }
    UProjectFileUtility::createModule(dialog.name, dialog.hostType, dialog.loadingPhase, false);
}
