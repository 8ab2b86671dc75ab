/*
 * Time-driven effects ("bots") that move, scale or animate targets, or just time out. Each KCBot
 * keeps a list; its constructor adds a KCTimer that, once the delay has run, marks the bot running
 * and calls start. On MSG_TICK the bot advances that list, then, from the frame after the start,
 * calls its tick with the frame time; MSG_FINISH calls finish. tick returns RESULT_FINISHED once
 * the effect is over. KCBot_MoveLoop adds a new KCBot_Move leg to its list at the end of each leg,
 * swapping its end points in between.
 */
#include "engine/core/KCBot.h"

#include <cmath>
#include <string>

#include "engine/core/ValueParsers.h"
#include "engine/base/FrameTime.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCPropertyMap.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

void copy3(float* to, const float* from)
{
    for (int i = 0; i < 3; ++i)
        to[i] = from[i];
}

// A point of an effect description; a missing key or a text with fewer than
// three numbers leaves the point as it was.
void readPoint(const KCPropertyMap& description, const char* key, float* xyz)
{
    // Looking the key up first keeps a missing key from overwriting the point.
    if (description.find(key))
        parseVector3(description.getString(key), xyz);
}

// Delay, time and the two points every move effect has, defaulting to no
// delay, no time and the target's present place.
struct MoveDescription {
    float delay = 0.0f;
    float time = 0.0f;
    float begin[3] = {0.0f, 0.0f, 0.0f};
    float end[3] = {0.0f, 0.0f, 0.0f};

    MoveDescription(const KCPropertyMap& description, const KEV::KS_TRANSFORM3_AUTO* target)
    {
        // With no target both points stay at the origin unless the description gives them.
        if (target) {
            copy3(begin, target->position);
            copy3(end, target->position);
        }
        // The current value is the default, so a missing key keeps it.
        delay = description.getFloat("delay", delay);
        time = description.getFloat("time", time);
        readPoint(description, "position_begin", begin);
        readPoint(description, "position_end", end);
    }
};

} // namespace

// ---- KCTimer -----------------------------------------------------------------

KCTimer::KCTimer(KCBot* ownerIn, void (*callbackIn)(KCBot*), float delayIn)
    : owner(ownerIn), callback(callbackIn), delay(delayIn)
{
}

int32_t KCTimer::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void*)
{
    if (message == KEV::MSG_FINISH) {
        // Elapsed is pushed to the delay without firing; if the timer is still active, its next
        // tick passes the test and fires the callback.
        elapsed = delay;
        return 0;
    }
    if (message != KEV::MSG_TICK || !active)
        return 0;
    elapsed += g_frameDt.load();
    if (elapsed < delay)
        return 0;
    // The timer fires once: inactive afterwards, it ignores further ticks.
    active = false;
    elapsed = 0.0f;
    if (callback)
        callback(owner);
    return KEV::RESULT_FINISHED;
}

// ---- KCBot ---------------------------------------------------------------------

KCBot::KCBot(float delayIn) : delay(delayIn)
{
    // Every bot waits for its timer, even with a delay of 0; then the first tick starts it, since
    // any elapsed time reaches 0.
    m_list.add(new KCTimer(this, &KCBot::onDelayElapsed, delayIn));
}

KCBot::~KCBot()
{
    m_list.clear();
}

void KCBot::onDelayElapsed(KCBot* bot)
{
    // Set before start, so start already runs in the running state.
    bot->m_running = true;
    bot->start();
}

int32_t KCBot::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void*)
{
    if (message == KEV::MSG_FINISH) {
        // No tick follows in this frame; each bot's finish arranges for its next tick to end.
        finish();
        return 0;
    }
    if (message != KEV::MSG_TICK)
        return 0;
    // The frame in which the delay runs out only starts the bot: its first
    // step comes with the next frame.
    const bool wasRunning = m_running;
    // With delay 0.5 and dt 0.2, ticks one and two only wait, tick three (0.6) starts the bot and
    // tick four is its first step.
    m_list.update();
    if (!wasRunning)
        return 0;
    return tick(g_frameDt.load());
}

// ---- KCBot_Move ------------------------------------------------------------------

KCBot_Move::KCBot_Move(KEV::KS_TRANSFORM3_AUTO* targetIn, const float beginPoint[3],
                       const float endPoint[3], float timeIn, float delayIn)
    : KCBot(delayIn), target(targetIn), time(timeIn)
{
    copy3(begin, beginPoint);
    copy3(end, endPoint);
    // The target waits at the begin point through the delay; its z is left alone.
    if (targetIn) {
        targetIn->position[0] = begin[0];
        targetIn->position[1] = begin[1];
    }
}

int32_t KCBot_Move::tick(float dt)
{
    elapsed += dt;
    // A time of 0 is already over: the end point, never 0 / 0.
    const float f = time > 0.0f ? elapsed / time : 1.0f;
    if (target) {
        // Only x and y move; the points' z is carried but never applied.
        for (int i = 0; i < 2; ++i) {
            if (f <= 0.0f)
                target->position[i] = begin[i];
            else if (f >= 1.0f)
                target->position[i] = end[i];
            else
                target->position[i] = begin[i] + (end[i] - begin[i]) * f;
        }
    }
    if (elapsed >= time) {
        endCallback.fire();
        return KEV::RESULT_FINISHED;
    }
    return 0;
}

void KCBot_Move::finish()
{
    // The next tick then puts the target on the end point and fires the end callback.
    elapsed = time;
}

KCBot_Move* KCBot_Move::create(const KCPropertyMap& description, KEV::KS_TRANSFORM3_AUTO* target)
{
    MoveDescription d(description, target);
    return new KCBot_Move(target, d.begin, d.end, d.time, d.delay);
}

// ---- KCBot_MoveLoop ----------------------------------------------------------------

KCBot_MoveLoop::KCBot_MoveLoop(KEV::KS_TRANSFORM3_AUTO* targetIn, const float beginPoint[3],
                               const float endPoint[3], float timeIn, float delayIn, float stepDelayIn)
    : KCBot(delayIn), target(targetIn), time(timeIn), stepDelay(stepDelayIn)
{
    copy3(begin, beginPoint);
    copy3(end, endPoint);
    // goal is the point the current leg heads for.
    copy3(goal, endPoint);
}

void KCBot_MoveLoop::addLeg(const float from[3], float legDelay)
{
    // Each leg's constructor puts the target on its start point at once.
    auto* leg = new KCBot_Move(target, from, goal, time, legDelay);
    leg->endCallback = {this, &KCBot_MoveLoop::onLegEnded};
    m_list.add(leg);
}

void KCBot_MoveLoop::start()
{
    // Each start goes from begin to end with no extra delay.
    copy3(goal, end);
    addLeg(begin, 0.0f);
}

// With begin A and end B, the first leg ends at B; the swap makes begin B, end A and goal A, and
// the next leg runs from the target's place to A after the step delay.
void KCBot_MoveLoop::onLegEnded(void* self)
{
    auto* loop = static_cast<KCBot_MoveLoop*>(self);
    float swap[3];
    copy3(swap, loop->end);
    copy3(loop->end, loop->begin);
    copy3(loop->begin, swap);
    copy3(loop->goal, loop->end);
    float from[3] = {0.0f, 0.0f, 0.0f};
    if (loop->target)
        copy3(from, loop->target->position);
    loop->addLeg(from, loop->stepDelay);
    // The loop's own end callback fires at the end of each leg, not once.
    loop->endCallback.fire();
}

int32_t KCBot_MoveLoop::tick(float)
{
    // Legs keep adding themselves, so the loop ends only once its list is empty, as after finish.
    return m_list.empty() ? KEV::RESULT_FINISHED : 0;
}

void KCBot_MoveLoop::finish()
{
    // Dropping the running leg stops the chain of legs, so the next tick reports the loop
    // finished.
    m_list.clear();
}

KCBot_MoveLoop* KCBot_MoveLoop::create(const KCPropertyMap& description,
                                       KEV::KS_TRANSFORM3_AUTO* target)
{
    MoveDescription d(description, target);
    float stepDelay = 0.0f;
    stepDelay = description.getFloat("delay_step", stepDelay);
    return new KCBot_MoveLoop(target, d.begin, d.end, d.time, d.delay, stepDelay);
}

// ---- KCBot_Animation ----------------------------------------------------------------

KCBot_Animation::KCBot_Animation(KEV::G_ANIMATION* animationIn, float delayIn)
    : KCBot(delayIn), animation(animationIn)
{
}

void KCBot_Animation::start()
{
    // The animation restarts only once the delay is over.
    if (animation)
        animation->restart();
}

int32_t KCBot_Animation::tick(float dt)
{
    if (!animation)
        return 0;
    animation->update(dt);
    // The bot lasts as long as the animation's playing flag stays on.
    return animation->playing ? 0 : KEV::RESULT_FINISHED;
}

KCBot_Animation* KCBot_Animation::create(const KCPropertyMap& description,
                                         KEV::G_ANIMATION* animation)
{
    float delay = 0.0f;
    delay = description.getFloat("delay", delay);
    return new KCBot_Animation(animation, delay);
}

// ---- KCBot_Tick ---------------------------------------------------------------------

KCBot_Tick::KCBot_Tick(float endTimeIn, float delayIn) : KCBot(delayIn), endTime(endTimeIn) {}

int32_t KCBot_Tick::tick(float dt)
{
    elapsed += dt;
    // With endTime 1 and dt 0.4, the third tick (1.2) fires the end callback and finishes.
    if (elapsed < endTime)
        return 0;
    endCallback.fire();
    return KEV::RESULT_FINISHED;
}

void KCBot_Tick::finish()
{
    // The next tick then reaches the end time, fires the end callback and finishes.
    elapsed = endTime;
}

// ---- KCBot_Blob -----------------------------------------------------------------------

KCBot_Blob::KCBot_Blob(KEV::KS_TRANSFORM3_AUTO* targetIn, float frequencyIn, float decayIn,
                       float startScaleIn, float endScaleIn, float delayIn, float timeIn, float amplitudeIn)
    : KCBot(delayIn), target(targetIn), frequency(frequencyIn), decay(decayIn), startScale(startScaleIn),
      endScale(endScaleIn), time(timeIn), amplitude(amplitudeIn)
{
    name = "KCBot_Blob";
    // The target starts at the start scale even during the delay.
    setScale(startScaleIn, 1.0f);
}

void KCBot_Blob::setScale(float xy, float z)
{
    if (!target)
        return;
    target->scale[0] = xy;
    target->scale[1] = xy;
    target->scale[2] = z;
}

int32_t KCBot_Blob::tick(float dt)
{
    // Fires on the first tick and again after each loop restart, since both begin with elapsed 0.
    if (elapsed == 0.0f)
        startCallback.fire();
    if (elapsed <= time) {
        // A time of 0 is over at once: the curve's end, never 0 / 0.
        const float f = time > 0.0f ? elapsed / time : 1.0f;
        // With a positive decay e grows with f, so s / e shrinks: a damped swing about the end
        // scale.
        float e = std::exp(kTwoPi * f * decay);
        const float s = std::sin(kTwoPi * frequency * f) * amplitude;
        if (std::fabs(e) < 0.001f)
            e = 0.0f;
        float scale = endScale;
        // First a linear growth reaching the end scale at f = 1 / frequency: start 0, end 1,
        // frequency 4 reaches 1 at f = 0.25, then the swing takes over.
        if (!reached) {
            scale = startScale + (endScale - startScale) * f * frequency;
            if (scale >= endScale)
                reached = true;
        } else if (e != 0.0f && std::isfinite(e)) {
            // With a negative decay the term falls to 0 and the swing would
            // grow without bound: the swing is taken as over instead.
            scale = endScale + s / e;
        }
        setScale(scale, 1.0f);
        // Time is added after the scale is set, so the first tick shows f = 0.
        elapsed += dt;
        return 0;
    }
    // A looping blob starts the curve again from the start scale instead of finishing.
    if (loop) {
        reached = false;
        elapsed = 0.0f;
        setScale(startScale, 1.0f);
        return 0;
    }
    endCallback.fire();
    return KEV::RESULT_FINISHED;
}

void KCBot_Blob::finish()
{
    if (loop)
        return;
    // Elapsed equal to time still passes the elapsed <= time test, so the next tick draws the
    // curve at f = 1 and the tick after that ends it.
    elapsed = time;
    setScale(endScale, 0.0f);
}
