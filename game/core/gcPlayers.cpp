#include "game/core/gcPlayers.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <unordered_set>

#include <pugixml.hpp>

#include "engine/base/KCThreads.h"
#include "engine/base/WideText.h"
#include "engine/core/KCFileLayer.h"
#include "engine/frame/KCSoundManager.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCSafeFile.h"
#include "engine/kit/KCSavedXml.h"
#include "engine/frame/KCAppWindow.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameEvents.h"
#include "game/core/gcTrophies.h"

// ---- the file ------------------------------------------------------------------------

namespace {

void makeDefaultPlayer(KCPlayerManager& manager)
{
    if (KIPlayerManagerDelegate* delegate = manager.delegate())
        delegate->createDefaultPlayer(&manager);
}

gcPlayersFile asPlayersFile(KCSaveRead read)
{
    switch (read) {
    case KCSaveRead::Read:
        return gcPlayersFile::Loaded;
    case KCSaveRead::Missing:
        return gcPlayersFile::Missing;
    case KCSaveRead::Damaged:
        return gcPlayersFile::Damaged;
    case KCSaveRead::Unreadable:
        break;
    }
    return gcPlayersFile::Unreadable;
}

} // namespace

gcPlayersFile readPlayersFile(KCPlayerManager& manager, const std::string& folder)
{
    KCSavedXml file(folder + "players.xml",
                    {"Player profiles", "a new list of players begins", "the progress of this session"});
    KCSaveRead found = file.read();
    pugi::xml_node root = file.document.document_element();
    if (found == KCSaveRead::Read && std::strcmp(root.name(), "Players") != 0)
        found = file.setAside("players.xml holds no list of players (its root is \"" + std::string(root.name()) +
                              "\").");
    if (found != KCSaveRead::Read) {
        makeDefaultPlayer(manager);
        return asPlayersFile(found);
    }

    const std::wstring current = KCPlayer::nameFromStored(root.attribute("current").value());
    // Names already held, so that a long list loads in one pass; they point
    // into the held profiles, which stay where they are.
    std::unordered_set<std::wstring_view> names;
    for (const auto& held : manager.players())
        names.insert(held->name);
    size_t count = 0;
    for (pugi::xml_node element = root.first_child(), next; element; element = next) {
        next = element.next_sibling();
        if (element.type() != pugi::node_element)
            continue;
        // The game is being closed: a half-read list must never be saved.
        if ((++count & 255u) == 0 && threadStopRequested())
            return gcPlayersFile::Stopped;
        auto player = std::make_unique<gcPlayer>();
        player->loadXml(element);
        // The element's part of the document goes as its profile comes: a
        // long list is not held twice, as elements and as profiles.
        root.remove_child(element);
        if (!names.insert(player->name).second)
            continue;
        KCPlayer* added = manager.add(std::move(player));
        if (manager.players().size() == 1)
            manager.setCurrent(added);
    }
    makeDefaultPlayer(manager);
    if (!current.empty())
        manager.setCurrentByName(current);
    return gcPlayersFile::Loaded;
}

bool loadPlayers(KCPlayerManager& manager, const std::string& folder)
{
    return readPlayersFile(manager, folder) == gcPlayersFile::Loaded;
}

bool writePlayersFile(const KCPlayerManager& manager, const std::string& folder, std::string* error)
{
    if (!folder.empty() && !createDirectories(folder)) {
        if (error)
            *error = "cannot create the folder " + folder;
        return false;
    }
    pugi::xml_document head;
    pugi::xml_node root = head.append_child("Players");
    const KCPlayer* current = manager.current();
    root.append_attribute("current").set_value(current ? current->nameUtf8().c_str() : "");
    // One profile at a time: a long list is never held twice in memory.
    const auto& players = manager.players();
    return saveXmlListSafely(
        head, players.size(),
        [&players](size_t i, pugi::xml_node parent) { players[i]->saveXml(parent.append_child("player")); },
        folder + "players.xml", error);
}

// ---- volumes ----------------------------------------------------------------------------

void gcApplyPlayerVolumes(KCSoundManager& sounds, const KCPlayer* player, gcVolumeGroups groups)
{
    const int32_t which = static_cast<int32_t>(groups);
    if (which & static_cast<int32_t>(gcVolumeGroups::Music))
        sounds.setGroupVolume("music", player ? player->musicVolume : 0.8f);
    if (which & static_cast<int32_t>(gcVolumeGroups::Sounds))
        sounds.setGroupVolume("sounds", player ? player->soundVolume : 0.8f);
}

// ---- the players --------------------------------------------------------------------------

namespace {

void playerPropertyChanged(void* players, const std::string& key, KCProperty& property)
{
    static_cast<gcPlayers*>(players)->onPlayerProperty(key, property);
}

} // namespace

gcPlayers::gcPlayers(gcGameData& data, gcTrophies& trophies)
    : m_data(data), m_state(*data.state), m_trophies(trophies), m_mainThread(std::this_thread::get_id())
{
    listen(OPTION_SOUND_VOLUME, KEV::makeCallback<&gcPlayers::toggleSounds>(this));
    listen(OPTION_MUSIC_VOLUME, KEV::makeCallback<&gcPlayers::toggleMusic>(this));
    listen(OPTION_FULLSCREEN, KEV::makeCallback<&gcPlayers::toggleFullscreen>(this));
    listen(OPTION_GAME_CURSOR, KEV::makeCallback<&gcPlayers::applyCursorSetting>(this));
    data.state->events->add(this);
}

gcPlayers::~gcPlayers()
{
    // The manager and the profiles outlive the game: none may call in here afterwards.
    gcGameState& state = m_state;
    if (state.playerManager.delegate() == this)
        state.playerManager.setDelegate(nullptr);
    for (const auto& each : state.playerManager.players())
        if (auto* profile = dynamic_cast<gcPlayer*>(each.get()))
            if (profile->statistics.listenerArg() == this)
                profile->statistics.setListener(nullptr, nullptr);
    state.events->remove(this);
}

gcPlayer* gcPlayers::current() const { return gcCurrentPlayer(m_state.playerManager); }

bool gcPlayers::onMainThread() const { return std::this_thread::get_id() == m_mainThread; }

gcPlayer* gcPlayers::addPlayer(const std::wstring& name)
{
    KCPlayerManager& manager = m_state.playerManager;
    if (manager.find(name))
        return nullptr;
    auto made = std::make_unique<gcPlayer>(defaultPlayer);
    made->name = name;
    auto* added = static_cast<gcPlayer*>(manager.add(std::move(made)));
    if (manager.players().size() == 1)
        manager.setCurrent(added);
    return added;
}

gcPlayersFile gcPlayers::loadPlayers(const std::string& folder)
{
    KCPlayerManager& manager = m_state.playerManager;
    manager.setDelegate(this);
    const gcPlayersFile found = readPlayersFile(manager, folder);
    if (found != gcPlayersFile::Stopped)
        loaded = found != gcPlayersFile::Unreadable;
    return found;
}

bool gcPlayers::save(const std::string& folder, std::string* error)
{
    return !loaded || writePlayersFile(m_state.playerManager, folder, error);
}

bool gcPlayers::loseHeart(const KCPropertyMap& edition, bool tutorialLevel)
{
    gcPlayer* profile = current();
    if (edition.getInt("heart") == 0 || !profile || tutorialLevel)
        return false;
    return profile->health.loseLife();
}

// ---- settings -------------------------------------------------------------------------------

const gcPlayer& gcPlayers::volumePlayer() const
{
    const gcPlayer* profile = current();
    return profile ? *profile : defaultPlayer;
}

void gcPlayers::toggleSounds()
{
    gcApplyPlayerVolumes(m_state.soundManager, &volumePlayer(), gcVolumeGroups::Sounds);
}

void gcPlayers::toggleMusic()
{
    gcApplyPlayerVolumes(m_state.soundManager, &volumePlayer(), gcVolumeGroups::Music);
}

void gcPlayers::toggleFullscreen() { m_data.applyFullscreen(); }

void gcPlayers::applyCursorSetting()
{
    if (m_data.platformCode() > 1)
        return;
    gcPlayer* profile = current();
    const bool systemCursor = profile && !profile->gameCursor;
    setSystemCursorVisible(systemCursor);
    m_softwareCursor = !systemCursor;
}

void gcPlayers::showCursor(bool gameCursor)
{
    // The display belongs to the main thread; at start-up the loading job
    // reads the players, and the start of the game sets the cursor then.
    if (onMainThread())
        setSystemCursorVisible(!gameCursor);
    m_softwareCursor = gameCursor;
}

// ---- the manager's delegate -----------------------------------------------------------------

void gcPlayers::onPlayerChanged(KCPlayerManager*, KCPlayer* changed)
{
    auto* profile = dynamic_cast<gcPlayer*>(changed);
    if (!profile)
        return;
    gcGameState& state = m_state;
    if (m_data.platformCode() <= 1)
        showCursor(profile->gameCursor);
    if (onMainThread())
        m_data.applyFullscreen();
    gcApplyPlayerVolumes(state.soundManager, profile);
    state.packs.loadProgress(profile);
    m_trophies.checkAchievements(profile);
    profile->statistics.setListener(this, &playerPropertyChanged);
    for (const auto& window : state.windowManager.allWindows())
        if (window->loaded)
            window->refresh();
}

void gcPlayers::createDefaultPlayer(KCPlayerManager* manager)
{
    if (!manager)
        return;
    if (m_data.editionSettings.getInt("default_player") != 0 && manager->players().empty())
        addPlayer(L"player");
    if (manager->current())
        return;
    if (!m_data.checkPlatform())
        showCursor(defaultPlayer.gameCursor);
    gcApplyPlayerVolumes(m_state.soundManager, &defaultPlayer);
}

void gcPlayers::onPlayerProperty(const std::string& key, const KCProperty& property)
{
    m_state.events->post<std::string, const KCProperty*>(PLAYER_PROPERTY, key, &property);
}
