using UnrealBuildTool;

public class ThirdPartyZlib : ModuleRules
{
	public ThirdPartyZlib(ReadOnlyTargetRules Target) : base(Target)
	{
		Type = ModuleType.External;
		PublicDependencyModuleNames.Add("Zlib");
	}
}

public class Game : ModuleRules
{
	public Game(ReadOnlyTargetRules Target) : base(Target)
	{
		PublicDependencyModuleNames.AddRange(new string[] { "Core" });
	}
}
