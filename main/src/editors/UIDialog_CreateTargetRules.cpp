#include "editors/UIDialog_CreateTargetRules.h"
#include "ui_UIDialog_CreateTargetRules.h"

#include "core/App.h"
#include "core/PathUtility.h"
#include "platform/QtAwesome.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"

#include <QRegularExpressionValidator>

class UIDialog_CreateTargetRules::Impl : public Ui::UIDialog_CreateTargetRules
{
public:
    explicit Impl(::UIDialog_CreateTargetRules* owner) : owner(owner) { setupUi(owner); }

    // The create button is usable only for a non-empty name that no target in Source has yet.
    void validateName(const QString& text)
    {
        const bool taken = existingNames.contains(text);
        pushButton->setEnabled(!text.isEmpty() && !taken);
        if (!text.isEmpty() && taken) {
            lineEdit->setStyleSheet(QStringLiteral("background: #844"));
            labelError->show();
        } else {
            lineEdit->setStyleSheet(QString());
            labelError->hide();
        }
    }

    ::UIDialog_CreateTargetRules* owner;
    QStringList existingNames;
};

UIDialog_CreateTargetRules::UIDialog_CreateTargetRules(QWidget* parent)
    : QDialog(parent)
    , impl(new Impl(this))
{
    for (const QString& file : listFiles(UProjectFileUtility::sourceDirectory(), QStringLiteral("*.Target.cs"), 0))
        impl->existingNames.append(baseNameOf(file));

    impl->comboBox->addItems(targetTypeNames);
    impl->comboBox->setCurrentIndex(0);

    if (iconFont)
        impl->pushButton->setIcon(iconFont->icon(fa::fa_solid, fa::check));
    impl->pushButton->setEnabled(false);

    impl->lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z]\\w*")), this));
    impl->labelError->hide();

    connect(impl->lineEdit, &QLineEdit::textEdited, impl->lineEdit,
            [this](const QString& text) { impl->validateName(text); }, Qt::DirectConnection);
    connect(impl->pushButton, &QAbstractButton::clicked, impl->pushButton, [this] {
        name = impl->lineEdit->text();
        type = impl->comboBox->currentIndex();
        accept();
    }, Qt::DirectConnection);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

UIDialog_CreateTargetRules::~UIDialog_CreateTargetRules()
{
    delete impl;
}

void UIDialog_CreateTargetRules::runFromToolBar(QWidget* parent)
{
    UIDialog_CreateTargetRules dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A refused name has been reported by the service; the project stays as it is.
    if (UProjectFileUtility::createTargetWithAllModules(dialog.name, dialog.type))
        UProjectFileUtility::reopenProject();
}
