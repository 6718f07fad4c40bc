/*
 * Keeps a check box in step with one key of the project's EditorPerProjectUserSettings.ini.
 * showIniState reads the file into the box whenever the panel shows or a project is applied. A
 * toggle by the user goes through onGamepadCheckChanged, which rewrites the file and then mirrors
 * the result into the settings flag. When the write cannot happen, the box is set back to what the
 * file says.
 */
#include "tools/UIToolOptions.h"
#include "ui_UIToolOptions.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/Connect.h"
#include "core/IniFile.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"

#include <QSignalBlocker>

namespace {
const QString sectionName = QStringLiteral("/Script/UnrealEd.LevelEditorViewportSettings");
const QString joystickKey = QStringLiteral("bLevelEditorJoystickControls");
} // namespace

class UIToolOptions::Impl : public Ui::UIToolOptions
{
public:
    explicit Impl(::UIToolOptions* owner)
        : owner(owner)
    {
    }

    // The box shows what the file says now: checked when the game-pad control is switched off.
    void showIniState()
    {
        // The box stays unchecked when the file cannot be loaded, when it lacks the section, or
        // when the key has no False value; a single False among repeated values is enough to check
        // it.
        bool disabled = false;
        IniFile ini;
        if (ini.load(UProjectFileUtility::editorPerProjectUserSettingsIniPath())) {
            const IniSection* section = ini.sections.value(sectionName, nullptr);
            disabled = section && section->values(joystickKey).contains(QStringLiteral("False"), Qt::CaseInsensitive);
        }
        // Without the blocker, setting the box from the file would fire the state-change handler
        // and write the file back.
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(disabled);
    }

    ::UIToolOptions* owner;
};

UIToolOptions::UIToolOptions(QWidget* parent)
    : UIToolPanel(parent)
    , d(new Impl(this))
{
    d->setupUi(this);
    onStateChanged(d->checkBox, [this](int state) { onGamepadCheckChanged(state); });
    if (appInstance)
        connect(appInstance, &App::signal_applyProject, this, [this] { d->showIniState(); }, Qt::DirectConnection);
    // Built when the tools page is first shown, perhaps after a project was opened.
    if (!UProjectFileUtility::projectDirectory().isEmpty())
        d->showIniState();
}

UIToolOptions::~UIToolOptions()
{
    delete d;
}

void UIToolOptions::onGamepadCheckChanged(int state)
{
    // Any state other than unchecked counts as disable, a partial check included.
    const bool disable = state != 0;
    const QString path = UProjectFileUtility::editorPerProjectUserSettingsIniPath();
    // An empty path means there is no file to write. The warning tells a missing project apart
    // from a missing ini file, and the box goes back to the file's state.
    if (path.isEmpty()) {
        statusWarning(UProjectFileUtility::projectDirectory().isEmpty() ? tr("プロジェクトが開かれていません")
                                                                        : tr("EditorPerProjectUserSettings.ini が見つかりません"),
                      5000);
        d->showIniState();
        return;
    }
    IniFile ini;
    QString failure;
    bool changed = false;
    if (!ini.load(path))
        failure = ini.error();
    if (failure.isEmpty()) {
        // The serialised bytes, not the check box, decide changed, and changed also picks the
        // wording of the message below.
        const QByteArray before = ini.toBytes();
        ini.setGamepadEditorControlDisabled(disable);
        // A file already in that state is left as it is.
        changed = ini.toBytes() != before;
        if (changed && !ini.save())
            failure = ini.error();
    }
    if (!failure.isEmpty()) {
        statusError(failure, 5000);
        d->showIniState();
        return;
    }
    // The flag is set only once the file holds the state, including the case where it already did.
    if (disable)
        appSettings.flag |= ESettingsFlag::DisableGamepadEditorControl;
    else
        appSettings.flag &= ~ESettingsFlag::DisableGamepadEditorControl;
    const QString done = !changed ? (disable ? tr("ゲームパッドによるエディタ操作はすでに無効です: %1")
                                             : tr("ゲームパッドによるエディタ操作はすでに有効です: %1"))
                         : disable ? tr("ゲームパッドによるエディタ操作を無効にしました: %1")
                                   : tr("ゲームパッドによるエディタ操作を有効に戻しました: %1");
    statusInfo(done.arg(path), 5000);
}

void UIToolOptions::showEvent(QShowEvent* event)
{
    UIToolPanel::showEvent(event);
    d->showIniState();
}
