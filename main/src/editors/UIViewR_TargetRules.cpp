/*
 * Edits a target's rule file: load opens the row's file in a RuleFileSession and builds one
 * checkable row per *.Build.cs file that listFiles finds under the project's source directory. It
 * also puts a combo of target types into the first top-level row. showFileState then sets check
 * states, the combo and read-only reasons from the session's model. Each check toggle or combo
 * pick goes to the session, and report passes the result on with a callback that reruns
 * showFileState. The edit hooks are connected in onStart, which must run once the window has
 * started.
 */
#include "editors/UIViewR_TargetRules.h"
#include "ui_UIViewR_TargetRules.h"

#include "core/Connect.h"
#include "core/PathUtility.h"
#include "core/RuleFileSession.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "editors/RuleViewRows.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_TargetRules.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/WidgetSignalBlocker.h"
#include "window/NameColumnFit.h"

#include <QComboBox>
#include <QDebug>
#include <QResizeEvent>
#include <QSet>

class UIViewR_TargetRules::Impl : public Ui::UITargetRules
{
    Q_DECLARE_TR_FUNCTIONS(UIViewR_TargetRules)
public:
    explicit Impl(::UIViewR_TargetRules* owner)
        : owner(owner)
    {
    }

    void onStart()
    {
        // Item changes fire for every row, including the two top-level rows; onRowChanged filters
        // them.
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int) { onRowChanged(item); });
        hookCurrentIndexChanged(typeCombo, [this](int index) { onTypeChosen(index); });
    }

    QTreeWidgetItem* typeRow() const { return treeWidget->topLevelItem(0); }
    QTreeWidgetItem* modulesRow() const { return treeWidget->topLevelItem(1); }

    void load(ItemL_TargetRules* row)
    {
        WidgetSignalBlocker blocker(owner);
        UIMainToolBar::setButtonMask(0);
        targetName = row->text(0);
        session = RuleFileSession(row->targetFile, RuleFile::Kind::Target);
        session.load();

        moduleNames.clear();
        for (const QString& path : listFiles(UProjectFileUtility::sourceDirectory(), QStringLiteral("*.Build.cs"), 1))
            moduleNames.append(baseNameOf(path));
        // Old rows are deleted before moduleRows is cleared, so the list never holds freed items.
        qDeleteAll(modulesRow()->takeChildren());
        qDeleteAll(typeRow()->takeChildren());
        moduleRows.clear();
        for (const QString& name : qAsConst(moduleNames)) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, name);
            item->setCheckState(1, Qt::Unchecked);
            moduleRows.append(item);
        }
        modulesRow()->addChildren(moduleRows);
        modulesRow()->setExpanded(true);
        showFileState();
    }

    // Check boxes, combo and read-only reasons as the file now reads.
    void showFileState()
    {
        WidgetSignalBlocker blocker(owner);
        RuleViewRows::clearReasons(treeWidget);
        const RuleFile::Model& m = session.model();
        const QString fileReason = session.readOnlyReason();
        QSet<QString> listed;
        for (const RuleFile::Entry& e : m.list.entries)
            listed.insert(e.name);
        for (QTreeWidgetItem* item : qAsConst(moduleRows)) {
            // A module is checked only when its exact name is among the file's list entries.
            item->setCheckState(1, listed.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
            // Rows stay editable only when neither the whole file nor the list statement has a
            // read-only reason.
            RuleViewRows::setCheckable(item, fileReason.isEmpty() && m.list.readOnlyReason.isEmpty());
        }
        // indexOf gives -1 for a value that is not a known type name, which leaves the combo
        // empty.
        targetType = targetTypeNames.indexOf(m.targetType.value);
        typeCombo->setCurrentIndex(targetType);
        typeCombo->setEnabled(fileReason.isEmpty() && m.targetType.readOnlyReason.isEmpty());
        // A file-wide reason is shown once, on no row, and replaces the per-statement reasons.
        if (!fileReason.isEmpty()) {
            RuleViewRows::addReason(treeWidget, nullptr, fileReason);
            return;
        }
        RuleViewRows::addReason(treeWidget, typeRow(), m.targetType.readOnlyReason);
        RuleViewRows::addReason(treeWidget, modulesRow(), m.list.readOnlyReason);
    }

    void report(const RuleFileSession::Result& result)
    {
        RuleViewRows::reportEdit(result,
                                 tr("Updated TargetRules: %1").arg(session.path()), [this] { showFileState(); });
    }

    void onRowChanged(QTreeWidgetItem* item)
    {
        // The two top-level rows are not in moduleRows, so they give -1 and change nothing.
        const int index = moduleRows.indexOf(item);
        if (index < 0)
            return;
        report(session.setEntry(item->text(0), item->checkState(1) == Qt::Checked, moduleNames));
    }

    void onTypeChosen(int index)
    {
        // -1 comes from an emptied combo; the same index as the file's type is no edit.
        if (index < 0 || index == targetType)
            return;
        report(session.setTargetType(index));
        // The stored index moves only when the model now holds the chosen name. After a failed
        // edit, picking that entry again still retries.
        if (session.model().targetType.value == targetTypeNames.value(index))
            targetType = index;
    }

    ::UIViewR_TargetRules* owner;
    QString targetName;
    // -1 until a file is loaded, or when the file's type is not in targetTypeNames.
    int targetType = -1;
    QComboBox* typeCombo = nullptr;
    QList<QTreeWidgetItem*> moduleRows;
    QStringList moduleNames;
    RuleFileSession session;
};

UIViewR_TargetRules::UIViewR_TargetRules(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
    // Names whole where the values leave room, cut ones with their tooltip.
    installNameColumnFit(impl->treeWidget);
    // The combo lives in column 1 of the type row and starts with no entry chosen until a file is
    // loaded.
    impl->typeCombo = new QComboBox(impl->treeWidget);
    impl->typeCombo->addItems(targetTypeNames);
    impl->typeCombo->setCurrentIndex(-1);
    impl->treeWidget->setItemWidget(impl->typeRow(), 1, impl->typeCombo);
    // A view built after the window started (on first show) hooks up at once.
    if (mainWindowInstance && !mainWindowInstance->isStarted())
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [this] { impl->onStart(); }, Qt::DirectConnection);
    else
        impl->onStart();
}

UIViewR_TargetRules::~UIViewR_TargetRules()
{
    delete impl;
}

void UIViewR_TargetRules::activate(ItemL_Base* item)
{
    // Rows of any other kind are logged and leave the view as it was.
    auto* row = dynamic_cast<ItemL_TargetRules*>(item);
    if (!row) {
        qWarning() << "item error";
        return;
    }
    impl->load(row);
}

void UIViewR_TargetRules::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
