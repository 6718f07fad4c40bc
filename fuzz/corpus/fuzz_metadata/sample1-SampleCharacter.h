// Fuzz input shaped as a character header: a final ACharacter subclass with Blueprint and server
// functions, health properties carrying categories and meta specifiers, and a non-ASCII comment.
a#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Character.h"
#include "SampleCharacter.generated.h"

class USamplePickupComponent;

// プレイヤーが操作するキャラクター
UCLASS(Blueprintable)
class SAMPLEGAME_API ASampleCharacter final : public ACharacter
{
	GENERATED_BODY()

public:
	ASampleCharacter();

	UFUNCTION(BlueprintCallable, Category = "Sample|Health")
	void ApplyDamage(float Amount);

	UFUNCTION(BlueprintPure, Category = "Sample|Health", meta = (DisplayName = "Is Alive"))
	bool IsAlive() const;

	// A Server, Reliable function; its body is written as ServerInteract_Implementation.
	UFUNCTION(Server, Reliable)
	void ServerInteract();

protected:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Sample|Health", meta = (ClampMin = "0", UIMin = "0"))
	float MaxHealth = 100.f;

	// Transient and starting at 0.
	UPROPERTY(VisibleInstanceOnly, Transient, Category = "Sample|Health")
	float Health = 0.f;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Sample")
	TObjectPtr<USamplePickupComponent> Pickup;
};
