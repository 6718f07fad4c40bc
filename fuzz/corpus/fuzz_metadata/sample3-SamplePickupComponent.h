/* Fuzz input shaped as a component header, with nested ClassGroup and meta specifiers on the class
   and a second UCLASS in the same file. */
a#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "SamplePickupComponent.generated.h"

UCLASS(ClassGroup = (Sample), meta = (BlueprintSpawnableComponent))
class SAMPLEGAME_API USamplePickupComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, Category = "Sample|Pickup")
	bool TryPickup(AActor* Item);

	UPROPERTY(EditAnywhere, Category = "Sample|Pickup")
	float Radius = 150.f;
};

/* The second reflected class in the file: an actor with one FName property. */
UCLASS()
class SAMPLEGAME_API ASamplePickupItem : public AActor
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sample|Pickup")
	FName ItemId;
};
