/* Fuzz input: a plain module interface class with no metadata macros. */
a#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

class FSampleToolsModule : public IModuleInterface
{
};
