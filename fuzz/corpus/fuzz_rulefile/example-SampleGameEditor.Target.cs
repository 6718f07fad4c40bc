using UnrealBuildTool;
using System.Collections.Generic;

public class SampleGameEditorTarget : TargetRules
{
	public SampleGameEditorTarget(TargetInfo Target) : base(Target)
	{
		Type = TargetType.Editor;
		DefaultBuildSettings = BuildSettingsVersion.V4;
		IncludeOrderVersion = EngineIncludeOrderVersion.Latest;
		ExtraModuleNames.AddRange( new string[] {
			"SampleGame",
			"SampleGameEditor"
		} );
	}
}
