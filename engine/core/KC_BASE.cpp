/*
 * Defines the base message handler, which ignores every message and answers 0, so nothing is taken
 * and nothing is finished.
 */
#include "engine/core/KC_BASE.h"

namespace KEV {

int32_t KC_BASE::onMessage(int32_t, uint32_t, uint32_t, uint32_t, void*)
{
    return 0;
}

} // namespace KEV
