/*
 * Editor module with empty startup and shutdown, registered as a game module.
 */
#include "SampleGameEditor.h"
#include "Modules/ModuleManager.h"

void FSampleGameEditorModule::StartupModule()
{
}

void FSampleGameEditorModule::ShutdownModule()
{
}

IMPLEMENT_GAME_MODULE(FSampleGameEditorModule, SampleGameEditor);
