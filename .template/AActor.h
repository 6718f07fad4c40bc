/*
 * Declares an actor class built from the $(…) placeholders, overriding BeginPlay and the per-frame
 * Tick with the frame's elapsed time.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "$(FileClassName).generated.h"

UCLASS()
class $(ApiName)_API $(ClassName) : public AActor
{
	GENERATED_BODY()

public:
	$(ClassName)();

protected:
	virtual void BeginPlay() override;

public:
	virtual void Tick(float DeltaTime) override;
};
