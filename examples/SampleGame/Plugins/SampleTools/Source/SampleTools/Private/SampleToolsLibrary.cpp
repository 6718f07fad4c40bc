/*
 * Remaps a value from one range to another, clamped to the output range.
 */
#include "SampleToolsLibrary.h"

float USampleToolsLibrary::RemapClamped(float Value, float InMin, float InMax, float OutMin, float OutMax)
{
	return FMath::GetMappedRangeValueClamped(FVector2f(InMin, InMax), FVector2f(OutMin, OutMax), Value);
}
