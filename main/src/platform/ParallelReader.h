#pragma once

#include <atomic>
#include <functional>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Walks folders once and reads the files it finds in a pool of threads. Made for operations that
// look at every source file of a project (renames, encoding detection, folder listings), where
// one file at a time by absolute path spends most of its time in the kernel's path look-ups.
//
// - Each real folder is walked once: a folder reached twice (through a link, or roots that
//   overlap) is not walked again, so link loops end. Links met on the way are reported with
//   where they lead, so that callers can refuse what leads outside the project.
// - Files are opened relative to their folder, without blocking (a pipe is never waited on),
//   without updating their access time where the file system allows it, and read whole with
//   one read. Only regular files are read, up to a size limit.
// - With needles, only files that hold one of them (or pass keepAlso) keep their bytes; UTF-16
//   files (a byte-order mark or zero bytes) are searched in the UTF-16 forms of the needles too.
//
// No widgets and no Qt event loop: read() may run on any thread and blocks until done. Results
// come in walk order, whatever the order in which the threads finished.
class ParallelReader
{
public:
    enum class Status {
        Ok,          // bytes hold the whole file (or are empty when the needles were not found)
        Listed,      // not read: Options::readBytes was false
        Unreadable,  // could not be opened or read (error holds errno)
        NotRegular,  // a pipe, device or socket (also reached through a link)
        TooLarge,    // larger than Options::sizeLimit
        Cancelled,   // not read because the walk was cancelled
    };

    struct File
    {
        QString path;         // the root as given, "/", the path below it
        QString name;         // the file's name
        int folder = -1;      // index into Result::folders
        Status status = Status::Unreadable;
        int error = 0;        // errno of a failed open or read
        bool matched = true;  // bytes kept: a needle was found, keepWhole named it, or no needles
        QByteArray bytes;     // the whole file when status is Ok and matched
        qint64 size = -1;     // size in bytes (-1 when unknown)
        qint64 mtimeNs = 0;   // modification time, nanoseconds since the epoch (UTC)
        quint64 device = 0;   // identity of the file read (with inode)
        quint64 inode = 0;
        bool throughLink = false; // the entry itself is a link
        QDateTime modified() const { return QDateTime::fromMSecsSinceEpoch(mtimeNs / 1000000); }
    };

    struct Link
    {
        QString path;      // the link as found below a root (or a root that is a link)
        QString target;    // the canonical path it leads to; empty when it leads nowhere
        bool isFolder = false;
    };

    struct Folder
    {
        QString path;      // as reached below its root
        QString realPath;  // canonical path
    };

    struct Options
    {
        QStringList roots;             // folders to walk; missing ones give nothing
        bool recursive = true;         // false: only the files directly in each root
        // When set, the files of each root: read in this order as they are named, without
        // listing the root or walking below it (a name that is gone gives Unreadable, ENOENT).
        QStringList names;
        // File names kept: those ending in one of these (case-insensitive, e.g. ".h", ".Build.cs").
        // Empty keeps every name.
        QStringList suffixes;
        // Further test on a file name (after suffixes); empty keeps all.
        std::function<bool(const QString& name)> nameFilter;
        // Folder names not entered (exact match), e.g. "Binaries".
        QStringList skipFolders;
        bool skipHidden = true;        // names starting with "." (files and folders), as Qt's walks
        bool followLinks = true;       // enter links to folders (each real folder still once)
        bool readBytes = true;         // false: only list (size, time, identity)
        // Needles: see the class comment. Bytes of files without any are dropped (matched false).
        QList<QByteArray> needles;
        // Optional: names whose files keep their bytes whatever the needles (e.g. rule files).
        std::function<bool(const QString& name)> keepWhole;
        // Optional: called on a reader's thread with the bytes of a file no needle matched; true
        // keeps them all the same (a test the needles cannot express).
        std::function<bool(const QByteArray& bytes)> keepAlso;
        qint64 sizeLimit = 64 * 1024 * 1024;
        int threads = 0;               // 0: chosen from the number of cores
        // Optional: the count of files done is kept here (read it from another thread for progress).
        std::atomic<int>* done = nullptr;
        // Optional: set to true from any thread to stop early; files not read get Cancelled.
        const std::atomic<bool>* cancel = nullptr;
        // Optional: called for each file as soon as it was read (or found unreadable), on the
        // reader's own thread, several at once: work on the bytes where they were read, and
        // let go of them (the result then keeps the file without its bytes).
        std::function<void(File& file)> onFileRead;
        // Optional: called on a reader's thread after onFileRead has seen each file of a group
        // handed to that reader (a few dozen files of one folder): results kept per thread can
        // be passed on a group at a time.
        std::function<void()> onGroupRead;
    };

    struct Result
    {
        QVector<File> files;          // walk order
        QVector<Folder> folders;      // every folder walked, roots first in their order
        QVector<Link> links;          // every link met (files and folders)
        QStringList unreadableFolders; // folders that could not be listed
        bool cancelled = false;
    };

    static Result read(const Options& options);

    // The reader count read() uses when Options::threads is 0.
    static int defaultThreads();

    // Whether bytes hold one of the needles, in their own form or, for text that looks like
    // UTF-16, in their UTF-16LE/BE forms (needles are UTF-8).
    static bool containsAny(const QByteArray& bytes, const QList<QByteArray>& needles);
    // Whether bytes look like UTF-16: a UTF-16 byte-order mark, or a zero byte.
    static bool looksLikeUtf16(const QByteArray& bytes);
};
