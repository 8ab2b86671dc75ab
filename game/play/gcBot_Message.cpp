#include "game/play/gcBot_Message.h"

#include <utility>

namespace {

gcGameCommandHandler& commandHandler()
{
    static gcGameCommandHandler handler;
    return handler;
}

} // namespace

void gcSetGameCommandHandler(gcGameCommandHandler handler) { commandHandler() = std::move(handler); }

void gcSendGameCommand(const std::string& text)
{
    // A copy: the handler may replace itself while it runs.
    gcGameCommandHandler handler = commandHandler();
    if (handler)
        handler(text);
}

gcBot_Message::gcBot_Message(const std::string& text_, float delay_)
    : KCBot(delay_), text(text_)
{
}

void gcBot_Message::send()
{
    // The same command twice would act twice (an undo would take back two
    // strokes): whichever of start and finish comes first sends it.
    if (m_sent)
        return;
    m_sent = true;
    gcSendGameCommand(text);
}

void gcBot_Message::start() { send(); }

int32_t gcBot_Message::tick(float) { return KEV::RESULT_FINISHED; }

void gcBot_Message::finish()
{
    send();
    endCallback.fire();
}
