#include "game/core/gcPlayers.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <unordered_map>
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

// What a profile read without a name is called: the name the name box
// offers.
constexpr const wchar_t* kNameless = L"Player";

// A name the file stores that the profile holds as it stands: the name box
// could have typed it.
bool readAsStored(const std::wstring& held, std::string_view stored)
{
    return !held.empty() && wideToUtf8(held) == stored;
}

// Gives every profile read a name of its own that the name box could have
// typed. A name read as it stands keeps it. One that had to be held (cut to
// its length, characters the box refuses left out, or none at all) keeps its
// held form when no other profile has it, else its end becomes the first
// number that makes it free: profiles that were distinct in the file stay
// distinct, and their progress stays with them.
class ReadNames {
public:
    // A name no other profile is given: one held before the file is read,
    // or one the file holds as it stands.
    void reserve(const std::wstring& name) { m_reserved.insert(name); }
    std::wstring give(std::wstring held, bool asStored)
    {
        if (held.empty())
            held = kNameless;
        if (asStored || isFree(held))
            return *m_given.insert(std::move(held)).first;
        // Counted on from the last number given to the same held name: many
        // profiles held alike are named in one pass.
        uint32_t& number = m_numbers[held];
        for (;;) {
            const std::wstring digits = std::to_wstring(++number);
            std::wstring name = held.substr(0, KCPlayer::kLongestName - digits.size()) + digits;
            if (isFree(name))
                return *m_given.insert(std::move(name)).first;
        }
    }

private:
    bool isFree(const std::wstring& name) const { return !m_given.count(name) && !m_reserved.count(name); }

    std::unordered_set<std::wstring> m_reserved;
    std::unordered_set<std::wstring> m_given;
    std::unordered_map<std::wstring, uint32_t> m_numbers;
};

} // namespace

gcPlayersFile readPlayersFile(KCPlayerManager& manager, const std::string& folder)
{
    KCSavedXml file(folder + "players.xml", "Players",
                    {"Player profiles", "list of players", "a new list of players begins",
                     "the progress of this session"});
    const KCSaveRead found = file.read();
    if (found != KCSaveRead::Read) {
        makeDefaultPlayer(manager);
        return asPlayersFile(found);
    }
    pugi::xml_node root = file.document.document_element();

    // Profiles are told apart, and the current one found, by their names as
    // the file stores them, byte for byte: a name held to what the name box
    // takes, or repaired to text the file can hold, may come out like
    // another one that the file holds apart.
    const std::string current = root.attribute("current").value();
    std::unordered_set<std::string> storedNames;
    ReadNames names;
    for (const auto& held : manager.players()) {
        storedNames.insert(held->nameUtf8());
        names.reserve(held->name);
    }
    for (pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element)
            continue;
        const char* stored = element.attribute("name").value();
        const std::wstring held = KCPlayer::nameFromStored(stored);
        if (readAsStored(held, stored))
            names.reserve(held);
    }

    size_t count = 0;
    size_t dropped = 0;
    KCPlayer* named = nullptr;
    for (pugi::xml_node element = root.first_child(), next; element; element = next) {
        next = element.next_sibling();
        if (element.type() != pugi::node_element)
            continue;
        // The game is being closed: a half-read list must never be saved.
        if ((++count & 255u) == 0 && threadStopRequested())
            return gcPlayersFile::Stopped;
        std::string stored = element.attribute("name").value();
        auto player = std::make_unique<gcPlayer>();
        player->loadXml(element);
        // The element's part of the document goes as its profile comes: a
        // long list is not held twice, as elements and as profiles.
        root.remove_child(element);
        const bool isCurrent = !current.empty() && stored == current;
        const bool asStored = readAsStored(player->name, stored);
        // Of two profiles of one name the first is played.
        if (!storedNames.insert(std::move(stored)).second) {
            ++dropped;
            continue;
        }
        player->name = names.give(std::move(player->name), asStored);
        KCPlayer* added = manager.add(std::move(player));
        if (manager.players().size() == 1)
            manager.setCurrent(added);
        if (isCurrent)
            named = added;
    }

    gcPlayersFile result = gcPlayersFile::Loaded;
    // The profiles left out are kept with the file as it was.
    if (dropped > 0 &&
        file.keepCopy(
            "players.xml holds " + std::to_string(dropped) + (dropped == 1 ? " profile" : " profiles") +
            " of a name an earlier profile has: only the first of each name is played.") != KCSaveRead::Read)
        result = gcPlayersFile::Unreadable;
    makeDefaultPlayer(manager);
    if (named)
        manager.setCurrent(named);
    return result;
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
