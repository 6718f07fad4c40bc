#include "UIMainToolBar.h"
#include "ui_UIMainToolBar.h"

#include "App.h"
#include "AppSettings.h"
#include "Connect.h"
#include "FileIconProvider.h"
#include "ItemL_SourceDirectory.h"
#include "PathUtility.h"
#include "QtAwesome.h"
#include "StatusMessages.h"
#include "UIDialog_CreateCpp.h"
#include "UIDialog_CreateModule.h"
#include "UIDialog_CreateTargetRules.h"
#include "UIMainWindow.h"
#include "UIViewL.h"
#include "UProjectFileUtility.h"
#include "UnrealNames.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

UIMainToolBar* toolBarInstance = nullptr;

namespace {

QHash<QString, UIMainToolBar::DialogHandler>& dialogHandlers()
{
    static QHash<QString, UIMainToolBar::DialogHandler> handlers;
    return handlers;
}
const QString textFileBaseName = QStringLiteral("新しいテキスト ドキュメント");
const QString textFileSuffix = QStringLiteral(".txt");

// Creates the new text file under the first free name, the way the desktop names copies:
// "name.txt", then "name (2).txt", "name (3).txt" ... NewOnly keeps an existing file safe even
// if it appears between our look and the write. Returns the path written, or an empty text.
QString createNewTextFile(const QString& folder)
{
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? textFileBaseName + textFileSuffix
                                    : QStringLiteral("%1 (%2)%3").arg(textFileBaseName).arg(n).arg(textFileSuffix);
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return QString();
        }
        // One empty line, UTF-8 without byte-order mark.
        const bool ok = file.write("\n", 1) == 1;
        file.close();
        if (!ok) {
            file.remove();
            return QString();
        }
        return path;
    }
    return QString();
}
}

class UIMainToolBar::Impl : public Ui::UIMainToolBar
{
    Q_DECLARE_TR_FUNCTIONS(UIMainToolBar)
public:
    struct Entry
    {
        QWidget* button;
        int bit;
    };

    explicit Impl(::UIMainToolBar* owner);

    void onStart();
    void onApplyProject();
    void updateSolutionButton();
    void openSolution();
    QString solutionPath() const;

    void onNewTarget();
    void onNewModule();
    void onNewCppClass();
    void createTextFile();
    void completeSetupCpp();
    void onAddDependency();

    ::UIMainToolBar* owner;
    QList<Entry> buttons;
};

UIMainToolBar::Impl::Impl(::UIMainToolBar* owner)
    : owner(owner)
{
    toolBarInstance = owner;
    setupUi(owner);

    // Parented to the toolbar so it goes with it; setMenu does not take ownership.
    auto* menu = new QMenu(owner);
    menu->addAction(makeAction(tr("クリーンしてから再生成する"), [] { UProjectFileUtility::cleanAndGenerateProjectFiles(); }, menu));
    buttonGenerateProject->setMenu(menu);

    buttons = {
        {button_add_target, 1},
        {button_add_module, 2},
        {button_add_cpp, 4},
        {button_add_depndency, 8},
        {button_newcpp, 16},
        {button_add_text, 32},
    };
    for (const Entry& entry : buttons)
        entry.button->hide();

    button_Soulution->setText(QStringLiteral("Not Solution"));
    button_Soulution->setEnabled(false);
    buttonGenerateProject->setEnabled(false);
}

void UIMainToolBar::Impl::onStart()
{
    if (appInstance)
        QObject::connect(appInstance, &App::signal_applyProject, owner, [this] { onApplyProject(); }, Qt::DirectConnection);
    // The service outlives the toolbar: a run that ends after it is gone must not reach it.
    QPointer<::UIMainToolBar> guard(owner);
    UProjectFileUtility::onCompleteGenerateProject([this, guard](int) {
        if (guard)
            updateSolutionButton();
    });

    onClicked(button_Soulution, [this](bool) { openSolution(); });
    onClicked(buttonGenerateProject, [](bool) { UProjectFileUtility::generateProjectFiles(); });
    onClicked(button_newcpp, [this](bool) { completeSetupCpp(); });

    const QIcon plus = iconFont ? iconFont->icon(fa::fa_solid, fa::plus) : QIcon();
    button_add_target->setIcon(plus);
    onClicked(button_add_target, [this](bool) { onNewTarget(); });
    button_add_module->setIcon(plus);
    onClicked(button_add_module, [this](bool) { onNewModule(); });
    button_add_text->setIcon(plus);
    onClicked(button_add_text, [this](bool) { createTextFile(); });
    button_add_cpp->setIcon(plus);
    onClicked(button_add_cpp, [this](bool) { onNewCppClass(); });
    button_add_depndency->setIcon(plus);
    onClicked(button_add_depndency, [this](bool) { onAddDependency(); });
}

void UIMainToolBar::Impl::onAddDependency()
{
    const auto handler = dialogHandlers().value(button_add_depndency->objectName());
    if (!handler) {
        statusWarning(tr("依存モジュールの追加: モジュール選択が組み込まれていません"));
        return;
    }
    handler(owner);
}

void UIMainToolBar::Impl::onApplyProject()
{
    updateSolutionButton();
    buttonGenerateProject->setEnabled(true);
}

QString UIMainToolBar::Impl::solutionPath() const
{
    const QString uproject = UProjectFileUtility::uprojectPath();
    return uproject.isEmpty() ? QString() : withExtension(uproject, QStringLiteral("sln"));
}

void UIMainToolBar::Impl::updateSolutionButton()
{
    const QString path = solutionPath();
    if (!path.isEmpty() && isFile(path)) {
        button_Soulution->setText(fileNameOf(path));
        button_Soulution->setIcon(iconForPath(path));
        button_Soulution->setEnabled(true);
    } else {
        button_Soulution->setText(tr("Solution is not exist"));
        button_Soulution->setEnabled(false);
    }
}

void UIMainToolBar::Impl::openSolution()
{
    const QString path = solutionPath();
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void UIMainToolBar::Impl::onNewTarget()
{
    UIDialog_CreateTargetRules dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A refused name has been reported by the service; the project stays as it is.
    if (UProjectFileUtility::createTargetWithAllModules(dialog.name, dialog.type))
        UProjectFileUtility::reopenProject();
}

void UIMainToolBar::Impl::onNewModule()
{
    UIDialog_CreateModule dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    UProjectFileUtility::createModule(dialog.name, dialog.hostType, dialog.loadingPhase, false);
}

void UIMainToolBar::Impl::onNewCppClass()
{
    // Class files go below Source/<module>: only a folder inside one of the project's modules
    // names a module. The Source, Plugins and Config rows and plugin folders do not.
    auto* row = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
    ItemL_SourceDirectory* root = row ? row->moduleRoot() : nullptr;
    if (!root || !UIViewL::moduleItems().contains(root)) {
        statusWarning(tr("新規C++クラス: モジュールのフォルダを選択してください"));
        return;
    }

    UIDialog_CreateCpp dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    UProjectFileUtility::createClassByTemplateIndex(root->text(0), dialog.templateIndex, row->relativeDir(QString()),
                                                    dialog.fileName(),
                                                    (appSettings.flag & ESettingsFlag::PrefixFileName) != 0, false);
    row->activate();
}

void UIMainToolBar::Impl::createTextFile()
{
    auto* row = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
    if (!row)
        return;
    if (!isDirectory(row->path)) {
        statusWarning(tr("フォルダが存在しません: %1").arg(row->path));
        return;
    }
    const QString path = createNewTextFile(row->path);
    if (path.isEmpty()) {
        statusError(tr("テキストファイルを作成できませんでした: %1").arg(row->path));
        return;
    }
    row->activate();
}

void UIMainToolBar::Impl::completeSetupCpp()
{
    const QString name = UProjectFileUtility::projectName();
    if (UProjectFileUtility::uprojectPath().isEmpty() || name.isEmpty())
        return;
    // The project name becomes the module, target and class names.
    if (!isIdentifierName(name)) {
        statusWarning(tr("C++のセットアップ: プロジェクト名 %1 はモジュール名に使えません").arg(name));
        return;
    }
    // Never write over a project's existing targets or module.
    const QString source = UProjectFileUtility::sourceDirectory();
    const QStringList existing = {
        source + QLatin1Char('/') + name + QStringLiteral(".Target.cs"),
        source + QLatin1Char('/') + name + QStringLiteral("Editor.Target.cs"),
        source + QLatin1Char('/') + name,
    };
    for (const QString& path : existing) {
        if (QFileInfo::exists(path)) {
            statusWarning(tr("C++のセットアップ: %1 が既に存在します").arg(path));
            return;
        }
    }
    if (UProjectFileUtility::moduleNames().contains(name, Qt::CaseInsensitive)) {
        statusWarning(tr("C++のセットアップ: モジュール %1 は既にプロジェクトにあります").arg(name));
        return;
    }

    bool ok = UProjectFileUtility::writeTargetFile(name, ETargetType::Game, {name});
    ok = ok && UProjectFileUtility::writeTargetFile(name + QStringLiteral("Editor"), ETargetType::Editor, {name});
    ok = ok && UProjectFileUtility::createModule(name, EModuleHostType::Runtime, ELoadingPhase::Default, true);
    ok = ok && UProjectFileUtility::createClassByTemplateName(name, QStringLiteral("GameModeBase"), QString(),
                                                              name + QStringLiteral("GameModeBase"), false, true);
    buttonGenerateProject->setEnabled(true);
    if (ok)
        statusInfo(tr("Complete Setup C++"));
    else
        statusError(tr("C++のセットアップに失敗しました"));
}

UIMainToolBar::UIMainToolBar(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    // Outside a main window nothing will emit signal_start: hook up at once.
    if (mainWindowInstance)
        QObject::connect(mainWindowInstance, &UIMainWindow::signal_start, this, [this] { impl->onStart(); }, Qt::DirectConnection);
    else
        impl->onStart();
}

UIMainToolBar::~UIMainToolBar()
{
    if (toolBarInstance == this)
        toolBarInstance = nullptr;
    delete impl;
}

void UIMainToolBar::setButtonMask(int mask)
{
    if (!toolBarInstance)
        return;
    for (const Impl::Entry& entry : toolBarInstance->impl->buttons)
        entry.button->setVisible((mask & entry.bit) != 0);
}

void UIMainToolBar::registerDialog(const QString& buttonName, DialogHandler handler)
{
    dialogHandlers().insert(buttonName, std::move(handler));
}
