/*
 * Stores a project-descriptor module pointer and which of its values this row edits.
 */
#include "editors/ItemR_ProjectModule.h"

ItemR_ProjectModule::ItemR_ProjectModule(ModuleDescriptor* module, int kind)
    : module(module)
    , kind(kind)
{
}

ItemR_ProjectModule::~ItemR_ProjectModule() = default;
