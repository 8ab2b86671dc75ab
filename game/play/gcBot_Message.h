#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/KCBot.h"

// The game's command handler (the game object's onCommand): the game object
// registers it at start-up; until then, and after it is cleared with an
// empty handler, commands sent through it go nowhere.
using gcGameCommandHandler = std::function<void(const std::string& text)>;
void gcSetGameCommandHandler(gcGameCommandHandler handler);
// Hands a text command to the game's command handler.
void gcSendGameCommand(const std::string& text);

// Sends a text command to the game when its delay has run, and ends in the
// next frame. Finishing it early sends the command at once instead; either
// way the command is sent once.
class gcBot_Message : public KCBot {
public:
    gcBot_Message(const std::string& text, float delay);
    bool movesPicture() const override { return false; } // a wait shows nothing
    void start() override;
    int32_t tick(float dt) override;
    void finish() override;

    std::string text;

private:
    void send();
    bool m_sent = false;
};
