using UnrealBuildTool;

public class Legacy : ModuleRules
{
	public Legacy(ReadOnlyTargetRules Target) : base(Target)
	{
		PublicDependencyModuleNames.AddRange(new string[] {
			"Core", "CoreUObject", /* "Foliage", */
			"Engine",
			// "UMG",
			// "Slate", "SlateCore",
		});
		PrivatePCHHeaderFile = "Legacy.h";
		SharedPCHHeaderFile = "Public/LegacyShared.h";
	}
}
