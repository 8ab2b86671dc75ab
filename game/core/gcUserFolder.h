#pragma once
// The per-user folder and the user's copy of the game settings kept there.
#include <string>

#include "engine/kit/KCSavedXml.h"

class KCPropertyMap;

// The per-user folder, ending with "/": the XDG user data folder
// ($XDG_DATA_HOME, else ~/.local/share, the home folder taken from the user
// database when HOME is not set), then the settings "company" and "product".
// Empty when there is no such folder or when those settings would lead out
// of it; nothing is then read or written.
std::string gcUserFolder(const KCPropertyMap& settings);

// Writes the settings to the per-user "game.xml" (replaced whole or not at
// all); false when it could not be written (`error`, when given, then says
// why; the game object tells the player).
bool gcSaveUserSettings(const KCPropertyMap& settings, std::string* error = nullptr);

// Takes "fullscreen" from the per-user "game.xml" into the settings. A file
// that is damaged (also one whose root is not the settings' "game") is set
// aside, one that cannot be read left as it is (and must not be saved over),
// either told (see KCSavedXml); Missing also when there is no per-user
// folder.
KCSaveRead gcLoadUserSettings(KCPropertyMap& settings);
