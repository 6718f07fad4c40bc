/*
 * Empty UObject subclass declaration, holding only the reflection boilerplate that GENERATED_BODY
 * supplies.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"
#include "$(FileClassName).generated.h"

UCLASS()
class $(ApiName)_API $(ClassName) : public UObject
{
	GENERATED_BODY()
};
