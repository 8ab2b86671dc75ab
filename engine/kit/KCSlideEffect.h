#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/KCBotList.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

// What a slide effect tells the paged list it moves.
class KCSlideEffectDelegate {
public:
    virtual ~KCSlideEffectDelegate() = default;
    virtual void onSlideStarted() {}
    // A page move ended on `page`.
    virtual void onPageChanged(int32_t page) { (void)page; }
};

// Turns the pages of a paged list: drags the list's transform with the
// pointer while the button is held inside the slide rectangle, then on the
// release flicks to the next or previous page, or settles on the page the
// pointer chose, or snaps back. Page moves run as a transform animator in
// its own bot list.
class KCSlideEffect : public KEV::KC_BASE {
public:
    enum : int32_t { SLIDE_HORIZONTAL = 0, SLIDE_VERTICAL = 1, MOMENTAL = 2 };

    // Moves faster than this many milliseconds after the press are flicks.
    static constexpr uint32_t kFlickMs = 500;
    // A release has to move the list this far from its page to turn it.
    static constexpr float kTurnDistance = 100.0f;
    // A release this far from its page ended a drag and is no click.
    static constexpr float kDragDistance = 4.0f;

    KCSlideEffect();
    KCSlideEffect(const KCSlideEffect&) = delete;
    KCSlideEffect& operator=(const KCSlideEffect&) = delete;

    // 1 tick, 47 press, 48 release (-109 when it ended a drag), 49 move.
    // its animations ask for themselves while the page slides.
    bool movesPicture() const override { return false; }
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

    // Starts the move of the target to the page's rest place; false when
    // there is no such page.
    bool turnToPage(int32_t page);

    void setType(int32_t newType);
    void setPageCount(int32_t count);
    void setPageOffset(float x, float y);
    void setSlideRect(float left, float top, float right, float bottom);
    // Each page's rest place from the target's present transform.
    void rebuildRestPositions();
    void computeThresholds();

    bool moving() const { return !animations.empty(); }

    KCBotList animations;
    bool enabled = true;
    int32_t type = SLIDE_HORIZONTAL;
    int32_t pageCount = 1;
    float speed = 1500.0f;
    float rectLeft = 412.0f, rectTop = 284.0f, rectRight = 612.0f, rectBottom = 484.0f;
    float pageOffset[2] = {1024.0f, 768.0f};
    KCSlideEffectDelegate* delegate = nullptr;
    KEV::KS_TRANSFORM3_AUTO* target = nullptr;
    bool dragging = false;
    int32_t lastX = 0, lastY = 0;
    double pressTime = 0.0;  // seconds
    int32_t targetPage = 0;
    int32_t currentPage = 0;
    std::vector<KEV::KS_TRANSFORM3_AUTO> restPositions;
    float leftThreshold = 0.0f, topThreshold = 0.0f;
    float rightThreshold = 0.0f, bottomThreshold = 0.0f;

private:
    class PageMove;
    void onMoveEnded(int32_t page);
    int32_t press();
    void move();
    int32_t release();

    uint32_t m_pressMs = 0;
};
