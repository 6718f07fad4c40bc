#include "editors/UIDialog_CreateModule.h"

#include "core/UserPrompt.h"
#include "ui_UIDialog_CreateModule.h"

#include "core/App.h"
#include "core/Connect.h"
#include "core/PathUtility.h"
#include "platform/QtAwesome.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "editors/RefusalLabel.h"
#include "platform/ScreenFit.h"

#include <QLabel>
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
        labelError->hide();
    }

    void refuse(const QString& reason) { RefusalLabel::refuse(labelError, lineEdit, reason); }

    void create()
    {
        owner->hostType = comboBox->currentIndex();
        owner->loadingPhase = comboBox_2->currentIndex();
        owner->name = lineEdit->text();
        // Nothing typed is lost on a refusal: the user mends the name and tries again.
        if (owner->name.isEmpty()) {
            refuse(::UIDialog_CreateModule::tr("モジュール名を入力してください"));
            return;
        }
        if (!RefusalLabel::runOrRefuse(createAction, labelError, lineEdit,
                                       ::UIDialog_CreateModule::tr("モジュールを作成できませんでした")))
            return;
        owner->accept();
    }

    ::UIDialog_CreateModule* owner;
    QStringList existingNames;
    QLabel* labelError = nullptr; // the reason of a refused name, below the name
    std::function<bool()> createAction;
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

    impl->labelError = RefusalLabel::addBelow(impl->verticalLayout, impl->lineEdit);

    onTextChanged(impl->lineEdit, [this](const QString& text) { impl->validateName(text); });
    onClicked(impl->pushButton, [this](bool) { impl->create(); });

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ScreenFit::install(this);
    impl->lineEdit->setFocus();
}

void UIDialog_CreateModule::setCreateAction(std::function<bool()> action)
{
    impl->createAction = std::move(action);
}

UIDialog_CreateModule::~UIDialog_CreateModule()
{
    delete impl;
}

void UIDialog_CreateModule::runFromToolBar(QWidget* parent)
{
    UIDialog_CreateModule dialog(parent);
    // The creation reports its success itself; a refusal keeps the dialog open with the reason.
    dialog.setCreateAction(
        [&dialog] { return UProjectFileUtility::createModule(dialog.name, dialog.hostType, dialog.loadingPhase, false); });
    dialog.exec();
}
