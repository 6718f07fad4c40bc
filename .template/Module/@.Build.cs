using UnrealBuildTool;

public class $(ModuleName) : ModuleRules {
	public $(ModuleName)( ReadOnlyTargetRules Target ) : base( Target ) {
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;

		PublicDependencyModuleNames.AddRange( new string[] {
			$(Dependency)
			} );

		PrivateDependencyModuleNames.AddRange( new string[] { } );
	}
}
