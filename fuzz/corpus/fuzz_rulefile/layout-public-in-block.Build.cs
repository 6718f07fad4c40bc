using UnrealBuildTool;

public class Game : ModuleRules
{
	public Game(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;
		if (Target.bBuildEditor) {
			PublicDependencyModuleNames.AddRange(new string[] { "UnrealEd" });
		}
	}
}
