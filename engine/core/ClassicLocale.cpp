#include "engine/core/ClassicLocale.h"

locale_t classicLocale()
{
    // Created once and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
