/* Fuzz input shaped as developer settings stored in per-user editor config: a debug flag and a
   folder path marked RelativeToGameContentDir. */
a#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "SampleEditorSettings.generated.h"

UCLASS(config = EditorPerProjectUserSettings, meta = (DisplayName = "Sample Editor"))
class SAMPLEGAMEEDITOR_API USampleEditorSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UPROPERTY(config, EditAnywhere, Category = "Sample")
	bool bShowDebugShapes = false;

	UPROPERTY(config, EditAnywhere, Category = "Sample", meta = (RelativeToGameContentDir))
	FDirectoryPath ExportFolder;
};
