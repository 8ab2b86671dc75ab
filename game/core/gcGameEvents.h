#pragma once
// Event ids on the game's hub that the game's core and its screens share:
// the screens post the option events and follow the player's property
// changes; the core does the opposite.
#include <cstdint>

enum gcGameEvent : int32_t {
    // The options window changed a setting of the current player.
    OPTION_SOUND_VOLUME = 0,
    OPTION_MUSIC_VOLUME = 1,
    OPTION_FULLSCREEN = 2,
    OPTION_GAME_CURSOR = 3,
    // A property of the current player changed: its key and the property.
    PLAYER_PROPERTY = 28,
};
