using UnrealBuildTool;

public class OddTarget : TargetRules
{
	public OddTarget(TargetInfo Target) : base(Target)
	{
		Type = TargetType.Program;
		LinkType = TargetLinkType.Monolithic;
		ExtraModuleNames.AddRange(new string[] {
			"Odd",
#if WITH_TOOLS
			"OddTools",
#endif
		});
	}
}
