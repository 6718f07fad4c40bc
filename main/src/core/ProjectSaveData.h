#pragma once

#include <QString>
#include <QStringList>

class QJsonObject;

// Lists that belong to the open project rather than to the program, kept in "<project>.kestrum"
// beside the .uproject.
struct ProjectSaveData
{
    QStringList pathColor;            // folder-colour presets
    QStringList modules;              // remembered dependency modules
    QStringList activeClassRedirects; // class redirects that are switched off
    QString savePath;                 // empty while no project is open
};

extern ProjectSaveData projectSaveData;

// Writes the current project's file when its lists changed, then switches to the given project's
// file and reads it. Another project starts from empty lists; the same project again keeps what
// was just written.
void openProjectSaveFile(const QString& uprojectPath);
// Returns whether the file was written (false also while no project is open).
bool writeProjectSaveFile();
// Writes it only when the lists differ from what was last read or written: a project whose lists
// did not change gets no file. Returns false when a write failed.
bool writeProjectSaveFileIfChanged();

// A module of the project renamed or removed through the program: its remembered name follows,
// or goes.
void renameRememberedModule(const QString& oldName, const QString& newName);
void forgetRememberedModules(const QStringList& names);

void readProjectSaveData(const QJsonObject& object);
void writeProjectSaveData(QJsonObject& object);
