#include "tools/UIToolRedirecter.h"
#include "ui_UIToolRedirecter.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/Connect.h"
#include "core/ClassRedirectText.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/ProjectSaveData.h"
#include "core/RedirectPlacement.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "platform/QtAwesome.h"
#include "tools/Item_ActiveClassRedirects.h"
#include "window/HeaderColumns.h"
#include "window/NameColumnFit.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const QString engineSectionName = RedirectPlacement::engineSectionName();

// Index of the occurrence-th (from 0) string equal to line; -1 when there are fewer.
int indexOfOccurrence(const QStringList& list, const QString& line, int occurrence)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == line && occurrence-- == 0)
            return i;
    }
    return -1;
}

// An entry of the engine sections: its section, its number among them, its index there.
struct Located
{
    IniSection* section = nullptr;
    int sectionNumber = -1;
    int index = -1;
};

Located locate(const IniFile& ini, const QString& key, const QString& value, int occurrence)
{
    const QList<IniSection*> engine = ini.sectionsNamed(engineSectionName);
    for (int n = 0; n < engine.size(); ++n) {
        const QList<IniEntry>& entries = engine.at(n)->entries;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).first == key && entries.at(i).second == value && occurrence-- == 0)
                return Located{engine.at(n), n, i};
        }
    }
    return Located();
}

// How many entries equal to (key, value) stand before entry `index` of section number `number`.
int occurrenceOf(const IniFile& ini, int number, int index)
{
    const QList<IniSection*> engine = ini.sectionsNamed(engineSectionName);
    const IniEntry entry = engine.at(number)->entries.at(index);
    int count = 0;
    for (int n = 0; n <= number; ++n) {
        const QList<IniEntry>& entries = engine.at(n)->entries;
        for (int i = 0; i < (n == number ? index : entries.size()); ++i) {
            if (entries.at(i) == entry)
                ++count;
        }
    }
    return count;
}

} // namespace

class UIToolRedirecter::Impl : public Ui::UIToolRedirecter
{
public:
    explicit Impl(::UIToolRedirecter* owner)
        : owner(owner)
    {
    }

    void addRow(const QString& key, const QString& line, int occurrence, Qt::CheckState state)
    {
        const ClassRedirectText redirect = ClassRedirectText::parse(line);
        if (!redirect.valid)
            return;
        auto* row = new Item_ActiveClassRedirects(line, redirect.oldClassName, redirect.newClassName, state);
        // A remembered line the ini cannot hold (a line break from a hand-edited save file) is
        // shown, and says why it will not be switched on.
        if (state == Qt::Unchecked)
            row->setToolTip(0, RedirectPlacement::switchOnRefusal(key, line));
        row->key = key;
        row->occurrence = occurrence;
        treeWidget->addTopLevelItem(row);
    }

    // A project whose file cannot be read shows nothing, so that nothing of the previous
    // project's list can be written anywhere.
    void reloadRedirects()
    {
        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();
        iniPath.clear();
        if (placesProject != UProjectFileUtility::uprojectPath()) {
            places.clear();
            placesProject = UProjectFileUtility::uprojectPath();
        }
        IniFile ini;
        const QString path = UProjectFileUtility::defaultEngineIniPath();
        if (UProjectFileUtility::projectDirectory().isEmpty() || !ini.load(path))
            return;
        iniPath = path;
        // Every line the engine reads as a class redirect, whatever its spacing or key prefix.
        QHash<IniEntry, int> seen;
        for (const IniSection* section : ini.sectionsNamed(engineSectionName)) {
            for (const IniEntry& entry : section->entries) {
                if (ClassRedirectText::isRedirectKey(entry.first))
                    addRow(entry.first, entry.second, seen[entry]++, Qt::Checked);
            }
        }
        QHash<QString, int> stashed;
        for (const QString& line : qAsConst(projectSaveData.activeClassRedirects)) {
            const RedirectPlace place = places.value(qMakePair(line, stashed.value(line)));
            addRow(place.key.isEmpty() ? redirectKey : place.key, line, stashed[line]++, Qt::Unchecked);
        }
    }

    // Reads the file the list came from once more, for one operation.
    bool loadIni(IniFile& ini)
    {
        if (iniPath.isEmpty() || iniPath != UProjectFileUtility::defaultEngineIniPath()) {
            statusError(tr("一覧は開いているプロジェクトの DefaultEngine.ini から読んだものではありません"), 5000);
            scheduleReload();
            return false;
        }
        if (!ini.load(iniPath)) {
            statusError(ini.error(), 5000);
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
        const ClassRedirectText redirect = ClassRedirectText::parse(row->line);
        setRowQuietly(row, row->inIni, redirect.oldClassName, redirect.newClassName);
    }

    bool writeStash(const QStringList& previous)
    {
        const StatusCapture said; // a refusal of the save file that says why stays the last word
        if (writeProjectSaveFile())
            return true;
        projectSaveData.activeClassRedirects = previous;
        if (said.lastProblem().isEmpty())
            statusError(tr("書き込めません: %1").arg(projectSaveData.savePath), 5000);
        return false;
    }

    bool saveIni(IniFile& ini)
    {
        if (ini.save())
            return true;
        statusError(ini.error(), 5000);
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

    // The stash string `occurrence` of line is gone: the places of the later equal ones move up.
    void forgetStashed(const QString& line, int occurrence)
    {
        QMap<QPair<QString, int>, RedirectPlace> moved;
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            if (it.key().first != line || it.key().second < occurrence)
                moved.insert(it.key(), it.value());
            else if (it.key().second > occurrence)
                moved.insert(qMakePair(line, it.key().second - 1), it.value());
        }
        places = moved;
    }

    // Switched on, a redirect goes back where it was switched off when the lines around that
    // place are still the same, else to the end of the section.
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
        const QByteArray iniBefore = ini.toBytes();
        QStringList& stash = projectSaveData.activeClassRedirects;
        const QStringList stashBefore = stash;
        const QString line = row->line;
        QString key = row->key;
        int occurrence = 0;
        RedirectPlace removedPlace;

        if (checked) {
            const int index = indexOfOccurrence(stash, line, row->occurrence);
            if (index < 0)
                return reportStale("スタッシュに存在しない");
            // Its place is remembered only while the program runs.
            const auto placeKey = qMakePair(line, row->occurrence);
            const auto place = places.constFind(placeKey);
            int sectionNumber = -1;
            int entryIndex = -1;
            QString refused;
            if (!RedirectPlacement::insert(ini, key, line, place != places.constEnd() ? &*place : nullptr, &sectionNumber,
                                           &entryIndex, &key, &refused)) {
                statusError(refused, 5000);
                revertRow(row);
                return;
            }
            occurrence = occurrenceOf(ini, sectionNumber, entryIndex);
            stash.removeAt(index);
        } else {
            const Located found = locate(ini, key, line, row->occurrence);
            if (!found.section)
                return reportStale("iniに存在しない");
            const QString refused = RedirectPlacement::switchOffRefusal(ini, found.sectionNumber, found.index, redirectKey);
            if (!refused.isEmpty()) {
                statusError(refused, 5000);
                revertRow(row);
                return;
            }
            removedPlace = RedirectPlacement::takeOut(ini, found.sectionNumber, found.index);
            occurrence = stash.count(line);
            stash.append(line);
        }
        if (!saveIni(ini)) {
            stash = stashBefore;
            revertRow(row);
            return;
        }
        if (!writeStash(stashBefore)) {
            // The stash file still holds the old state: put the ini back as it was.
            if (!writeAllBytes(iniPath, iniBefore))
                statusError(tr("保存ファイルに書けず、DefaultEngine.ini も元に戻せませんでした: %1").arg(iniPath), 5000);
            revertRow(row);
            return;
        }
        if (checked)
            forgetStashed(line, row->occurrence);
        else if (removedPlace.line >= 0)
            places.insert(qMakePair(line, occurrence), removedPlace);
        row->inIni = checked;
        row->key = key;
        row->occurrence = occurrence;
        statusInfo(checked ? tr("リダイレクトを有効にしました (%1 に書き込み): %2").arg(iniPath, RedirectPlacement::shown(line))
                           : tr("リダイレクトを無効にしました (%1 から外して %2 に保存): %3")
                                 .arg(iniPath, projectSaveData.savePath, RedirectPlacement::shown(line)),
                   5000);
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

    void renameRedirect(Item_ActiveClassRedirects* row)
    {
        const QString oldName = row->text(1);
        const QString newName = row->text(2);
        if (!ClassRedirectText::isUsableClassName(oldName) || !ClassRedirectText::isUsableClassName(newName)) {
            statusError(tr("クラス名は空にできず、空白、\"、カンマ、括弧を含められません"), 5000);
            revertRow(row);
            return;
        }
        const QString line = row->line;
        const QString renamed = ClassRedirectText::parse(line).withClassNames(line, oldName, newName);
        if (renamed == line)
            return;
        const ClassRedirectText check = ClassRedirectText::parse(renamed);
        if (!check.valid || check.oldClassName != oldName || check.newClassName != newName) {
            statusError(tr("この行のクラス名は書き換えられません: %1").arg(line), 5000);
            revertRow(row);
            return;
        }

        int occurrence = 0;
        if (row->inIni) {
            IniFile ini;
            if (!loadIni(ini)) {
                revertRow(row);
                return;
            }
            const Located found = locate(ini, row->key, line, row->occurrence);
            if (!found.section)
                return reportStale("iniに存在しない");
            // The names hold no line break: the line's own ends are the entry's.
            const QString refused = RedirectPlacement::switchOnRefusal(row->key, renamed);
            if (!refused.isEmpty()) {
                statusError(refused, 5000);
                revertRow(row);
                return;
            }
            found.section->entries[found.index].second = renamed;
            if (!saveIni(ini)) {
                revertRow(row);
                return;
            }
            occurrence = occurrenceOf(ini, found.sectionNumber, found.index);
        } else {
            QStringList& stash = projectSaveData.activeClassRedirects;
            const int index = indexOfOccurrence(stash, line, row->occurrence);
            if (index < 0)
                return reportStale("スタッシュに存在しない");
            const QStringList stashBefore = stash;
            stash[index] = renamed;
            if (!writeStash(stashBefore)) {
                revertRow(row);
                return;
            }
            occurrence = stash.mid(0, index).count(renamed);
            // Its place goes with it under the new text.
            const RedirectPlace place = places.value(qMakePair(line, row->occurrence));
            forgetStashed(line, row->occurrence);
            if (!place.key.isEmpty()) {
                // Later equal strings move one down to make room.
                QMap<QPair<QString, int>, RedirectPlace> moved;
                for (auto it = places.cbegin(); it != places.cend(); ++it) {
                    if (it.key().first == renamed && it.key().second >= occurrence)
                        moved.insert(qMakePair(renamed, it.key().second + 1), it.value());
                    else
                        moved.insert(it.key(), it.value());
                }
                moved.insert(qMakePair(renamed, occurrence), place);
                places = moved;
            }
        }
        const bool others = hasOtherRowWithLine(row);
        row->line = renamed;
        row->oldClassName = oldName;
        row->newClassName = newName;
        row->occurrence = occurrence;
        statusInfo(tr("リダイレクトを書き換えました (%1): %2")
                       .arg(row->inIni ? iniPath : projectSaveData.savePath, RedirectPlacement::shown(renamed)),
                   5000);
        if (others || hasOtherRowWithLine(row))
            scheduleReload();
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
            const int index = indexOfOccurrence(stash, line, row->occurrence);
            if (index < 0)
                return reportStale("スタッシュに存在しない");
            const QStringList stashBefore = stash;
            stash.removeAt(index);
            if (!writeStash(stashBefore))
                return;
            forgetStashed(line, row->occurrence);
        } else {
            IniFile ini;
            if (!loadIni(ini))
                return;
            const Located found = locate(ini, row->key, line, row->occurrence);
            if (!found.section)
                return reportStale("iniに存在しない");
            found.section->removeEntryAt(found.index);
            if (!saveIni(ini))
                return;
        }
        statusInfo(tr("削除しました: %1").arg(line), 5000);
        const bool others = hasOtherRowWithLine(row);
        delete row;
        if (others)
            scheduleReload();
    }

    void storeHeaderState()
    {
        appSettings.uiToolRedirecter_Header = QString::fromLatin1(treeWidget->header()->saveState().toHex());
    }

    ::UIToolRedirecter* owner;
    QString iniPath; // the DefaultEngine.ini the list was read from; empty when none could be
    const QString redirectKey = QStringLiteral("+ActiveClassRedirects");
    // Where each switched-off redirect stood, by (stash string, which of the equal ones); kept
    // for the project they were switched off in.
    QMap<QPair<QString, int>, RedirectPlace> places;
    QString placesProject;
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
    // The check box is whole; the old and the new name share the rest, so a long old name never
    // squeezes the new one away, and a cut name shows its whole text as tooltip.
    layOutHeaderColumns(d->treeWidget->header(), -1, {0});
    installSharedColumnsFit(d->treeWidget, 1, 2);
    if (appInstance)
        connect(appInstance, &App::signal_applyProject, this, [this] { d->reloadRedirects(); }, Qt::DirectConnection);
    // Built when the tools page is first shown, perhaps after a project was opened.
    if (!UProjectFileUtility::projectDirectory().isEmpty())
        d->reloadRedirects();
    AutoSave::addStateSource(this, [this] { d->storeHeaderState(); });
}

UIToolRedirecter::~UIToolRedirecter()
{
    delete d;
}

void UIToolRedirecter::showEvent(QShowEvent* event)
{
    UIToolPanel::showEvent(event);
    // A window restored from the task bar shows nothing new.
    if (!event->spontaneous())
        d->reloadRedirects();
}
