/*
 * Declares a pawn class overriding BeginPlay, Tick and SetupPlayerInputComponent; UInputComponent
 * is only forward-declared, because the header names it just by pointer.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "$(FileClassName).generated.h"

class UInputComponent;

UCLASS()
class $(ApiName)_API $(ClassName) : public APawn
{
	GENERATED_BODY()

public:
	$(ClassName)();

protected:
	virtual void BeginPlay() override;

public:
	virtual void Tick(float DeltaTime) override;
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
};
