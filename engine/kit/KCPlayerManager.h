#pragma once
#include "engine/kit/KCPlayer.h"

#include <memory>
#include <string>
#include <vector>

class KCPlayerManager;

// Told about the player manager's changes; implemented by the game object.
// The manager itself calls only onPlayerChanged; the game's profile reader
// calls createDefaultPlayer after reading "players.xml", or after failing to.
class KIPlayerManagerDelegate {
public:
    virtual void onPlayerChanged(KCPlayerManager* manager, KCPlayer* player) = 0;
    virtual void createDefaultPlayer(KCPlayerManager* manager) = 0;

protected:
    ~KIPlayerManagerDelegate() = default;
};

// Owns the player profiles in the order they were added and knows the
// current one. Names are compared exactly (case and whole text); the manager
// does not keep them unique, the callers do.
class KCPlayerManager {
public:
    KCPlayerManager() = default;
    KCPlayerManager(const KCPlayerManager&) = delete;
    KCPlayerManager& operator=(const KCPlayerManager&) = delete;
    ~KCPlayerManager() = default;

    // The first player with exactly this name, or null.
    KCPlayer* find(const std::wstring& name) const;
    // Makes the named player current and tells the delegate (again, when it
    // was current already); false, and nothing changes, when none has it.
    bool setCurrentByName(const std::wstring& name);
    // The same by the given player's name: the stored player of that name
    // becomes current, not necessarily the object given.
    bool setCurrent(const KCPlayer* player);
    // Destroys the first player with that name. When it was current there is
    // no current player afterwards; the delegate is not told.
    bool remove(const std::wstring& name);
    std::vector<std::wstring> names() const;
    void clear();
    // Takes ownership and appends; a null player is ignored.
    KCPlayer* add(std::unique_ptr<KCPlayer> player);

    KCPlayer* current() const { return m_current; }
    const std::vector<std::unique_ptr<KCPlayer>>& players() const { return m_players; }
    KIPlayerManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(KIPlayerManagerDelegate* delegate) { m_delegate = delegate; }

private:
    KCPlayer* m_current = nullptr;
    std::vector<std::unique_ptr<KCPlayer>> m_players;
    KIPlayerManagerDelegate* m_delegate = nullptr;
};
