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
#include <QSet>

namespace {

// Big batches report progress between their parts.
const int kWriteChunk = 200;

} // namespace

void FileTransaction::renamePath(const QString& from, const QString& to)
{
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
    auto written = std::make_shared<QList<PlannedWrite>>();
    for (int start = 0; start < writes.size(); start += kWriteChunk) {
        const QList<PlannedWrite> chunk = writes.mid(start, kWriteChunk);
        Step step;
        step.weight = chunk.size();
        step.run = [chunk, written](QString* error) {
            FileBatchWriter out;
            for (const PlannedWrite& write : chunk)
                out.add(write.path, write.newBytes);
            const QStringList failed = out.commit();
            const QSet<QString> failedSet(failed.cbegin(), failed.cend());
            // The files that were replaced before the failure are put back by the undo.
            for (const PlannedWrite& write : chunk) {
                if (!failedSet.contains(write.path))
                    written->append(write);
            }
            if (failed.isEmpty())
                return true;
            *error = QStringLiteral("書き込めませんでした: %1").arg(failed.join(QStringLiteral(", ")));
            return false;
        };
        step.undo = [chunk, written]() -> QStringList {
            QSet<QString> mine;
            for (const PlannedWrite& write : chunk)
                mine.insert(write.path);
            FileBatchWriter out;
            for (const PlannedWrite& done : qAsConst(*written)) {
                if (mine.contains(done.path))
                    out.add(done.path, done.oldBytes);
            }
            return out.commit();
        };
        m_steps.append(step);
    }
}

void FileTransaction::writeFromCurrent(const QString& path, const MakeBytes& make)
{
    struct State
    {
        bool existed = false;
        bool written = false;
        QByteArray before;
    };
    auto state = std::make_shared<State>();
    Step step;
    step.run = [path, make, state](QString* error) {
        state->existed = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
        if (state->existed && FileReader::read(path, &state->before) != FileReader::Result::Ok) {
            *error = QStringLiteral("読み込めませんでした: %1").arg(path);
            return false;
        }
        QByteArray bytes;
        if (!make(state->before, &bytes, error))
            return false;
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
        const bool ok = state->existed ? writeAllBytes(path, state->before) : QFile::remove(path);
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
        for (QString folder = QDir::cleanPath(path); !folder.isEmpty() && !QFileInfo(folder).exists();
             folder = parentDirOf(folder))
            missing.prepend(folder);
        for (const QString& folder : qAsConst(missing)) {
            if (!QDir().mkdir(folder)) {
                *error = QStringLiteral("フォルダを作成できませんでした: %1").arg(folder);
                return false;
            }
            made->prepend(folder);
        }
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
    int total = 0;
    for (const Step& step : qAsConst(m_steps))
        total += step.weight;
    int done = 0;
    for (int i = 0; i < m_steps.size(); ++i) {
        if (m_progress)
            m_progress(done, total);
        QString why;
        // The failing step undoes its own part first (a batch may have replaced some files).
        if (m_steps[i].run(&why)) {
            done += m_steps[i].weight;
            continue;
        }
        QStringList notRestored;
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
