#include "tools/UIToolPathColor.h"
#include "ui_UIToolPathColor.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/Connect.h"
#include "core/IniFile.h"
#include "core/PathUtility.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "platform/QtAwesome.h"
#include "tools/ColorButtonColumn.h"
#include "tools/TreeItemColor.h"

#include <QRegularExpressionMatch>
#include <QResizeEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {
const QString sectionName = QStringLiteral("PathColor");
const QString iniName = QStringLiteral("EditorPerProjectUserSettings.ini");

// "(R=1.00000,G=0.50196,B=0.00000,A=1.00000)": the form of the target list and the presets.
QString listForm(const QColor& color)
{
    return QStringLiteral("(R=%1,G=%2,B=%3,A=%4)")
        .arg(QString::number(color.redF(), 'f', 5), QString::number(color.greenF(), 'f', 5),
             QString::number(color.blueF(), 'f', 5), QString::number(1.0, 'f', 5));
}

// "(R=1,G=0.501961,B=0,A=1.000000)": the form "適用" writes.
QString appliedForm(const QColor& color)
{
    return QStringLiteral("(R=%1,G=%2,B=%3,A=1.000000)")
        .arg(color.red() / 255.0)
        .arg(color.green() / 255.0)
        .arg(color.blue() / 255.0);
}

QColor opaque(const QColor& color)
{
    return QColor(color.rgb());
}

// The content path of a folder: the leading "<project>/Content" becomes "/Game"; a folder name
// that happens to repeat that text further down stays as it is.
QString contentPath(const QString& folder, const QString& contentFolder)
{
    QString rest = folder.mid(contentFolder.size());
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("/Game") + rest;
}
} // namespace

class UIToolPathColor::Impl : public Ui::UIToolPathColor
{
public:
    explicit Impl(::UIToolPathColor* owner)
        : owner(owner)
    {
    }

    // The file the engine's editor reads its per-project settings from (WindowsEditor before
    // Windows); none without an open project.
    QString findEditorUserSettingsIni() const
    {
        if (UProjectFileUtility::projectDirectory().isEmpty())
            return QString();
        return UProjectFileUtility::editorPerProjectUserSettingsIniPath();
    }

    QString iniOrWarn() const
    {
        const QString path = findEditorUserSettingsIni();
        if (UProjectFileUtility::projectDirectory().isEmpty())
            statusWarning(QCoreApplication::translate("UIToolPathColor", "プロジェクトが開かれていません"), 5000);
        else if (path.isEmpty())
            statusWarning(QCoreApplication::translate("UIToolPathColor", "%1 が見つかりません").arg(iniName), 5000);
        return path;
    }

    // Keys that would read back as another folder (an "=" or a line break in a folder name) are
    // refused before anything is written.
    bool refuseUnwritable(const QList<IniEntry>& entries) const
    {
        QStringList refused;
        for (const IniEntry& entry : entries) {
            const QString why = IniFile::entryRefusal(entry.first, entry.second);
            if (!why.isEmpty())
                refused.append(QStringLiteral("%1（%2）").arg(entry.first, why));
        }
        if (refused.isEmpty())
            return false;
        statusError(QCoreApplication::translate("UIToolPathColor", "ini に書けないフォルダ名があるため書き込みませんでした: %1")
                        .arg(refused.join(QStringLiteral(", "))),
                    5000);
        return true;
    }

    // Loads the file, lets edit change its section, writes it, says so (done) and shows what it
    // holds now.
    bool editSection(const QString& path, const std::function<void(IniSection*)>& edit, const QString& done)
    {
        IniFile ini;
        if (!ini.load(path)) {
            statusError(ini.error(), 5000);
            return false;
        }
        edit(ini.section(sectionName));
        if (!ini.save()) {
            statusError(ini.error(), 5000);
            return false;
        }
        statusInfo(done, 5000);
        loadFromIni(false);
        return true;
    }

    void addRuleRow(const PathColorEntry& entry, bool connectColor)
    {
        auto* row = new TreeItemColor(entry);
        treeWidget->addTopLevelItem(row);
        ColorButtonColumn* button = addColorButton(owner, row);
        if (connectColor) {
            QObject::connect(button, &ColorButtonColumn::signal_editedColor, button,
                             [this](const QString& name, const QColor& color) { setRuleColor(name, color); },
                             Qt::DirectConnection);
        }
    }

    void fillRuleList()
    {
        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();
        for (const PathColorEntry& entry : qAsConst(appSettings.pathColor))
            addRuleRow(entry, true);
    }

    void rebuildRuleList()
    {
        fillRuleList();
        loadFromIni(false);
    }

    void addRule()
    {
        PathColorEntry entry;
        entry.enable = true;
        entry.folderName = QStringLiteral("NewColor");
        entry.color = int(0xff00ff00);
        appSettings.pathColor.append(entry);
        saveSettingsFile();

        auto* row = new TreeItemColor(entry);
        {
            const QSignalBlocker blocker(treeWidget);
            treeWidget->addTopLevelItem(row);
        }
        addColorButton(owner, row);
        treeWidget->editItem(row, 0);
    }

    void removeSelectedRule()
    {
        const QList<QTreeWidgetItem*> selected = treeWidget->selectedItems();
        auto* row = selected.isEmpty() ? nullptr : dynamic_cast<TreeItemColor*>(selected.first());
        if (row)
            delete treeWidget->takeTopLevelItem(treeWidget->indexOfTopLevelItem(row));
        storeRules();
    }

    void storeRules()
    {
        appSettings.pathColor.clear();
        for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
            const auto* row = dynamic_cast<TreeItemColor*>(treeWidget->topLevelItem(i));
            if (!row)
                continue;
            PathColorEntry entry;
            entry.enable = row->data(0, Qt::CheckStateRole).toInt() != 0;
            entry.folderName = row->text(0);
            entry.color = int(row->color.rgb());
            appSettings.pathColor.append(entry);
        }
        saveSettingsFile();
    }

    void setRuleColor(const QString& name, const QColor& color)
    {
        for (PathColorEntry& entry : appSettings.pathColor) {
            if (entry.folderName == name)
                entry.color = int(color.rgb());
        }
        saveSettingsFile();
    }

    // The rules' colours go into the section: a folder the section names already gets its colour
    // in place, a new one is added at the end, and the colours of other folders stay.
    void applyPathColors()
    {
        const QString path = iniOrWarn();
        if (path.isEmpty())
            return;
        const QString contentFolder = UProjectFileUtility::projectDirectory() + QStringLiteral("/Content");
        QList<IniEntry> colours;
        QSet<QString> named;
        for (const PathColorEntry& rule : qAsConst(appSettings.pathColor)) {
            if (!rule.enable)
                continue;
            const QString value = appliedForm(QColor::fromRgb(QRgb(rule.color)));
            for (const QString& folder : listDirectories(contentFolder, rule.folderName, 1)) {
                // A folder two rules match takes the first rule's colour.
                const QString key = contentPath(folder, contentFolder);
                if (!named.contains(key)) {
                    named.insert(key);
                    colours.append(IniEntry(key, value));
                }
            }
        }
        if (refuseUnwritable(colours))
            return;
        editSection(path, [&colours](IniSection* section) {
            // A second line for a folder would read as another colour: setValue keeps one.
            for (const IniEntry& colour : qAsConst(colours))
                section->setValue(colour.first, colour.second);
        }, QStringLiteral("PathColor write"));
    }

    // asked: the user's own action, which says why nothing could be read.
    void loadFromIni(bool asked)
    {
        treeWidget_2->clear();
        const QString path = asked ? iniOrWarn() : findEditorUserSettingsIni();
        if (path.isEmpty())
            return;
        IniFile ini;
        if (!ini.load(path)) {
            if (asked)
                statusError(ini.error(), 5000);
            return;
        }
        const IniSection* section = ini.sections.value(sectionName, nullptr);
        if (!section)
            return;
        for (const IniEntry& entry : section->entries)
            parseColorLine(entry.first, entry.second);
    }

    // The section becomes what the target list shows: a folder the file holds keeps its place,
    // and its text when the row's colour is the file's; rows the file lacks are added at the
    // end; folders no longer in the list are removed.
    void saveToIni()
    {
        const QString path = iniOrWarn();
        if (path.isEmpty())
            return;
        QList<IniEntry> rows;
        for (TreeItemColor* row : targetRows())
            rows.append(IniEntry(row->text(0), listForm(opaque(row->color))));
        if (refuseUnwritable(rows))
            return;
        editSection(path, [&rows](IniSection* section) {
            QList<IniEntry> entries;
            for (const IniEntry& entry : qAsConst(section->entries)) {
                for (int i = 0; i < rows.size(); ++i) {
                    if (rows.at(i).first != entry.first)
                        continue;
                    entries.append(sameColour(entry.second, rows.at(i).second) ? entry : rows.at(i));
                    rows.removeAt(i);
                    break;
                }
            }
            section->setEntries(entries + rows);
        }, QCoreApplication::translate("UIToolPathColor", "設定ファイルに書き込みました: %1").arg(path));
    }

    // The presets live in the open project's save file; without a project there is none.
    bool projectIsOpen() const
    {
        if (!UProjectFileUtility::uprojectPath().isEmpty() && !projectSaveData.savePath.isEmpty())
            return true;
        statusWarning(QCoreApplication::translate("UIToolPathColor", "プロジェクトが開かれていません"), 5000);
        return false;
    }

    void loadPreset()
    {
        if (!projectIsOpen())
            return;
        openProjectSaveFile(UProjectFileUtility::uprojectPath());
        for (const QString& line : qAsConst(projectSaveData.pathColor)) {
            QStringList parts = line.split(QLatin1Char('='));
            const QString key = parts.takeFirst();
            parseColorLine(key, parts.join(QLatin1Char('=')));
        }
    }

    void savePreset()
    {
        if (!projectIsOpen())
            return;
        QList<IniEntry> rows;
        QStringList lines;
        for (TreeItemColor* row : targetRows()) {
            rows.append(IniEntry(row->text(0), listForm(opaque(row->color))));
            lines.append(rows.last().first + QLatin1Char('=') + rows.last().second);
        }
        // A preset line is read back split at its first "=", as an ini line is.
        if (refuseUnwritable(rows))
            return;
        openProjectSaveFile(UProjectFileUtility::uprojectPath());
        const QStringList previous = projectSaveData.pathColor;
        projectSaveData.pathColor = lines;
        const StatusCapture said; // a refusal of the save file that says why stays the last word
        if (!writeProjectSaveFile()) {
            projectSaveData.pathColor = previous;
            if (said.lastProblem().isEmpty())
                statusError(QCoreApplication::translate("UIToolPathColor", "書き込めません: %1").arg(projectSaveData.savePath), 5000);
            return;
        }
        statusInfo(QCoreApplication::translate("UIToolPathColor", "プリセットに書き込みました: %1").arg(lines.size()), 5000);
    }

    void clearTargetList() { treeWidget_2->clear(); }

    static QColor colorOf(const QString& value)
    {
        // A missing component counts as 0 (alpha as 1); components are kept within 0 to 1.
        auto component = [&value](const char* letter, qreal missing) {
            qreal result = missing;
            matchRegex(value, QStringLiteral("%1=([0-9\\.]+)").arg(QLatin1String(letter)),
                       [&result](const QRegularExpressionMatch& m) { result = qreal(m.captured(1).toFloat()); });
            return qBound(0.0, result, 1.0);
        };
        QColor color;
        color.setRgbF(component("R", 0), component("G", 0), component("B", 0), component("A", 1));
        return color;
    }

    // Two values that give the same opaque colour.
    static bool sameColour(const QString& a, const QString& b) { return colorOf(a).rgb() == colorOf(b).rgb(); }

    void parseColorLine(const QString& key, const QString& value)
    {
        const QColor color = colorOf(value);
        PathColorEntry entry;
        entry.folderName = key;
        entry.color = int(color.rgba());
        auto* row = new TreeItemColor(entry);
        row->color = color;
        treeWidget_2->addTopLevelItem(row);
        addColorButton(owner, row);
    }

    QList<TreeItemColor*> targetRows() const
    {
        QList<TreeItemColor*> rows;
        for (int i = 0; i < treeWidget_2->topLevelItemCount(); ++i) {
            if (auto* row = dynamic_cast<TreeItemColor*>(treeWidget_2->topLevelItem(i)))
                rows.append(row);
        }
        return rows;
    }

    void storeSplitterState() { appSettings.splitter_PathColor = QString::fromLatin1(splitter->saveState().toHex()); }

    ::UIToolPathColor* owner;
};

UIToolPathColor::UIToolPathColor(QWidget* parent)
    : UIToolPanel(parent)
    , d(new Impl(this))
{
    d->setupUi(this);
    if (iconFont) {
        d->actionAdd->setIcon(iconFont->icon(fa::fa_solid, fa::plus));
        d->actionDelete->setIcon(iconFont->icon(fa::fa_solid, fa::minus));
        d->actionApply->setIcon(iconFont->icon(fa::fa_solid, fa::pen_to_square));
        // The button that opens the actions a narrow panel has no room for is drawn like the
        // others: the style's own was dark grey on the dark toolbar.
        for (QToolBar* bar : {d->toolBar, d->toolBar1}) {
            if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
                more->setIcon(iconFont->icon(fa::fa_solid, fa::angles_right));
        }
    }
    d->treeWidget->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    d->treeWidget->sortByColumn(0, Qt::AscendingOrder);

    onTriggered(d->actionClear, [this] { d->clearTargetList(); });
    onTriggered(d->actionLoadPreset, [this] { d->loadPreset(); });
    onTriggered(d->actionLoadSettings, [this] { d->loadFromIni(true); });
    onTriggered(d->actionSavePreset, [this] { d->savePreset(); });
    onTriggered(d->actionSaveSettings, [this] { d->saveToIni(); });
    onTriggered(d->actionAdd, [this] { d->addRule(); });
    onTriggered(d->actionDelete, [this] { d->removeSelectedRule(); });
    onTriggered(d->actionApply, [this] { d->applyPathColors(); });
    onItemChanged(d->treeWidget, [this](QTreeWidgetItem*, int) { d->storeRules(); });
    if (appInstance)
        connect(appInstance, &App::signal_applyProject, this, [this] { d->rebuildRuleList(); },
                Qt::DirectConnection);

    const QByteArray state = QByteArray::fromHex(appSettings.splitter_PathColor.toLatin1());
    if (!state.isEmpty())
        d->splitter->restoreState(state);

    // The rules are shown from the start, so an edit before the first project cannot replace
    // the stored rules with an empty list. Built when the tools page is first shown, perhaps
    // after a project was opened: then that project's colours too.
    if (UProjectFileUtility::projectDirectory().isEmpty())
        d->fillRuleList();
    else
        d->rebuildRuleList();

    AutoSave::addStateSource(this, [this] { d->storeSplitterState(); });
}

UIToolPathColor::~UIToolPathColor()
{
    delete d;
}

void UIToolPathColor::resizeEvent(QResizeEvent* event)
{
    UIToolPanel::resizeEvent(event);
    const int w = int((width() - 16) * 0.5);
    for (QTreeWidget* tree : {static_cast<QTreeWidget*>(d->treeWidget), static_cast<QTreeWidget*>(d->treeWidget_2)}) {
        tree->setColumnWidth(0, w);
        tree->setColumnWidth(1, w);
    }
}
