/*
 * Accepts an item only when the item and the owner both exist and lie within Radius.
 */
#include "Items/SamplePickupComponent.h"

bool USamplePickupComponent::TryPickup(AActor* Item)
{
	if (!Item || !GetOwner())
	{
		return false;
	}
	return FVector::Dist(Item->GetActorLocation(), GetOwner()->GetActorLocation()) <= Radius;
}
