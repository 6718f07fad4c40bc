/*
 * Registers the primary game module with the default implementation, so no module class of its own
 * is needed.
 */
#include "$(ModuleName).h"
#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, $(ModuleName), "$(ModuleName)" );
