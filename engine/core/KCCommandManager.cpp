#include "engine/core/KCCommandManager.h"

#include <utility>

KCCommandManager::~KCCommandManager()
{
    clear();
}

bool KCCommandManager::execute(KICommandBase* command)
{
    if (!command)
        return false;
    if (!command->execute()) {
        delete command;
        return false;
    }
    m_commands.push_back(command);
    if (m_delegate)
        m_delegate->onCommandExecuted(command);
    return true;
}

bool KCCommandManager::undo()
{
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        KICommandBase* command = *it;
        if (!command->canUndo())
            continue;
        // Unlinked before it runs, so that nothing its undo or the delegate
        // triggers can undo or delete it a second time.
        m_commands.erase(std::next(it).base());
        command->undo();
        if (m_delegate)
            m_delegate->onCommandUndone(command);
        delete command;
        return true;
    }
    return false;
}

void KCCommandManager::clear()
{
    std::list<KICommandBase*> commands;
    commands.swap(m_commands);
    for (KICommandBase* command : commands)
        delete command;
}
