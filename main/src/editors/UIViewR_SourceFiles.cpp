#include "editors/UIViewR_SourceFiles.h"
#include "ui_UIViewR_SourceFiles.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/Connect.h"
#include "window/ContextMenu.h"
#include "core/renames/FileRename.h"
#include "core/FolderListing.h"
#include "core/OperationOutcome.h"

#include <QApplication>
#include "window/FileIconProvider.h"
#include "window/FolderRowFileOps.h"
#include "window/HTreeWidget.h"
#include "window/CellTextTips.h"
#include "window/HeaderColumns.h"
#include "window/ItemL_SourceDirectory.h"
#include "editors/ItemR_File.h"
#include "editors/ItemR_MetaData.h"
#include "editors/ModuleValueDelegate.h"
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

#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QUrl>

#include <limits>

UIViewR_SourceFiles* sourceFilesInstance = nullptr;

namespace {

// Toolbar buttons of this view: new C++ class and new text file.
constexpr int buttonMask = 36;

// The length of a file name without its extension, everything from the first dot on, as the
// keep-extension setting counts it: "Foo.Build.cs" keeps ".Build.cs". A name whose only dot starts
// it has no such part.
int baseNameLength(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot > 0 ? dot : name.size();
}

// Selects the name without its extension once the editor shows, after the list selected all of
// it: a typed name keeps the extension, as in the desktop's file managers.
class BaseNameSelection : public QObject
{
public:
    explicit BaseNameSelection(QLineEdit* editor) : QObject(editor), editor(editor) { editor->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == editor && event->type() == QEvent::Show) {
            editor->setSelection(0, baseNameLength(editor->text()));
            editor->removeEventFilter(this);
        }
        return false;
    }

private:
    QLineEdit* editor;
};

// Only the name of a file can be edited; the other columns describe the file.
class NameOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != ItemR_File::NameColumn)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            new BaseNameSelection(line);
        return editor;
    }

    // The time, encoding and line cells are short texts in one font: the style draws their
    // ground and the text is drawn in one pass, where the style laid it out three times (size,
    // elision, drawing), most of the drawing time of a large listing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == ItemR_File::NameColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = ModuleValueDelegate::drawCellGround(painter, cell);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (text.isEmpty())
            return;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = cell.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                         : (cell.state & QStyle::State_Active)   ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        const QPalette::ColorRole role = (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, role));
        painter->drawText(room, int(cell.displayAlignment), cell.fontMetrics.elidedText(text, cell.textElideMode, room.width()));
        painter->restore();
    }
};

// The preview takes at most this share of the view's height when an image is selected; the
// splitter above it lets the user give it more.
constexpr double previewShare = 0.4;
// The specifier list's share of the view's height when it appears.
constexpr double specifierShare = 0.35;

// Why the list could no longer show a file under the new name, where it could not be renamed
// back: without an extension, or hidden; empty when it can.
QString unlistedNameReason(const QString& name, bool keepExtension)
{
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("「.」で始まる名前は隠しファイルになり、一覧に表示されなくなります");
    if (completeSuffixOf(name).isEmpty()) {
        const QString reason = QStringLiteral("拡張子のない名前は一覧に表示されなくなります。拡張子も入力してください");
        return keepExtension ? reason
                             : reason + QStringLiteral("（設定「リネーム時に拡張子を省略した場合、元の拡張子を使用する」で元の拡張子が付きます）");
    }
    return QString();
}

// Default widths that show a whole date, encoding and line count; a stored header state wins.
void setDefaultColumnWidths(QTreeWidget* list)
{
    const QFontMetrics metrics = list->fontMetrics();
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    const auto fit = [&](int column, const QString& sample) {
        const int text = qMax(metrics.horizontalAdvance(sample), metrics.horizontalAdvance(list->headerItem()->text(column)));
        list->header()->resizeSection(column, padding + text);
    };
    // The name column takes what these leave (layOutColumns).
    fit(ItemR_File::ModifiedColumn, QStringLiteral("0000/00/00 00:00"));
    fit(ItemR_File::EncodingColumn, QStringLiteral("Shift JIS"));
    fit(ItemR_File::LinesColumn, QStringLiteral("00000"));
}

} // namespace

class UIViewR_SourceFiles::Impl : public Ui::UIViewR_SourceFiles
{
public:
    explicit Impl(::UIViewR_SourceFiles* owner)
        : owner(owner)
        , listing(owner, [this](const QVector<FolderListing::Entry>& batch, bool) { fillInfo(batch); })
    {
    }
    ~Impl()
    {
        // The list's rows go with the widgets, after this: their removal must not reach here.
        QObject::disconnect(treeWidget->model(), nullptr, owner, nullptr);
        delete contextMenu;
    }

    void onStart()
    {
        const QByteArray state = QByteArray::fromHex(appSettings.header_UIViewR_SourceFiles.toLatin1());
        QHeaderView* header = treeWidget->header();
        const int lines = ItemR_File::LinesColumn;
        const int linesWidth = header->sectionSize(lines);
        if (!state.isEmpty() && header->restoreState(state) && header->stretchLastSection()) {
            // Stored by the older layout, which stretched the line count to the list's edge: that
            // width was never the user's, and would squeeze the name.
            header->resizeSection(lines, linesWidth);
        }
        layOutColumns();
        ContextMenu::install(&contextMenu, treeWidget);
        onItemSelectionChanged(treeWidget, [this] { scanMetadata(); });
        onItemDoubleClicked(treeWidget, [this](QTreeWidgetItem* item, int column) { openFile(item, column); });
        onItemChanged(treeWidget, [this](QTreeWidgetItem* item, int column) { onItemRenamed(item, column); });
        onItemDoubleClicked(tree_src, [this](QTreeWidgetItem* item, int column) { openMetaDataDialog(item, column); });
        QAbstractItemModel* rows = treeWidget->model();
        QObject::connect(rows, &QAbstractItemModel::rowsRemoved, owner, [this] { followSelectedFile(); });
        QObject::connect(rows, &QAbstractItemModel::modelReset, owner, [this] { followSelectedFile(); });
        // Queued: the tree of the new project has picked its row and shown its view by then.
        if (appInstance)
            QObject::connect(appInstance, &App::signal_applyProject, owner, [this] { forgetHiddenFolder(); },
                             Qt::QueuedConnection);
    }

    // The file name takes the room the time, encoding and line count leave; in the specifier
    // list the name and kind are whole and the specifier text takes the rest.
    void layOutColumns()
    {
        layOutHeaderColumns(treeWidget->header(), ItemR_File::NameColumn, {});
        layOutHeaderColumns(tree_src->header(), -1, {ItemR_MetaData::NameColumn, ItemR_MetaData::KindColumn});
    }

    void saveHeaderState()
    {
        appSettings.header_UIViewR_SourceFiles = QString::fromLatin1(treeWidget->header()->saveState().toHex());
    }

    // Every row at once from the folder listing, with its name and icon; the readers fill in
    // time, encoding and lines in batches.
    void refreshFileList()
    {
        const QStringList files = folderItem ? listFiles(folderItem->path, QStringLiteral("*.*"), 0) : QStringList();
        QStringList names;
        names.reserve(files.size());
        for (const QString& path : files)
            names.append(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        // The readers start first, in the rows' order, and work while the old rows go and the new
        // ones are made; their batches come through the event loop, so never before every row
        // is there.
        if (folderItem)
            listing.start(folderItem->path, names);
        else
            listing.cancel();
        treeWidget->clear();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(files.size());
        rowOfName.clear();
        rowOfName.reserve(files.size());
        ListingIcons icons;
        for (int i = 0; i < files.size(); ++i) {
            rows.append(new ItemR_File(treeWidget, files.at(i), names.at(i), icons.iconForFile(files.at(i)), folderItem));
            rowOfName.insert(names.at(i), i);
        }
        // The rows carry their names already, so adding them emits no itemChanged.
        treeWidget->addTopLevelItems(rows);
        // The first rows are read by now: the list is first drawn with them.
        listing.deliverNow();
    }

    // The row of a file of the listing and its place; null when it went meanwhile (the context
    // menu deletes rows, which moves the rows after it).
    ItemR_File* listedRow(const QString& name, int* place) const
    {
        const auto isRow = [&name](QTreeWidgetItem* item) {
            auto* row = static_cast<ItemR_File*>(item);
            const int slash = row ? row->path.size() - name.size() - 1 : -1;
            return slash >= 0 && row->path.at(slash) == QLatin1Char('/') && row->path.endsWith(name) ? row : nullptr;
        };
        const int index = rowOfName.value(name, -1);
        if (index < 0)
            return nullptr;
        for (int i = qMin(index, treeWidget->topLevelItemCount() - 1); i >= 0; --i) {
            if (ItemR_File* row = isRow(treeWidget->topLevelItem(i))) {
                *place = i;
                return row;
            }
        }
        return nullptr;
    }

    // A batch from the readers, shown in the rows.
    void fillInfo(const QVector<FolderListing::Entry>& batch)
    {
        // The rows take their texts without a change notice each (column texts are no names
        // the rename handler must see); the list is redrawn once for the batch, and only where
        // a row on screen changed: rows below are drawn when scrolled to.
        const int firstShown = qMax(0, treeWidget->indexAt(QPoint(0, 0)).row());
        const QModelIndex lastIndex = treeWidget->indexAt(QPoint(0, treeWidget->viewport()->height() - 1));
        const int lastShown = lastIndex.isValid() ? lastIndex.row() : std::numeric_limits<int>::max();
        int firstChanged = std::numeric_limits<int>::max();
        int lastChanged = -1;
        for (const FolderListing::Entry& entry : batch) {
            int place = -1;
            if (ItemR_File* row = listedRow(entry.name, &place)) {
                row->setInfoTexts(entry.texts);
                if (place >= firstShown && place <= lastShown) {
                    firstChanged = qMin(firstChanged, place);
                    lastChanged = qMax(lastChanged, place);
                }
            }
        }
        if (lastChanged >= 0)
            redrawInfoCells(firstChanged, lastChanged);
    }

    // Redraws the time, encoding and line cells of a run of rows: the names, the widest texts
    // of the list, are drawn once with their rows and stay as they are.
    void redrawInfoCells(int firstRow, int lastRow)
    {
        const QHeaderView* header = treeWidget->header();
        int left = std::numeric_limits<int>::max();
        int right = std::numeric_limits<int>::min();
        for (int column : {ItemR_File::ModifiedColumn, ItemR_File::EncodingColumn, ItemR_File::LinesColumn}) {
            if (header->isSectionHidden(column))
                continue;
            const int x = header->sectionViewportPosition(column);
            left = qMin(left, x);
            right = qMax(right, x + header->sectionSize(column));
        }
        const QRect top = treeWidget->visualItemRect(treeWidget->topLevelItem(firstRow));
        const QRect bottom = treeWidget->visualItemRect(treeWidget->topLevelItem(lastRow));
        if (right <= left || !top.isValid() || !bottom.isValid())
            return;
        treeWidget->viewport()->update(QRect(QPoint(left, top.top()), QPoint(right - 1, bottom.bottom())));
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

    // The specifier list and the preview show the selected file, and nothing without one.
    void scanMetadata()
    {
        const ItemR_File* row = selectedItemAs<ItemR_File>(treeWidget);
        shownFile = row ? row->path : QString();
        if (!row) {
            clearSpecifiers();
            hidePreview();
            return;
        }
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
            clearSpecifiers();
    }

    // Rows leave the list without a selection signal (a new listing, a file moved to the trash
    // with the list's signals blocked): what showed the file they took along goes with it.
    void followSelectedFile()
    {
        const ItemR_File* row = selectedItemAs<ItemR_File>(treeWidget);
        if ((row ? row->path : QString()) != shownFile)
            scanMetadata();
    }

    void clearSpecifiers()
    {
        tree_src->clear();
        tree_src->hide();
    }

    // A project opened while the view is hidden: the rows and the folder row belong to the
    // project before, and the folder row is gone with its tree.
    void forgetHiddenFolder()
    {
        if (!owner->isHidden())
            return;
        folderItem = nullptr;
        listing.cancel();
        treeWidget->clear();
    }

    // Lists the UFUNCTION and UPROPERTY macros of a text file, read in its own encoding. The path
    // is a copy: a rescan deletes the row that may hold it.
    void scanSpecifiers(const QString path)
    {
        tree_src->clear();
        bool found = false;
        QList<QTreeWidgetItem*> rows;
        for (const SpecifierMacro& macro : MetaDataLines::scan(headerLines(path), &found)) {
            auto* row = new ItemR_MetaData(tree_src, path, macro.lineIndex, macro.isFunction, macro.specifierText, macro.name);
            row->macro = macro;
            rows.append(row);
        }
        if (found) {
            showSpecifierList();
            tree_src->addTopLevelItems(rows);
        } else {
            tree_src->hide();
        }
    }

    // The splitter gives a list it shows again no height of its own: the rows get their share.
    void showSpecifierList()
    {
        tree_src->show();
        const int total = splitter->height();
        const int wanted = int(total * specifierShare);
        if (splitter->sizes().value(splitter->indexOf(tree_src)) >= wanted / 2)
            return;
        giveSplitterRoom(tree_src, wanted, total);
    }

    // The pane gets the wanted height; the list keeps the rest of total.
    void giveSplitterRoom(QWidget* pane, int wanted, int total)
    {
        QList<int> sizes = splitter->sizes();
        const int list = splitter->indexOf(treeWidget);
        sizes[splitter->indexOf(pane)] = wanted;
        sizes[list] = 0;
        int rest = total;
        for (int size : qAsConst(sizes))
            rest -= size;
        sizes[list] = qMax(rest, 0);
        splitter->setSizes(sizes);
    }

    static QStringList headerLines(const QString& path)
    {
        QByteArray bytes;
        FileReader::readAll(path, &bytes);
        return MetaDataLines::decodeHeader(bytes).lines;
    }

    // After a write-back the rows take their new places (a macro further along the same line
    // moved); when the file no longer gives the same rows, the list is built again.
    void refreshSpecifiers(const QString path)
    {
        const QList<SpecifierMacro> macros = MetaDataLines::scan(headerLines(path));
        bool same = macros.size() == tree_src->topLevelItemCount();
        for (int i = 0; same && i < macros.size(); ++i) {
            const auto* row = dynamic_cast<ItemR_MetaData*>(tree_src->topLevelItem(i));
            same = row && row->filePath == path && row->isFunction == macros.at(i).isFunction && row->name == macros.at(i).name;
        }
        if (!same) {
            scanSpecifiers(path);
            return;
        }
        for (int i = 0; i < macros.size(); ++i) {
            auto* row = static_cast<ItemR_MetaData*>(tree_src->topLevelItem(i));
            // The written row keeps the dialog's text; the blanks around it are the macro's.
            if (row->text(ItemR_MetaData::TextColumn).trimmed() != macros.at(i).specifierText.trimmed())
                row->setSpecifiers(macros.at(i).specifierText);
            row->lineIndex = macros.at(i).lineIndex;
            row->macro = macros.at(i);
        }
    }

    // The reason a row's macro cannot be rewritten, for the status line; empty when it can.
    static QString writeError(MetaDataLines::WriteResult result, const ItemR_MetaData* row)
    {
        const QString file = fileNameOf(row->filePath);
        switch (result) {
        case MetaDataLines::WriteResult::Written:
            return QString();
        case MetaDataLines::WriteResult::LineChanged:
            return QStringLiteral("%1 の %2（%3 行目）が読み込み後に変更されたため、書き換えませんでした。一覧を読み直しました")
                .arg(file, row->name)
                .arg(row->lineIndex + 1);
        case MetaDataLines::WriteResult::NotDecodable:
            return QStringLiteral("%1 は文字コードを正しく読めないため、書き換えませんでした").arg(file);
        case MetaDataLines::WriteResult::NotAsciiLine:
            return QStringLiteral("%1 は文字コードを確実に判別できず、%2 のマクロの行（%3 行目）に ASCII 以外の文字があるため、書き換えませんでした")
                .arg(file, row->name)
                .arg(row->lineIndex + 1);
        case MetaDataLines::WriteResult::ReadsOtherwise:
            return QStringLiteral("書き込むと %1 の文字コードが別の文字コードと判別され、文字が変わって読まれるため、書き換えませんでした").arg(file);
        case MetaDataLines::WriteResult::NotEncodable:
            return QStringLiteral("新しい指定子に %1 の文字コードで書けない文字があるため、書き換えませんでした").arg(file);
        case MetaDataLines::WriteResult::Unreadable:
            return QStringLiteral("%1 を読めませんでした").arg(file);
        case MetaDataLines::WriteResult::NotWritten:
            return QStringLiteral("%1 に書き込めませんでした").arg(file);
        case MetaDataLines::WriteResult::WouldBreak:
            return QStringLiteral("書き込むと %1 の %2 のマクロが正しく読めなくなるため、書き換えませんでした").arg(file, row->name);
        }
        return QString();
    }

    // The selected file's row shows its time and line count as the file now has them (written
    // by a specifier edit, or by another program meanwhile).
    void showFileInfo(const QString& path)
    {
        if (ItemR_File* file = selectedItemAs<ItemR_File>(treeWidget); file && file->path == path)
            file->showInfo(readFileRowInfo(path));
    }

    // Shows the error of a refused write-back; a file changed since the scan is scanned again,
    // which deletes the row. True when the row may be written.
    bool acceptResult(MetaDataLines::WriteResult result, ItemR_MetaData* row)
    {
        if (result == MetaDataLines::WriteResult::Written)
            return true;
        statusError(writeError(result, row));
        if (result == MetaDataLines::WriteResult::LineChanged) {
            const QString path = row->filePath;
            showFileInfo(path);
            scanSpecifiers(path);
        }
        return false;
    }

    // The rows belong to the file selected in the list; after a rename or a new listing they
    // may name a file that is no longer the one shown.
    bool rowOfSelectedFile(ItemR_MetaData* row)
    {
        const ItemR_File* file = selectedItemAs<ItemR_File>(treeWidget);
        if (file && file->path == row->filePath)
            return true;
        statusError(QStringLiteral("%1 は一覧で選ばれているファイルではなくなったため、書き換えませんでした。一覧を読み直しました")
                        .arg(fileNameOf(row->filePath)));
        if (file)
            scanSpecifiers(file->path);
        else
            clearSpecifiers();
        return false;
    }

    void openMetaDataDialog(QTreeWidgetItem* item, int /*column*/)
    {
        auto* row = dynamic_cast<ItemR_MetaData*>(item);
        if (!row || !rowOfSelectedFile(row))
            return;
        // A file that cannot be rewritten is said so before any editing.
        if (!acceptResult(MetaDataLines::checkMacro(row->filePath, row->macro), row))
            return;
        // The list may be made anew while the dialog is open (a listing that arrives
        // meanwhile): the row is found again after it, never used as it was.
        const QString path = row->filePath;
        const SpecifierMacro macro = row->macro;
        if (row->isFunction) {
            UIMetaDataFunction dialog(owner, row);
            if (dialog.exec() == QDialog::Accepted && (row = listedAgain(path, macro)))
                writeBackFunctionSpecifiers(row, dialog);
        } else if (row->isProperty) {
            UIMetaDataProperty dialog(owner, row);
            if (dialog.exec() == QDialog::Accepted && (row = listedAgain(path, macro)))
                writeBackPropertySpecifiers(row, dialog);
        }
    }

    // The row listed for the file's macro, or null with the reason on the status line.
    ItemR_MetaData* listedAgain(const QString& path, const SpecifierMacro& macro)
    {
        for (int i = 0; i < tree_src->topLevelItemCount(); ++i) {
            auto* row = dynamic_cast<ItemR_MetaData*>(tree_src->topLevelItem(i));
            if (row && row->filePath == path && row->macro == macro)
                return row;
        }
        statusError(QStringLiteral("%1 の %2 は一覧が読み直されて見つからなくなったため、書き換えませんでした")
                        .arg(fileNameOf(path), macro.name));
        return nullptr;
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
    // when the file holds it. The same text is not written at all.
    void writeBack(ItemR_MetaData* row, const QString& text)
    {
        if (text == row->text(ItemR_MetaData::TextColumn)) {
            statusOutcome(EStatusLevel::Info, QStringLiteral("変更がないため書き込みませんでした: %1").arg(row->macro.macroText));
            return;
        }
        const QString macro = MetaDataLines::macroText(row->isFunction, text);
        SpecifierMacro written;
        if (!acceptResult(MetaDataLines::writeMacro(row->filePath, row->macro, macro, &written), row))
            return;
        row->setSpecifiers(text);
        row->lineIndex = written.lineIndex;
        row->macro = written;
        showFileInfo(row->filePath);
        refreshSpecifiers(row->filePath);
        statusOutcome(EStatusLevel::Info, text.isEmpty() ? macro : text);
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
            giveSplitterRoom(preview_image, wanted, total);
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

    // F2 renames the selected file row, whichever of its cells is the current one: its name cell
    // becomes the current one, and the list's own F2 opens the editor there. That F2 opens none
    // while a click on the selected row is about to open one, so the name is edited once.
    void currentToSelectedName()
    {
        ItemR_File* row = selectedItemAs<ItemR_File>(treeWidget);
        const QModelIndex current = treeWidget->currentIndex();
        if (row && (treeWidget->currentItem() != row || current.column() != ItemR_File::NameColumn))
            treeWidget->setCurrentItem(row, ItemR_File::NameColumn);
    }

    void openFile(QTreeWidgetItem* item, int /*column*/)
    {
        // Without a program set for the file the desktop does nothing: say why.
        const auto* row = dynamic_cast<ItemBase*>(item);
        if (row && !QDesktopServices::openUrl(QUrl::fromLocalFile(row->path)))
            statusWarning(tr("開けませんでした。このファイルを開くプログラムが設定されていません: %1").arg(row->path));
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
                                          : QStringLiteral("ファイル名が無効です: %1（%2）").arg(typed, check.reason));
            return;
        case EFileRenameCheck::Exists:
            showOldName();
            statusWarning(QStringLiteral("同じ名前のファイルがあります: %1").arg(check.newName));
            return;
        case EFileRenameCheck::Ok:
            break;
        }
        const QString unlisted = unlistedNameReason(check.newName, keepExtension);
        if (!unlisted.isEmpty()) {
            showOldName();
            RenameOutcome refused;
            refused.reason = unlisted;
            showOperationMessage(operationMessage(EFileOperation::FileRename, check.newName, refused));
            return;
        }

        QStringList moduleFolders;
        for (const ItemL_SourceDirectory* module : UIViewL::moduleItems())
            moduleFolders.append(module->path);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RenameOutcome outcome;
        {
            // The rename waits for its worker with the event loop turning: no reopen meanwhile
            // may remake the tree and with it this list and its row.
            const UIViewL::RowHold hold;
            outcome = renameSourceFileWithIncludes(row->path, check.newPath, moduleFolders);
        }
        QApplication::restoreOverrideCursor();
        if (!outcome.done) {
            showOldName();
            askToCloseUnwritable(outcome);
            // The reason stays on screen: an undecodable file or a link is what the user must fix.
            showOperationMessage(operationMessage(EFileOperation::FileRename, check.newName, outcome));
            return;
        }
        // The generation that may follow says how it ended when it ends; why it did not start is
        // part of the rename's outcome, which comes last.
        QString notGenerated;
        {
            const StatusCapture capture;
            UProjectFileUtility::generateProjectFilesIfEnabled();
            notGenerated = capture.lastProblem();
        }
        showOperationMessage(withNote(operationMessage(EFileOperation::FileRename,
                                                       QStringLiteral("%1 > %2").arg(fileNameOf(row->path), check.newName),
                                                       outcome),
                                      notGenerated));
        showLeftovers(outcome);
        // The list is rebuilt from the disk; row is gone after this. The renamed file stays
        // selected, its specifiers read from it under its new name.
        const QString renamed = check.newPath;
        reactivate();
        selectFile(renamed);
    }

    void selectFile(const QString& path)
    {
        for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
            auto* row = dynamic_cast<ItemR_File*>(treeWidget->topLevelItem(i));
            if (row && row->path == path) {
                treeWidget->setCurrentItem(row, ItemR_File::NameColumn);
                return;
            }
        }
    }

    ::UIViewR_SourceFiles* owner;
    ContextMenu* contextMenu = nullptr;
    ItemL_SourceDirectory* folderItem = nullptr; // not owned; null until the first activation
    QSplitter* splitter = nullptr; // the file list above the specifier list and the preview
    QPixmap preview;               // the selected image at its own size
    QString shownFile;             // the file the specifier list and the preview were made for

    // The readers of the folder listed last, and where each file's row was put.
    FolderListing listing;
    QHash<QString, int> rowOfName;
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
    // a large image never squeezes the list to a few rows. The form makes them in it: moving
    // them there afterwards styled every part again.
    impl->splitter = impl->splitter_SourceFiles;
    impl->splitter->setStretchFactor(0, 1);
    impl->preview_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    impl->preview_image->setMinimumSize(1, 32);
    impl->preview_image->setAlignment(Qt::AlignCenter);
    impl->preview_image->installEventFilter(this);
    impl->treeWidget->installEventFilter(this);
    setDefaultColumnWidths(impl->treeWidget);
    // Every row is one line of the same height: the list never measures rows one by one, which
    // made each batch of a large folder lay out all rows again.
    impl->treeWidget->setUniformRowHeights(true);
    impl->treeWidget->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    impl->treeWidget->setItemDelegate(new NameOnlyDelegate(impl->treeWidget));
    // A file name cut by its column shows whole as tooltip.
    CellTextTips::install(impl->treeWidget);

    Impl* d = impl;
    // A view built after the window started (on first show) hooks up at once.
    if (mainWindowInstance && !mainWindowInstance->isStarted())
        connect(mainWindowInstance, &UIMainWindow::signal_start, this, [d] { d->onStart(); }, Qt::DirectConnection);
    else
        d->onStart();
    AutoSave::addStateSource(this, [d] { d->saveHeaderState(); });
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
    return impl->listing.isRunning();
}

bool UIViewR_SourceFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == impl->preview_image && event->type() == QEvent::Resize)
        impl->scalePreview();
    if (watched == impl->treeWidget && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier)
            impl->currentToSelectedName();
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
}
