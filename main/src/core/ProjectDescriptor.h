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
// hold is written back unchanged.
void writeProjectDescriptor(const ProjectDescriptor& descriptor, QJsonObject& root);
// Appends a module with no dependencies; a module of the same name is not looked for.
void addModuleDescriptor(ProjectDescriptor& descriptor, const QString& name, int type, int loadingPhase);

// One plugin reference from and to its JSON object; the descriptor and the plugin preset of the
// settings share them. Keys the record does not hold are kept in fileObject and written back.
PluginReference readPluginReference(const QJsonValue& value);
QJsonObject writePluginReference(const PluginReference& plugin);

// The .uproject's text as a JSON object, and back. Numbers that a double would not keep exactly
// (integers over 2^53, decimals written in other forms) come back as their original text.
// False when the bytes (a UTF-8 byte-order mark allowed) are no JSON object.
bool parseProjectJson(const QByteArray& bytes, QJsonObject* root);
QByteArray projectJsonBytes(const QJsonObject& root);

// Applies the change from base to ours onto theirs (what is on disk now): a value only we
// changed takes ours, one only they changed keeps theirs. List entries are matched by content,
// or by their "Name" when both sides changed one. False when both changed the same value in
// different ways; out is then unusable.
bool mergeProjectJson(const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs, QJsonObject* out);
