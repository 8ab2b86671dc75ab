#pragma once
#include <cstdint>

#include "engine/core/KCBot.h"
#include "engine/core/KS_VECTOR2.h"

// The straight blend of two values by f in [0, 1].
inline float gcLerp(float a, float b, float f) { return a + (b - a) * f; }
inline KEV::KS_VECTOR2 gcLerp(const KEV::KS_VECTOR2& a, const KEV::KS_VECTOR2& b, float f)
{
    return {gcLerp(a.x, b.x, f), gcLerp(a.y, b.y, f)};
}

// Moves a value the caller owns from a start to an end over a time, writing
// it into the target every frame.
template <class T>
class KCBot_LerpT : public KCBot {
public:
    KCBot_LerpT(const T& startValue_, const T& endValue_, float time_, T* target_,
                float delay_ = 0.0f)
        : KCBot(delay_), startValue(startValue_), endValue(endValue_), time(time_), target(target_)
    {
    }

    int32_t tick(float dt) override
    {
        elapsed += dt;
        // A time of 0 or less arrives at once: no fraction is formed from it.
        const float f = time > 0.0f ? elapsed / time : 1.0f;
        if (target) {
            if (f <= 0.0f)
                *target = startValue;
            else if (f >= 1.0f)
                *target = endValue;
            else
                *target = gcLerp(startValue, endValue, f);
        }
        if (time <= elapsed) {
            finish();
            return KEV::RESULT_FINISHED;
        }
        return 0;
    }

    void finish() override
    {
        elapsed = time;
        endCallback.fire();
    }

    T startValue;
    T endValue;
    float time;
    T* target;
    float elapsed = 0.0f;
};
