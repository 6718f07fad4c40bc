#include "editors/UIViewR_ModuleRules.h"
#include "ui_UIViewR_ModuleRules.h"

#include "core/App.h"
#include "core/Connect.h"
#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/ProjectSaveData.h"
#include "core/RuleFileSession.h"
#include "core/StatusMessages.h"
#include "core/UnrealNames.h"
#include "editors/RuleViewRows.h"
#include "editors/TreeItem_ModuleRulesR.h"
#include "editors/UIDialog_ModuleSelect.h"
#include "editors/UIItemColumnButton_RemoveModule.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/WidgetSignalBlocker.h"
#include "window/NameColumnFit.h"

#include <QComboBox>
#include <QDebug>
#include <QHash>
#include <QScrollBar>
#include <QSet>
#include <QResizeEvent>
#include <algorithm>

namespace {

// Toolbar buttons of this view: add dependency.
constexpr int buttonMask = 8;

} // namespace

class UIViewR_ModuleRules::Impl : public Ui::UIModuleRules
{
    Q_DECLARE_TR_FUNCTIONS(UIViewR_ModuleRules)
public:
    explicit Impl(::UIViewR_ModuleRules* owner)
        : owner(owner)
    {
    }

    void onStart()
    {
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int) { onRowChanged(item); });
        QObject::connect(treeWidget->verticalScrollBar(), &QScrollBar::valueChanged, owner,
                         [this] { attachVisibleButtons(); });
        QObject::connect(treeWidget, &QTreeWidget::itemExpanded, owner, [this] { attachVisibleButtons(); });
        if (appInstance) {
            QObject::connect(appInstance, &App::signal_UIDialog_ModuleSelect_Result, owner,
                             [this](UIDialog_ModuleSelect& dialog) { addPickedModules(dialog.selectedModules); },
                             Qt::DirectConnection);
        }
    }

    void load(ItemL_Base* item)
    {
        WidgetSignalBlocker blocker(owner);
        UIMainToolBar::setButtonMask(buttonMask);
        auto* row = dynamic_cast<ItemL_SourceDirectory*>(item);
        if (!row) {
            qWarning() << "item error";
            return;
        }
        folderRow = row;
        buildCsPath = row->buildCsPath;
        moduleName = row->moduleRootText();
        ownName = fileNameOf(buildCsPath).section(QLatin1Char('.'), 0, 0);
        session = RuleFileSession(buildCsPath, RuleFile::Kind::Module);
        session.load();
        buildRows();

        const RuleFile::Model& m = session.model();
        // The file's names sorted, commented-out ones unchecked among them; then the project's
        // other modules, unchecked. One row per name: a name listed twice is one dependency. The
        // module itself is offered nowhere: the build refuses a module depending on itself; only
        // a file that lists it shows it, so that it can be taken out.
        QStringList parsed;
        for (const RuleFile::Entry& e : m.list.entries)
            parsed.append(e.name);
        for (const QString& name : m.list.commentedOut) {
            if (!isOwnName(name))
                parsed.append(name);
        }
        parsed.sort();
        const QStringList projectModules = appInstance ? appInstance->projectModuleNames() : QStringList();
        QList<QTreeWidgetItem*> rows;
        auto add = [&](const QString& name) {
            if (rowOf.contains(name))
                return;
            auto* row = new TreeItem_ModuleRulesR(name, false);
            moduleNames.append(name);
            moduleRows.append(row);
            rowOf.insert(name, row);
            rows.append(row);
        };
        for (const QString& name : qAsConst(parsed))
            add(name);
        for (const QString& name : projectModules) {
            if (!isOwnName(name))
                add(name);
        }
        // All at once, their states set before the tree lays them out.
        showRowStates();
        dependencyGroup->addChildren(rows);
        dependencyGroup->setExpanded(true);
        showFileState();
        attachVisibleButtons();
    }

    void buildRows()
    {
        treeWidget->clear();
        treeWidget->scrollToTop();
        moduleNames.clear();
        moduleRows.clear();
        rowOf.clear();

        cppRow = new QTreeWidgetItem;
        cppRow->setText(0, tr("CppStandardVersion"));
        auto* pchGroup = new QTreeWidgetItem;
        pchGroup->setText(0, tr("プリコンパイル済みヘッダ"));
        setItemBold(pchGroup);
        privatePchRow = new QTreeWidgetItem(pchGroup);
        privatePchRow->setText(0, tr("PrivatePCHHeaderFileを使用する"));
        privatePchRow->setCheckState(1, Qt::Unchecked);
        sharedPchRow = new QTreeWidgetItem(pchGroup);
        sharedPchRow->setText(0, tr("SharedPCHHeaderFileを使用する"));
        sharedPchRow->setCheckState(1, Qt::Unchecked);
        dependencyGroup = new QTreeWidgetItem;
        dependencyGroup->setText(0, tr("Public 依存モジュール名"));
        setItemBold(dependencyGroup);

        cppCombo = new QComboBox(treeWidget);
        cppCombo->addItems(cppStandardNames);
        hookCurrentIndexChanged(cppCombo, [this](int index) { onCppChosen(index); });

        treeWidget->addTopLevelItems({cppRow, pchGroup, dependencyGroup});
        pchGroup->setExpanded(true);
        treeWidget->setItemWidget(cppRow, 1, cppCombo);
    }

    TreeItem_ModuleRulesR* addRow(const QString& name, bool on)
    {
        auto* row = new TreeItem_ModuleRulesR(name, on);
        dependencyGroup->addChild(row);
        moduleNames.append(name);
        moduleRows.append(row);
        rowOf.insert(name, row);
        return row;
    }

    // The remove buttons of the rows in sight: a list of thousands of names would take seconds to
    // get a widget for every row.
    void attachVisibleButtons()
    {
        if (moduleRows.isEmpty())
            return;
        QWidget* viewport = treeWidget->viewport();
        QTreeWidgetItem* item = treeWidget->itemAt(QPoint(1, 1));
        for (int guard = 0; item && guard < 500; ++guard) {
            if (treeWidget->visualItemRect(item).top() > viewport->height())
                break;
            auto* row = dynamic_cast<TreeItem_ModuleRulesR*>(item);
            if (row && !treeWidget->itemWidget(row, 1))
                treeWidget->setItemWidget(row, 1, new UIItemColumnButton_RemoveModule(treeWidget, row));
            item = treeWidget->itemBelow(item);
        }
    }

    // The check box of every name row as the file reads.
    void showRowStates()
    {
        const RuleFile::Model& m = session.model();
        QSet<QString> listed;
        QSet<QString> odd; // listed, but not as a plain identifier: never edited here
        for (const RuleFile::Entry& e : m.list.entries) {
            listed.insert(e.name);
            if (!e.identifier)
                odd.insert(e.name);
        }
        const bool listOk = session.readOnlyReason().isEmpty() && m.list.readOnlyReason.isEmpty();
        for (TreeItem_ModuleRulesR* row : qAsConst(moduleRows)) {
            row->enabled = listed.contains(row->name);
            row->setCheckState(0, row->enabled ? Qt::Checked : Qt::Unchecked);
            const bool plain = !odd.contains(row->name);
            RuleViewRows::setCheckable(row, listOk && plain);
            row->setToolTip(0, plain ? QString() : tr("モジュール名として読めない名前のため編集できません: \"%1\"").arg(row->name));
        }
    }

    // Check boxes, combo and read-only reasons as the file now reads.
    void showFileState()
    {
        WidgetSignalBlocker blocker(owner);
        RuleViewRows::clearReasons(treeWidget);
        const RuleFile::Model& m = session.model();
        const QString fileReason = session.readOnlyReason();
        const bool fileOk = fileReason.isEmpty();

        cppCombo->setCurrentIndex(fileOk && m.cppStandard.present ? cppStandardNames.indexOf(m.cppStandard.value)
                                                                  : (fileOk ? 0 : -1));
        cppCombo->setEnabled(fileOk && m.cppStandard.readOnlyReason.isEmpty());
        privatePchRow->setCheckState(1, m.privatePch.present ? Qt::Checked : Qt::Unchecked);
        sharedPchRow->setCheckState(1, m.sharedPch.present ? Qt::Checked : Qt::Unchecked);
        RuleViewRows::setCheckable(privatePchRow, fileOk && m.privatePch.readOnlyReason.isEmpty());
        RuleViewRows::setCheckable(sharedPchRow, fileOk && m.sharedPch.readOnlyReason.isEmpty());

        showRowStates();
        if (!fileOk) {
            RuleViewRows::addReason(treeWidget, nullptr, fileReason);
            return;
        }
        RuleViewRows::addReason(treeWidget, cppRow, m.cppStandard.readOnlyReason);
        RuleViewRows::addReason(treeWidget, privatePchRow->parent(),
                                !m.privatePch.readOnlyReason.isEmpty() ? m.privatePch.readOnlyReason
                                                                       : m.sharedPch.readOnlyReason);
        RuleViewRows::addReason(treeWidget, dependencyGroup, m.list.readOnlyReason);
    }

    bool report(const RuleFileSession::Result& result)
    {
        return RuleViewRows::reportEdit(result,
                                        tr("ModuleRulesを更新しました: %1").arg(session.path()), [this] { showFileState(); });
    }

    void onRowChanged(QTreeWidgetItem* item)
    {
        if (item == privatePchRow || item == sharedPchRow) {
            const bool shared = item == sharedPchRow;
            const bool on = item->checkState(1) == Qt::Checked;
            const bool before = (shared ? session.model().sharedPch : session.model().privatePch).present;
            if (report(session.setPch(shared, on, moduleName)) && on && !before)
                createPchHeader(shared);
            return;
        }
        auto* row = dynamic_cast<TreeItem_ModuleRulesR*>(item);
        if (!row || rowOf.value(row->name) != row)
            return;
        const bool enabled = row->checkState(0) != Qt::Unchecked;
        if (enabled == row->enabled)
            return;
        if (enabled && isOwnName(row->name)) {
            {
                WidgetSignalBlocker blocker(owner);
                row->setCheckState(0, Qt::Unchecked);
            }
            statusError(ownNameRefusal(row->name));
            return;
        }
        row->enabled = enabled;
        if (report(session.setEntry(row->name, enabled, moduleNames)))
            rememberUnchecked({row->name}, !enabled);
    }

    // A name is the module itself as the build compares module names, ignoring case.
    bool isOwnName(const QString& name) const { return name.compare(ownName, Qt::CaseInsensitive) == 0; }
    static QString ownNameRefusal(const QString& name) { return tr("モジュール自身は依存モジュールにできません: %1").arg(name); }

    // A dependency the user took out is remembered for the project; one put back is not.
    void rememberUnchecked(const QStringList& names, bool unchecked)
    {
        QStringList& remembered = projectSaveData.modules;
        for (const QString& name : names) {
            if (!unchecked)
                remembered.removeAll(name);
            else if (!isOwnName(name) && !remembered.contains(name))
                remembered.append(name);
        }
    }

    // The header the new line names, when it is the one the view writes and it is missing; a line
    // put back as it was (naming a header of the user's) creates nothing, and an existing header
    // is left as it is.
    void createPchHeader(bool shared)
    {
        const RuleFile::Setting& line = shared ? session.model().sharedPch : session.model().privatePch;
        const QString relative = RuleFile::defaultPchHeader(shared, moduleName);
        if (!line.present || line.value != relative)
            return;
        const QString header = parentDirOf(session.path()) + QLatin1Char('/') + relative;
        if (isFile(header))
            return;
        makePath(parentDirOf(header));
        if (!writeAllLines(header, {QStringLiteral("#pragma once"), QString()}, 1))
            statusError(tr("ヘッダファイルを作成できませんでした: %1").arg(header));
    }

    void onCppChosen(int index)
    {
        if (index < 0)
            return;
        report(session.setCppStandard(index));
    }

    void addPickedModules(const QStringList& picked)
    {
        if (!folderRow)
            return;
        QStringList added;    // new rows
        QStringList switched; // rows that were there, unchecked (a name only in a comment, say)
        QStringList already;
        for (const QString& name : picked) {
            if (added.contains(name) || switched.contains(name) || already.contains(name))
                continue; // checked in two categories
            if (isOwnName(name)) {
                statusWarning(ownNameRefusal(name));
                continue;
            }
            if (TreeItem_ModuleRulesR* row = rowOf.value(name)) {
                if (row->checkState(0) != Qt::Unchecked) {
                    already.append(name);
                } else {
                    switched.append(name);
                }
                continue;
            }
            if (!isIdentifierName(name)) {
                statusWarning(tr("モジュール名として使えない名前は追加しません: %1").arg(name));
                continue;
            }
            added.append(name);
        }
        if (added.isEmpty() && switched.isEmpty()) {
            if (!already.isEmpty())
                statusInfo(tr("すでに依存モジュールにあります: %1").arg(already.join(QStringLiteral(", "))));
            return;
        }
        const QString reason = !session.readOnlyReason().isEmpty() ? session.readOnlyReason() : session.model().list.readOnlyReason;
        if (!reason.isEmpty()) {
            statusError(reason);
            return;
        }
        {
            WidgetSignalBlocker blocker(owner);
            for (const QString& name : qAsConst(added)) {
                TreeItem_ModuleRulesR* row = addRow(name, true);
                row->setBackground(0, QColor(QStringLiteral("#5A0")));
            }
        }
        if (report(session.addEntries(added + switched, moduleNames)))
            rememberUnchecked(added + switched, false);
        // A failed write leaves the rows unchecked, as the file reads.
        showFileState();
        attachVisibleButtons();
    }

    ::UIViewR_ModuleRules* owner;
    ItemL_SourceDirectory* folderRow = nullptr;
    QString buildCsPath;
    QString moduleName;
    QString ownName; // the rule file's module
    QStringList moduleNames;
    QList<TreeItem_ModuleRulesR*> moduleRows;
    QHash<QString, TreeItem_ModuleRulesR*> rowOf;
    QTreeWidgetItem* cppRow = nullptr;
    QTreeWidgetItem* privatePchRow = nullptr;
    QTreeWidgetItem* sharedPchRow = nullptr;
    QTreeWidgetItem* dependencyGroup = nullptr;
    QComboBox* cppCombo = nullptr;
    RuleFileSession session;
};

UIViewR_ModuleRules::UIViewR_ModuleRules(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
    // Names whole where the values leave room, cut ones with their tooltip.
    installNameColumnFit(impl->treeWidget);
    // One height for all rows: with thousands of names, rows of their own heights make every
    // scroll and every button placed lay out the whole list again.
    impl->treeWidget->setUniformRowHeights(true);
    impl->buildRows();
    // A view built after the window started (on first show) hooks up at once.
    if (mainWindowInstance && !mainWindowInstance->isStarted())
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [this] { impl->onStart(); }, Qt::DirectConnection);
    else
        impl->onStart();
}

UIViewR_ModuleRules::~UIViewR_ModuleRules()
{
    delete impl;
}

void UIViewR_ModuleRules::activate(ItemL_Base* item)
{
    impl->load(item);
}

void UIViewR_ModuleRules::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    impl->attachVisibleButtons();
}
