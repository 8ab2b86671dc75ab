/*
 * Shows the current player's heart count and refill countdown. It refreshes on show and then each
 * time a second of frame time has built up. The button opens a feedback window, which a static
 * callback hides once it has been shown.
 */
#include "game/screens/gcWindow_BarHealth.h"

#include "engine/base/FrameTime.h"
#include "engine/core/Format.h"
#include "engine/base/WideText.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

void gcWindow_BarHealth::onGuiLoaded(const pugi::xml_node&)
{
    countLabel = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_COUNT);
    countdownLabel = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_COUNTDOWN);
    // The authored label text is captured once, before any refresh overwrites the label, and
    // serves as the idle text.
    if (countdownLabel)
        idleText = localised(wideToUtf8(countdownLabel->text()));
}

void gcWindow_BarHealth::onShow()
{
    refreshTexts();
}

void gcWindow_BarHealth::onUpdate()
{
    accumulator += g_frameDt.load();
    if (accumulator < 1.0f)
        return;
    // The accumulator is reset to zero rather than reduced by one, so leftover time is dropped.
    // For example, 1.3 s gives one refresh, and counting starts again from 0.
    accumulator = 0.0f;
    refreshTexts();
}

void gcWindow_BarHealth::refreshTexts()
{
    gcPlayer* player = currentPlayer();
    if (!player)
        return;
    // Hearts owed for the time gone by come back before they are counted.
    player->health.update();
    if (countLabel)
        countLabel->setText(std::to_wstring(player->health.count));
    if (countdownLabel) {
        const double countdown = player->health.countdown;
        countdownLabel->setText(countdown <= 0.0 ? idleText
                                                 : formatTime(static_cast<float>(countdown)));
    }
}

void gcWindow_BarHealth::onButton(int32_t)
{
    // The callback gets no context, because hideFeedback finds the feedback window again by name.
    if (KCWindow* feedback = open("FeedBack_Heart"))
        feedback->shownCallback.set(nullptr, &hideFeedback);
}

void gcWindow_BarHealth::hideFeedback(void*)
{
    KCWindow* feedback = windows().find("FeedBack_Heart");
    if (!feedback)
        return;
    feedback->hide();
    feedback->shownCallback.clear();
}
