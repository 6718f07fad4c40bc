#pragma once

#include <QString>

// The command the system runs to open a project file (on Windows the default value of
// HKEY_CLASSES_ROOT\Unreal.ProjectFile\shell\open\command). Empty where the system keeps no
// such registration, which is every platform but Windows.
QString projectFileOpenCommand();

// The program of such a command: the first quoted part when the command starts with it and it
// ends in ".exe", without the quotes. Anything else gives an empty text. The arguments after it
// are ignored, even when one of them is another quoted ".exe".
QString exePathFromCommand(const QString& command);
