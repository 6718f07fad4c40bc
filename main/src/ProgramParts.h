#pragma once

// Registers every right-hand view, page and toolbar dialog of the program with the window layer.
// Explicit calls, not static initialisers: a static library would drop those silently. Safe to
// call more than once (a registration again replaces the one before).
void registerProgramParts();
