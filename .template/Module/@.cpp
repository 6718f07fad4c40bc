/*
 * Module class with empty start-up and shut-down hooks, registered as a game module.
 */
#include "$(ModuleName).h"

void $(ModuleStruct)::StartupModule()
{
}

void $(ModuleStruct)::ShutdownModule()
{
}

IMPLEMENT_GAME_MODULE( $(ModuleStruct), $(ModuleName) );
