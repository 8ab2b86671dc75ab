/*
 * Wires windows to localisation and events to the hub; frees the game first.
 */
#include "game/core/gcGameState.h"

gcGameState::gcGameState() : windowManager(&localization), events(&eventHub) {}

gcGameState::~gcGameState()
{
    game.reset();
}
