/*
 * Component skeleton: the constructor allows ticking, and BeginPlay and TickComponent only forward
 * to UActorComponent, passing the tick arguments through unchanged.
 */
#include "$(IncludeFile).h"

$(ClassName)::$(ClassName)()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void $(ClassName)::BeginPlay()
{
	Super::BeginPlay();
}

void $(ClassName)::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
}
