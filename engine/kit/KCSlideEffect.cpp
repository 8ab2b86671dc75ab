/*
 * Drives a paged list's transform from pointer messages. A press inside the slide rectangle starts
 * a drag, and each move shifts the target along the list's axis by the pointer's change. On
 * release, the effect picks a page and starts a PageMove animator toward that page's rest place.
 * Rest places are copies of the target's transform taken by rebuildRestPositions, each one page
 * offset further along the axis, so they must be rebuilt after the target changes. The animator
 * runs in the animations list, which MSG_TICK updates; only when it finishes does currentPage
 * change and the delegate hear of it.
 */
#include "engine/kit/KCSlideEffect.h"

#include <cmath>

#include "engine/core/KCFrameTimer.h"
#include "engine/core/KC_BOT_TRANSFORM.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"

using namespace KEV;

namespace {

// The game timer's clock, or the engine clock before the timer exists.
uint32_t gameMilliseconds()
{
    return g_frameTimer ? g_frameTimer->currentTime : timeGetTime();
}

// Reads the mouse position, or 0,0 when there is no input object.
void pointer(int32_t& x, int32_t& y)
{
    x = g_input ? g_input->mouse.x : 0;
    y = g_input ? g_input->mouse.y : 0;
}

} // namespace

// The page move: a transform animator that tells the effect when it ends.
class KCSlideEffect::PageMove : public KC_BOT_TRANSFORM {
public:
    PageMove(KCSlideEffect& effect, int32_t page, const KS_TRANSFORM3_AUTO& end, float duration)
        : KC_BOT_TRANSFORM(effect.target, end, 0.0f, duration), m_effect(effect), m_page(page)
    {
    }

    // Forwards to the base animator. m_told makes onMoveEnded fire once, even if the base keeps
    // reporting RESULT_FINISHED on later messages.
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override
    {
        const int32_t result = KC_BOT_TRANSFORM::onMessage(message, arg1, arg2, arg3, data);
        if (result == RESULT_FINISHED && !m_told) {
            m_told = true;
            m_effect.onMoveEnded(m_page);
        }
        return result;
    }

private:
    KCSlideEffect& m_effect;
    int32_t m_page;
    bool m_told = false;
};

KCSlideEffect::KCSlideEffect()
{
    name = "slide_effect";
    // With the default rectangle from 412 to 612 and a horizontal type, the margin is 50, giving
    // thresholds of 462 and 562.
    computeThresholds();
}

void KCSlideEffect::setType(int32_t newType)
{
    // The type picks both the threshold axis and the rest-place axis, so both are recomputed.
    type = newType;
    computeThresholds();
    rebuildRestPositions();
}

void KCSlideEffect::setPageCount(int32_t count)
{
    pageCount = count;
    rebuildRestPositions();
}

void KCSlideEffect::setPageOffset(float x, float y)
{
    pageOffset[0] = x;
    pageOffset[1] = y;
    rebuildRestPositions();
}

void KCSlideEffect::setSlideRect(float left, float top, float right, float bottom)
{
    // Only the thresholds depend on the rectangle; the rest places are left as they are.
    rectLeft = left;
    rectTop = top;
    rectRight = right;
    rectBottom = bottom;
    computeThresholds();
}

void KCSlideEffect::computeThresholds()
{
    // The margin is a quarter of the rectangle's width, applied on whichever axis the type slides
    // along; MOMENTAL gets all-zero thresholds.
    const float margin = std::fabs(rectLeft - rectRight) * 0.25f;
    leftThreshold = rectLeft;
    rightThreshold = rectRight;
    topThreshold = rectTop;
    bottomThreshold = rectBottom;
    if (type == SLIDE_HORIZONTAL) {
        leftThreshold = rectLeft + margin;
        rightThreshold = rectRight - margin;
    } else if (type == SLIDE_VERTICAL) {
        topThreshold = rectTop + margin;
        bottomThreshold = rectBottom - margin;
    } else {
        leftThreshold = rightThreshold = topThreshold = bottomThreshold = 0.0f;
    }
}

// Pages of a vertical list are stacked downwards, so their rest places step
// along y; every other list steps along x.
void KCSlideEffect::rebuildRestPositions()
{
    // Without a target the list stays empty, and turnToPage then refuses every page.
    restPositions.clear();
    if (!target)
        return;
    const int axis = type == SLIDE_VERTICAL ? 1 : 0;
    for (int32_t i = 0; i < pageCount; ++i) {
        KS_TRANSFORM3_AUTO rest = *target;
        // Page i rests i offsets back along the axis: with an x offset of 1024, page 2 sits 2048
        // left of the target's present x.
        rest.position[axis] -= static_cast<float>(i) * pageOffset[axis];
        restPositions.push_back(rest);
    }
}

bool KCSlideEffect::turnToPage(int32_t page)
{
    // The size check also catches pages counted while no target was set, when no rest places were
    // built.
    if (page < 0 || page >= pageCount || !target ||
        static_cast<size_t>(page) >= restPositions.size())
        return false;
    targetPage = page;
    // The animator ends at the world transform of its end block; the rest
    // places are the list's own (local) values, so they go without a parent.
    KS_TRANSFORM3_AUTO end = restPositions[static_cast<size_t>(page)];
    end.parent = nullptr;
    // Distance is measured along the sliding axis only; for MOMENTAL it stays 0, so the move takes
    // no time.
    float distance = 0.0f;
    if (type == SLIDE_HORIZONTAL)
        distance = std::fabs(end.position[0] - target->position[0]);
    else if (type == SLIDE_VERTICAL)
        distance = std::fabs(end.position[1] - target->position[1]);
    // For example, 1024 at the default speed of 1500 gives a duration of about 0.68.
    const float duration = speed > 0.0f ? distance / speed : 0.0f;
    // Clearing first leaves only the new move in the list, so a second turn replaces a move still
    // running.
    animations.clear();
    animations.add(new PageMove(*this, page, end, duration));
    return true;
}

void KCSlideEffect::onMoveEnded(int32_t page)
{
    // currentPage changes only here, at the end of a move, so a release during a move still
    // measures from the old page.
    currentPage = page;
    if (delegate)
        delegate->onPageChanged(page);
}

int32_t KCSlideEffect::press()
{
    // A disabled effect or a MOMENTAL type never starts a drag; the press is reported as not taken
    // either way.
    if (!enabled || type == MOMENTAL)
        return 0;
    int32_t x = 0, y = 0;
    pointer(x, y);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The edges themselves count as outside the rectangle.
    if (!(rectLeft < fx && fx < rectRight && rectTop < fy && fy < rectBottom))
        return 0;
    dragging = true;
    lastX = x;
    lastY = y;
    m_pressMs = gameMilliseconds();
    pressTime = m_pressMs / 1000.0;
    // Stops any page move where it stands, so the drag continues from the list's present place.
    animations.clear();
    if (delegate)
        delegate->onSlideStarted();
    return 0;
}

void KCSlideEffect::move()
{
    if (!dragging)
        return;
    int32_t x = 0, y = 0;
    pointer(x, y);
    // A redraw is requested only when the pointer changed along the sliding axis.
    if (target && (type == SLIDE_HORIZONTAL ? x != lastX : y != lastY))
        requestRedraw(); // the pages follow the pointer
    if (target) {
        if (type == SLIDE_HORIZONTAL)
            target->position[0] += static_cast<float>(x - lastX);
        else
            target->position[1] += static_cast<float>(y - lastY);
    }
    lastX = x;
    lastY = y;
}

int32_t KCSlideEffect::release()
{
    if (!dragging)
        return 0;
    dragging = false;
    // A move started during the drag, such as by an outside turnToPage, is left to run; the
    // release then only ends the drag.
    if (moving() || !target)
        return 0;
    const int32_t page = currentPage;
    float dx = 0.0f, dy = 0.0f;
    // dx and dy measure how far the target sits from the current page's rest place; with no such
    // place both stay 0 and the page is kept.
    if (page >= 0 && static_cast<size_t>(page) < restPositions.size()) {
        dx = target->position[0] - restPositions[static_cast<size_t>(page)].position[0];
        dy = target->position[1] - restPositions[static_cast<size_t>(page)].position[1];
    }
    int32_t wanted = page;
    // Only horizontal lists turn on release; vertical ones always settle back on their page. For
    // example, on page 0 a left drag of 150 within 300 ms gives dx -150 and a flick to page 1.
    if (type == SLIDE_HORIZONTAL && std::fabs(dx) >= kTurnDistance) {
        // Unsigned difference: right across the clock's wrap.
        const uint32_t held = gameMilliseconds() - m_pressMs;
        if (held <= kFlickMs) {
            wanted = dx < 0.0f ? page + 1 : page - 1;
        } else {
            // A slow drag turns by where the pointer is let go: left of leftThreshold goes
            // forward, right of rightThreshold goes back, and anywhere between keeps the page.
            int32_t x = 0, y = 0;
            pointer(x, y);
            if (static_cast<float>(x) < leftThreshold)
                wanted = page + 1;
            else if (static_cast<float>(x) > rightThreshold)
                wanted = page - 1;
        }
    }
    // A wanted page outside 0..pageCount-1, such as -1 from page 0, fails, and the list snaps back
    // to its own page.
    if (!turnToPage(wanted))
        turnToPage(page);
    const float moved = type == SLIDE_HORIZONTAL ? std::fabs(dx) : std::fabs(dy);
    // A release at least 4 from the rest place is reported as taken, so the press is not handled
    // as a click.
    return moved >= kDragDistance ? RESULT_TAKEN : 0;
}

int32_t KCSlideEffect::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void*)
{
    // MSG_TICK drives the page move; the pointer messages drive the drag.
    switch (message) {
    case MSG_TICK:
        animations.update();
        return 0;
    case MSG_POINTER_DOWN:
        return press();
    case MSG_POINTER_MOVE:
        move();
        return 0;
    case MSG_POINTER_UP:
        return release();
    default:
        return 0;
    }
}
