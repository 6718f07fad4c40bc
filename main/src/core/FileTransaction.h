#pragma once

#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct PlannedWrite;

// The file changes of one operation, done as one step. The operation plans its steps and checks
// its preconditions first; apply() then runs the steps in order and, when one fails, undoes the
// steps already done in reverse order, so the project ends either fully changed or as it was.
class FileTransaction
{
public:
    // Renames a file or folder (also moves a file); undone by the rename back.
    void renamePath(const QString& from, const QString& to);
    // Replaces the files' contents (oldBytes as read when planned); undone by writing the old
    // bytes back. Files of one step are flushed to the disk together. A file that no longer holds
    // its oldBytes (another program saved it) stops the step before it is replaced.
    void writeFiles(const QList<PlannedWrite>& writes);
    // Writes one file made from what is on disk right before the write: make receives the current
    // bytes (empty for a missing file) and returns the new ones, or false with a message when the
    // change no longer fits what is there. A file that did not exist is removed on undo.
    using MakeBytes = std::function<bool(const QByteArray& current, QByteArray* bytes, QString* error)>;
    void writeFromCurrent(const QString& path, const MakeBytes& make);

    // Makes a folder (and its missing parents); undone by removing the folders it made, when
    // they are empty again.
    void makeFolder(const QString& path);

    // Progress of apply(): done and total steps counted in files.
    void setProgress(const std::function<void(int done, int total)>& progress) { m_progress = progress; }

    // Runs every step. False when a step failed; error then says which, and whether undoing what
    // was done succeeded (the paths that could not be put back are named).
    bool apply(QString* error);

    bool isEmpty() const { return m_steps.isEmpty(); }

private:
    struct Step
    {
        std::function<bool(QString* error)> run;
        std::function<QStringList()> undo; // returns what could not be put back
        int weight = 1;
    };
    QList<Step> m_steps;
    std::function<void(int, int)> m_progress;
};
