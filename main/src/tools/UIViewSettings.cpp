#include "tools/UIViewSettings.h"
#include "ui_UIViewSettings.h"

#include "core/AppSettings.h"
#include "core/Connect.h"
#include "core/FileIO.h"
#include "platform/ProjectFileCommand.h"
#include "window/HClickableLabel.h"
#include "window/HintFitter.h"
#include "window/WidgetSignalBlocker.h"

#include <QSignalBlocker>

namespace {

constexpr int revision = 60;

void setFlagBit(int bit, int checkState)
{
    if (checkState != Qt::Unchecked)
        appSettings.flag |= bit;
    else
        appSettings.flag &= ~bit;
}

} // namespace

class UIViewSettings::Impl : public Ui::UIDialog_Settings
{
public:
    explicit Impl(::UIViewSettings* owner)
        : owner(owner)
    {
    }

    void loadValues()
    {
        // The controls get their values with every signal silenced, so filling writes nothing.
        WidgetSignalBlocker blocker(owner);

        txtVersionSelector->setText(appSettings.unrealVersionSelectorExePath);
        txtEnginePath->setText(appSettings.enginePath);
        HintFitter::attach(txtEnginePath);
        comboBox_encoding->addItem(UIViewSettings::tr("UTF-8 (BOM付き)"));
        comboBox_encoding->addItem(UIViewSettings::tr("UTF-8 (BOM無し)"));
        comboBox_encoding->setCurrentIndex(appSettings.outputEncoding == EEncodingType::Utf8Bom ? 0 : 1);
        label_version->setText(QStringLiteral("Rev: %1").arg(revision));

        QObject::connect(linkRegistry, &HClickableLabel::clicked, owner, [this] { findUnrealVersionSelector(); },
                         Qt::DirectConnection);
        hookCurrentIndexChanged(comboBox_encoding, [](int index) {
            appSettings.outputEncoding = index == 0 ? EEncodingType::Utf8Bom : EEncodingType::Utf8;
        });
        onTextChanged(txtVersionSelector, [](const QString& text) { appSettings.unrealVersionSelectorExePath = text; });
        onTextChanged(txtEnginePath, [](const QString& text) { appSettings.enginePath = text; });

        const std::pair<QCheckBox*, int> boxes[] = {
            {checkBox_autoGenerate, ESettingsFlag::AutoGenerateProjectFiles},
            {checkBox_RenameFix, ESettingsFlag::KeepExtensionOnRename},
            {checkBox_64bit, ESettingsFlag::Use64BitToolset},
        };
        for (const auto& [box, bit] : boxes) {
            box->setChecked(appSettings.flag & bit);
            onStateChanged(box, [bit = bit](int state) { setFlagBit(bit, state); });
        }

        // The button has nothing to do on this system; a live button that does nothing would
        // mislead. The form leaves its width open, since a width fixed at 300 cut its text off
        // in the fonts found here.
        buttonContextLocalize->setEnabled(false);
    }

    // Takes the selector from the command registered for project files. Without a usable
    // command nothing changes and nothing is said.
    void findUnrealVersionSelector()
    {
        const QString path = exePathFromCommand(projectFileOpenCommand());
        if (path.isEmpty())
            return;
        {
            const QSignalBlocker blocker(txtVersionSelector);
            txtVersionSelector->setText(path);
        }
        appSettings.unrealVersionSelectorExePath = path;
    }

    ::UIViewSettings* owner;
};

UIViewSettings::UIViewSettings(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
    impl->loadValues();
}

UIViewSettings::~UIViewSettings()
{
    delete impl;
}
