#pragma once
#include <cstdint>

#include "engine/core/KCBotList.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

class KCPropertyMap;
namespace KEV {
class G_ANIMATION;
}

// An optional callback pair {context, plain function taking the context}.
struct KCBotCallback {
    void* context = nullptr;
    void (*fn)(void* context) = nullptr;

    void fire() const
    {
        if (fn)
            fn(context);
    }
};

class KCBot;

// The delay timer every KCBot runs in its own list: counts the frame time and
// calls back its owner once the delay has passed.
class KCTimer : public KEV::KC_BASE {
public:
    KCTimer(KCBot* owner, void (*callback)(KCBot*), float delay);
    bool movesPicture() const override { return false; } // a wait shows nothing
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

    KCBot* owner;
    void (*callback)(KCBot*);
    float delay;
    float elapsed = 0.0f;
    bool active = true;
};

// An animator that waits a delay, then runs `start` and a per-frame `tick`
// until the tick reports -113. Its own bot list holds the delay timer and any
// auxiliary bots it creates. Message 45 calls `finish`.
class KCBot : public KEV::KC_BASE {
public:
    explicit KCBot(float delay);
    // Clears the own list (the timer and auxiliary bots go with it).
    ~KCBot() override;
    KCBot(const KCBot&) = delete;
    KCBot& operator=(const KCBot&) = delete;

    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

    virtual void start() {}
    // One running frame of dt seconds; -113 when done, else 0.
    virtual int32_t tick(float dt) = 0;
    virtual void finish() = 0;

    bool running() const { return m_running; }

    KCBotCallback startCallback;
    KCBotCallback endCallback;
    float delay;

protected:
    KCBotList m_list;

private:
    static void onDelayElapsed(KCBot* bot);
    bool m_running = false;
};

// Moves a transform's x and y in a straight line over a time.
class KCBot_Move : public KCBot {
public:
    // Puts the target at the begin point at once.
    KCBot_Move(KEV::KS_TRANSFORM3_AUTO* target, const float begin[3], const float end[3], float time,
               float delay);
    int32_t tick(float dt) override;
    void finish() override;

    // From a window effect: "delay", "time", "position_begin", "position_end";
    // a missing key or a point with too few numbers leaves that value as the
    // target's current place (points) or 0 (times).
    static KCBot_Move* create(const KCPropertyMap& description, KEV::KS_TRANSFORM3_AUTO* target);

    KEV::KS_TRANSFORM3_AUTO* target;
    float begin[3];
    float end[3];
    float time;
    float elapsed = 0.0f;
};

// Moves a transform back and forth between two points for ever, one leg
// after another, the end callback firing after each leg.
class KCBot_MoveLoop : public KCBot {
public:
    KCBot_MoveLoop(KEV::KS_TRANSFORM3_AUTO* target, const float begin[3], const float end[3],
                   float time, float delay, float stepDelay);
    void start() override;
    int32_t tick(float dt) override;
    void finish() override;

    // "delay", "delay_step", "time", "position_begin", "position_end".
    static KCBot_MoveLoop* create(const KCPropertyMap& description,
                                  KEV::KS_TRANSFORM3_AUTO* target);

    KEV::KS_TRANSFORM3_AUTO* target;
    float begin[3];
    float end[3];
    float goal[3];
    float time;
    float stepDelay;

private:
    static void onLegEnded(void* self);
    void addLeg(const float from[3], float legDelay);
};

// Plays an animation once through from its first (or last) frame.
class KCBot_Animation : public KCBot {
public:
    KCBot_Animation(KEV::G_ANIMATION* animation, float delay);
    void start() override;
    int32_t tick(float dt) override;
    void finish() override {}

    // "delay".
    static KCBot_Animation* create(const KCPropertyMap& description, KEV::G_ANIMATION* animation);

    KEV::G_ANIMATION* animation;
};

// Interpolates a value over a time and reports it to a callback each frame.
template <class T>
class KCBot_LerpTick : public KCBot {
public:
    using ValueCallback = void (*)(void* context, const T* value);

    KCBot_LerpTick(const T& startValueIn, const T& endValueIn, float timeIn, float delayIn, void* contextIn,
                   ValueCallback onValueIn)
        : KCBot(delayIn), startValue(startValueIn), endValue(endValueIn), time(timeIn), context(contextIn),
          onValue(onValueIn), value(startValueIn)
    {
    }

    int32_t tick(float dt) override
    {
        elapsed += dt;
        if (elapsed >= time) {
            finish();
            return KEV::RESULT_FINISHED;
        }
        float f = elapsed / time;
        if (f <= 0.0f)
            value = startValue;
        else if (f >= 1.0f)
            value = endValue;
        else
            value = startValue + (endValue - startValue) * f;
        if (onValue)
            onValue(context, &value);
        return 0;
    }

    void finish() override
    {
        value = endValue;
        if (onValue)
            onValue(context, &value);
        endCallback.fire();
    }

    T startValue;
    T endValue;
    float time;
    void* context;
    ValueCallback onValue;
    T value;
    float elapsed = 0.0f;
};

// Waits a time after its delay, then fires its end callback.
class KCBot_Tick : public KCBot {
public:
    KCBot_Tick(float endTime, float delay);
    bool movesPicture() const override { return false; } // a wait shows nothing
    int32_t tick(float dt) override;
    void finish() override;

    float endTime;
    float elapsed = 0.0f;
};

// Grows a transform's scale from a start to an end value, then lets it swing
// around the end value with a decaying sine.
class KCBot_Blob : public KCBot {
public:
    KCBot_Blob(KEV::KS_TRANSFORM3_AUTO* target, float frequency, float decay, float startScale,
               float endScale, float delay, float time, float amplitude);
    int32_t tick(float dt) override;
    void finish() override;

    KEV::KS_TRANSFORM3_AUTO* target;
    float frequency;
    float decay;
    float startScale;
    float endScale;
    float time;
    float amplitude;
    float elapsed = 0.0f;
    bool loop = false;
    bool reached = false;

private:
    void setScale(float xy, float z);
};
