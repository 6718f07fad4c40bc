#include "SampleGame.h"
#include "Modules/ModuleManager.h"

DEFINE_LOG_CATEGORY(LogSampleGame);

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, SampleGame, "SampleGame");
