#pragma once

#include <QStringList>

// The engine's project files store these names as text; our records keep the position of a name
// in its list instead, so a combo box filled from a list has the stored value as its index.
// A value of -1 means the text was not in the list.

extern const QStringList moduleHostTypeNames;
extern const QStringList loadingPhaseNames;
extern const QStringList targetTypeNames;
extern const QStringList cppStandardNames;

// The same word can stand in two lists ("Editor", "Program", "Default"), so each enumeration
// lives in its own namespace and its values convert to int like the records hold them.
namespace EModuleHostType {
enum Type : int {
    Runtime,
    RuntimeNoCommandlet,
    RuntimeAndProgram,
    CookedOnly,
    UncookedOnly,
    Developer,
    DeveloperTool,
    Editor,
    EditorNoCommandlet,
    EditorAndProgram,
    Program,
    ServerOnly,
    ClientOnly,
    ClientOnlyNoCommandlet,
};
}

namespace ELoadingPhase {
enum Type : int {
    EarliestPossible,
    PostConfigInit,
    PostSplashScreen,
    PreEarlyLoadingScreen,
    PreLoadingScreen,
    PreDefault,
    Default,
    PostDefault,
    PostEngineInit,
    None,
};
}

namespace ETargetType {
enum Type : int {
    Game,
    Editor,
    Client,
    Server,
    Program,
};
}

namespace ECppStandard {
enum Type : int {
    Default,
    Cpp14,
    Cpp17,
    Latest,
};
}

class QRegularExpression;

// Class, module and target names become file names and C++ or C# identifiers: letters, digits
// and "_", not starting with a digit. Nothing else is taken, so no name can leave the project's
// folders or end a string in a rule file.
const QRegularExpression& identifierPattern();
bool isIdentifierName(const QString& name);
