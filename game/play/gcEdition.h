#pragma once
// How an edition sells, read in one place for the game object, the level
// and the screens alike.
#include "engine/core/KCPropertyMap.h"

// The edition sells through the store: its "inapp" names the document of
// the store's products. An empty name (the default edition) sells for the
// player's coins. The setting is a document name, not a flag: read as a
// number it is 0 whatever it names.
inline bool gcSellsThroughStore(const KCPropertyMap& edition)
{
    return !edition.getString("inapp").empty();
}
