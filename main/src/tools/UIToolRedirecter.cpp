#include "tools/UIToolRedirecter.h"
#include "ui_UIToolRedirecter.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/Connect.h"
#include "core/IniFile.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "platform/QtAwesome.h"
#include "tools/Item_ActiveClassRedirects.h"
#include "window/UIMainWindow.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const QString engineSectionName = QStringLiteral("/Script/Engine.Engine");

const QRegularExpression& redirectPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\(OldClassName=\"(.*)\",NewClassName=\"(.*)\""));
    return pattern;
}
} // namespace

class UIToolRedirecter::Impl : public Ui::UIToolRedirecter
{
public:
    explicit Impl(::UIToolRedirecter* owner)
        : owner(owner)
    {
    }

    void addRows(const QStringList& lines, Qt::CheckState state)
    {
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = redirectPattern().match(line);
            if (match.hasMatch())
                treeWidget->addTopLevelItem(
                    new Item_ActiveClassRedirects(line, match.captured(1), match.captured(2), state));
        }
    }

    // A project whose file cannot be read shows nothing, so that nothing of the previous
    // project's list can be written anywhere.
    void reloadRedirects()
    {
        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();
        iniPath.clear();
        IniFile ini;
        const QString path = UProjectFileUtility::defaultEngineIniPath();
        if (UProjectFileUtility::projectDirectory().isEmpty() || !ini.load(path))
            return;
        iniPath = path;
        if (const IniSection* section = ini.sections.value(engineSectionName, nullptr))
            addRows(section->values(redirectKey), Qt::Checked);
        addRows(projectSaveData.activeClassRedirects, Qt::Unchecked);
    }

    // Reads the file the list came from once more, for one operation.
    bool loadIni(IniFile& ini)
    {
        if (iniPath.isEmpty() || iniPath != UProjectFileUtility::defaultEngineIniPath() || !ini.load(iniPath)) {
            statusError(tr("DefaultEngine.ini を読み込めません"), 5000);
            return false;
        }
        return true;
    }

    // The file or the stash no longer holds the row's line: say so and show what is there now.
    void reportStale(const char* text)
    {
        statusError(tr(text), 5000);
        scheduleReload();
    }

    // Rows change inside the list's own signals; the list is rebuilt once they are done.
    void scheduleReload()
    {
        QTimer::singleShot(0, owner, [this] { reloadRedirects(); });
    }

    void setRowQuietly(Item_ActiveClassRedirects* row, bool checked, const QString& oldName, const QString& newName)
    {
        const QSignalBlocker blocker(treeWidget);
        row->setData(0, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
        row->setText(1, oldName);
        row->setText(2, newName);
    }

    void revertRow(Item_ActiveClassRedirects* row)
    {
        const QRegularExpressionMatch match = redirectPattern().match(row->line);
        setRowQuietly(row, row->inIni, match.captured(1), match.captured(2));
    }

    bool writeStash(const QStringList& previous)
    {
        if (writeProjectSaveFile())
            return true;
        projectSaveData.activeClassRedirects = previous;
        statusError(tr("書き込めません: %1").arg(projectSaveData.savePath), 5000);
        return false;
    }

    bool saveIni(IniFile& ini)
    {
        if (ini.save())
            return true;
        statusError(tr("書き込めません: %1").arg(iniPath), 5000);
        return false;
    }

    void onItemChanged(QTreeWidgetItem* item, int column)
    {
        auto* row = dynamic_cast<Item_ActiveClassRedirects*>(item);
        if (!row)
            return;
        if (column == 0)
            toggleRedirect(row);
        else
            renameRedirect(row);
    }

    void toggleRedirect(Item_ActiveClassRedirects* row)
    {
        const bool checked = row->isChecked();
        if (checked == row->inIni)
            return;
        IniFile ini;
        if (!loadIni(ini)) {
            revertRow(row);
            return;
        }
        IniSection* section = ini.section(engineSectionName);
        const QList<IniEntry> entriesBefore = section->entries;
        QStringList& stash = projectSaveData.activeClassRedirects;
        const QStringList stashBefore = stash;
        const QString line = row->line;

        if (checked) {
            const int index = stash.indexOf(line);
            if (index < 0)
                return reportStale("スタッシュに存在しない");
            section->addEntry(redirectKey, line);
            stash.removeAt(index);
        } else {
            if (!section->findEntry(redirectKey, line))
                return reportStale("iniに存在しない");
            section->removeEntry(redirectKey, line);
            stash.append(line);
        }
        if (!saveIni(ini)) {
            stash = stashBefore;
            revertRow(row);
            return;
        }
        if (!writeStash(stashBefore)) {
            // The stash file still holds the old state: put the ini back the same way.
            section->entries = entriesBefore;
            saveIni(ini);
            revertRow(row);
            return;
        }
        row->inIni = checked;
        if (hasOtherRowWithLine(row))
            scheduleReload();
    }

    bool hasOtherRowWithLine(const Item_ActiveClassRedirects* row) const
    {
        for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
            const auto* other = dynamic_cast<const Item_ActiveClassRedirects*>(treeWidget->topLevelItem(i));
            if (other && other != row && other->line == row->line)
                return true;
        }
        return false;
    }

    // The line with only its two class names replaced; every other field stays as it was.
    static QString renamedLine(const QString& line, const QString& oldName, const QString& newName)
    {
        const QRegularExpressionMatch match = redirectPattern().match(line);
        if (!match.hasMatch())
            return line;
        QString result = line;
        result.replace(match.capturedStart(2), match.capturedLength(2), newName);
        result.replace(match.capturedStart(1), match.capturedLength(1), oldName);
        return result;
    }

    static bool isUsableName(const QString& name)
    {
        return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('"'));
    }

    void renameRedirect(Item_ActiveClassRedirects* row)
    {
        const QString oldName = row->text(1);
        const QString newName = row->text(2);
        if (!isUsableName(oldName) || !isUsableName(newName)) {
            statusError(tr("クラス名は空にできず、\" を含められません"), 5000);
            revertRow(row);
            return;
        }
        const QString line = row->line;
        const QString renamed = renamedLine(line, oldName, newName);
        if (renamed == line)
            return;

        if (row->inIni) {
            IniFile ini;
            if (!loadIni(ini)) {
                revertRow(row);
                return;
            }
            IniEntry* entry = ini.section(engineSectionName)->findEntry(redirectKey, line);
            if (!entry)
                return reportStale("iniに存在しない");
            entry->second = renamed;
            if (!saveIni(ini)) {
                revertRow(row);
                return;
            }
        } else {
            QStringList& stash = projectSaveData.activeClassRedirects;
            const int index = stash.indexOf(line);
            if (index < 0)
                return reportStale("スタッシュに存在しない");
            const QStringList stashBefore = stash;
            stash[index] = renamed;
            if (!writeStash(stashBefore)) {
                revertRow(row);
                return;
            }
        }
        row->line = renamed;
        row->oldClassName = oldName;
        row->newClassName = newName;
    }

    void removeRedirect()
    {
        const QList<QTreeWidgetItem*> selected = treeWidget->selectedItems();
        auto* row = selected.isEmpty() ? nullptr : dynamic_cast<Item_ActiveClassRedirects*>(selected.first());
        if (!row) {
            statusWarning(tr("アイテムを選択してください"), 5000);
            return;
        }
        const QString line = row->line;
        if (!row->inIni) {
            QStringList& stash = projectSaveData.activeClassRedirects;
            const int index = stash.indexOf(line);
            if (index < 0)
                return reportStale("スタッシュに存在しない");
            const QStringList stashBefore = stash;
            stash.removeAt(index);
            if (!writeStash(stashBefore))
                return;
        } else {
            IniFile ini;
            if (!loadIni(ini))
                return;
            IniSection* section = ini.section(engineSectionName);
            if (!section->findEntry(redirectKey, line))
                return reportStale("iniに存在しない");
            section->removeEntry(redirectKey, line);
            if (!saveIni(ini))
                return;
        }
        statusInfo(tr("削除しました: %1").arg(line), 5000);
        const bool others = hasOtherRowWithLine(row);
        delete row;
        if (others)
            scheduleReload();
    }

    void onCloseWindow()
    {
        appSettings.uiToolRedirecter_Header = QString::fromLatin1(treeWidget->header()->saveState().toHex());
    }

    ::UIToolRedirecter* owner;
    QString iniPath; // the DefaultEngine.ini the list was read from; empty when none could be
    const QString redirectKey = QStringLiteral("+ActiveClassRedirects");
};

UIToolRedirecter::UIToolRedirecter(QWidget* parent)
    : UIToolPanel(parent)
    , d(new Impl(this))
{
    d->setupUi(this);
    d->treeWidget->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    onItemChanged(d->treeWidget, [this](QTreeWidgetItem* item, int column) { d->onItemChanged(item, column); });
    if (iconFont)
        d->action_remove->setIcon(iconFont->icon(fa::fa_solid, fa::xmark));
    onTriggered(d->action_remove, [this] { d->removeRedirect(); });
    const QByteArray state = QByteArray::fromHex(appSettings.uiToolRedirecter_Header.toLatin1());
    if (!state.isEmpty())
        d->treeWidget->header()->restoreState(state);
    if (appInstance)
        connect(appInstance, &App::signal_applyProject, this, [this] { d->reloadRedirects(); }, Qt::DirectConnection);
    // Built when the tools page is first shown, perhaps after a project was opened.
    if (!UProjectFileUtility::projectDirectory().isEmpty())
        d->reloadRedirects();
    if (mainWindowInstance)
        connect(mainWindowInstance, &UIMainWindow::signal_closeWindow, this, [this] { d->onCloseWindow(); },
                Qt::DirectConnection);
}

UIToolRedirecter::~UIToolRedirecter()
{
    delete d;
}

void UIToolRedirecter::show()
{
    UIToolPanel::show();
    d->reloadRedirects();
}
