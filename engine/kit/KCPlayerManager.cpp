/*
 * Finds, selects, removes and lists the owned profiles by exact name, each by a linear scan of the
 * vector in the order they were added. Only setCurrentByName tells the delegate. remove and clear
 * reset m_current before the object it points to is destroyed, so current() never returns a
 * destroyed profile.
 */
#include "engine/kit/KCPlayerManager.h"

KCPlayer* KCPlayerManager::find(const std::wstring& name) const
{
    for (const auto& player : m_players)
        if (player->name == name)
            return player.get();
    return nullptr;
}

bool KCPlayerManager::setCurrentByName(const std::wstring& name)
{
    KCPlayer* player = find(name);
    if (!player)
        return false;
    m_current = player;
    if (m_delegate)
        m_delegate->onPlayerChanged(this, player);
    return true;
}

bool KCPlayerManager::setCurrent(const KCPlayer* player)
{
    // A null player gives false at once; otherwise the lookup is by its name, so a copy not held
    // by the manager still selects the stored one.
    return player && setCurrentByName(player->name);
}

bool KCPlayerManager::remove(const std::wstring& name)
{
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if ((*it)->name != name)
            continue;
        // Must come before the erase: erasing destroys the profile through its unique_ptr, and
        // m_current would otherwise point at freed memory.
        if (m_current == it->get())
            m_current = nullptr;
        m_players.erase(it);
        return true;
    }
    return false;
}

std::vector<std::wstring> KCPlayerManager::names() const
{
    std::vector<std::wstring> list;
    list.reserve(m_players.size());
    for (const auto& player : m_players)
        list.push_back(player->name);
    return list;
}

void KCPlayerManager::clear()
{
    m_current = nullptr;
    m_players.clear();
}

KCPlayer* KCPlayerManager::add(std::unique_ptr<KCPlayer> player)
{
    if (!player)
        return nullptr;
    m_players.push_back(std::move(player));
    return m_players.back().get();
}
