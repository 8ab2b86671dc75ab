#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/KCWindow.h"
#include "game/screens/gcNameEntry.h"

// The title screen ("Title"): play (1), options (2) and exit (3). Without a
// profile, play and options first ask for a name. "Title_Top" comes and goes
// with it.
class gcWindow_Title : public KCWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_TITLE";
    enum : int32_t { ID_PLAY = 1, ID_OPTIONS = 2, ID_EXIT = 3 };

    static KCWindow* create();
    static void registerType();

    void onShow() override;
    void onHide() override;
    void onButton(int32_t id) override;

    void onPlay();
    void onOptions();
    void askExit();
    void fadeToPacks();

    static void playNameEntered(void* self, bool confirmed, const std::wstring& name);
    static void optionsNameEntered(void* self, bool confirmed, const std::wstring& name);
    static void exitAnswer(void* self, int32_t answer);

    gcNameEntry nameEntry;

private:
    static void packsAfterFade(void* self);
};

// Makes a new profile of that name current and saves; false when the game
// made none (the name is taken, or there is no game).
bool gcMakeProfile(const std::wstring& name);
