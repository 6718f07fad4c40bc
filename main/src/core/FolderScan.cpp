/*
 * Builds an in-memory tree of every folder below the roots and then answers file queries without
 * touching the disk again. listFolder reads one folder (readdir on Unix, QDir elsewhere) and keeps
 * its sub-folders and its files whose names match a pattern. sortEntries puts those entries in
 * walk order. The constructor merges each level's listings, and byReal gives each new real path
 * one index in m_folders. filesBelow walks those indices depth first with an explicit stack,
 * entering each folder index once per call.
 */
#include "core/FolderScan.h"

#include "core/PathUtility.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtConcurrent>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#endif

namespace {

// A listed sub-folder before the folders are merged: its real path, empty when unresolved.
struct Pending
{
    // Index into Listing::entries of this sub-folder's entry; sortEntries rewrites it after the
    // entries move.
    size_t entry;
    QString real;
};

struct Listing
{
    std::vector<FolderScan::Entry> entries;
    std::vector<Pending> subfolders;
};

class PatternSet
{
public:
    // A pattern with a leading '*' must match the end of a name, one without must match the whole
    // name: "*.ini" keeps the tail ".ini" with m_anyPrefix true.
    explicit PatternSet(const QStringList& patterns)
    {
        for (const QString& pattern : patterns) {
            // "*<text>": the text as bytes, compared without case (the patterns are ASCII).
            m_tails.push_back(QFile::encodeName(pattern.startsWith(QLatin1Char('*')) ? pattern.mid(1) : pattern));
            m_anyPrefix.push_back(pattern.startsWith(QLatin1Char('*')));
        }
    }

    // Returns the index of the first matching pattern, or -1. For "Game.INI" (length 8) and tail
    // ".ini" (n 4), the bytes from offset 4 compare equal ignoring case, so it matches.
    int match(const char* name, size_t length) const
    {
        for (size_t i = 0; i < m_tails.size(); ++i) {
            const QByteArray& tail = m_tails[i];
            const size_t n = size_t(tail.size());
            // The length test comes first, so name + length - n never points before the name.
            if (m_anyPrefix[i] ? length < n : length != n)
                continue;
            if (strncasecmp(name + length - n, tail.constData(), n) == 0)
                return int(i);
        }
        return -1;
    }

private:
    std::vector<QByteArray> m_tails;
    std::vector<bool> m_anyPrefix;
};

// A folder that cannot be opened gives an empty listing, so it simply has no entries.
Listing listFolder(const QString& real, const PatternSet& patterns)
{
    Listing result;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(real);
    DIR* dir = opendir(path.constData());
    if (!dir)
        return result;
    const int dirFd = dirfd(dir);
    const QString prefix = real.endsWith(QLatin1Char('/')) ? real : real + QLatin1Char('/');
    while (const dirent* entry = readdir(dir)) {
        const char* raw = entry->d_name;
        // Checking only the first byte skips hidden names as well as "." and "..".
        if (raw[0] == '.') // hidden, "." and ".."
            continue;
        bool isDir = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        bool isLink = entry->d_type == DT_LNK;
        // When d_type is unknown, a stat that does not follow links tells whether the entry is a
        // link; a link is then followed to learn its target's kind.
        if (entry->d_type == DT_UNKNOWN || isLink) {
            struct stat info;
            if (!isLink) {
                if (fstatat(dirFd, raw, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                isLink = S_ISLNK(info.st_mode);
            }
            // A link counts as what it leads to; a broken one is left out.
            if (isLink && fstatat(dirFd, raw, &info, 0) != 0)
                continue;
            // For a link, info holds the target's mode, so a link to a folder is treated as a
            // folder.
            isDir = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        if (isFile) {
            const int pattern = patterns.match(raw, strlen(raw));
            if (pattern < 0)
                continue;
            FolderScan::Entry file;
            file.name = QFile::decodeName(raw);
            file.isLink = isLink;
            file.pattern = pattern;
            result.entries.push_back(file);
        } else if (isDir) {
            FolderScan::Entry sub;
            sub.name = QFile::decodeName(raw);
            sub.isFolder = true;
            sub.isLink = isLink;
            // A linked folder's real path is its canonical path, which is empty when it cannot be
            // resolved. A plain folder appends its name to the parent's path, which is already
            // real.
            result.subfolders.push_back({result.entries.size(), isLink ? QFileInfo(prefix + sub.name).canonicalFilePath()
                                                                       : prefix + sub.name});
            result.entries.push_back(sub);
        }
    }
    closedir(dir);
#else
    const QDir dir(real);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
        FolderScan::Entry entry;
        entry.name = info.fileName();
        entry.isLink = info.isSymLink();
        if (info.isDir()) {
            entry.isFolder = true;
            result.subfolders.push_back({result.entries.size(), entry.isLink ? info.canonicalFilePath() : info.absoluteFilePath()});
        } else {
            const QByteArray name = QFile::encodeName(entry.name);
            entry.pattern = patterns.match(name.constData(), size_t(name.size()));
            if (entry.pattern < 0)
                continue;
        }
        result.entries.push_back(entry);
    }
#endif
    return result;
}

// The walks' order: by name ignoring case, exact spelling only to break ties. Sorting moves
// the entries, so the pending sub-folders are found again by name afterwards.
void sortEntries(Listing& listing)
{
    // Sorting pairs of key and original index leaves the entries in place until a single move
    // pass.
    std::vector<std::pair<QString, size_t>> order;
    order.reserve(listing.entries.size());
    for (size_t i = 0; i < listing.entries.size(); ++i)
        order.emplace_back(walkOrderKey(listing.entries[i].name), i);
    std::sort(order.begin(), order.end(), [&listing](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : listing.entries[a.second].name < listing.entries[b.second].name;
    });
    // newIndex maps old positions to new ones. For [b, A] sorted to [A, b], a pending sub-folder
    // at 0 (b) becomes 1.
    std::vector<size_t> newIndex(listing.entries.size());
    std::vector<FolderScan::Entry> sorted;
    sorted.reserve(listing.entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newIndex[order[i].second] = i;
        sorted.push_back(std::move(listing.entries[order[i].second]));
    }
    listing.entries = std::move(sorted);
    for (Pending& pending : listing.subfolders)
        pending.entry = newIndex[pending.entry];
}

} // namespace

FolderScan::FolderScan(const QStringList& roots, const QStringList& patterns)
{
    const PatternSet patternSet(patterns);
    QHash<QString, int> byReal;
    std::vector<int> level;
    m_rootPaths = roots;
    for (const QString& root : roots) {
        const QFileInfo info(root);
        m_rootIsLink.push_back(!root.isEmpty() && info.isSymLink());
        // A root that is empty or not a folder maps to -1 and is never listed.
        const QString real = root.isEmpty() || !info.isDir() ? QString() : info.canonicalFilePath();
        if (real.isEmpty()) {
            m_roots.push_back(-1);
            continue;
        }
        // Roots that resolve to the same real path share one folder index and are listed once.
        auto it = byReal.constFind(real);
        if (it == byReal.constEnd()) {
            it = byReal.insert(real, int(m_folders.size()));
            m_folders.push_back({real, {}});
            level.push_back(it.value());
        }
        m_roots.push_back(it.value());
    }

    // One level of folders at a time: listed in parallel, then merged here, so every real folder
    // is listed once and the folder list only grows between levels.
    while (!level.empty()) {
        // Each parallel task writes only its own slot, and m_folders is only read during the map.
        std::vector<Listing> listings(level.size());
        std::vector<size_t> order(level.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        QtConcurrent::blockingMap(order, [&](size_t slot) {
            listings[slot] = listFolder(m_folders[size_t(level[slot])].real, patternSet);
            sortEntries(listings[slot]);
        });
        std::vector<int> next;
        for (size_t i = 0; i < level.size(); ++i) {
            Listing& listing = listings[i];
            for (const Pending& pending : listing.subfolders) {
                // An unresolved link keeps folder -1, so the walk skips it.
                if (pending.real.isEmpty())
                    continue;
                auto it = byReal.constFind(pending.real);
                // A real path seen for the first time is queued for the next level. Later
                // references reuse its index, so link cycles end.
                if (it == byReal.constEnd()) {
                    it = byReal.insert(pending.real, int(m_folders.size()));
                    m_folders.push_back({pending.real, {}});
                    next.push_back(it.value());
                }
                listing.entries[pending.entry].folder = it.value();
            }
            // The entries are moved in only after their sub-folder indices are filled.
            m_folders[size_t(level[i])].entries = std::move(listing.entries);
        }
        level = std::move(next);
    }
}

std::vector<FolderScan::Found> FolderScan::filesBelow(int root, int pattern) const
{
    std::vector<Found> files;
    // at() throws for a root index outside the roots given.
    const int top = m_roots.at(size_t(root));
    if (top < 0)
        return files;
    // Paths are built from the root as given, not from its real path.
    const QString& path = m_rootPaths.at(root);
    // Folder indices already walked; a folder reached again through a link or a cycle is skipped.
    QSet<int> entered{top};
    // Depth first, a folder's entries in order, as the walks go.
    struct Frame
    {
        int folder;
        QString prefix;
        bool isLink;
        size_t next;
    };
    std::vector<Frame> frames;
    frames.push_back({top, path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'), m_rootIsLink.at(size_t(root)), 0});
    while (!frames.empty()) {
        // The frame is fetched again each turn, because the push_back below may move the stack and
        // invalidate it.
        Frame& frame = frames.back();
        const std::vector<Entry>& entries = m_folders[size_t(frame.folder)].entries;
        if (frame.next >= entries.size()) {
            frames.pop_back();
            continue;
        }
        const Entry& entry = entries[frame.next++];
        if (!entry.isFolder) {
            if (entry.pattern == pattern)
                files.push_back({frame.prefix + entry.name, frame.folder, frame.isLink});
            continue;
        }
        if (entry.folder < 0 || entered.contains(entry.folder))
            continue;
        entered.insert(entry.folder);
        const QString prefix = frame.prefix + entry.name + QLatin1Char('/');
        frames.push_back({entry.folder, prefix, entry.isLink, 0});
    }
    return files;
}
