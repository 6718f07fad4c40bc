/* Fuzz input shaped as a Blueprint function library declaring one static pure function that remaps
   a value between ranges. */
a#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "SampleToolsLibrary.generated.h"

UCLASS()
class SAMPLETOOLS_API USampleToolsLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure, Category = "Sample Tools")
	static float RemapClamped(float Value, float InMin, float InMax, float OutMin, float OutMax);
};
