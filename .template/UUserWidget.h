#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "$(FileClassName).generated.h"

// Widgets live in the UMG module: add "UMG" to this module's dependencies.
UCLASS()
class $(ApiName)_API $(ClassName) : public UUserWidget
{
	GENERATED_BODY()

protected:
	virtual void NativeConstruct() override;
};
