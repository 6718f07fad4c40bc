/*
 * A dialog for a new C++ class: a template picked from App::classTemplates, an identifier as file
 * name, and the two class-file options, written straight into appSettings.flag. The create button
 * stores the template index and runs the action set by the caller. The dialog is accepted only
 * when that action succeeds; otherwise RefusalLabel shows its reason below the name.
 * runFromToolBar ties this to the project tree's selected source folder and reports the created
 * class on the status line.
 */
#include "editors/UIDialog_CreateCpp.h"

#include "core/UnrealNames.h"
#include "ui_UIDialog_CreateCpp.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "core/Connect.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "platform/QtAwesome.h"
#include "core/UProjectFileUtility.h"
#include "editors/RefusalLabel.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIViewL.h"
#include "platform/ScreenFit.h"

#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

// Sets the bit in appSettings.flag for any non-zero check state, partly checked included, and
// clears it for unchecked.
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

    void create()
    {
        // A name that is not an identifier ends here with no refusal shown; the disabled button
        // normally keeps this from happening.
        if (!isIdentifierName(textBox_fileName->text()))
            return;
        // Read again right before the action, which builds the class from dialog.templateIndex.
        owner->templateIndex = comboBox_addCpp->currentIndex();
        if (!RefusalLabel::runOrRefuse(createAction, labelError, textBox_fileName,
                                       ::UIDialog_CreateCpp::tr("クラスを作成できませんでした")))
            return;
        owner->accept();
    }

    ::UIDialog_CreateCpp* owner;
    QLabel* labelError = nullptr; // the reason of a refused name, below the name
    // Empty means there is nothing to run: runOrRefuse returns true and the dialog is accepted
    // without creating anything.
    std::function<bool()> createAction;
};

UIDialog_CreateCpp::UIDialog_CreateCpp(QWidget* parent)
    : QDialog(parent)
    , impl(new Impl(this))
{
    if (iconFont)
        impl->pushButton->setIcon(iconFont->icon(fa::fa_solid, fa::check));

    // Without a template catalogue the combo box stays empty and its current index, so
    // templateIndex, is -1.
    if (const QList<ClassTemplate>* templates = App::classTemplates()) {
        for (const ClassTemplate& entry : *templates)
            impl->comboBox_addCpp->addItem(entry.name);
    }
    templateIndex = impl->comboBox_addCpp->currentIndex();

    impl->checkBox->setChecked(appSettings.flag & ESettingsFlag::PrefixFileName);
    impl->checkBox_2->setChecked(appSettings.flag & ESettingsFlag::SourceInPublic);

    // The validator limits typing to identifierPattern; the button stays off until
    // isIdentifierName accepts the text.
    impl->textBox_fileName->setValidator(new QRegularExpressionValidator(identifierPattern(), this));
    impl->pushButton->setEnabled(false);

    hookCurrentIndexChanged(impl->comboBox_addCpp, [this](int index) { templateIndex = index; });
    onStateChanged(impl->checkBox, [](int state) { setFlag(ESettingsFlag::PrefixFileName, state); });
    onStateChanged(impl->checkBox_2, [](int state) { setFlag(ESettingsFlag::SourceInPublic, state); });
    impl->labelError = RefusalLabel::addBelow(impl->verticalLayout, impl->textBox_fileName);

    // Any edit hides an earlier refusal, because it may no longer apply to the new text.
    onTextChanged(impl->textBox_fileName, [this](const QString& text) {
        impl->pushButton->setEnabled(isIdentifierName(text));
        impl->labelError->hide();
    });
    onClicked(impl->pushButton, [this](bool) { impl->create(); });

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ScreenFit::install(this);
    // Typing starts the name at once: the parent class has its default.
    impl->textBox_fileName->setFocus();
}

void UIDialog_CreateCpp::setCreateAction(std::function<bool()> action)
{
    impl->createAction = std::move(action);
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
    // Only a source folder row that has a module root counts; any other selection, or none, opens
    // no dialog.
    auto* row = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
    ItemL_SourceDirectory* root = row ? row->moduleRoot() : nullptr;
    if (!root)
        return;
    UIDialog_CreateCpp dialog(parent);
    const QString module = root->text(0);
    const QString relativeDir = row->relativeDir(QString());
    // A refused name keeps the dialog open with the reason.
    dialog.setCreateAction([&dialog, module, relativeDir] {
        return UProjectFileUtility::createClassByTemplateIndex(module, dialog.templateIndex, relativeDir,
                                                              dialog.fileName(),
                                                              (appSettings.flag & ESettingsFlag::PrefixFileName) != 0, false);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The class may have made a folder ("Private/Pickups" beside "Public/Pickups").
    UIViewL::showNewFolders(root);
    row->activate();
    // A missing template gives no prefix, so the class name is just the typed file name.
    const ClassTemplate* classTemplate = classTemplateAt(App::classTemplates(), dialog.templateIndex);
    const QString className = (classTemplate ? classTemplate->prefix : QString()) + dialog.fileName();
    // For example, module Game with relativeDir Pickups gives Game/Pickups; an empty relativeDir
    // gives just Game.
    const QString place = relativeDir.isEmpty() ? module : module + QLatin1Char('/') + withoutTrailing(relativeDir, QStringLiteral("/"));
    statusInfo(tr("C++クラスを作成しました: %1 (%2)").arg(className, place));
}
