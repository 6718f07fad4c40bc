using UnrealBuildTool;

public class GameTarget : TargetRules
{
	public GameTarget(TargetInfo Target) : base(Target)
	{
		Type = TargetType.Game;
		ExtraModuleNames.AddRange(new string[] { "Game", "GameUI" });
		ExtraModuleNames.Add("Game");
	}
}
