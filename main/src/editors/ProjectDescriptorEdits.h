#pragma once

#include <QString>

struct ModuleDescriptor;

// The user's edits of the open project's descriptor. Each changes the descriptor in place and
// saves the .uproject through the project service, which reports the result. When the save fails
// the descriptor is put back as it was, so it keeps matching the file, and false is returned.
// Only the edit's own place in the file changes; another program's changes elsewhere stay, and
// a value that it changed too is not written over: the edit is refused with an error.

// kind 0 sets the module's host type, kind 1 its loading phase (an index into the vocabulary
// list). A negative index or another kind changes nothing and returns false.
bool setModuleValue(ModuleDescriptor& module, int kind, int index);
// The Enabled flag of the plugin reference at that position of the plugin list.
bool setPluginEnabled(int pluginIndex, bool enabled);
// Removes the first plugin reference of that exact name. A name that matches nothing changes
// and writes nothing and returns false.
bool removePluginReference(const QString& name);
// The project's plugin list becomes the preset of the settings (a copy of every entry).
void savePluginPreset();
// Why the preset cannot become the project's plugin list (none saved, or an empty one), or empty.
QString pluginPresetRefusal();
// The preset becomes the project's plugin list. Refused (false, nothing changed) while
// pluginPresetRefusal gives a reason; the caller asks the user first.
bool loadPluginPreset();
