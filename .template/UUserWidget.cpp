/*
 * Widget whose NativeConstruct override only calls the base implementation.
 */
#include "$(IncludeFile).h"

void $(ClassName)::NativeConstruct()
{
	Super::NativeConstruct();
}
