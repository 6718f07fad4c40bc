#include "SampleCharacter.h"
#include "Items/SamplePickupComponent.h"

ASampleCharacter::ASampleCharacter()
{
	Pickup = CreateDefaultSubobject<USamplePickupComponent>(TEXT("Pickup"));
	Health = MaxHealth;
}

void ASampleCharacter::ApplyDamage(float Amount)
{
	Health = FMath::Max(0.f, Health - Amount);
}

bool ASampleCharacter::IsAlive() const
{
	return Health > 0.f;
}

void ASampleCharacter::ServerInteract_Implementation()
{
}
