/*
 * Runs only the front stage's bots; each pushStage appends one owned, empty stage.
 */
#include "game/play/G_EFFECT_T.h"

namespace KEV {

bool G_EFFECT_BASE::update()
{
    if (stages.empty())
        return false;
    KCBotList& first = *stages.front();
    first.update();
    return first.empty();
}

void G_EFFECT_BASE::pushStage() { stages.push_back(std::make_unique<KCBotList>()); }

} // namespace KEV
