/*
 * Declares a component class in the Custom class group that Blueprints can spawn, overriding
 * BeginPlay and TickComponent, which receives the frame time, the tick type and the tick function
 * that called it.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "$(FileClassName).generated.h"

UCLASS(ClassGroup = (Custom), meta = (BlueprintSpawnableComponent))
class $(ApiName)_API $(ClassName) : public UActorComponent
{
	GENERATED_BODY()

public:
	$(ClassName)();

protected:
	virtual void BeginPlay() override;

public:
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
};
