/*
 * A dialog for a new target rule file: a name that must not match a *.Target.cs file already in
 * the Source folder, and a target type. The create button stores both in the owner and runs the
 * caller's action. The dialog is accepted only when that action succeeds; otherwise the form's
 * error label shows the reason. runFromToolBar reopens the project after acceptance and reports
 * the new file's path.
 */
#include "editors/UIDialog_CreateTargetRules.h"
#include "ui_UIDialog_CreateTargetRules.h"

#include "core/App.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "platform/QtAwesome.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "editors/RefusalLabel.h"
#include "platform/ScreenFit.h"

#include <QRegularExpressionValidator>

class UIDialog_CreateTargetRules::Impl : public Ui::UIDialog_CreateTargetRules
{
public:
    explicit Impl(::UIDialog_CreateTargetRules* owner) : owner(owner) { setupUi(owner); }

    // The create button is usable only for a non-empty name that no target in Source has yet.
    void validateName(const QString& text)
    {
        // The match is case-sensitive, so a name differing only in letter case is not taken.
        const bool taken = existingNames.contains(text);
        pushButton->setEnabled(!text.isEmpty() && !taken);
        // A taken name turns the field red and names the clash at once, before anything is tried.
        if (!text.isEmpty() && taken) {
            lineEdit->setStyleSheet(QStringLiteral("background: #844"));
            labelError->setText(::UIDialog_CreateTargetRules::tr("同名のターゲットが存在します"));
            labelError->show();
        } else {
            lineEdit->setStyleSheet(QString());
            labelError->hide();
        }
    }

    void create()
    {
        owner->name = lineEdit->text();
        owner->type = comboBox->currentIndex();
        // With no action set, runOrRefuse returns true and the dialog is accepted without writing
        // anything.
        if (!RefusalLabel::runOrRefuse(createAction, labelError, lineEdit,
                                       ::UIDialog_CreateTargetRules::tr("ターゲットを作成できませんでした")))
            return;
        owner->accept();
    }

    ::UIDialog_CreateTargetRules* owner;
    QStringList existingNames;
    std::function<bool()> createAction;
};

UIDialog_CreateTargetRules::UIDialog_CreateTargetRules(QWidget* parent)
    : QDialog(parent)
    , impl(new Impl(this))
{
    // Only the Source folder itself is listed (depth 0), so targets in subfolders do not block a
    // name.
    for (const QString& file : listFiles(UProjectFileUtility::sourceDirectory(), QStringLiteral("*.Target.cs"), 0))
        impl->existingNames.append(baseNameOf(file));

    impl->comboBox->addItems(targetTypeNames);
    impl->comboBox->setCurrentIndex(0);

    if (iconFont)
        impl->pushButton->setIcon(iconFont->icon(fa::fa_solid, fa::check));
    impl->pushButton->setEnabled(false);

    impl->lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z]\\w*")), this));
    // The label comes from the form, not from RefusalLabel::addBelow, so it is hidden and made to
    // wrap here.
    impl->labelError->hide();
    impl->labelError->setWordWrap(true);

    // textEdited fires only on user typing, so setting the text from code runs no check.
    connect(impl->lineEdit, &QLineEdit::textEdited, impl->lineEdit,
            [this](const QString& text) { impl->validateName(text); }, Qt::DirectConnection);
    connect(impl->pushButton, &QAbstractButton::clicked, impl->pushButton, [this] { impl->create(); },
            Qt::DirectConnection);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ScreenFit::install(this);
    // Typing starts the name at once: the type has its default.
    impl->lineEdit->setFocus();
}

void UIDialog_CreateTargetRules::setCreateAction(std::function<bool()> action)
{
    impl->createAction = std::move(action);
}

UIDialog_CreateTargetRules::~UIDialog_CreateTargetRules()
{
    delete impl;
}

void UIDialog_CreateTargetRules::runFromToolBar(QWidget* parent)
{
    UIDialog_CreateTargetRules dialog(parent);
    // A refused name keeps the dialog open with the reason; the project stays as it is.
    dialog.setCreateAction([&dialog] { return UProjectFileUtility::createTargetWithAllModules(dialog.name, dialog.type); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reopened so the project view takes in the target written by the action.
    UProjectFileUtility::reopenProject();
    // For example, Source folder /p/Source and name Game report /p/Source/Game.Target.cs.
    statusInfo(tr("ターゲットを作成しました: %1")
                   .arg(UProjectFileUtility::sourceDirectory() + QLatin1Char('/') + dialog.name + QStringLiteral(".Target.cs")));
}
