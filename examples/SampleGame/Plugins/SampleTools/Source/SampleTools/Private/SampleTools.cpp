/*
 * Registers FSampleToolsModule as the implementation of the SampleTools module.
 */
#include "SampleTools.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FSampleToolsModule, SampleTools)
