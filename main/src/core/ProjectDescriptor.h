#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Every member has an initialiser so the records can be brace-initialised with their leading
// fields only.

// One "Modules" entry of a .uproject.
struct ModuleDescriptor
{
    QString Name{};
    int Type = -1;         // EModuleHostType, -1 when the file's text is not a known host type
    int LoadingPhase = -1; // ELoadingPhase, -1 likewise
    QStringList AdditionalDependencies{};

    // The entry as it stood in the file. The writer starts from it, so keys we do not model
    // (platform allow-lists and the like) and an unrecognised Type or LoadingPhase text survive.
    QJsonObject fileObject{};
    // Position of the entry in the list as last read or saved; -1 for an entry added since.
    // A save finds the entry's text in the file through it.
    int baseIndex = -1;
};

// One "Plugins" entry of a .uproject; also the record of the plugin preset in the settings.
struct PluginReference
{
    QString Name{};
    bool Enabled = false;
    QString MarketplaceURL{};
    QStringList SupportedTargetPlatforms{};

    // See ModuleDescriptor::fileObject. Empty for entries that did not come from a .uproject.
    QJsonObject fileObject{};
    // See ModuleDescriptor::baseIndex.
    int baseIndex = -1;
};

// The parsed .uproject.
struct ProjectDescriptor
{
    int FileVersion = 0;
    QString EngineAssociation{};
    QString Category{};
    QString Description{};
    QList<ModuleDescriptor> Modules{};
    QList<PluginReference> Plugins{};

    // The file's top-level object as read, for the keys we do not model ("TargetPlatforms",
    // "AdditionalPluginDirectories", ...).
    QJsonObject fileObject{};
};

// Fills an empty descriptor from the file's top-level object.
void readProjectDescriptor(ProjectDescriptor& descriptor, const QJsonObject& root);
// Fills an empty object with the descriptor; every key the file had and the model does not
// hold is written back unchanged. Saving a .uproject does not go through it: a save edits the
// file's text in place (applyProjectDescriptorChange).
void writeProjectDescriptor(const ProjectDescriptor& descriptor, QJsonObject& root);
// Appends a module with no dependencies; a module of the same name is not looked for.
void addModuleDescriptor(ProjectDescriptor& descriptor, const QString& name, int type, int loadingPhase);

// One plugin reference from and to its JSON object; the descriptor and the plugin preset of the
// settings share them. Keys the record does not hold are kept in fileObject and written back.
PluginReference readPluginReference(const QJsonValue& value);
QJsonObject writePluginReference(const PluginReference& plugin);

// Reads the descriptor from the .uproject's bytes (a UTF-8 byte-order mark allowed). False with
// the reason when they are not a JSON object; the descriptor is then left empty.
bool readProjectDescriptorText(const QByteArray& bytes, ProjectDescriptor& descriptor, QString* error = nullptr);
// The .uproject's bytes with the change from base to ours applied to current, the file as it is
// on disk now: only the values that change are written, in the file's own layout, and what
// another program changed elsewhere stays. An unchanged model gives current unchanged. False
// with the reason when the change cannot be placed: both sides changed the same value, the
// place is written twice (a key given two values), or current is not a JSON object.
bool applyProjectDescriptorChange(const ProjectDescriptor& base, const ProjectDescriptor& ours, const QByteArray& current,
                                  QByteArray* bytes, QString* error);
// Numbers the entries by their position: the descriptor becomes the base of the next change.
void rebaseProjectDescriptor(ProjectDescriptor& descriptor);

// The per-project save file's text as a JSON object, and back. Numbers that a double would not keep exactly
// (integers over 2^53, decimals written in other forms) come back as their original text.
// False when the bytes (a UTF-8 byte-order mark allowed) are no JSON object.
bool parseProjectJson(const QByteArray& bytes, QJsonObject* root);
QByteArray projectJsonBytes(const QJsonObject& root);

// Applies the change from base to ours onto theirs (what is on disk now): a value only we
// changed takes ours, one only they changed keeps theirs. List entries are matched by content,
// or by their "Name" when both sides changed one. False when both changed the same value in
// different ways; out is then unusable.
bool mergeProjectJson(const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs, QJsonObject* out);
