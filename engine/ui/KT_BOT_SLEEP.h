#pragma once
#include <string>

#include "engine/base/FrameTime.h"
#include "engine/core/KC_BASE.h"

// A callback record that can name an object: {context, name, function taking
// the context}. A record without a function is not called.
struct KCContextCallback {
    void* context = nullptr;
    std::string name;
    void (*fn)(void* context) = nullptr;

    void fire() const
    {
        if (fn)
            fn(context);
    }
};

namespace KEV {

// Waits a time, then copies a stored value into its target (when it has one),
// calls its callback record (when set) and ends. Windows use it for the
// instant open and close and for the end of every effect.
template <class T>
class KT_BOT_SLEEP : public KC_BASE {
public:
    KT_BOT_SLEEP(T* targetIn, const T& valueIn, float seconds) : target(targetIn), value(valueIn), remaining(seconds)
    {
        name = "bot_sleep_template";
    }

    // waiting shows nothing.

    bool movesPicture() const override { return false; }

    int32_t onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data) override
    {
        if (message == MSG_SET_CALLBACK) {
            callback = data ? *static_cast<const KCContextCallback*>(data) : KCContextCallback{};
            return 0;
        }
        if (message != MSG_TICK)
            return 0;
        remaining -= g_frameDt.load();
        if (remaining > 0.0f)
            return 0;
        if (target)
            *target = value;
        // The callback may clear the list holding this bot: the list defers
        // the deletion, and nothing of this object is touched afterwards.
        callback.fire();
        return RESULT_FINISHED;
    }

    T* target;
    T value;
    float remaining;
    KCContextCallback callback;
    float lifetime = 3.4e38f;
};

} // namespace KEV
