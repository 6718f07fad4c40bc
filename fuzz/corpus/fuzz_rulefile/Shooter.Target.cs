// Copyright Studio Nine. All Rights Reserved.

using UnrealBuildTool;
using System.Collections.Generic;

public class ShooterTarget : TargetRules
{
	public ShooterTarget(TargetInfo Target) : base(Target)
	{
		Type = TargetType.Game;

		ExtraModuleNames.AddRange(new string[] { "Shooter", "ShooterUI" });

		ShooterTarget.ApplySharedTargetSettings(this);
	}

	internal static void ApplySharedTargetSettings(TargetRules Target)
	{
		Target.DefaultBuildSettings = BuildSettingsVersion.V5;
		Target.IncludeOrderVersion = EngineIncludeOrderVersion.Latest;
		if (Target.Type == TargetType.Server)
		{
			Target.bUseLoggingInShipping = true;
		}
	}
}
