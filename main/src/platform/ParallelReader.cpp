/*
 * Walks folder trees and reads their files. A file's bytes are kept only when no needles are
 * given, when a needle occurs in plain or UTF-16 form, or when a keep callback agrees. On Unix,
 * readUnix walks depth first on the calling thread through folder descriptors and hands each
 * folder's files, in chunks of at most kChunk, to a Pool of reader threads that open them relative
 * to the shared folder handle. The chunks are joined in walk order after the pool finishes.
 * Elsewhere, readPortable walks and reads on the calling thread. Per-file callbacks run on the
 * thread that read the file.
 */
#include "platform/ParallelReader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringBuilder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// QByteArray holds at most this much.
constexpr qint64 kMaxArraySize = std::numeric_limits<int>::max() - 64;
// Files handed to a reader at a time: big folders are shared among the readers.
constexpr int kChunk = 48;
// Files smaller than this are read into the reader's own buffer first when needles decide whether
// their bytes are kept.
constexpr qint64 kBufferedSize = 1024 * 1024;
// Folder handles the walk keeps open for the readers before it waits for them.
constexpr size_t kMaxPendingChunks = 256;

// Holds each non-empty needle as given and, in utf16, in UTF-16 in both byte orders. Empty means
// no needle, and then every file is kept.
struct Needles
{
    std::vector<QByteArray> plain;
    std::vector<QByteArray> utf16;
    bool empty() const { return plain.empty(); }
};

Needles prepareNeedles(const QList<QByteArray>& needles)
{
    Needles prepared;
    for (const QByteArray& needle : needles) {
        if (needle.isEmpty())
            continue;
        prepared.plain.push_back(needle);
        const QString text = QString::fromUtf8(needle);
        QByteArray le, be;
        // Example: the needle "ab" gives a, 0, b, 0 little-endian and 0, a, 0, b big-endian. A
        // character outside the basic plane comes as its two surrogate units.
        for (const QChar c : text) {
            const ushort u = c.unicode();
            le.append(char(u & 0xFF)).append(char(u >> 8));
            be.append(char(u >> 8)).append(char(u & 0xFF));
        }
        prepared.utf16.push_back(le);
        prepared.utf16.push_back(be);
    }
    return prepared;
}

bool findBytes(const QByteArray& haystack, const QByteArray& needle)
{
#ifdef Q_OS_UNIX
    // Needles reaching here are never empty, as prepareNeedles drops empty ones.
    return ::memmem(haystack.constData(), size_t(haystack.size()), needle.constData(), size_t(needle.size())) != nullptr;
#else
    return haystack.contains(needle);
#endif
}

bool looksUtf16(const QByteArray& bytes)
{
    // Matches a UTF-16 byte order mark in either order, or any zero byte, which UTF-16 text of
    // Latin characters contains.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
#ifdef Q_OS_UNIX
    return ::memchr(bytes.constData(), 0, size_t(bytes.size())) != nullptr;
#else
    return bytes.contains('\0');
#endif
}

// Plain needles are tried first. The UTF-16 forms are tried only when the bytes look like UTF-16,
// which spares those searches for most text files.
bool matches(const QByteArray& bytes, const Needles& needles)
{
    if (needles.empty())
        return true;
    for (const QByteArray& needle : needles.plain) {
        if (findBytes(bytes, needle))
            return true;
    }
    if (!looksUtf16(bytes))
        return false;
    for (const QByteArray& needle : needles.utf16) {
        if (findBytes(bytes, needle))
            return true;
    }
    return false;
}

bool nameKept(const QString& name, const ParallelReader::Options& options)
{
    // Suffixes match case-insensitively at the end of the name: a suffix ".CPP" keeps main.cpp. An
    // empty suffix list and a missing nameFilter each keep every name.
    if (!options.suffixes.isEmpty()
        && std::none_of(options.suffixes.cbegin(), options.suffixes.cend(),
                        [&name](const QString& suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); }))
        return false;
    return !options.nameFilter || options.nameFilter(name);
}

bool cancelled(const ParallelReader::Options& options)
{
    // A relaxed load is enough: the flag only has to be seen eventually, and nothing else is
    // ordered by it.
    return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

#ifdef Q_OS_UNIX

// A folder handle shared by the chunks of its files; closed with the last one.
struct FolderHandle
{
    int fd = -1;
    ~FolderHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct Chunk
{
    std::shared_ptr<FolderHandle> folder;
    std::vector<ParallelReader::File>* files = nullptr; // the chunk's own vector
};

// Set once an open with O_NOATIME is refused with EPERM, so later opens on every thread skip that
// attempt.
std::atomic<bool> g_noAtimeRefused{false};

int openInFolder(int dirFd, const QByteArray& name)
{
    const int base = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd;
    if (!g_noAtimeRefused.load(std::memory_order_relaxed)) {
        do {
            fd = ::openat(dirFd, name.constData(), base | O_NOATIME);
        } while (fd < 0 && errno == EINTR);
        // Only the owner may skip the access time; others read as usual.
        if (fd >= 0 || errno != EPERM)
            return fd;
        g_noAtimeRefused.store(true, std::memory_order_relaxed);
    }
    do {
        fd = ::openat(dirFd, name.constData(), base);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void fillStat(ParallelReader::File& file, const struct stat& info)
{
    // The nanosecond time keeps the file system's full precision. Device and inode together
    // identify the file, whatever path reached it.
    file.size = qint64(info.st_size);
    file.mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    file.device = quint64(info.st_dev);
    file.inode = quint64(info.st_ino);
}

// buffer: the reader thread's own, reused for files that keep their bytes only when a needle is
// found, so that the many files without one cost no allocation (freed memory handed back to the
// system and taken again per file made most of the time of a large walk).
void readOne(int dirFd, ParallelReader::File& file, const ParallelReader::Options& options, const Needles& needles,
             QByteArray& buffer)
{
    const QByteArray name = QFile::encodeName(file.name);
    // Listing only: fstatat follows a link, so a link to a regular file is Listed and a dangling
    // one is Unreadable with its errno kept.
    if (!options.readBytes) {
        struct stat info;
        if (::fstatat(dirFd, name.constData(), &info, 0) != 0) {
            file.status = ParallelReader::Status::Unreadable;
            file.error = errno;
            return;
        }
        fillStat(file, info);
        file.status = S_ISREG(info.st_mode) ? ParallelReader::Status::Listed : ParallelReader::Status::NotRegular;
        return;
    }
    const int fd = openInFolder(dirFd, name);
    if (fd < 0) {
        file.status = ParallelReader::Status::Unreadable;
        file.error = errno;
        return;
    }
    struct stat info;
    // The type is checked on the open descriptor, so what is read is what was checked.
    if (::fstat(fd, &info) != 0) {
        file.status = ParallelReader::Status::Unreadable;
        file.error = errno;
        ::close(fd);
        return;
    }
    fillStat(file, info);
    if (!S_ISREG(info.st_mode)) {
        file.status = ParallelReader::Status::NotRegular;
        ::close(fd);
        return;
    }
    const qint64 limit = qMin(options.sizeLimit, kMaxArraySize);
    if (file.size > limit) {
        file.status = ParallelReader::Status::TooLarge;
        ::close(fd);
        return;
    }
    // One byte more than the size: a shorter read means the whole file came in one read.
    const bool keptWhole = needles.empty() || (options.keepWhole && options.keepWhole(file.name));
    // Small files whose bytes are dropped unless matched go into the thread's buffer. Kept files
    // and large ones get their own array, which is moved into the result without a copy.
    const bool intoBuffer = !keptWhole && file.size < kBufferedSize;
    QByteArray own;
    QByteArray& data = intoBuffer ? buffer : own;
    try {
        if (!intoBuffer)
            own = QByteArray(int(file.size + 1), Qt::Uninitialized);
        else if (buffer.size() < file.size + 1)
            buffer.resize(int(qMax(file.size + 1, qint64(buffer.size()) * 2)));
    } catch (const std::bad_alloc&) {
        file.status = ParallelReader::Status::TooLarge;
        ::close(fd);
        return;
    }
    qint64 size = 0;
    ParallelReader::Status status = ParallelReader::Status::Ok;
    while (true) {
        if (size == data.size()) {
            // The file grew since its size was taken.
            if (data.size() > limit) {
                status = ParallelReader::Status::TooLarge;
                break;
            }
            try {
                data.resize(int(qMin(limit + 1, qint64(data.size()) * 2)));
            } catch (const std::bad_alloc&) {
                status = ParallelReader::Status::TooLarge;
                break;
            }
        }
        const ssize_t got = ::read(fd, data.data() + size, size_t(data.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            status = ParallelReader::Status::Unreadable;
            file.error = errno;
        }
        if (got <= 0)
            break;
        size += got;
        if (size < data.size())
            break; // a short read of a regular file is its end
    }
    ::close(fd);
    // Only a file that grew beyond the limit while it was read ends here with more than limit
    // bytes.
    if (status == ParallelReader::Status::Ok && size > limit)
        status = ParallelReader::Status::TooLarge;
    file.status = status;
    if (status != ParallelReader::Status::Ok)
        return;
    // The size becomes the bytes actually read, which differs from the stat size when the file
    // changed meanwhile.
    file.size = size;
    if (!intoBuffer) {
        data.resize(int(size));
        file.matched = keptWhole || matches(data, needles) || (options.keepAlso && options.keepAlso(data));
        if (file.matched)
            file.bytes = std::move(data);
        return;
    }
    // A view of the buffer without a copy. Bytes are copied out only when the file is kept,
    // because the buffer is reused for the thread's next file.
    const QByteArray read = QByteArray::fromRawData(data.constData(), int(size));
    file.matched = matches(read, needles) || (options.keepAlso && options.keepAlso(read));
    if (file.matched)
        file.bytes = QByteArray(data.constData(), int(size));
}

// Resolves links and dot segments. The result is empty for a path that does not exist.
QString canonicalOf(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Reader threads fed by a bounded queue of chunks. push blocks while kMaxPendingChunks are
// waiting, which limits the folder handles held for the readers. finish closes the queue and joins
// the threads once the queue is drained. Options and needles are held by reference and must
// outlive the pool.
class Pool
{
public:
    Pool(const ParallelReader::Options& options, const Needles& needles, int threads)
        : m_options(options), m_needles(needles)
    {
        // Sized before any thread starts, so each thread's buffer index stays valid.
        m_buffers.resize(size_t(threads));
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this, i] { run(size_t(i)); });
    }

    ~Pool() { finish(); }

    void push(Chunk chunk)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_space.wait(lock, [this] { return m_queue.size() < kMaxPendingChunks; });
        m_queue.push_back(std::move(chunk));
        m_ready.notify_one();
    }

    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
        m_threads.clear();
    }

private:
    void run(size_t index)
    {
        while (true) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return m_closed || !m_queue.empty(); });
                // A reader stops only when the queue is closed and empty, so every chunk pushed
                // before finish is read.
                if (m_queue.empty())
                    return;
                chunk = std::move(m_queue.front());
                m_queue.pop_front();
                m_space.notify_one();
            }
            for (ParallelReader::File& file : *chunk.files) {
                // Files taken after cancellation are still reported, marked Cancelled, so done and
                // onFileRead count every file.
                if (cancelled(m_options))
                    file.status = ParallelReader::Status::Cancelled;
                else
                    readOne(chunk.folder->fd, file, m_options, m_needles, m_buffers[index]);
                if (m_options.onFileRead)
                    m_options.onFileRead(file);
                if (m_options.done)
                    m_options.done->fetch_add(1, std::memory_order_relaxed);
            }
            // Called once per chunk, so a folder larger than kChunk gives several calls.
            if (m_options.onGroupRead)
                m_options.onGroupRead();
        }
    }

    const ParallelReader::Options& m_options;
    const Needles& m_needles;
    std::vector<std::thread> m_threads;
    std::vector<QByteArray> m_buffers; // one per reader thread
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Chunk> m_queue;
    bool m_closed = false;
};

// A folder waiting on the walk's stack. It holds its parent's handle so it can be opened relative
// to it.
struct PendingFolder
{
    std::shared_ptr<FolderHandle> parent; // null for a root
    QByteArray name;                      // below parent, or the root's path
    QString path;
    QString realPath;                     // known unless reached through a link or a root
};

// Whether the file names' encoding reads 7-bit bytes as the ASCII characters they are (as every
// encoding a Linux system names files in does): then ASCII names need no decoder.
bool asciiDecodesAsIs()
{
    QByteArray ascii;
    // Every byte from 1 to 0x7F. Decoding them must give the same characters as Latin-1 for the
    // shortcut to hold.
    for (char c = 1; c > 0 && c < 0x7F; ++c)
        ascii.append(c);
    ascii.append(char(0x7F));
    return QFile::decodeName(ascii) == QString::fromLatin1(ascii);
}

QString decodeEntryName(const char* raw, bool asciiAsIs)
{
    if (asciiAsIs) {
        int length = 0;
        // Only a name made of 7-bit bytes alone takes the Latin-1 shortcut. A single byte of 0x80
        // or above sends the whole name through the file-name decoder.
        while (raw[length] != 0 && static_cast<unsigned char>(raw[length]) < 0x80)
            ++length;
        if (raw[length] == 0)
            return QString::fromLatin1(raw, length);
    }
    return QFile::decodeName(raw);
}

ParallelReader::Result readUnix(const ParallelReader::Options& options)
{
    const bool asciiAsIs = asciiDecodesAsIs();
    ParallelReader::Result result;
    const Needles needles = prepareNeedles(options.needles);
    // A thread count of zero or less means defaultThreads.
    const int threads = options.threads > 0 ? options.threads : ParallelReader::defaultThreads();
    // Every chunk's files in walk order; chunks are filled by the readers, then joined.
    std::deque<std::vector<ParallelReader::File>> chunks;
    // Device and inode of every folder entered, so a folder reached twice through links is walked
    // once and link loops end.
    std::set<std::pair<dev_t, ino_t>> seen;

    {
        Pool pool(options, needles, threads);
        // Depth first, entries in the order the folder lists them, as Qt's walk.
        std::vector<PendingFolder> stack;
        // A folder's files until handed to the readers (a chunk at most), one vector for the walk.
        std::vector<ParallelReader::File> files;
        files.reserve(kChunk);
        // Roots are pushed in reverse, so the first root is walked first.
        for (int i = options.roots.size() - 1; i >= 0; --i) {
            QString root = options.roots.at(i);
            // Trailing slashes are dropped while at least one character is kept: "src//" becomes
            // "src", and "/" stays.
            while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
                root.chop(1);
            stack.push_back({nullptr, QFile::encodeName(root), root, QString()});
        }
        while (!stack.empty()) {
            if (cancelled(options)) {
                result.cancelled = true;
                break;
            }
            PendingFolder pending = std::move(stack.back());
            stack.pop_back();
            const bool isRoot = !pending.parent;
            // Roots are opened from the current folder. Other folders are opened relative to their
            // parent's descriptor, without a look-up of the full path.
            const int parentFd = isRoot ? AT_FDCWD : pending.parent->fd;
            if (isRoot) {
                // A root that is itself a link is recorded among the links.
                struct stat linkInfo;
                if (::lstat(pending.name.constData(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode))
                    result.links.append({pending.path, canonicalOf(pending.path), true});
            }
            int fd;
            do {
                fd = ::openat(parentFd, pending.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
            } while (fd < 0 && errno == EINTR);
            // The parent handle is dropped as soon as this folder is opened. The parent's
            // descriptor then closes once its chunks are read and its other sub-folders are
            // opened.
            pending.parent.reset();
            if (fd < 0) {
                // A missing root is skipped quietly. Any other failure, and a missing sub-folder,
                // is reported.
                if (errno != ENOENT || !isRoot)
                    result.unreadableFolders.append(pending.path);
                continue;
            }
            auto handle = std::make_shared<FolderHandle>();
            handle->fd = fd;
            struct stat info;
            if (::fstat(fd, &info) != 0) {
                result.unreadableFolders.append(pending.path);
                continue;
            }
            // A folder already walked, through a link or a repeated root, is left out, and its
            // handle closes here.
            if (!seen.insert({info.st_dev, info.st_ino}).second)
                continue;
            const int folderIndex = result.folders.size();
            // Only roots and links need the file system's look-up of where they lie.
            const QString realPath = pending.realPath.isEmpty() ? canonicalOf(pending.path) : pending.realPath;
            result.folders.append({pending.path, realPath});

            if (!options.names.isEmpty()) {
                // The caller listed the folder already and wants the files in its order.
                std::vector<ParallelReader::File> files;
                for (const QString& name : options.names) {
                    ParallelReader::File file;
                    file.path = pending.path + QLatin1Char('/') + name;
                    file.name = name;
                    file.folder = folderIndex;
                    files.push_back(std::move(file));
                    if (files.size() == size_t(kChunk) || &name == &options.names.constLast()) {
                        chunks.emplace_back(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
                        files.clear();
                        pool.push({handle, &chunks.back()});
                    }
                }
                continue;
            }

            // Listing goes through a duplicate descriptor because closedir closes the one it was
            // given. fd stays open for the readers' openat.
            const int listFd = ::dup(fd);
            DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
            if (!dir) {
                if (listFd >= 0)
                    ::close(listFd);
                result.unreadableFolders.append(pending.path);
                continue;
            }
            files.clear();
            std::vector<PendingFolder> subfolders;
            // The readers start on a large folder's first files while the rest is listed.
            const auto handOver = [&] {
                chunks.emplace_back(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
                files.clear();
                pool.push({handle, &chunks.back()});
            };
            while (struct dirent* entry = ::readdir(dir)) {
                const char* raw = entry->d_name;
                // Skips the "." and ".." entries.
                if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                    continue;
                if (options.skipHidden && raw[0] == '.')
                    continue;
                unsigned char type = entry->d_type;
                bool link = false;
                // The entry type from the listing is trusted unless it is unknown or a link. In
                // those cases fstatat decides, first without following the link and then following
                // it.
                if (type == DT_UNKNOWN || type == DT_LNK) {
                    struct stat entryInfo;
                    if (::fstatat(fd, raw, &entryInfo, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    if (S_ISLNK(entryInfo.st_mode)) {
                        link = true;
                        // Where it leads decides what it is; a dangling link is a file that
                        // cannot be read.
                        if (::fstatat(fd, raw, &entryInfo, 0) != 0)
                            type = DT_REG;
                        else
                            type = S_ISDIR(entryInfo.st_mode) ? DT_DIR : DT_REG;
                    } else {
                        type = S_ISDIR(entryInfo.st_mode) ? DT_DIR : DT_REG;
                    }
                }
                const QString name = decodeEntryName(raw, asciiAsIs);
                // QStringBuilder joins the three parts in one allocation.
                const QString path = pending.path % QLatin1Char('/') % name;
                if (type == DT_DIR) {
                    if (link)
                        result.links.append({path, canonicalOf(path), true});
                    if (!options.recursive || options.skipFolders.contains(name) || (link && !options.followLinks))
                        continue;
                    // A sub-folder's real path is its parent's plus its name, which saves a
                    // canonical look-up. After a link, or when the parent's is empty, it is left
                    // empty, so the look-up is done when the sub-folder is walked.
                    subfolders.push_back({handle, QByteArray(raw), path,
                                          link || realPath.isEmpty() ? QString() : realPath + QLatin1Char('/') + name});
                    continue;
                }
                if (!nameKept(name, options))
                    continue;
                if (link)
                    result.links.append({path, canonicalOf(path), false});
                ParallelReader::File file;
                file.path = path;
                file.name = name;
                file.folder = folderIndex;
                file.throughLink = link;
                files.push_back(std::move(file));
                if (files.size() == size_t(kChunk))
                    handOver();
            }
            ::closedir(dir);
            // The folder's last, partial chunk.
            if (!files.empty())
                handOver();
            // Pushed in reverse, so the first sub-folder is walked next.
            for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
                stack.push_back(std::move(*it));
        }
        // Waits until every chunk is read before the chunks are joined below. Calling finish again
        // from the destructor finds no threads.
        pool.finish();
    }

    size_t total = 0;
    for (const auto& chunk : chunks)
        total += chunk.size();
    // Files are moved out chunk by chunk in the order the walk made them, whatever order the
    // readers finished in.
    result.files.reserve(int(total));
    for (auto& chunk : chunks) {
        for (ParallelReader::File& file : chunk)
            result.files.append(std::move(file));
    }
    return result;
}

#else

// Does the same walk on the calling thread through QFileInfo and QDir. Folders are deduplicated by
// canonical path. Each file is read whole with QFile, and its bytes are kept only when matched.
ParallelReader::Result readPortable(const ParallelReader::Options& options)
{
    ParallelReader::Result result;
    const Needles needles = prepareNeedles(options.needles);
    QSet<QString> seen;
    std::vector<QString> stack;
    for (int i = options.roots.size() - 1; i >= 0; --i)
        stack.push_back(options.roots.at(i));
    while (!stack.empty()) {
        const QString path = stack.back();
        stack.pop_back();
        const QFileInfo folderInfo(path);
        // Also drops missing roots, and files given as roots, without a report.
        if (!folderInfo.isDir())
            continue;
        const QString real = folderInfo.canonicalFilePath();
        if (seen.contains(real))
            continue;
        seen.insert(real);
        const int folderIndex = result.folders.size();
        result.folders.append({path, real});
        QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System;
        if (!options.skipHidden)
            filters |= QDir::Hidden;
        std::vector<QString> subfolders;
        QFileInfoList entries;
        if (options.names.isEmpty()) {
            entries = QDir(path).entryInfoList(filters, QDir::Unsorted);
        } else {
            for (const QString& name : options.names)
                entries.append(QFileInfo(path + QLatin1Char('/') + name));
        }
        for (const QFileInfo& entry : qAsConst(entries)) {
            const QString entryPath = path + QLatin1Char('/') + entry.fileName();
            if (entry.isDir()) {
                if (entry.isSymLink())
                    result.links.append({entryPath, entry.canonicalFilePath(), true});
                if (options.recursive && !options.skipFolders.contains(entry.fileName())
                    && (options.followLinks || !entry.isSymLink()))
                    subfolders.push_back(entryPath);
                continue;
            }
            if (!nameKept(entry.fileName(), options))
                continue;
            if (entry.isSymLink())
                result.links.append({entryPath, entry.canonicalFilePath(), false});
            ParallelReader::File file;
            file.path = entryPath;
            file.name = entry.fileName();
            file.folder = folderIndex;
            file.throughLink = entry.isSymLink();
            file.size = entry.size();
            // Milliseconds are scaled to nanoseconds, so precision below a millisecond is lost.
            file.mtimeNs = entry.lastModified().toMSecsSinceEpoch() * 1000000;
            if (cancelled(options)) {
                file.status = ParallelReader::Status::Cancelled;
            } else if (!entry.isFile()) {
                // A broken link no longer exists and is Unreadable. Anything else that exists but
                // is not a file, such as a pipe, is NotRegular.
                file.status = entry.exists() ? ParallelReader::Status::NotRegular : ParallelReader::Status::Unreadable;
            } else if (!options.readBytes) {
                file.status = ParallelReader::Status::Listed;
            } else if (entry.size() > options.sizeLimit) {
                file.status = ParallelReader::Status::TooLarge;
            } else {
                QFile in(entryPath);
                if (in.open(QIODevice::ReadOnly)) {
                    file.bytes = in.readAll();
                    file.status = ParallelReader::Status::Ok;
                    // keepWhole is asked first, so its files are kept without a search.
                    file.matched = (options.keepWhole && options.keepWhole(file.name)) || matches(file.bytes, needles)
                        || (options.keepAlso && options.keepAlso(file.bytes));
                    if (!file.matched)
                        file.bytes.clear();
                }
            }
            if (options.onFileRead)
                options.onFileRead(file);
            if (options.done)
                options.done->fetch_add(1);
            result.files.append(file);
        }
        if (options.onGroupRead)
            options.onGroupRead();
        // The reverse push means the sub-folders are popped in listing order.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            stack.push_back(*it);
    }
    return result;
}

#endif

} // namespace

int ParallelReader::defaultThreads()
{
    const int cores = int(std::thread::hardware_concurrency());
    // Reads from the page cache are bound by the kernel's work per file; past a few readers
    // they mostly wait on each other.
    if (cores <= 2)
        return qMax(1, cores);
    // Example: 8 cores give 6 readers, 16 give 12 bounded to 8, and 3 give 2 raised to 4.
    return qBound(4, cores * 3 / 4, 8);
}

bool ParallelReader::containsAny(const QByteArray& bytes, const QList<QByteArray>& needles)
{
    // Prepares the needles on every call, so repeated calls with the same needles repeat that
    // work.
    return matches(bytes, prepareNeedles(needles));
}

bool ParallelReader::looksLikeUtf16(const QByteArray& bytes)
{
    return looksUtf16(bytes);
}

ParallelReader::Result ParallelReader::read(const Options& options)
{
#ifdef Q_OS_UNIX
    return readUnix(options);
#else
    return readPortable(options);
#endif
}
