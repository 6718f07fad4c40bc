/*
 * Carries out a FileTransaction: each public method records a Step whose run lambda makes the
 * change and whose undo lambda reverses it. The two lambdas share state held by a shared_ptr that
 * run fills in and undo reads. apply() runs the steps in order, reports progress weighted by file
 * count, and on a failure undoes the failing step and then every earlier one, newest first. It
 * collects the paths that could not be put back. An undo only reverses what its run recorded as
 * done, and files it rewrites get their old modification time back.
 */
#include "core/FileTransaction.h"

#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/SourceText.h"
#include "platform/FileBatchWriter.h"
#include "platform/FileReader.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QSet>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

// The modification time (ns since the epoch) and size of a file; false when it is not there.
bool statOf(const QString& path, qint64* size, qint64* mtimeNs)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *size = qint64(info.st_size);
    *mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    *size = info.size();
    *mtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return true;
#endif
}

// Gives a file put back by an undo its old modification time, so the build does not take it
// for changed. Where the file system refuses, the file keeps the time of the undo.
void setModificationTime(const QString& path, qint64 mtimeNs)
{
    // Zero or less means no time was recorded, for example a State whose file did not exist, so
    // the file keeps its current time.
    if (mtimeNs <= 0)
        return;
#ifdef Q_OS_UNIX
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time alone; only times[1], the modification time, is set. For
    // example, 1500000000 ns gives tv_sec 1 and tv_nsec 500000000.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(mtimeNs / 1000000000);
    times[1].tv_nsec = long(mtimeNs % 1000000000);
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
#else
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(mtimeNs / 1000000), QFileDevice::FileModificationTime);
#endif
}

} // namespace

void FileTransaction::renamePath(const QString& from, const QString& to)
{
    // Shared by run and undo, so undo renames back only after the rename really happened; a failed
    // rename leaves nothing to undo.
    auto done = std::make_shared<bool>(false);
    Step step;
    step.run = [from, to, done](QString* error) {
        *done = ::renamePath(from, to);
        if (!*done)
            *error = QStringLiteral("名前を変更できませんでした: %1 > %2").arg(from, fileNameOf(to));
        return *done;
    };
    step.undo = [from, to, done]() -> QStringList {
        // The rename keeps a folder in its parent, so the way back names the new path.
        if (!*done || ::renamePath(to, from))
            return {};
        return {to};
    };
    m_steps.append(step);
}

void FileTransaction::writeFiles(const QList<PlannedWrite>& writes)
{
    if (writes.isEmpty())
        return;
    // run fills this with the files the batch did not report as failed; undo writes exactly these
    // back.
    auto written = std::make_shared<QList<PlannedWrite>>();
    Step step;
    step.weight = writes.size();
    step.run = [writes, written](QString* error) {
        // Read as planned, or another program changed it meanwhile: then nothing is written.
        QStringList changed;
        for (const PlannedWrite& write : writes) {
            qint64 size = 0, mtime = 0;
            // A negative oldSize marks a file that was not read when planned, so there is no size
            // or time to compare; it is written with add instead of addReplacing.
            if (write.oldSize < 0)
                continue;
            if (!statOf(write.path, &size, &mtime) || size != write.oldSize || mtime != write.oldMtimeNs)
                changed.append(write.path);
        }
        if (!changed.isEmpty()) {
            *error = QStringLiteral("読み込んだ後に変更されたファイルがあります: %1").arg(changed.join(QStringLiteral(", ")));
            return false;
        }
        // One batch: the disk is waited on once for all files. A file read when planned must
        // still hold the very bytes read: a save in the same tick keeps size and time.
        FileBatchWriter out;
        for (const PlannedWrite& write : writes) {
            if (write.oldSize < 0)
                out.add(write.path, write.newBytes);
            else
                out.addReplacing(write.path, write.newBytes, write.oldBytes);
        }
        QStringList changedMeanwhile;
        // The failed paths come back here; changedMeanwhile names those whose content no longer
        // matched oldBytes at commit.
        const QStringList failed = out.commit(&changedMeanwhile);
        const QSet<QString> failedSet(failed.cbegin(), failed.cend());
        // The files that were replaced before the failure are put back by the undo.
        for (const PlannedWrite& write : writes) {
            if (!failedSet.contains(write.path))
                written->append(write);
        }
        if (failed.isEmpty())
            return true;
        if (!changedMeanwhile.isEmpty())
            *error = QStringLiteral("読み込んだ後に変更されたファイルがあります: %1").arg(changedMeanwhile.join(QStringLiteral(", ")));
        else
            *error = QStringLiteral("書き込めませんでした: %1").arg(failed.join(QStringLiteral(", ")));
        return false;
    };
    step.undo = [written]() -> QStringList {
        FileBatchWriter out;
        for (const PlannedWrite& done : qAsConst(*written))
            out.add(done.path, done.oldBytes);
        // left holds the paths the undo batch could not write; only the restored files get their
        // old time.
        const QStringList left = out.commit();
        for (const PlannedWrite& done : qAsConst(*written)) {
            if (!left.contains(done.path))
                setModificationTime(done.path, done.oldMtimeNs);
        }
        // Cleared so a second call of undo has nothing to put back.
        written->clear();
        return left;
    };
    m_steps.append(step);
}

void FileTransaction::writeFromCurrent(const QString& path, const MakeBytes& make)
{
    struct State
    {
        bool existed = false;
        bool written = false;
        QByteArray before;
        qint64 mtimeNs = 0;
    };
    auto state = std::make_shared<State>();
    Step step;
    step.run = [path, make, state](QString* error) {
        // A symlink whose target is missing still counts as present, so it is read rather than
        // treated as a new file.
        state->existed = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
        qint64 size = 0;
        if (state->existed)
            statOf(path, &size, &state->mtimeNs);
        if (state->existed && FileReader::read(path, &state->before) != FileReader::Result::Ok) {
            *error = QStringLiteral("読み込めませんでした: %1").arg(path);
            return false;
        }
        QByteArray bytes;
        if (!make(state->before, &bytes, error))
            return false;
        // Content that is already right is not written; written stays false, so undo leaves the
        // file alone.
        if (state->existed && bytes == state->before)
            return true;
        if (!writeAllBytes(path, bytes)) {
            *error = QStringLiteral("書き込めませんでした: %1").arg(path);
            return false;
        }
        state->written = true;
        return true;
    };
    step.undo = [path, state]() -> QStringList {
        if (!state->written)
            return {};
        // A file that did not exist before run was created by it, so undo removes it instead of
        // restoring bytes.
        const bool ok = state->existed ? writeAllBytes(path, state->before) : QFile::remove(path);
        if (ok && state->existed)
            setModificationTime(path, state->mtimeNs);
        return ok ? QStringList() : QStringList{path};
    };
    m_steps.append(step);
}

void FileTransaction::makeFolder(const QString& path)
{
    auto made = std::make_shared<QStringList>();
    Step step;
    step.run = [path, made](QString* error) {
        QStringList missing;
        // Walks up from the target until a folder exists, prepending each missing one so the
        // outermost comes first. For example, for a/b/c with only a present, missing becomes [a/b,
        // a/b/c].
        for (QString folder = QDir::cleanPath(path); !folder.isEmpty() && !QFileInfo(folder).exists();
             folder = parentDirOf(folder))
            missing.prepend(folder);
        for (const QString& folder : qAsConst(missing)) {
            if (!QDir().mkdir(folder)) {
                *error = QStringLiteral("フォルダを作成できませんでした: %1").arg(folder);
                return false;
            }
            // Prepending keeps the deepest folder first, so undo removes a/b/c before a/b; rmdir
            // would fail on a parent that is not yet empty.
            made->prepend(folder);
        }
        // This also catches a path that already exists as a file: nothing is missing, but it is
        // not a folder.
        if (QFileInfo(path).isDir())
            return true;
        *error = QStringLiteral("フォルダを作成できませんでした: %1").arg(path);
        return false;
    };
    step.undo = [made]() -> QStringList {
        QStringList left;
        for (const QString& folder : qAsConst(*made)) {
            if (!QDir().rmdir(folder))
                left.append(folder);
        }
        return left;
    };
    m_steps.append(step);
}

bool FileTransaction::apply(QString* error)
{
    // writeFiles weighs as many files as it writes and every other step weighs 1. For example, a
    // rename plus a three-file write gives a total of 4.
    int total = 0;
    for (const Step& step : qAsConst(m_steps))
        total += step.weight;
    int done = 0;
    for (int i = 0; i < m_steps.size(); ++i) {
        // Called before each step with the weight finished so far, and once more with total, total
        // after the last step.
        if (m_progress)
            m_progress(done, total);
        QString why;
        // The failing step undoes its own part first (a batch may have replaced some files).
        if (m_steps[i].run(&why)) {
            done += m_steps[i].weight;
            continue;
        }
        QStringList notRestored;
        // k starts at i, so the failing step undoes its own partial work before the earlier steps
        // are undone.
        for (int k = i; k >= 0; --k)
            notRestored += m_steps[k].undo();
        if (notRestored.isEmpty()) {
            *error = QStringLiteral("%1。変更はすべて元に戻しました").arg(why);
        } else {
            *error = QStringLiteral("%1。元に戻せなかったもの: %2")
                         .arg(why, notRestored.join(QStringLiteral(", ")));
        }
        return false;
    }
    if (m_progress)
        m_progress(total, total);
    return true;
}
