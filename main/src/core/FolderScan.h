#pragma once

#include <vector>
#include <QString>
#include <QStringList>

// Every folder below a few roots, each real folder listed once and in parallel, with the files
// of a few name patterns noted in the same pass. Only links are resolved to their real paths.
// The project tree is built from it without touching the file system again. Hidden entries are
// left out, as the walks of PathUtility leave them out.
class FolderScan
{
public:
    struct Entry
    {
        QString name;
        // A sub-folder: the index of its listed folder, or -1 when its real path cannot be
        // resolved. A file: -1.
        int folder = -1;
        bool isFolder = false;
        bool isLink = false;
        // A file: the index of the first pattern its name matches. A folder: -1.
        int pattern = -1;
    };
    struct Folder
    {
        QString real; // the folder's path with every link resolved
        // Sub-folders and matching files, in the order the walks give them (by name ignoring
        // case, then by exact name).
        std::vector<Entry> entries;
    };

    // patterns: wildcard patterns "*<text>" matched case-insensitively against file names
    // (files: regular files and links to them).
    FolderScan(const QStringList& roots, const QStringList& patterns);

    // The folder index of roots[i]; -1 when it is no folder.
    int rootFolder(int i) const { return m_roots.at(i); }
    const Folder& folder(int index) const { return m_folders.at(size_t(index)); }
    int folderCount() const { return int(m_folders.size()); }

    struct Found
    {
        QString path;
        int folder;        // the listed folder holding the file
        bool folderIsLink; // that folder was reached through a link of its name
    };
    // The files of one pattern below roots[root], in the order and with the paths
    // walkFiles(roots[root], pattern, 1) gives: each real folder is entered once.
    std::vector<Found> filesBelow(int root, int pattern) const;

private:
    std::vector<Folder> m_folders;
    std::vector<int> m_roots;
    QStringList m_rootPaths;
    std::vector<bool> m_rootIsLink;
};
