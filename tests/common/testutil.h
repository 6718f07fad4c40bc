#pragma once

#include "core/StatusMessages.h"
#include "core/UserPrompt.h"

#include <functional>
#include <QList>
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// The prompt handler every test program starts with: a question no test answers fails the
// running test instead of opening a real box that nobody closes. Tests that answer prompts
// install their own handler and put this one back.
PromptHandler unansweredPromptHandler();

// A sandbox for one test program: HOME, the XDG folders and the working directory all point into
// a temporary folder, so no test touches the user's real files, trash or settings.
class TestSandbox
{
public:
    TestSandbox();
    ~TestSandbox();

    QString path() const { return m_dir.path(); }
    // A fresh, empty folder below the sandbox.
    QString newFolder(const QString& name);

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// Writes files (relative path -> bytes) below root, creating folders as needed.
// A path ending in "/" makes an empty folder.
bool writeTree(const QString& root, const QMap<QString, QByteArray>& files);

QByteArray fileBytes(const QString& path);
// The bytes behind a UTF-8 byte-order mark.
QByteArray withUtf8Bom(const QByteArray& bytes);
// Every file and folder below root (folders as "<dir>", files with their bytes), keyed by the
// path below root: compare two of them to prove that an operation changed nothing.
QMap<QString, QByteArray> snapshot(const QString& root);

// examples/SampleGame in the source tree.
QString sampleGameSource();
// Copies examples/SampleGame into dest (created) and returns the path of its .uproject.
QString copySampleGame(const QString& dest);
// Copies a folder recursively.
bool copyTree(const QString& from, const QString& to);

// Makes every write of this process beyond maxBytes fail (EFBIG), as a full disk would; even root
// is bound by it. The old limit comes back when it goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long maxBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    unsigned long long m_oldCurrent = 0;
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Takes the status line's messages while it lives (it is the process's status sink). Make it after
// the main window, whose status line takes the sink when it is built.
class StatusLog
{
public:
    struct Entry
    {
        EStatusLevel level;
        QString text;
    };

    StatusLog();
    ~StatusLog();
    StatusLog(const StatusLog&) = delete;
    StatusLog& operator=(const StatusLog&) = delete;

    // A message of that level whose text contains part.
    bool has(EStatusLevel level, const QString& part) const;
    void clear() { entries.clear(); }
    bool isEmpty() const { return entries.isEmpty(); }

    QList<Entry> entries;
};

// Stands in for the desktop's file handler: records the URLs it was asked to open
// (QDesktopServices::setUrlHandler("file", &recorder, "open")).
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
