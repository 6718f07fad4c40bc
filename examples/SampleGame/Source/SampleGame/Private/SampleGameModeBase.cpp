/*
 * Game mode that spawns ASampleCharacter as the default pawn and can restart the game.
 */
#include "SampleGameModeBase.h"
#include "SampleCharacter.h"

ASampleGameModeBase::ASampleGameModeBase()
{
	DefaultPawnClass = ASampleCharacter::StaticClass();
}

void ASampleGameModeBase::RestartRound()
{
	RestartGame();
}
