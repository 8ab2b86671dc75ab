/*
 * The global sound bank stays null until a device installs itself.
 */
#include "engine/base/KCSoundBank.h"

KCSoundBank* g_soundBank = nullptr;
