#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Replaces many files with new contents, each as safely as a save file does it (the new content
// is complete and on the disk before the file is replaced in one rename, so a crash leaves the old
// or the new content, never a part), but with one flush to the disk for the whole batch instead
// of one per file: a rename touching hundreds of files otherwise waits mostly on the disk.
// A link is followed: its target gets the content. A replaced file keeps its permissions.
class FileBatchWriter
{
public:
    void add(const QString& path, const QByteArray& bytes);
    // The same for a file that must still hold expected (the bytes a change was planned from):
    // it is read again right before any file of its part of the batch is replaced.
    void addReplacing(const QString& path, const QByteArray& bytes, const QByteArray& expected);

    // Writes every added file and empties the batch. Returns the paths that were left as they
    // were because they could not be written. When a file added with addReplacing holds other
    // bytes, it goes into changed and no file not yet replaced is replaced: they are returned too.
    QStringList commit(QStringList* changed = nullptr);

private:
    struct Item
    {
        QString path;
        QByteArray bytes;
        QByteArray expected;
        bool checked = false;
    };
    QList<Item> m_items;
};
