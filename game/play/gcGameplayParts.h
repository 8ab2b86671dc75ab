// What the two halves of the gameplay share: its constants, the callback
// trampolines into it and the count of calls that run the board.
#pragma once

#include <functional>
#include <utility>

#include "game/play/gcGameplay.h"

namespace gcGameplayParts {

inline constexpr float kFinishDelay = 3.0f;       // after the end effect, before the finish window
inline constexpr float kLossWindowDelay = 2.0f;   // show delay of the loss windows
inline constexpr float kWinMusicVolume = 0.1f;    // the music ducks to this while "levelwin" plays
inline constexpr int32_t kRefillHints = 4;

inline const char* const kFinishWindow = "GP_Finish";
inline const char* const kTutorialFinishWindow = "Tutorial_Finish";
inline const char* const kSecondChanceWindow = "Confirm_SecondChance";
inline const char* const kSecondChanceBuyWindow = "Confirm_SecondChanceBuy";
// Widgets of the second chance's offer: the price, the coin before it, the
// word that the coins are too few, and the buy button.
inline constexpr int32_t kOfferPrice = 1, kOfferBuy = 3, kOfferCoin = 7, kOfferTooFew = 8;
inline const char* const kRestartWindow = "Confirm_Restart_Finish";
inline const char* const kNoHeartsWindow = "confirm_restart_health_is_empty";
inline const char* const kFadeWindow = "Fade_Transition";

template <void (gcGameplay::*Method)()>
void call(void* self)
{
    (static_cast<gcGameplay*>(self)->*Method)();
}

template <void (gcGameplay::*Method)(int32_t)>
void callWith(void* self, int32_t value)
{
    (static_cast<gcGameplay*>(self)->*Method)(value);
}

template <void (gcGameplay::*Method)(GG_EFFECT_BONUS*)>
void callBonus(void* self, GG_EFFECT_BONUS* effect)
{
    (static_cast<gcGameplay*>(self)->*Method)(effect);
}

} // namespace gcGameplayParts

// Counts the calls into gameplay that run the board; the outermost one runs
// what was deferred.
class gcGameplay::Busy {
public:
    explicit Busy(gcGameplay& gameplay) : m_gameplay(gameplay) { ++m_gameplay.m_busy; }
    ~Busy()
    {
        if (--m_gameplay.m_busy != 0)
            return;
        // Each action takes its own count, and runs what it defers itself.
        if (m_gameplay.m_deferred) {
            std::function<void()> action = std::move(m_gameplay.m_deferred);
            m_gameplay.m_deferred = nullptr;
            action();
        }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    gcGameplay& m_gameplay;
};
