#include "editors/UIViewR_SourceFiles.h"
#include "ui_UIViewR_SourceFiles.h"

#include "core/AppSettings.h"
#include "core/Connect.h"
#include "window/ContextMenu.h"
#include "core/FileRename.h"

#include <QApplication>
#include "window/FolderRowFileOps.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "editors/ItemR_File.h"
#include "editors/ItemR_MetaData.h"
#include "editors/UIMetaDataFunction.h"
#include "editors/UIMetaDataProperty.h"
#include "core/PathUtility.h"
#include "core/SourceText.h"
#include "core/MetaDataLines.h"
#include "core/StatusMessages.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"
#include "platform/FileReader.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QSplitter>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

UIViewR_SourceFiles* sourceFilesInstance = nullptr;

namespace {

// Toolbar buttons of this view: new C++ class and new text file.
constexpr int buttonMask = 36;

// One turn of the event loop lists files for about this long before the window gets to answer
// again; a folder that needs longer fills in over several turns.
constexpr qint64 fillSliceMsec = 25;

// Only the name of a file can be edited; the other columns describe the file.
class NameOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != ItemR_File::NameColumn)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

// The preview takes at most this share of the view's height when an image is selected; the
// splitter above it lets the user give it more.
constexpr double previewShare = 0.4;

// Default widths that show a usual file name and a whole date; a stored header state wins.
void setDefaultColumnWidths(QTreeWidget* list)
{
    const QFontMetrics metrics = list->fontMetrics();
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    const auto fit = [&](int column, const QString& sample, int extra) {
        const int text = qMax(metrics.horizontalAdvance(sample), metrics.horizontalAdvance(list->headerItem()->text(column)));
        list->header()->resizeSection(column, extra + padding + text);
    };
    // Room for the icon and a name such as "SamplePickupComponent.cpp", and for a whole date.
    fit(ItemR_File::NameColumn, QStringLiteral("SamplePickupComponent.cpp"), 24);
    fit(ItemR_File::ModifiedColumn, QStringLiteral("0000/00/00 00:00"), 0);
    fit(ItemR_File::EncodingColumn, QStringLiteral("Shift JIS"), 0);
    fit(ItemR_File::LinesColumn, QStringLiteral("00000"), 0);
}

} // namespace

class UIViewR_SourceFiles::Impl : public Ui::UIViewR_SourceFiles
{
public:
    explicit Impl(::UIViewR_SourceFiles* owner)
        : owner(owner)
    {
    }
    ~Impl() { delete contextMenu; }

    void onStart()
    {
        const QByteArray state = QByteArray::fromHex(appSettings.header_UIViewR_SourceFiles.toLatin1());
        if (!state.isEmpty())
            treeWidget->header()->restoreState(state);
        ContextMenu::install(&contextMenu, treeWidget);
        onItemSelectionChanged(treeWidget, [this] { scanMetadata(); });
        onItemDoubleClicked(treeWidget, [this](QTreeWidgetItem* item, int column) { openFile(item, column); });
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int column) { onItemRenamed(item, column); });
        onItemDoubleClicked(tree_src, [this](QTreeWidgetItem* item, int column) { openMetaDataDialog(item, column); });
    }

    void saveHeaderState()
    {
        appSettings.header_UIViewR_SourceFiles = QString::fromLatin1(treeWidget->header()->saveState().toHex());
    }

    void refreshFileList()
    {
        fillTimer.stop();
        treeWidget->clear();
        pendingFiles = folderItem ? listFiles(folderItem->path, QStringLiteral("*.*"), 0) : QStringList();
        nextFile = 0;
        fillSome();
    }

    // Builds rows until the time slice is used up; the rest follows on the next turn.
    void fillSome()
    {
        QElapsedTimer clock;
        clock.start();
        QList<QTreeWidgetItem*> rows;
        while (nextFile < pendingFiles.size()) {
            rows.append(new ItemR_File(treeWidget, pendingFiles.at(nextFile++), folderItem));
            if (clock.elapsed() >= fillSliceMsec)
                break;
        }
        // The rows carry their data already, so adding them emits no itemChanged.
        treeWidget->addTopLevelItems(rows);
        if (nextFile < pendingFiles.size())
            fillTimer.start();
        else
            pendingFiles.clear();
    }

    // The image is let go with the preview, not kept for the next one.
    void hidePreview()
    {
        preview_image->hide();
        preview = QPixmap();
    }

    void reactivate()
    {
        UIMainToolBar::setButtonMask(buttonMask);
        hidePreview();
        refreshFileList();
        owner->show();
    }

    void scanMetadata()
    {
        const ItemR_File* row = selectedItemAs<ItemR_File>(treeWidget);
        if (!row)
            return;
        // A link to a pipe or device, or a file too large for a source, is never opened: the
        // content sniffing alone would block on a pipe.
        const bool readable = FileReader::check(row->path) == FileReader::Result::Ok;
        const QString mime = readable ? QMimeDatabase().mimeTypeForFile(row->path, QMimeDatabase::MatchDefault).name()
                                      : QString();
        if (mime.contains(QLatin1String("image")))
            showPreview(row->path);
        else
            hidePreview();
        if (mime.contains(QLatin1String("text")))
            scanSpecifiers(row->path);
        else
            tree_src->hide();
    }

    // Lists the UFUNCTION and UPROPERTY macros of a text file, read in its own encoding. The path
    // is a copy: a rescan deletes the row that may hold it.
    void scanSpecifiers(const QString path)
    {
        tree_src->clear();
        SourceText text;
        readSourceText(path, &text);
        bool found = false;
        QList<QTreeWidgetItem*> rows;
        for (const SpecifierMacro& macro : MetaDataLines::scan(text.lines, &found)) {
            auto* row = new ItemR_MetaData(tree_src, path, macro.lineIndex, macro.isFunction, macro.specifierText, macro.name);
            row->macroText = macro.macroText;
            row->macroColumn = macro.column;
            rows.append(row);
        }
        tree_src->setVisible(found);
        if (found)
            tree_src->addTopLevelItems(rows);
    }

    // The reason a row's macro cannot be rewritten, for the status line; empty when it can.
    static QString writeError(MetaDataLines::WriteResult result, const ItemR_MetaData* row)
    {
        const QString file = fileNameOf(row->filePath);
        switch (result) {
        case MetaDataLines::WriteResult::Written:
            return QString();
        case MetaDataLines::WriteResult::LineChanged:
            return QStringLiteral("%1 の %2 行目が読み込み後に変更されたため、書き換えませんでした。一覧を読み直しました")
                .arg(file)
                .arg(row->lineIndex + 1);
        case MetaDataLines::WriteResult::NotDecodable:
            return QStringLiteral("%1 は文字コードを正しく読めないため、書き換えませんでした").arg(file);
        case MetaDataLines::WriteResult::Unreadable:
            return QStringLiteral("%1 を読めませんでした").arg(file);
        case MetaDataLines::WriteResult::NotWritten:
            return QStringLiteral("%1 に書き込めませんでした").arg(file);
        }
        return QString();
    }

    // Shows the error of a refused write-back; a file changed since the scan is scanned again,
    // which deletes the row. True when the row may be written.
    bool acceptResult(MetaDataLines::WriteResult result, ItemR_MetaData* row)
    {
        if (result == MetaDataLines::WriteResult::Written)
            return true;
        statusError(writeError(result, row));
        if (result == MetaDataLines::WriteResult::LineChanged)
            scanSpecifiers(row->filePath);
        return false;
    }

    void openMetaDataDialog(QTreeWidgetItem* item, int /*column*/)
    {
        auto* row = dynamic_cast<ItemR_MetaData*>(item);
        if (!row)
            return;
        // A file that cannot be rewritten is said so before any editing.
        if (!acceptResult(MetaDataLines::checkMacro(row->filePath, row->lineIndex, row->macroColumn, row->macroText), row))
            return;
        if (row->isFunction) {
            UIMetaDataFunction dialog(owner, row);
            if (dialog.exec() == QDialog::Accepted)
                writeBackFunctionSpecifiers(row, dialog);
        } else if (row->isProperty) {
            UIMetaDataProperty dialog(owner, row);
            if (dialog.exec() == QDialog::Accepted)
                writeBackPropertySpecifiers(row, dialog);
        }
    }

    void writeBackFunctionSpecifiers(ItemR_MetaData* row, UIMetaDataFunction& dialog)
    {
        writeBack(row, dialog.specifierText());
    }

    void writeBackPropertySpecifiers(ItemR_MetaData* row, UIMetaDataProperty& dialog)
    {
        writeBack(row, dialog.specifierText());
    }

    // Replaces the row's macro in its line; the row and the status line show the new text only
    // when the file holds it.
    void writeBack(ItemR_MetaData* row, const QString& text)
    {
        const QString macro = MetaDataLines::macroText(row->isFunction, text);
        int column = 0;
        const auto result = MetaDataLines::writeMacro(row->filePath, row->lineIndex, row->macroColumn, row->macroText, macro, &column);
        if (!acceptResult(result, row))
            return;
        row->setSpecifiers(text);
        row->macroText = macro;
        row->macroColumn = column;
        statusInfo(text.isEmpty() ? macro : text);
    }

    void showPreview(const QString& path)
    {
        const QImage image(path);
        if (image.isNull()) {
            // A file that only looks like an image: no empty grey box.
            hidePreview();
            return;
        }
        preview = QPixmap::fromImage(image);
        if (preview_image->isHidden()) {
            // The list keeps the larger part; the image gets what it needs up to its share.
            const int total = splitter->height();
            const int wanted = qMin(preview.height(), int(total * previewShare));
            preview_image->show();
            QList<int> sizes = splitter->sizes();
            const int list = splitter->indexOf(treeWidget);
            const int image = splitter->indexOf(preview_image);
            sizes[image] = wanted;
            sizes[list] = 0;
            int rest = total;
            for (int size : qAsConst(sizes))
                rest -= size;
            sizes[list] = qMax(rest, 0);
            splitter->setSizes(sizes);
        }
        scalePreview();
    }

    // The image at most at its own size, within the room the splitter gives it.
    void scalePreview()
    {
        if (preview.isNull() || preview_image->isHidden())
            return;
        const QSize room = preview_image->contentsRect().size();
        const QSize size(qMin(preview.width(), room.width()), qMin(preview.height(), room.height()));
        if (size.isEmpty())
            return;
        preview_image->setPixmap(preview.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation));
    }

    // F2 renames the selected file row, whichever of its cells is the current one.
    bool renameSelectedRow()
    {
        ItemR_File* row = selectedItemAs<ItemR_File>(treeWidget);
        if (!row)
            return false;
        treeWidget->setCurrentItem(row, ItemR_File::NameColumn);
        treeWidget->editItem(row, ItemR_File::NameColumn);
        return true;
    }

    void openFile(QTreeWidgetItem* item, int /*column*/)
    {
        if (const auto* row = dynamic_cast<ItemBase*>(item))
            QDesktopServices::openUrl(QUrl::fromLocalFile(row->path));
    }

    void onItemRenamed(QTreeWidgetItem* item, int column)
    {
        auto* row = dynamic_cast<ItemR_File*>(item);
        if (!row || column != ItemR_File::NameColumn)
            return;
        const QString typed = row->text(ItemR_File::NameColumn);
        const bool keepExtension = appSettings.flag & ESettingsFlag::KeepExtensionOnRename;
        const FileRenameCheck check = checkFileRename(row->path, typed, keepExtension);

        const auto showOldName = [this, row] {
            const QSignalBlocker blocker(treeWidget);
            row->setText(ItemR_File::NameColumn, fileNameOf(row->path));
        };
        switch (check.result) {
        case EFileRenameCheck::Unchanged:
            showOldName();
            return;
        case EFileRenameCheck::InvalidName:
            showOldName();
            statusWarning(typed.isEmpty() ? QStringLiteral("ファイル名が無効です")
                                          : QStringLiteral("ファイル名が無効です: %1").arg(typed));
            return;
        case EFileRenameCheck::Exists:
            showOldName();
            statusWarning(QStringLiteral("同じ名前のファイルがあります: %1").arg(check.newName));
            return;
        case EFileRenameCheck::Ok:
            break;
        }

        QStringList moduleFolders;
        for (const ItemL_SourceDirectory* module : UIViewL::moduleItems())
            moduleFolders.append(module->path);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const RenameOutcome outcome = renameSourceFileWithIncludes(row->path, check.newPath, moduleFolders);
        QApplication::restoreOverrideCursor();
        if (!outcome.done) {
            showOldName();
            askToCloseUnwritable(outcome);
            // The reason stays on screen: an undecodable file or a link is what the user must fix.
            statusWarning(outcome.reason.isEmpty()
                              ? QStringLiteral("ファイル名を変更できませんでした: %1").arg(check.newName)
                              : QStringLiteral("ファイル名を変更できませんでした: %1 / %2").arg(check.newName, outcome.reason));
            return;
        }
        if (!outcome.reason.isEmpty())
            statusWarning(outcome.reason);
        UProjectFileUtility::generateProjectFilesIfEnabled();
        // The list is rebuilt from the disk; row is gone after this.
        reactivate();
    }

    ::UIViewR_SourceFiles* owner;
    ContextMenu* contextMenu = nullptr;
    ItemL_SourceDirectory* folderItem = nullptr; // not owned; null until the first activation
    QSplitter* splitter = nullptr; // the file list above the specifier list and the preview
    QPixmap preview;               // the selected image at its own size

    // The listing in progress: files still to become rows, from nextFile on.
    QStringList pendingFiles;
    int nextFile = 0;
    QTimer fillTimer;
};

UIViewR_SourceFiles::UIViewR_SourceFiles(QWidget* parent)
    : QWidget(parent)
    , impl(new Impl(this))
{
    sourceFilesInstance = this;
    impl->setupUi(this);
    impl->tree_src->hide();
    impl->preview_image->hide();

    // The file list, the specifier list and the preview share the height through a splitter, so
    // a large image never squeezes the list to a few rows.
    impl->splitter = new QSplitter(Qt::Vertical, this);
    impl->splitter->setObjectName(QStringLiteral("splitter_SourceFiles"));
    impl->splitter->setChildrenCollapsible(false);
    impl->verticalLayout->insertWidget(0, impl->splitter);
    for (QWidget* part : {static_cast<QWidget*>(impl->treeWidget), static_cast<QWidget*>(impl->tree_src),
                          static_cast<QWidget*>(impl->preview_image)})
        impl->splitter->addWidget(part);
    impl->splitter->setStretchFactor(0, 1);
    impl->preview_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    impl->preview_image->setMinimumSize(1, 32);
    impl->preview_image->setAlignment(Qt::AlignCenter);
    impl->preview_image->installEventFilter(this);
    impl->treeWidget->installEventFilter(this);
    setDefaultColumnWidths(impl->treeWidget);
    impl->treeWidget->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    impl->treeWidget->setItemDelegate(new NameOnlyDelegate(impl->treeWidget));

    impl->fillTimer.setSingleShot(true);
    impl->fillTimer.setInterval(0);
    Impl* d = impl;
    connect(&impl->fillTimer, &QTimer::timeout, this, [d] {
        // Another view took the panel (a project reopened, say): the rest is not worth reading,
        // and the folder row may be gone. The next activation lists afresh.
        if (d->owner->isHidden())
            d->pendingFiles.clear();
        else
            d->fillSome();
    });
    if (mainWindowInstance) {
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [d] { d->onStart(); }, Qt::DirectConnection);
        connect(mainWindowInstance, &UIMainWindow::signal_closeWindow, this, [d] { d->saveHeaderState(); },
                Qt::DirectConnection);
    }
}

UIViewR_SourceFiles::~UIViewR_SourceFiles()
{
    if (sourceFilesInstance == this)
        sourceFilesInstance = nullptr;
    delete impl;
    impl = nullptr;
}

void UIViewR_SourceFiles::activate(ItemL_Base* item)
{
    UIMainToolBar::setButtonMask(buttonMask);
    impl->folderItem = dynamic_cast<ItemL_SourceDirectory*>(item);
    impl->hidePreview();
    impl->refreshFileList();
    show();
}

bool UIViewR_SourceFiles::isListing() const
{
    return impl->nextFile < impl->pendingFiles.size();
}

bool UIViewR_SourceFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == impl->preview_image && event->type() == QEvent::Resize)
        impl->scalePreview();
    if (watched == impl->treeWidget && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && impl->renameSelectedRow())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

HTreeWidget* UIViewR_SourceFiles::fileTree()
{
    return sourceFilesInstance ? sourceFilesInstance->impl->treeWidget : nullptr;
}

void UIViewR_SourceFiles::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    auto* mime = new QMimeData;
    mime->setText(tr("test text"));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void UIViewR_SourceFiles::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void UIViewR_SourceFiles::dragMoveEvent(QDragMoveEvent* /*event*/)
{
    qDebug() << "UISourceFiles::dragMoveEvent";
}
