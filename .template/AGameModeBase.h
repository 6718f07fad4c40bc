/*
 * Empty game-mode class declaration: it adds only the reflection boilerplate to AGameModeBase.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "$(FileClassName).generated.h"

UCLASS()
class $(ApiName)_API $(ClassName) : public AGameModeBase
{
	GENERATED_BODY()
};
