#include "tools/UIToolJunkRemove.h"
#include "ui_UIToolJunkRemove.h"

#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/Connect.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "platform/QtAwesome.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

struct JunkRule
{
    QString folder;    // relative to the project folder
    QString filter;    // ";"-separated name filters
    int recursive = 0; // 1: every sub-folder too
};

struct JunkFile
{
    QString path;
    qint64 size = 0;
};

// Files of one folder matching the filters, and with recursion those of its sub-folders. Links
// are neither listed nor entered: whatever they lead to is not the project's junk.
void collectFiles(const QString& folder, const QStringList& filters, bool recursive, QList<JunkFile>& files)
{
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(filters, QDir::Files | QDir::NoSymLinks, QDir::Name))
        files.append({info.filePath(), info.size()});
    if (!recursive)
        return;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        collectFiles(sub.filePath(), filters, true, files);
}

// The rule's files whose real path lies inside the project's own "Saved" folder. A "Saved" or
// rule folder that is a link, or that lies elsewhere, gives none.
QList<JunkFile> listJunkFiles(const JunkRule& rule, const QString& projectDir)
{
    QList<JunkFile> result;
    const QString realProject = QFileInfo(projectDir).canonicalFilePath();
    if (projectDir.isEmpty() || realProject.isEmpty())
        return result;
    const QString realSaved = realProject + QStringLiteral("/Saved/");
    const QString folder = QDir::cleanPath(projectDir + QLatin1Char('/') + rule.folder);
    const QString expectedFolder = realProject + folder.mid(QDir::cleanPath(projectDir).size());
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || folderInfo.canonicalFilePath() != expectedFolder)
        return result;

    QList<JunkFile> files;
    collectFiles(folder, rule.filter.split(QLatin1Char(';'), Qt::SkipEmptyParts), rule.recursive == 1, files);
    for (const JunkFile& file : qAsConst(files)) {
        const QString real = QFileInfo(file.path).canonicalFilePath();
        const QString expected = expectedFolder + file.path.mid(folder.size());
        if (real == expected && real.startsWith(realSaved))
            result.append(file);
    }
    return result;
}

} // namespace

class UIToolJunkRemove::Impl : public Ui::UIToolJunkRemove
{
public:
    explicit Impl(::UIToolJunkRemove* owner)
        : owner(owner)
    {
    }

    void scanJunkFiles()
    {
        treeWidget->clear();
        ruleRows.clear();
        const QString project = UProjectFileUtility::projectDirectory();
        if (project.isEmpty())
            return;
        for (const JunkRule& rule : qAsConst(rules)) {
            qint64 total = 0;
            const QList<JunkFile> files = listJunkFiles(rule, project);
            for (const JunkFile& file : files)
                total += file.size;
            auto* row = new QTreeWidgetItem;
            row->setText(0, rule.folder);
            row->setCheckState(0, Qt::Checked);
            row->setText(1, rule.filter);
            row->setText(2, tr("%1 ファイル").arg(files.size()));
            row->setText(3, formatFileSize(total));
            treeWidget->addTopLevelItem(row);
            ruleRows.append(row);
        }
    }

    void removeJunkFiles()
    {
        int n = 0;
        int failed = 0;
        qint64 total = 0;
        const QString project = UProjectFileUtility::projectDirectory();
        for (int i = 0; i < ruleRows.size() && i < rules.size() && !project.isEmpty(); ++i) {
            if (ruleRows.at(i)->data(0, Qt::CheckStateRole).toInt() != Qt::Checked)
                continue;
            // Listed again: only what is there now, checked again just before it goes.
            for (const JunkFile& file : listJunkFiles(rules.at(i), project)) {
                if (moveToRecycleBin(file.path, true) == 0) {
                    ++n;
                    total += file.size;
                } else {
                    ++failed;
                }
            }
        }
        const QString text = tr("ファイルを削除しました: %1 ファイル: %2").arg(n).arg(formatFileSize(total));
        if (failed == 0)
            statusInfo(text, 5000);
        else
            statusWarning(text + tr(" (ゴミ箱に移せなかったファイル: %1)").arg(failed), 5000);
        scanJunkFiles();
    }

    ::UIToolJunkRemove* owner;
    QList<QTreeWidgetItem*> ruleRows;
    const QList<JunkRule> rules = {
        {QStringLiteral("./Saved"), QStringLiteral("*.tmp"), 0},
        {QStringLiteral("./Saved/Logs"), QStringLiteral("*.log"), 0},
        // The engine writes each crash report into a folder of its own.
        {QStringLiteral("./Saved/Crashes"), QStringLiteral("*"), 1},
        {QStringLiteral("./Saved/AutoSaves"), QStringLiteral("*"), 1},
    };
};

UIToolJunkRemove::UIToolJunkRemove(QWidget* parent)
    : UIToolPanel(parent)
    , d(new Impl(this))
{
    d->setupUi(this);
    if (iconFont)
        d->actionRemove->setIcon(iconFont->icon(fa::fa_regular, fa::trash_can));
    // Laid out at the form's size first: before that the table is a tiny default widget.
    layout()->activate();
    const int w = d->treeWidget->width() - 6;
    d->treeWidget->setColumnWidth(0, int(w * 0.4));
    for (int column = 1; column < 4; ++column)
        d->treeWidget->setColumnWidth(column, int(w * 0.2));
    const QByteArray state = QByteArray::fromHex(appSettings.uiToolJunkRemoveHeader.toLatin1());
    if (!state.isEmpty())
        d->treeWidget->header()->restoreState(state);

    d->scanJunkFiles();
    onTriggered(d->actionRemove, [this] { d->removeJunkFiles(); });
    // Another project's files must never stay on show, let alone be removed from here.
    if (appInstance)
        connect(appInstance, &App::signal_applyProject, this, [this] { d->scanJunkFiles(); }, Qt::DirectConnection);
    AutoSave::addStateSource(this, [this] { storeHeaderState(); });
}

UIToolJunkRemove::~UIToolJunkRemove()
{
    storeHeaderState();
    delete d;
}

void UIToolJunkRemove::storeHeaderState()
{
    appSettings.uiToolJunkRemoveHeader = QString::fromLatin1(d->treeWidget->header()->saveState().toHex());
}

QString UIToolJunkRemove::formatFileSize(qint64 bytes)
{
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB", "PB"};
    double x = double(bytes);
    int i = 0;
    while (i < 5 && x >= 1024) {
        x /= 1024;
        ++i;
    }
    return QStringLiteral("%1 %2").arg(x, 0, 'f', 2).arg(QLatin1String(units[i]));
}

void UIToolJunkRemove::showEvent(QShowEvent* event)
{
    UIToolPanel::showEvent(event);
    d->scanJunkFiles();
}
