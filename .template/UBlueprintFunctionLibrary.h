/*
 * Empty Blueprint function library class declaration, holding only the reflection boilerplate.
 */
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "$(FileClassName).generated.h"

UCLASS()
class $(ApiName)_API $(ClassName) : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()
};
