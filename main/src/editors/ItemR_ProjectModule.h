#pragma once

#include "window/HTreeWidgetItem.h"

struct ModuleDescriptor;

// A row of the project descriptor view that carries one editable module value.
class ItemR_ProjectModule : public HTreeWidgetItem
{
public:
    enum Kind { HostType = 0, LoadingPhase = 1 };

    ItemR_ProjectModule(ModuleDescriptor* module, int kind);
    ~ItemR_ProjectModule() override;

    ModuleDescriptor* module; // the entry inside the open project's descriptor; not owned
    int kind;
};
