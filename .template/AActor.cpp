/*
 * Actor skeleton: ticking is enabled, and BeginPlay and Tick only forward to the base class.
 */
#include "$(IncludeFile).h"

$(ClassName)::$(ClassName)()
{
	PrimaryActorTick.bCanEverTick = true;
}

void $(ClassName)::BeginPlay()
{
	Super::BeginPlay();
}

void $(ClassName)::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
}
