/*
 * Three bots play a selection animation over board cells: on all of them at once (Cell), as a
 * diagonal line sweeps across them (Line), or one at a time in shuffled order (Random). Each runs
 * on its own clock. Once finished, every later tick returns KEV::RESULT_FINISHED, and finish fires
 * endCallback. On finish, the Cell and Random effects stop their cells' animations through
 * gcStopCellEffects, while the Line effect leaves them playing. All random effects draw from one
 * shared engine.
 */
#include "game/play/gcBot_ElementsEffect.h"

#include <algorithm>
#include <random>

#include "game/play/KCBot_LerpT.h"

namespace {

// One engine serves every random effect. It is seeded once from the device on first use;
// setRandomSeed reseeds it, so the same seed gives the same later shuffles.
std::mt19937& shuffleEngine()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Which side of the line through a and b the point c lies on.
float side(const KEV::KS_VECTOR2& a, const KEV::KS_VECTOR2& b, const KEV::KS_VECTOR2& c)
{
    // This is the z of the cross product (b−a)×(c−a): positive on one side, negative on the other,
    // and zero on the line itself, which opposite treats as neither side.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool opposite(float u, float v) { return (u > 0.0f && v < 0.0f) || (u < 0.0f && v > 0.0f); }

// The segments cross strictly: each has its ends on both sides of the other.
// Touching at an end, or lying on one line, is no crossing.
bool crossesStrictly(const KEV::KS_VECTOR2& p1, const KEV::KS_VECTOR2& p2, const KEV::KS_VECTOR2& q1,
                     const KEV::KS_VECTOR2& q2)
{
    return opposite(side(q1, q2, p1), side(q1, q2, p2)) &&
           opposite(side(p1, p2, q1), side(p1, p2, q2));
}

KEV::KS_VECTOR2 corner(const gcElement* cell) { return {cell->left, cell->top}; }

} // namespace

void gcStopCellEffects(const gcElementList& cells)
{
    for (gcElement* cell : cells)
        cell->selection.playing = false;
}

// ---------------------------------------------------------------- cell

gcBot_ElementsEffect_Cell::gcBot_ElementsEffect_Cell(const gcElementList& cells_,
                                                     const KEV::G_ANIMATION& animation_,
                                                     float delay_, float extraTime)
    : KCBot(delay_), animation(animation_), cells(cells_)
{
    // An animation that never advances has no length to wait for.
    playTime = animation.speed > 0.0f ? float(animation.frameCount) / animation.speed : 0.0f;
    // A delay makes the effect play once; without one it replays. Example: 20 frames at speed 10
    // give playTime 2 s, and with extraTime 0.5 the cells restart every 2.5 s.
    looping = delay <= 0.0f;
    if (looping)
        replayTime = playTime + extraTime;
}

void gcBot_ElementsEffect_Cell::start()
{
    if (m_finished)
        return;
    for (gcElement* cell : cells)
        cell->playSelection(animation);
    elapsed = 0.0f;
}

int32_t gcBot_ElementsEffect_Cell::tick(float dt)
{
    if (m_finished)
        return KEV::RESULT_FINISHED;
    elapsed += dt;
    if (!looping) {
        if (elapsed >= playTime) {
            finish();
            return KEV::RESULT_FINISHED;
        }
    } else if (elapsed >= replayTime) {
        // start resets elapsed, so the next replay counts from here, and any time past replayTime
        // is dropped.
        start();
    }
    return 0;
}

void gcBot_ElementsEffect_Cell::finish()
{
    m_finished = true;
    gcStopCellEffects(cells);
    endCallback.fire();
}

// ---------------------------------------------------------------- line

gcBot_ElementsEffect_Line::gcBot_ElementsEffect_Line(const gcElementList& cells,
                                                     const KEV::G_ANIMATION* animation_,
                                                     float time_, float delay_)
    : KCBot(delay_), animation(animation_), time(time_ > 0.0f ? time_ : 5.0f), remaining(cells)
{
    if (cells.empty())
        return;
    const KEV::KS_VECTOR2 first = corner(cells.front());
    const KEV::KS_VECTOR2 last = corner(cells.back());
    // Example: first corner (0, 0), last (300, 100). Then d is 300, the line runs from (−300, 300)
    // to (300, −300) through the first corner, and start moves it to (0, 600)–(600, 0), beyond the
    // last cell's corner.
    const float d = std::max(last.y - first.y, last.x - first.x);
    // A diagonal through the first cell, which moves by (d, d).
    endA = {first.x - d, first.y + d};
    endB = {first.x + d, first.y - d};
    m_travel = d;
}

void gcBot_ElementsEffect_Line::start()
{
    if (m_finished)
        return;
    const KEV::KS_VECTOR2 toA{endA.x + m_travel, endA.y + m_travel};
    const KEV::KS_VECTOR2 toB{endB.x + m_travel, endB.y + m_travel};
    // tick keeps the sweep alive while m_list is not empty.
    m_list.add(new KCBot_LerpT<KEV::KS_VECTOR2>(endA, toA, time, &endA));
    m_list.add(new KCBot_LerpT<KEV::KS_VECTOR2>(endB, toB, time, &endB));
}

int32_t gcBot_ElementsEffect_Line::tick(float)
{
    if (m_finished)
        return KEV::RESULT_FINISHED;
    // The line's place of this frame counts, the last one included: the
    // cells it reaches as it arrives play too.
    for (size_t i = 0; i < remaining.size();) {
        gcElement* cell = remaining[i];
        const KEV::KS_VECTOR2 from = corner(cell);
        const KEV::KS_VECTOR2 to{cell->left + float(cell->width), cell->top + float(cell->height)};
        // A cell plays when the line strictly crosses its top-left to bottom-right diagonal. At
        // first the line only touches the first cell's corner, so that cell plays once the line
        // has moved on.
        if (crossesStrictly(from, to, endA, endB)) {
            if (animation)
                cell->playSelection(*animation);
            // Played cells leave the list, so each plays at most once. i is not advanced because
            // erase moves the next cell into slot i.
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    if (!m_list.empty())
        return 0;
    finish();
    return KEV::RESULT_FINISHED;
}

void gcBot_ElementsEffect_Line::finish()
{
    m_finished = true;
    endCallback.fire();
}

// ---------------------------------------------------------------- random

gcBot_ElementsEffect_Random::gcBot_ElementsEffect_Random(const gcElementList& cells_,
                                                         const KEV::G_ANIMATION* animation_,
                                                         float totalTime_, float interval_,
                                                         float delay_)
    : KCBot(delay_), animation(animation_), cells(cells_), looping(totalTime_ <= 0.0f),
      totalTime(totalTime_), interval(interval_)
{
    reshuffle();
}

void gcBot_ElementsEffect_Random::setRandomSeed(uint32_t seed) { shuffleEngine().seed(seed); }

void gcBot_ElementsEffect_Random::reshuffle()
{
    // Each round shuffles a fresh copy of the cells; tick plays them from the back and pops them.
    shuffled = cells;
    std::shuffle(shuffled.begin(), shuffled.end(), shuffleEngine());
}

int32_t gcBot_ElementsEffect_Random::tick(float dt)
{
    if (m_finished)
        return KEV::RESULT_FINISHED;
    timer += dt;
    if (timer >= interval) {
        // The whole timer, overshoot included, counts toward the total before it restarts from
        // zero.
        elapsedTotal += timer;
        timer = 0.0f;
        // A board without cells still lets the time pass, so the effect ends.
        if (!shuffled.empty()) {
            if (animation)
                shuffled.back()->playSelection(*animation);
            shuffled.pop_back();
        }
    }
    if (shuffled.empty()) {
        // A round that closes after totalTime ends the bot; otherwise a new round is shuffled.
        // Example: 4 cells, interval 0.5 s, totalTime 3 s: round one closes at 2 s and reshuffles,
        // and round two closes at 4 s and finishes. With no cells, time still adds up each
        // interval.
        if (!looping && elapsedTotal > totalTime) {
            finish();
            return KEV::RESULT_FINISHED;
        }
        reshuffle();
    }
    return 0;
}

void gcBot_ElementsEffect_Random::finish()
{
    m_finished = true;
    gcStopCellEffects(cells);
    endCallback.fire();
}
