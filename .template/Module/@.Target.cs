using UnrealBuildTool;
using System.Collections.Generic;

public class $(ProjectTargetName)Target : TargetRules {
	public $(ProjectTargetName)Target( TargetInfo Target ) : base( Target ) {
		Type = TargetType.$(TargetType);
		DefaultBuildSettings = BuildSettingsVersion.Latest;
		IncludeOrderVersion = EngineIncludeOrderVersion.Latest;
		ExtraModuleNames.AddRange( new string[] { $(ProjectModules) } );
	}
}
