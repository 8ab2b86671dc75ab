#pragma once
// What the engine animators (the KEV::KC_BOT_ family) share: their set-up,
// their completion callback, their start delay and the colour fade.
#include "engine/base/KCAppCallback.h"
#include "engine/core/KC_BASE.h"

#include <cstdint>

namespace KEV::bot {

// Every animator sorts before anything else in a bot list and never draws.
void initAnimator(KC_BASE& animator, const char* name);

// Fires a completion callback: its function, when set, with its argument.
// Callers return right after it: the callback may end the animator's owner.
void fire(const KCAppCallback& callback);

// Message 38: copies the record the message points to (none clears it).
void copyCallback(KCAppCallback& into, const void* record);

// Fills in the duration or the speed from the distance: a duration alone
// gives the speed, a speed alone the duration, neither gives one second.
void timeFromSpeed(float distance, float& duration, float& speed);

// The current frame time in seconds.
float frameTime();

// The start delay: counted down by the frame time; the tick in which it runs
// out captures the start state and does nothing else. A delay of exactly 0
// is over at construction.
struct Delay {
    explicit Delay(float seconds) : left(seconds), over(seconds == 0.0f) {}
    // True on the tick in which the delay runs out.
    bool countDown(float dt)
    {
        left -= dt;
        over = left <= 0.0f;
        return over;
    }
    // Finish-now skips what is left of the delay, so the next tick ends the
    // animator without capturing a start from a target it may have let go.
    void skip() { over = true; }

    float left;
    bool over;
};

// The message handler of the delayed movers: tick, set the completion
// callback, and finish now (the rest of the delay is skipped, the mover jumps
// to its end, the callback fires). Every other message does nothing.
template <class Tick, class End>
int32_t moverMessage(int32_t message, void* data, KCAppCallback& callback, Delay& delay,
                     Tick tick, End end)
{
    switch (message) {
    case MSG_TICK:
        return tick();
    case MSG_SET_CALLBACK:
        copyCallback(callback, data);
        return 0;
    case MSG_FINISH:
        delay.skip();
        end();
        fire(callback);
        return 0;
    default:
        return 0;
    }
}

// A colour fade, per channel from the lowest byte, shared by the two colour
// bots: they differ only in how their target is read and written.
class ColorFade {
public:
    ColorFade(uint32_t endColor, float delay, float duration)
        : m_end(endColor), m_duration(duration), m_remaining(duration), m_delay(delay) {}

    // At construction: a delay of 0 captures the start at once.
    void begin(uint32_t current)
    {
        if (m_delay.over)
            captureStart(current);
    }

    // The animator's message handler; read() gives the target's colour,
    // write(colour) stores one.
    template <typename Read, typename Write>
    int32_t handle(int32_t message, const void* data, Read read, Write write)
    {
        switch (message) {
        case MSG_TICK:
            return tick(read, write);
        case MSG_SET_CALLBACK:
            copyCallback(m_callback, data);
            return 0;
        case MSG_FINISH:
            m_delay.skip();
            m_remaining = 0.0f;
            write(m_end);
            fire(m_callback);
            return 0;
        default:
            return 0;
        }
    }

private:
    template <typename Read, typename Write>
    int32_t tick(Read read, Write write)
    {
        const float dt = frameTime();
        if (!m_delay.over) {
            if (m_delay.countDown(dt))
                captureStart(read());
            return 0;
        }
        if (m_remaining > 0.0f) {
            write(colorAt(m_elapsed));
            m_elapsed += dt;
            m_remaining -= dt;
            return 0;
        }
        m_remaining = 0.0f;
        write(m_end);
        fire(m_callback);
        return RESULT_FINISHED;
    }

    void captureStart(uint32_t current);
    uint32_t colorAt(float elapsed) const;

    uint32_t m_end;
    int32_t m_delta[4] = {0, 0, 0, 0};
    uint32_t m_start = 0;
    float m_elapsed = 0.0f;
    float m_duration;
    float m_remaining;
    Delay m_delay;
    KCAppCallback m_callback;
};

} // namespace KEV::bot
