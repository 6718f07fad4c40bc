#pragma once

#include "core/RuleFile.h"

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// One rule file as a view edits it: read in its own encoding, each edit applied to the file as it
// is on disk right before the write, written back in that encoding with its line ends. An edit
// that undoes the previous edit of the same thing (a name switched off and on again) puts back
// exactly the characters that edit took away.
class RuleFileSession
{
public:
    struct Result
    {
        bool ok = true;       // false: nothing was written; message says why
        bool changed = false; // the file was written
        bool reloaded = false; // the file was read again (changed outside, or a failed write)
        QString message;
    };

    RuleFileSession() = default;
    RuleFileSession(const QString& path, RuleFile::Kind kind);

    // Reads the file; false when it cannot be read or decoded (readOnlyReason says why).
    bool load();

    const QString& path() const { return m_path; }
    RuleFile::Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    const RuleFile::Model& model() const { return m_model; }
    // Not empty when nothing in the file may be written.
    QString readOnlyReason() const;

    Result setEntry(const QString& name, bool on, const QStringList& order, int occurrence = 0);
    Result addEntries(const QStringList& names, const QStringList& order);
    Result setCppStandard(int index);
    Result setPch(bool shared, bool on, const QString& moduleName);
    Result setTargetType(int index);

    // Bytes to text and back, keeping the encoding, byte-order mark and line ends.
    static bool decode(const QByteArray& bytes, QString* text, QByteArray* codecName, bool* bom);
    static bool encode(const QString& text, const QByteArray& codecName, bool bom, QByteArray* bytes);

private:
    // The characters one edit changed, with enough text around them to find them again.
    struct Change
    {
        QString oldState;
        QString newState;
        QString before; // context before the change
        QString after;  // context after it
        QString beforeWide; // more context on each side, for when edits nearby spoiled the other
        QString afterWide;
        QString removed;
        QString inserted;
    };

    using EditFn = std::function<QString(const QString& text, QString* error)>;
    struct Step
    {
        QString key; // what the edit is about; an edit of the same key can take it back
        QString oldState;
        QString newState;
        EditFn edit;
    };
    // The steps one after the other on the file as it is on disk, then one write; nothing is
    // written when a step fails.
    Result apply(const QList<Step>& steps);
    static QString entryKey(const QString& name, int occurrence);
    static Change changeBetween(const QString& oldText, const QString& newText);
    static bool undoChange(const QString& text, const Change& change, QString* out);

    QString m_path;
    RuleFile::Kind m_kind = RuleFile::Kind::Module;
    bool m_loaded = false;
    QString m_readError;
    QString m_text;
    QByteArray m_codec;
    bool m_bom = false;
    RuleFile::Model m_model;
    QHash<QString, Change> m_changes;
};
