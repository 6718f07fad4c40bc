#include "window/UIMainToolBar.h"
#include "ui_UIMainToolBar.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/Connect.h"
#include "core/FileIO.h"
#include "window/FileIconProvider.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "platform/QtAwesome.h"
#include "core/StatusMessages.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "core/UserPrompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

UIMainToolBar* toolBarInstance = nullptr;

namespace {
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

    void onGenerateStarted();
    void onGenerateEnded(const GenerateProjectResult& result);

    void runDialog(EToolBarDialog kind);
    void onNewCppClass();
    void createTextFile();
    void completeSetupCpp();

    // How the generation button is labelled: its whole text, a short one, or its icon alone.
    enum class Label
    {
        Whole,
        Short,
        IconOnly,
    };
    QString labelText(Label label) const;
    int labelWidth(Label label) const;
    void fitToWidth();

    ::UIMainToolBar* owner;
    QList<Entry> buttons;
    QString wholeLabel; // the generation button's text, always its tooltip
    Label label = Label::Whole;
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
    wholeLabel = buttonGenerateProject->text();
    buttonGenerateProject->setToolTip(wholeLabel);
    // The solution's name gives way first when the row is narrow, cut with its tooltip.
    button_Soulution->setElidable(true);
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
    UProjectFileUtility::onGenerateProjectStarted([this, guard] {
        if (guard)
            onGenerateStarted();
    });
    UProjectFileUtility::onGenerateProjectEnded([this, guard](const GenerateProjectResult& result) {
        if (guard)
            onGenerateEnded(result);
    });

    onClicked(button_Soulution, [this](bool) { openSolution(); });
    onClicked(buttonGenerateProject, [](bool) { UProjectFileUtility::generateProjectFiles(); });
    onClicked(button_newcpp, [this](bool) { completeSetupCpp(); });

    const QIcon plus = iconFont ? iconFont->icon(fa::fa_solid, fa::plus) : QIcon();
    button_add_target->setIcon(plus);
    onClicked(button_add_target, [this](bool) { runDialog(EToolBarDialog::NewTarget); });
    button_add_module->setIcon(plus);
    onClicked(button_add_module, [this](bool) { runDialog(EToolBarDialog::NewModule); });
    button_add_text->setIcon(plus);
    onClicked(button_add_text, [this](bool) { createTextFile(); });
    button_add_cpp->setIcon(plus);
    onClicked(button_add_cpp, [this](bool) { onNewCppClass(); });
    button_add_depndency->setIcon(plus);
    onClicked(button_add_depndency, [this](bool) { runDialog(EToolBarDialog::AddDependency); });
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
    if (!path.isEmpty() && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        statusWarning(tr("開けませんでした。このファイルを開くプログラムが設定されていません: %1").arg(path));
}

void UIMainToolBar::Impl::onGenerateStarted()
{
    buttonGenerateProject->setCursor(Qt::BusyCursor);
    statusInfo(tr("プロジェクトファイルを生成しています…"), 0);
}

namespace {
// The last lines of the output, for the message itself; the whole output goes behind its details.
QString lastLines(const QString& output, int count)
{
    QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    if (lines.size() > count)
        lines = QStringList{QStringLiteral("…")} + lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

void UIMainToolBar::Impl::onGenerateEnded(const GenerateProjectResult& result)
{
    buttonGenerateProject->unsetCursor();
    if (result.succeeded()) {
        statusOutcome(EStatusLevel::Info, tr("プロジェクトファイルを生成しました: %1").arg(UProjectFileUtility::projectName()));
        return;
    }
    QString summary;
    switch (result.outcome) {
    case GenerateProjectResult::Outcome::Finished:
        summary = tr("プロジェクトファイルの生成に失敗しました (終了コード %1)").arg(result.exitCode);
        break;
    case GenerateProjectResult::Outcome::Crashed:
        summary = tr("UnrealVersionSelectorが異常終了しました: %1").arg(result.error);
        break;
    case GenerateProjectResult::Outcome::NotStarted:
        summary = tr("UnrealVersionSelectorを起動できませんでした: %1").arg(result.error);
        break;
    }
    statusOutcome(EStatusLevel::Error, summary);

    PromptRequest request;
    request.icon = QMessageBox::Critical;
    request.title = tr("プロジェクトファイルの生成");
    const QString output = result.output.trimmed();
    request.text = output.isEmpty() ? summary + QStringLiteral("\n\n") + tr("出力はありません")
                                    : summary + QStringLiteral("\n\n") + lastLines(output, 15);
    if (output.count(QLatin1Char('\n')) >= 15)
        request.detailedText = output;
    // Shown once the run's end has been handled everywhere, not inside its signal.
    QWidget* parent = owner->window();
    QTimer::singleShot(0, owner, [parent, request] { prompt(parent, request); });
}

namespace {
QMap<int, UIMainToolBar::DialogRunner>& dialogRunners()
{
    static QMap<int, UIMainToolBar::DialogRunner> runners;
    return runners;
}
} // namespace

void UIMainToolBar::registerDialog(EToolBarDialog kind, DialogRunner runner)
{
    dialogRunners().insert(static_cast<int>(kind), std::move(runner));
}

void UIMainToolBar::Impl::runDialog(EToolBarDialog kind)
{
    const DialogRunner runner = dialogRunners().value(static_cast<int>(kind));
    if (runner)
        runner(owner);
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
    runDialog(EToolBarDialog::NewCppClass);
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
    statusInfo(tr("テキストファイルを作成しました: %1").arg(path));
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

    // All or nothing: the descriptor must be readable before the first file is written, and a
    // failed step takes back the targets, the module folder and the descriptor's new entry.
    const QString uproject = UProjectFileUtility::uprojectPath();
    const QByteArray descriptorBefore = readAllBytes(uproject);
    QByteArray unchanged;
    QString error;
    if (!UProjectFileUtility::planProjectEdit([](ProjectDescriptor&) { return false; }, descriptorBefore, &unchanged, &error)) {
        statusError(tr("C++のセットアップ: %1").arg(error));
        return;
    }
    bool ok = UProjectFileUtility::writeTargetFile(name, ETargetType::Game, {name});
    ok = ok && UProjectFileUtility::writeTargetFile(name + QStringLiteral("Editor"), ETargetType::Editor, {name});
    ok = ok && UProjectFileUtility::createModule(name, EModuleHostType::Runtime, ELoadingPhase::Default, true);
    ok = ok && UProjectFileUtility::createClassByTemplateName(name, QStringLiteral("GameModeBase"), QString(),
                                                              name + QStringLiteral("GameModeBase"), false, true);
    if (!ok) {
        // Everything here was made by this set-up: the paths did not exist before it.
        QFile::remove(existing.at(0));
        QFile::remove(existing.at(1));
        removeDirectory(existing.at(2));
        const bool restored = readAllBytes(uproject) == descriptorBefore || writeAllBytes(uproject, descriptorBefore);
        UProjectFileUtility::reopenProject();
        statusError(restored ? tr("C++のセットアップに失敗しました。作成したファイルは元に戻しました")
                             : tr("C++のセットアップに失敗しました。プロジェクトファイルを元に戻せませんでした: %1").arg(uproject));
        return;
    }
    buttonGenerateProject->setEnabled(true);
    statusInfo(tr("Complete Setup C++"));
}

QString UIMainToolBar::Impl::labelText(Label shown) const
{
    return shown == Label::Short ? tr("VSファイル生成") : wholeLabel;
}

// What the label adds to the button's width beside the icon, as the tool button measures it:
// the text with a blank on each side and 4 pixels between icon and text.
int UIMainToolBar::Impl::labelWidth(Label shown) const
{
    if (shown == Label::IconOnly)
        return 0;
    const QFontMetrics metrics = buttonGenerateProject->fontMetrics();
    return 4 + metrics.size(Qt::TextShowMnemonic, labelText(shown)).width() + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
}

// The button that does the work keeps a label it can be read by: its whole text when the row
// has room for it (the solution's name cut first), else the short one; only a panel too narrow
// for that leaves the icon alone. The whole text is always the tooltip.
void UIMainToolBar::Impl::fitToWidth()
{
    // A few pixels of slack on the way to a longer label keep a rounding difference from
    // switching to and fro.
    constexpr int slack = 8;
    const int rest = owner->QWidget::minimumSizeHint().width() - labelWidth(label);
    Label fitting = Label::IconOnly;
    for (Label candidate : {Label::Whole, Label::Short}) {
        const int needed = rest + labelWidth(candidate) + (candidate < label ? slack : 0);
        if (owner->width() >= needed) {
            fitting = candidate;
            break;
        }
    }
    if (fitting == label)
        return;
    label = fitting;
    buttonGenerateProject->setText(labelText(label));
    buttonGenerateProject->setToolButtonStyle(label == Label::IconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

QSize UIMainToolBar::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    size.rwidth() -= impl->labelWidth(impl->label);
    return size;
}

bool UIMainToolBar::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    // A resize, or buttons shown, hidden or renamed, change what fits.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        impl->fitToWidth();
    return result;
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
