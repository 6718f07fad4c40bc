/*
 * Helpers for tests that touch files, the environment and diagnostics. TestSandbox points HOME,
 * the XDG folders and the working directory into folders under m_dir. When it ends, it restores
 * only the working directory. writeTree, copyTree and snapshot build and compare folder trees
 * keyed by relative path. FileSizeLimit lowers the process file-size limit for one scope.
 * StatusLog collects status messages through the status sink, and unansweredPromptHandler fails
 * the running test on any prompt.
 */
#include "testutil.h"

#include <csignal>
#include <sys/resource.h>

#include "core/App.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <QWidget>

TestSandbox::TestSandbox()
    : m_oldCwd(QDir::currentPath())
{
    const QString home = newFolder(QStringLiteral("home"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    QDir::setCurrent(newFolder(QStringLiteral("cwd")));
}

TestSandbox::~TestSandbox()
{
    QDir::setCurrent(m_oldCwd);
}

QString TestSandbox::newFolder(const QString& name)
{
    const QString p = m_dir.path() + QLatin1Char('/') + name;
    QDir().mkpath(p);
    return p;
}

bool writeTree(const QString& root, const QMap<QString, QByteArray>& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString p = root + QLatin1Char('/') + it.key();
        // A key ending in a slash names an empty folder: "src/" makes root/src and writes nothing.
        if (it.key().endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(p))
                return false;
            continue;
        }
        // Parent folders are made first, so "a/b/c.txt" needs no "a/b/" key. A failed open or a
        // short write returns at once and leaves the earlier entries on disk.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray withUtf8Bom(const QByteArray& bytes)
{
    return QByteArray("\xEF\xBB\xBF") + bytes;
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Folders are listed as "<dir>", so an empty folder takes part in the comparison. Hidden
    // entries are included.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        // A link is recorded, not followed: it may lead to a pipe or a device.
        const QFileInfo info = it.fileInfo();
        QByteArray content;
        if (info.isSymLink())
            content = "<link " + QFile::encodeName(info.symLinkTarget()) + '>';
        else if (info.isDir())
            content = "<dir>";
        else
            content = fileBytes(it.filePath());
        // Keys are relative to root, so the snapshots of two copies of one tree compare equal.
        files.insert(base.relativeFilePath(it.filePath()), content);
    }
    return files;
}

QString sampleGameSource()
{
    return QStringLiteral(KESTRUM_SOURCE_DIR "/examples/SampleGame");
}

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir src(from);
    while (it.hasNext()) {
        it.next();
        const QString target = to + QLatin1Char('/') + src.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QFile::copy does not overwrite, so copying onto an existing file fails. The first
            // failure returns false.
            if (!QFile::copy(it.filePath(), target))
                return false;
        }
    }
    return true;
}

QString copySampleGame(const QString& dest)
{
    // The copy's result is ignored; the project file path comes back either way.
    copyTree(sampleGameSource(), dest);
    return dest + QStringLiteral("/SampleGame.uproject");
}

FileSizeLimit::FileSizeLimit(unsigned long long maxBytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldCurrent = limit.rlim_cur;
    limit.rlim_cur = rlim_t(maxBytes);
    // Only the soft limit changes. m_ok is false when setrlimit refuses, for example a value above
    // the hard limit.
    m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Puts back the saved soft limit, then the previous SIGXFSZ handler.
FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldCurrent);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

StatusLog::StatusLog()
{
    // The sink's third argument is dropped. The destructor clears the sink before the log goes
    // away.
    setStatusSink([this](EStatusLevel level, const QString& text, int) { entries.append({level, text}); });
}

StatusLog::~StatusLog()
{
    setStatusSink(nullptr);
}

bool StatusLog::has(EStatusLevel level, const QString& part) const
{
    for (const Entry& entry : entries) {
        // Matches by substring, so part may be any fragment of the message.
        if (entry.level == level && entry.text.contains(part))
            return true;
    }
    return false;
}

PromptHandler unansweredPromptHandler()
{
    return [](QWidget*, const PromptRequest& request) {
        const QByteArray text = QStringLiteral("unanswered prompt: %1 / %2").arg(request.title, request.text).toUtf8();
        QTest::qFail(text.constData(), __FILE__, __LINE__);
        // The prompt still needs an answer after qFail: the request's default button, or Cancel
        // when it has none.
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Cancel;
    };
}
