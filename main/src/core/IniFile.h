#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using IniEntry = QPair<QString, QString>;

// One "[name]" block of an engine ini file: its key / value lines in file order. Keys repeat
// freely ("+ActiveClassRedirects=...").
struct IniSection
{
    QString name;
    QList<IniEntry> entries;
    // What followed the "]" on the header line (a comment), written back after it.
    QString headerTail;

    QStringList values(const QString& key) const;
    void addEntry(const QString& key, const QString& value);
    // The first entry with this key and value, or null. Valid until the entries change.
    IniEntry* findEntry(const QString& key, const QString& value);
    void removeEntry(const QString& key, const QString& value);
};

// An engine configuration file (DefaultEngine.ini, EditorPerProjectUserSettings.ini), edited
// line by line. Each user loads it, edits and saves; nothing is cached between uses.
class IniFile
{
public:
    IniFile();
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // False when the file is missing or cannot be read as text; the document is then unchanged.
    bool load(const QString& path);
    // The same from bytes already read; the path is left as it is.
    bool loadBytes(const QByteArray& bytes);
    // The text save() writes.
    QByteArray toBytes() const;
    // Writes the whole document back as UTF-8 with a byte-order mark; false when nothing was
    // written (no file loaded, or the write failed).
    bool save();

    // The section of that name (the last one when the name repeats); created empty at the end
    // of the file when there is none.
    IniSection* section(const QString& name);
    void setSectionEntries(const QString& name, const QList<IniEntry>& entries);

    // Appends "+ActiveClassRedirects" entries to "/Script/Engine.Engine", one per (old, new) pair.
    void addActiveClassRedirects(const QList<QPair<QString, QString>>& redirects);
    // Switches the level editor's game-pad control in "/Script/UnrealEd.LevelEditorViewportSettings":
    // disabling leaves exactly one "bLevelEditorJoystickControls=False" entry, enabling none.
    void setGamepadEditorControlDisabled(bool disable);

    QHash<QString, IniSection*> sections;
    QList<IniSection*> sectionOrder;
    QString path;
    // Lines above the first section header (";METADATA=...", comments); written back at the top.
    QStringList leadingLines;

private:
    void clear();
};
