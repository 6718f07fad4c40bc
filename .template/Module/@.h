/*
 * Declares the module type whose StartupModule and ShutdownModule run when the module loads and
 * unloads.
 */
#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"

class $(ModuleStruct) : public IModuleInterface
{
public:
	virtual void StartupModule() override;
	virtual void ShutdownModule() override;
};
