/* Fuzz input shaped as a game-mode header: a constructor, one Blueprint-callable function and an
   integer round length. */
a#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "SampleGameModeBase.generated.h"

UCLASS()
class SAMPLEGAME_API ASampleGameModeBase : public AGameModeBase
{
	GENERATED_BODY()

public:
	ASampleGameModeBase();

	UFUNCTION(BlueprintCallable, Category = "Sample")
	void RestartRound();

	/* The default round length is 180 seconds. */
	UPROPERTY(EditDefaultsOnly, BlueprintReadOnly, Category = "Sample")
	int32 RoundTimeSeconds = 180;
};
