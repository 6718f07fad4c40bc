/*
 * Holds the name lists for host types, loading phases, target types and C++ standards; a name's
 * position in its list is its enumeration value, so the lists are indexed by those values. It also
 * holds the one check used for module, file, class and target names.
 */
#include "core/UnrealNames.h"

#include <QRegularExpression>

// Order matters: positions are the enumeration values above.

const QStringList moduleHostTypeNames = {
    QStringLiteral("Runtime"),
    QStringLiteral("RuntimeNoCommandlet"),
    QStringLiteral("RuntimeAndProgram"),
    QStringLiteral("CookedOnly"),
    QStringLiteral("UncookedOnly"),
    QStringLiteral("Developer"),
    QStringLiteral("DeveloperTool"),
    QStringLiteral("Editor"),
    QStringLiteral("EditorNoCommandlet"),
    QStringLiteral("EditorAndProgram"),
    QStringLiteral("Program"),
    QStringLiteral("ServerOnly"),
    QStringLiteral("ClientOnly"),
    QStringLiteral("ClientOnlyNoCommandlet"),
};

const QStringList loadingPhaseNames = {
    QStringLiteral("EarliestPossible"),
    QStringLiteral("PostConfigInit"),
    QStringLiteral("PostSplashScreen"),
    QStringLiteral("PreEarlyLoadingScreen"),
    QStringLiteral("PreLoadingScreen"),
    QStringLiteral("PreDefault"),
    QStringLiteral("Default"),
    QStringLiteral("PostDefault"),
    QStringLiteral("PostEngineInit"),
    QStringLiteral("None"),
};

// targetTypeText indexes this list, so "Editor" must stay at position 1.
const QStringList targetTypeNames = {
    QStringLiteral("Game"),
    QStringLiteral("Editor"),
    QStringLiteral("Client"),
    QStringLiteral("Server"),
    QStringLiteral("Program"),
};

const QStringList cppStandardNames = {
    QStringLiteral("Default"),
    QStringLiteral("Cpp14"),
    QStringLiteral("Cpp17"),
    QStringLiteral("Latest"),
};

// A name must start with a letter or underscore and go on with letters, digits or underscores
// only: "My_Game2" passes, while "2D", "" and "My-Game" fail.
const QRegularExpression& identifierPattern()
{
    // \z, not $: $ also matches before a final line feed.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return pattern;
}

bool isIdentifierName(const QString& name)
{
    return identifierPattern().match(name).hasMatch();
}
