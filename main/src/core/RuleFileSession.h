#pragma once

#include "core/RuleFile.h"

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// One rule file as a view edits it: read in its own encoding, each edit applied to the file as it
// is on disk right before the write, written back in that encoding with its line ends. The session
// remembers the text of every state it has written since the file was read: an edit that comes
// back to one of them (names switched off and on again, in any order) writes that very text.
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
    // The class edited is the one the build takes from the file name (RuleFile::classNameFor).
    RuleFileSession(const QString& path, RuleFile::Kind kind);

    // Reads the file; false when it cannot be read or decoded (readOnlyReason says why).
    bool load();

    const QString& path() const { return m_path; }
    RuleFile::Kind kind() const { return m_kind; }
    const QString& className() const { return m_className; }
    const QString& text() const { return m_text; }
    const RuleFile::Model& model() const { return m_model; }
    // Not empty when nothing in the file may be written.
    QString readOnlyReason() const;

    // Off takes every occurrence of the name out of the list.
    Result setEntry(const QString& name, bool on, const QStringList& order);
    Result addEntries(const QStringList& names, const QStringList& order);
    Result setCppStandard(int index);
    Result setPch(bool shared, bool on, const QString& moduleName);
    Result setTargetType(int index);

    // Bytes to text and back, keeping the encoding, byte-order mark and line ends.
    static bool decode(const QByteArray& bytes, QString* text, QByteArray* codecName, bool* bom);
    static bool encode(const QString& text, const QByteArray& codecName, bool bom, QByteArray* bytes);
    // What the views show of a file: the listed names (as a set), the standard, the type and
    // which precompiled headers are named. Edits only change this; two texts with the same state
    // differ only in where and how they write it.
    struct State
    {
        QStringList names; // sorted, each once
        bool privatePch = false;
        bool sharedPch = false;
        QString cppStandard; // empty: no statement
        QString targetType;
        QString key() const;
    };
    static State stateOf(const RuleFile::Model& model);

private:
    using EditFn = std::function<QString(const QString& text, QString* error)>;
    using StateFn = std::function<void(State& state)>;
    // The edit on the file as it is on disk, then one write; nothing is written when it fails.
    // asked changes the present state into the one the edit asks for: when the session has
    // written that state before, its text is written back without the edit.
    Result apply(const EditFn& edit, const StateFn& asked);

    QString m_path;
    RuleFile::Kind m_kind = RuleFile::Kind::Module;
    QString m_className;
    bool m_loaded = false;
    QString m_readError;
    QString m_text;
    QByteArray m_bytes; // as last read or written: the file is unchanged while it holds these
    QByteArray m_codec;
    bool m_bom = false;
    RuleFile::Model m_model;
    QHash<QString, QString> m_seen; // state -> text
};
