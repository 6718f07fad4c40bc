using UnrealBuildTool;
using System.IO;

public class Racer : ModuleRules
{
    public Racer(ReadOnlyTargetRules Target) : base(Target)
    {
        PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;
        CppStandard = CppStandardVersion.Cpp17;
        PrivatePCHHeaderFile = "Private/RacerPrivatePCH.h";
        bEnforceIWYU = true;

        PublicDependencyModuleNames.AddRange(new[] { "Core", "Engine" });
        PublicDependencyModuleNames.Add("ChaosVehicles");
        PublicDependencyModuleNames.Add("PhysicsCore"); // wheels
        //PublicDependencyModuleNames.Add("Slate");
        /* PublicDependencyModuleNames.Add("Landscape"); */

        PrivateDependencyModuleNames.AddRange(new string[] { "RenderCore", "RHI" });

        PublicIncludePaths.Add(Path.Combine(ModuleDirectory, "Public"));
        PublicDefinitions.Add("RACER_WITH_TELEMETRY=1");
    }
}
