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

#include <QComboBox>
#include <QDebug>
#include <QHideEvent>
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
        rememberUncheckedModules();
        auto* row = dynamic_cast<ItemL_SourceDirectory*>(item);
        if (!row) {
            qWarning() << "item error";
            return;
        }
        folderRow = row;
        buildCsPath = row->buildCsPath;
        moduleName = row->moduleRootText();
        session = RuleFileSession(buildCsPath, RuleFile::Kind::Module);
        session.load();
        buildRows();

        const RuleFile::Model& m = session.model();
        // The file's names sorted, commented-out ones unchecked among them; then the project's
        // other modules, unchecked.
        struct Parsed
        {
            QString name;
            bool on;
        };
        QList<Parsed> parsed;
        for (const RuleFile::Entry& e : m.list.entries)
            parsed.append({e.name, true});
        for (const QString& name : m.list.commentedOut)
            parsed.append({name, false});
        std::stable_sort(parsed.begin(), parsed.end(), [](const Parsed& a, const Parsed& b) { return a.name < b.name; });
        for (const Parsed& p : qAsConst(parsed))
            addRow(p.name, p.on);
        const QStringList projectModules = appInstance ? appInstance->projectModuleNames() : QStringList();
        for (const QString& name : projectModules) {
            if (!moduleNames.contains(name))
                addRow(name, false);
        }
        dependencyGroup->setExpanded(true);
        showFileState();
    }

    void buildRows()
    {
        treeWidget->clear();
        treeWidget->scrollToTop();
        moduleNames.clear();
        moduleRows.clear();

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
        row->occurrence = int(moduleNames.count(name));
        dependencyGroup->addChild(row);
        moduleNames.append(name);
        moduleRows.append(row);
        attachRemoveButton(row);
        return row;
    }

    void attachRemoveButton(TreeItem_ModuleRulesR* row)
    {
        treeWidget->setItemWidget(row, 1, new UIItemColumnButton_RemoveModule(treeWidget, row));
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

        // A row is checked when the file lists its name at least as often as rows before it.
        for (TreeItem_ModuleRulesR* row : qAsConst(moduleRows)) {
            int listed = 0;
            for (const RuleFile::Entry& e : m.list.entries)
                listed += e.name == row->name ? 1 : 0;
            row->enabled = row->occurrence < listed;
            row->setCheckState(0, row->enabled ? Qt::Checked : Qt::Unchecked);
            RuleViewRows::setCheckable(row, fileOk && m.list.readOnlyReason.isEmpty());
        }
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
            if (report(session.setPch(shared, on, moduleName)) && on)
                createPchHeader(shared);
            return;
        }
        auto* row = dynamic_cast<TreeItem_ModuleRulesR*>(item);
        if (!row || !moduleRows.contains(row))
            return;
        const bool enabled = row->checkState(0) != Qt::Unchecked;
        if (enabled == row->enabled)
            return;
        row->enabled = enabled;
        report(session.setEntry(row->name, enabled, moduleNames, row->occurrence));
    }

    // The header the new line names, when it is missing; an existing one is left as it is.
    void createPchHeader(bool shared)
    {
        const QString folder = parentDirOf(session.path()) + (shared ? QStringLiteral("/Public") : QStringLiteral("/Private"));
        const QString header = QStringLiteral("%1/%2%3.h").arg(folder, moduleName,
                                                             shared ? QStringLiteral("PublicPCH") : QStringLiteral("PrivatePCH"));
        if (isFile(header))
            return;
        makePath(folder);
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
        QStringList added;
        for (const QString& name : picked) {
            if (moduleNames.contains(name)) {
                qDebug().noquote() << QStringLiteral("すでに使用されてるモジュール: ") + name;
                continue;
            }
            if (!isIdentifierName(name)) {
                statusWarning(tr("モジュール名として使えない名前は追加しません: %1").arg(name));
                continue;
            }
            added.append(name);
        }
        if (added.isEmpty())
            return;
        if (!session.readOnlyReason().isEmpty() || !session.model().list.readOnlyReason.isEmpty()) {
            statusError(session.readOnlyReason().isEmpty() ? session.model().list.readOnlyReason : session.readOnlyReason());
            return;
        }
        QList<TreeItem_ModuleRulesR*> rows;
        {
            WidgetSignalBlocker blocker(owner);
            for (const QString& name : qAsConst(added)) {
                TreeItem_ModuleRulesR* row = addRow(name, true);
                row->setBackground(0, QColor(QStringLiteral("#5A0")));
                rows.append(row);
            }
        }
        report(session.addEntries(added, moduleNames));
        // A failed write leaves the new rows unchecked, as the file reads.
        showFileState();
    }

    void rememberUncheckedModules()
    {
        for (TreeItem_ModuleRulesR* row : qAsConst(moduleRows)) {
            if (row->checkState(0) != Qt::Unchecked)
                continue;
            qDebug().noquote() << row->name;
            if (!projectSaveData.modules.contains(row->name))
                projectSaveData.modules.append(row->name);
        }
    }

    ::UIViewR_ModuleRules* owner;
    ItemL_SourceDirectory* folderRow = nullptr;
    QString buildCsPath;
    QString moduleName;
    QStringList moduleNames;
    QList<TreeItem_ModuleRulesR*> moduleRows;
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
    const int w = width() - 40;
    impl->treeWidget->setColumnWidth(0, int(w * 0.35));
    impl->treeWidget->setColumnWidth(1, int(w * 0.65));
}

void UIViewR_ModuleRules::hideEvent(QHideEvent* event)
{
    Q_UNUSED(event)
    impl->rememberUncheckedModules();
}
