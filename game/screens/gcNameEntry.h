#pragma once
#include <cstdint>
#include <string>

#include "engine/kit/KCPlayer.h"
#include "game/core/gcGameWindows.h"

class KCWindow_Editbox;

// Asks for a new profile name in "Players_EditBox": the line holds at most
// 20 characters and starts with the localised default name, selected, so
// that a typed name replaces it; the accept button stays disabled while the
// name is empty or taken, and a taken name is said to be taken. The answer
// comes once, with the accept button (confirmed, the name) or the cancel
// button.
class gcNameEntry {
public:
    using Answer = void (*)(void* context, bool confirmed, const std::wstring& name);
    static constexpr const char* kWindowName = kNameBoxWindow;
    // The name a profile holds at most, also when it is read from a file.
    static constexpr uint32_t kMaxCharacters = KCPlayer::kLongestName;

    // Opens the edit box for the owner's answer; null when it is missing.
    KCWindow_Editbox* open(void* context, Answer answer);

private:
    static void onEditboxButton(void* self, int32_t id);
    static bool isFreeName(void* self, const std::wstring& name);

    void* m_context = nullptr;
    Answer m_answer = nullptr;
    KCWindow_Editbox* m_box = nullptr;
};
