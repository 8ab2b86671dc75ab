#pragma once
#include <cstdint>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCBot.h"
#include "engine/core/KS_VECTOR2.h"
#include "game/play/gcElement.h"

// The effects a script plays over cells of the board. Each cell plays the
// effect through its own selection animation; stopping the effect stops that
// animation. The effects keep copies of their cell lists (never a caller's
// list, which may be a temporary or change under them); the board deletes
// its effects before it deletes its cells. The line and the random effect
// point at their template, which must outlive them (the layout's templates
// live as long as the gameplay); the cell effect keeps a copy.

// Plays the effect on every cell at once. With no delay it replays on all
// its cells every play time plus the extra time until it is finished from
// outside; with a delay it plays once after it.
class gcBot_ElementsEffect_Cell : public KCBot {
public:
    gcBot_ElementsEffect_Cell(const gcElementList& cells, const KEV::G_ANIMATION& animation,
                              float delay, float extraTime);
    void start() override;
    int32_t tick(float dt) override;
    void finish() override;

    KEV::G_ANIMATION animation;
    float playTime = 0.0f;  // frame count / frames per second
    float replayTime = 0.0f;
    float elapsed = 0.0f;
    bool looping = false;
    gcElementList cells;

private:
    bool m_finished = false;
};

// A diagonal line sweeps from the first cell toward the last; each cell
// plays the effect as the line crosses its own diagonal.
class gcBot_ElementsEffect_Line : public KCBot {
public:
    // A time of 0 or less sweeps for 5 s.
    gcBot_ElementsEffect_Line(const gcElementList& cells, const KEV::G_ANIMATION* animation,
                              float time, float delay);
    // The two ends begin to move with the line, not before its delay ran.
    void start() override;
    int32_t tick(float dt) override;
    void finish() override;

    const KEV::G_ANIMATION* animation;
    KEV::KS_VECTOR2 endA;
    KEV::KS_VECTOR2 endB;
    float time;
    gcElementList remaining;

private:
    // How far the ends travel along each axis.
    float m_travel = 0.0f;
    bool m_finished = false;
};

// Plays the effect on the cells one by one in random order, one every
// interval; each round shows every cell once. A total time of 0 or less
// repeats the rounds until finished from outside; otherwise the bot ends at
// the end of the first round that closes after the total time.
class gcBot_ElementsEffect_Random : public KCBot {
public:
    gcBot_ElementsEffect_Random(const gcElementList& cells, const KEV::G_ANIMATION* animation,
                                float totalTime, float interval, float delay);
    int32_t tick(float dt) override;
    void finish() override;

    // Seeds the shuffle of every random effect (tests make rounds repeatable).
    static void setRandomSeed(uint32_t seed);

    const KEV::G_ANIMATION* animation;
    gcElementList cells;
    bool looping = false;
    float totalTime;
    float interval;
    float timer = 0.0f;
    float elapsedTotal = 0.0f;
    gcElementList shuffled;

private:
    void reshuffle();
    bool m_finished = false;
};

// Stops the effect animation of each cell.
void gcStopCellEffects(const gcElementList& cells);
