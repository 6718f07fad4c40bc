/*
 * Lists the engine's modules in three categories for picking. Impl loads the lists from the cache,
 * or starts a background scan of the engine folder when the cache cannot be read. ScanState is
 * shared with the worker: it counts found names for the progress note, and the destructor uses it
 * to stop the walk. fillRows puts every module row into one tree, and selectCategory and
 * applyFilter hide all but the chosen category's matching rows. The button gathers the checked
 * names, and the splitter state goes into the settings.
 */
#include "editors/UIDialog_ModuleSelect.h"
#include "ui_UIDialog_ModuleSelect.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/Connect.h"
#include "core/EngineModuleLists.h"
#include "core/StatusMessages.h"
#include "window/HTreeWidget.h"
#include "platform/ScreenFit.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>
#include <atomic>
#include <memory>

namespace {

// A category row: Runtime, Editor or Plugin with its count.
class Item_L : public QTreeWidgetItem
{
public:
    explicit Item_L(int category)
        : QTreeWidgetItem(0)
        , category(category)
    {
    }
    // Index 0, 1 or 2 into categoryModuleRows: Runtime, Editor, Plugin.
    int category;
};

// A module row with its check box.
class Item_R : public QTreeWidgetItem
{
public:
    explicit Item_R(const QString& name)
        : QTreeWidgetItem(0)
        , name(name)
    {
        setText(0, name);
        setCheckState(0, Qt::Unchecked);
    }
    QString name;
};

// Held through shared_ptr by both the dialog and the worker, so the worker can still write found
// after the dialog drops its copy.
struct ScanState
{
    std::atomic<int> found{0};
    std::atomic<bool> cancel{false};
};

} // namespace

class UIDialog_ModuleSelect::Impl : public Ui::UIDialog_ModuleSelect
{
    // Gives Impl a tr() under the dialog's translation context.
    Q_DECLARE_TR_FUNCTIONS(UIDialog_ModuleSelect)
public:
    // setupUi is not called here; the owner's constructor calls it, so the form pointers are null
    // until then.
    explicit Impl(::UIDialog_ModuleSelect* owner)
        : owner(owner)
    {
    }

    ~Impl()
    {
        // The walk stops at its next file; nothing of it is used any more.
        if (scan) {
            scan->cancel = true;
            // The worker is waited for, so the watcher and the connected lambdas never outlive the
            // dialog while it runs.
            watcher.waitForFinished();
        }
    }

    void loadModuleLists()
    {
        const QString cache = EngineModuleLists::cachePath();
        // A readable cache skips the scan entirely.
        if (EngineModuleLists::readCache(cache, &lists)) {
            fillRows();
            return;
        }
        const QString engine = appSettings.enginePath;
        if (engine.isEmpty()) {
            showNote(tr("エンジンのフォルダが設定されていないため、モジュールを一覧できません（設定ページのエンジンパス）"));
            // With no engine folder the three categories are still built, each showing a count of
            // 0.
            fillRows();
            return;
        }
        startScan(engine);
    }

    void startScan(const QString& engine)
    {
        scan = std::make_shared<ScanState>();
        showNote(tr("エンジンのモジュールを検索しています… %1").arg(engine));
        // A 0..0 range makes the bar a busy indicator, since the total is unknown.
        progress->setRange(0, 0);
        progress->show();
        // Disabled so the dialog cannot be accepted while the lists are still empty.
        pushButton->setEnabled(false);
        // The copy gives the worker its own reference to the state.
        auto state = scan;
        QObject::connect(&watcher, &QFutureWatcher<EngineModuleLists>::finished, owner, [this, engine] { scanFinished(engine); });
        watcher.setFuture(QtConcurrent::run([engine, state] {
            EngineModuleLists found;
            // A failed or cancelled walk yields empty lists, which scanFinished reports and never
            // caches.
            if (!EngineModuleLists::scan(engine, &found, &state->found, &state->cancel))
                found = EngineModuleLists();
            return found;
        }));
        progressTimer.setInterval(100);
        // Every 100 ms the note shows the worker's running count.
        QObject::connect(&progressTimer, &QTimer::timeout, owner, [this, engine] {
            showNote(tr("エンジンのモジュールを検索しています… %1 件（%2）").arg(scan->found.load()).arg(engine));
        });
        progressTimer.start();
    }

    void scanFinished(const QString& engine)
    {
        progressTimer.stop();
        progress->hide();
        pushButton->setEnabled(true);
        lists = watcher.result();
        // An empty or failed scan is never cached: the next opening scans again.
        if (lists.isEmpty()) {
            showNote(tr("エンジンのフォルダにモジュールが見つかりません: %1").arg(engine));
        } else if (!EngineModuleLists::writeCache(EngineModuleLists::cachePath(), lists)) {
            showNote(tr("モジュールの一覧を保存できませんでした: %1").arg(EngineModuleLists::cachePath()));
        } else {
            note->hide();
        }
        // Clearing scan makes isScanning false and lets the destructor skip the wait.
        scan.reset();
        fillRows();
    }

    void showNote(const QString& text)
    {
        note->setText(text);
        note->show();
    }

    void fillRows()
    {
        // Clearing the trees deletes their rows, so the row lists are emptied too.
        treeWidget->clear();
        treeWidget_2->clear();
        categoryRows.clear();
        for (QList<Item_R*>& rows : categoryModuleRows)
            rows.clear();
        const QStringList* names[3] = {&lists.runtime, &lists.editor, &lists.plugin};
        const QString texts[3] = {QStringLiteral("Runtime (%1)"), QStringLiteral("Editor (%1)"), QStringLiteral("Plugin (%1)")};
        // The category rows are labelled with their counts, such as "Runtime (12)" for 12 names.
        for (int c = 0; c < 3; ++c) {
            auto* row = new Item_L(c);
            row->setText(0, texts[c].arg(names[c]->size()));
            categoryRows.append(row);
            treeWidget_2->addTopLevelItem(row);
        }
        for (int c = 0; c < 3; ++c) {
            QList<QTreeWidgetItem*> rows;
            for (const QString& name : *names[c]) {
                auto* row = new Item_R(name);
                categoryModuleRows[c].append(row);
                rows.append(row);
            }
            // All three categories share this one tree; selectCategory hides the rows of the
            // others.
            treeWidget->addTopLevelItems(rows);
        }
        treeWidget_2->setCurrentItem(categoryRows.value(currentCategory));
        selectCategory(currentCategory);
    }

    void selectCategory(int category)
    {
        currentCategory = category;
        // Rows of other categories are hidden; the chosen category's rows are then shown or hidden
        // by applyFilter.
        for (int c = 0; c < 3; ++c) {
            if (c == category)
                continue;
            for (Item_R* row : qAsConst(categoryModuleRows[c]))
                row->setHidden(true);
        }
        applyFilter(lineEdit->text());
    }

    void applyFilter(const QString& filter)
    {
        // For example, filter "core" keeps CoreUObject and hides Engine; an empty filter shows
        // every row of the category.
        for (Item_R* row : qAsConst(categoryModuleRows[currentCategory]))
            row->setHidden(!filter.isEmpty() && !row->name.contains(filter, Qt::CaseInsensitive));
    }

    void collectChecked()
    {
        owner->selectedModules.clear();
        // A name listed in two categories and checked in both is picked once.
        QSet<QString> picked;
        // Hidden rows are walked too, so checks made in other categories or hidden by the filter
        // still count, in Runtime, Editor, Plugin order.
        for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = treeWidget->topLevelItem(i);
            // Any state other than unchecked counts as picked.
            if (row->checkState(0) != Qt::Unchecked && !picked.contains(row->text(0))) {
                picked.insert(row->text(0));
                owner->selectedModules.append(row->text(0));
            }
        }
    }

    ::UIDialog_ModuleSelect* owner;
    EngineModuleLists lists;
    QList<Item_L*> categoryRows;
    QList<Item_R*> categoryModuleRows[3];
    int currentCategory = 0;
    QLabel* note = nullptr;
    QProgressBar* progress = nullptr;
    // Non-null only from startScan until scanFinished.
    std::shared_ptr<ScanState> scan;
    QFutureWatcher<EngineModuleLists> watcher;
    QTimer progressTimer;
};

UIDialog_ModuleSelect::UIDialog_ModuleSelect(QWidget* parent)
    : QDialog(parent)
    , impl(new Impl(this))
{
    // Called on the dialog, not in Impl's constructor, so the note and bar can be added to the
    // form right after.
    impl->setupUi(this);
    // The scan's progress and any note on the lists, above the button.
    impl->note = new QLabel(impl->widget);
    impl->note->setObjectName(QStringLiteral("labelNote"));
    impl->note->setWordWrap(true);
    impl->note->hide();
    impl->progress = new QProgressBar(impl->widget);
    impl->progress->setTextVisible(false);
    impl->progress->setMaximumHeight(6);
    impl->progress->hide();
    // The note and the bar sit at slots 1 and 2 of verticalLayout_3.
    impl->verticalLayout_3->insertWidget(1, impl->note);
    impl->verticalLayout_3->insertWidget(2, impl->progress);

    onClicked(impl->pushButton, [this](bool) {
        impl->collectChecked();
        accept();
    });
    onItemSelectionChanged(impl->treeWidget_2, [this] {
        const QList<QTreeWidgetItem*> selected = impl->treeWidget_2->selectedItems();
        // Only category rows change the category; an empty selection leaves it as it is.
        auto* row = selected.isEmpty() ? nullptr : dynamic_cast<Item_L*>(selected.first());
        if (row)
            impl->selectCategory(row->category);
    });
    onTextChanged(impl->lineEdit, [this](const QString& text) { impl->applyFilter(text); });
    // Runs after the signals are connected, so the scan and the category selection act on a dialog
    // that is already wired.
    impl->loadModuleLists();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ScreenFit::install(this);
    // The splitter state is kept in the settings as hex text; an empty value keeps the form's
    // layout.
    const QByteArray state = QByteArray::fromHex(appSettings.splitterUIModuleSelect.toLatin1());
    if (!state.isEmpty())
        impl->splitter_2->restoreState(state);
    AutoSave::addStateSource(this, [this] { storeSplitterState(); });
}

UIDialog_ModuleSelect::~UIDialog_ModuleSelect()
{
    // Stored before impl is deleted, because the splitter is read through it.
    storeSplitterState();
    delete impl;
}

void UIDialog_ModuleSelect::storeSplitterState()
{
    appSettings.splitterUIModuleSelect = QString::fromLatin1(impl->splitter_2->saveState().toHex());
}

bool UIDialog_ModuleSelect::isScanning() const
{
    return impl->scan != nullptr;
}

void UIDialog_ModuleSelect::runFromToolBar(QWidget* parent)
{
    UIDialog_ModuleSelect dialog(parent);
    // Emitted while the dialog still exists, so receivers can read selectedModules; with no
    // appInstance, nothing is sent.
    if (dialog.exec() == QDialog::Accepted && appInstance)
        emit appInstance->signal_UIDialog_ModuleSelect_Result(dialog);
}
