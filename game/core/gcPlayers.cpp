#include "game/core/gcPlayers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/KCThreads.h"
#include "engine/base/WideText.h"
#include "engine/core/FontCharacters.h"
#include "engine/core/KCFileLayer.h"
#include "engine/frame/KCSoundManager.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCSafeFile.h"
#include "engine/kit/KCSavedXml.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/frame/KCAppWindow.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameEvents.h"
#include "game/core/gcGameWindows.h"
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

// What the name box keeps of a name (all of it without a box).
std::wstring typedInto(const KEV::KC_GUI_LINEBOX* box, const std::wstring& name)
{
    return box ? box->typedText(name) : name;
}

// Gives every profile read a name of its own that the name box could have
// typed, within the box's width. A name read as it stands keeps it, unless
// an earlier profile was given it. One that had to be held (cut to the box,
// characters the box refuses left out, or none at all) keeps its held form
// when no other profile has it, else it ends in the first number that makes
// it free, cut further to make room for the number within the box: profiles
// that were distinct in the file stay distinct on screen, and their progress
// stays with them.
class ReadNames {
public:
    explicit ReadNames(const KEV::KC_GUI_LINEBOX* box) : m_box(box) {}

    // The name a profile holds of the name the file stores.
    std::wstring hold(const std::wstring& name) const
    {
        std::wstring typed = typedInto(m_box, name);
        // Cut to the box, a name may be left with nothing to see.
        if (showsNothing(typed))
            typed.clear();
        return typed;
    }
    // A name no other profile is given: one held before the file is read,
    // or one the file holds as it stands.
    void reserve(const std::wstring& name) { m_reserved.insert(name); }
    std::wstring give(std::wstring held, bool asStored)
    {
        if (held.empty())
            held = kNameless;
        if ((asStored && !m_given.count(held)) || isFree(held))
            return *m_given.insert(std::move(held)).first;
        // Counted on from the last number given to the same held name: many
        // profiles held alike are named in one pass.
        uint32_t& number = m_numbers[held];
        for (;;) {
            const std::wstring digits = std::to_wstring(++number);
            std::wstring head = held.substr(0, KCPlayer::kLongestName - digits.size());
            while (!head.empty() && typedInto(m_box, head + digits) != head + digits)
                head.pop_back();
            std::wstring name = head + digits;
            if (isFree(name))
                return *m_given.insert(std::move(name)).first;
        }
    }

private:
    bool isFree(const std::wstring& name) const { return !m_given.count(name) && !m_reserved.count(name); }

    const KEV::KC_GUI_LINEBOX* m_box;
    std::unordered_set<std::wstring> m_reserved;
    std::unordered_set<std::wstring> m_given;
    std::unordered_map<std::wstring, uint32_t> m_numbers;
};

// The "name" of each profile element and the root's "current" as the file
// spells them; empty when the file no longer reads as it did.
struct Spellings {
    std::string current;
    std::vector<std::string> names;
};
Spellings spellingsOf(const KCSavedXml& file, size_t profiles)
{
    Spellings out;
    pugi::xml_document spelled;
    std::string text;
    if (!file.readAsSpelled(spelled, text))
        return out;
    const pugi::xml_node root = spelled.document_element();
    out.current = root.attribute("current").value();
    for (pugi::xml_node element : root.children())
        if (element.type() == pugi::node_element)
            out.names.emplace_back(element.attribute("name").value());
    if (out.names.size() != profiles)
        out.names.clear();
    return out;
}

// Room for what a session of play adds to the profiles read: at most every
// level's progress (some 60 KiB) for each profile the list offers, and the
// profiles added up to the list's capacity.
constexpr size_t kRoomToPlay = size_t(1) << 20;
// The profiles read are played whole while what they write leaves that room
// below the largest save the game reads back. Past it the last ones are
// left out down to well below it, so that the progress of the next sessions
// does not have more left out at every start.
constexpr size_t kLargestRead = kLargestSave - kRoomToPlay;
constexpr size_t kLargestKept = kLargestSave - 4 * kRoomToPlay;

// What a profile adds to "players.xml" when it is written.
size_t writtenSize(const KCPlayer& player)
{
    return xmlListChildBytes(0, [&player](size_t, pugi::xml_node parent) {
        player.saveXml(parent.append_child("player"));
    });
}

struct ReadProfile {
    std::unique_ptr<gcPlayer> player;
    size_t bytes = 0;
};

// A saved profile, read over a copy of the new player when there is one:
// what the save lacks (its hearts, an item, the progress of a level) keeps
// the new player's value, as a profile made in the game starts with it. The
// statistics start as a new profile's own, since a save writes only those
// that differ from them.
std::unique_ptr<gcPlayer> readProfile(const pugi::xml_node& element, const gcPlayer* newPlayer)
{
    auto player = newPlayer ? std::make_unique<gcPlayer>(*newPlayer) : std::make_unique<gcPlayer>();
    if (newPlayer)
        player->statistics = gcStatistics::initial();
    player->loadXml(element);
    return player;
}

} // namespace

gcPlayersFile readPlayersFile(KCPlayerManager& manager, const std::string& folder,
                              const KEV::KC_GUI_LINEBOX* nameBox, const gcPlayer* newPlayer)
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

    // Profiles are the same profile only when the file spells their names
    // the same; then the first is played. A name held to what the name box
    // takes, or repaired to text the file can hold, may come out like
    // another one that the file spells apart; so may names that read alike
    // only once XML has read them ("&#x41;" and "A", a tab and a blank).
    // Those are kept apart, numbered like any others held alike.
    const std::string current = root.attribute("current").value();
    std::unordered_set<std::string> storedNames;
    ReadNames names(nameBox);
    for (const auto& held : manager.players()) {
        storedNames.insert(held->nameUtf8());
        names.reserve(held->name);
    }
    // What each profile's name is held to, and whether two read alike.
    std::vector<std::wstring> held;
    bool readAlike = false;
    {
        std::unordered_set<std::string> read = storedNames;
        for (pugi::xml_node element : root.children()) {
            if (element.type() != pugi::node_element)
                continue;
            const char* stored = element.attribute("name").value();
            readAlike = !read.insert(stored).second || readAlike;
            held.push_back(names.hold(KCPlayer::nameFromStored(stored)));
        }
    }
    // Only names that read alike need their spelling: the file is read
    // again, as it is spelled, only then.
    const Spellings spellings = readAlike ? spellingsOf(file, held.size()) : Spellings{};
    const bool spelled = !spellings.names.empty();
    // A name as the file spells it; as XML reads it while no two read alike.
    const auto spellingOf = [&spellings, spelled](size_t at, const std::string& read) -> const std::string& {
        return spelled ? spellings.names[at] : read;
    };
    {
        size_t at = 0;
        for (pugi::xml_node element : root.children())
            if (element.type() == pugi::node_element) {
                if (readAsStored(held[at], spellingOf(at, element.attribute("name").value())))
                    names.reserve(held[at]);
                ++at;
            }
    }

    size_t count = 0;
    size_t index = 0;
    size_t dropped = 0;
    // The profiles read, in the file's order, each with what it adds to the
    // file when it is written; added to the manager once it is known which
    // of them the game can write back.
    std::vector<ReadProfile> read;
    // Places in `read`; kNoProfile where there is none.
    constexpr size_t kNoProfile = SIZE_MAX;
    size_t named = kNoProfile;
    size_t spelledAsNamed = kNoProfile;
    for (pugi::xml_node element = root.first_child(), next; element; element = next) {
        next = element.next_sibling();
        if (element.type() != pugi::node_element)
            continue;
        // The game is being closed: a half-read list must never be saved.
        if ((++count & 255u) == 0 && threadStopRequested())
            return gcPlayersFile::Stopped;
        const size_t at = index++;
        const std::string stored = element.attribute("name").value();
        std::unique_ptr<gcPlayer> player = readProfile(element, newPlayer);
        // The element's part of the document goes as its profile comes: a
        // long list is not held twice, as elements and as profiles.
        root.remove_child(element);
        // The current profile is the one whose name reads as "current"
        // reads; of several that read alike, the one spelled as it is.
        const bool isCurrent = !current.empty() && stored == current;
        const bool spelledAsCurrent = isCurrent && spelled && spellings.names[at] == spellings.current;
        player->name = held[at];
        const bool asStored = readAsStored(player->name, spellingOf(at, stored));
        // Of two profiles of one name the first is played.
        if (!storedNames.insert(spellingOf(at, stored)).second) {
            ++dropped;
            continue;
        }
        player->name = names.give(std::move(player->name), asStored);
        if (isCurrent && named == kNoProfile)
            named = read.size();
        if (spelledAsCurrent && spelledAsNamed == kNoProfile)
            spelledAsNamed = read.size();
        const size_t bytes = writtenSize(*player);
        read.push_back({std::move(player), bytes});
    }
    if (spelledAsNamed != kNoProfile)
        named = spelledAsNamed;

    // What the game writes, it must read back: profiles past what it could
    // write within the largest save it reads are not played (the current
    // one is kept before any other), and the file as it was is kept.
    size_t written = 0;
    for (const auto& each : manager.players())
        written += writtenSize(*each);
    for (const ReadProfile& each : read)
        written += each.bytes;
    const size_t readCount = read.size();
    size_t firstLeftOut = readCount;
    const bool tooLarge = written > kLargestRead;
    for (size_t at = read.size(); tooLarge && at-- > 0 && written > kLargestKept;) {
        if (at == named)
            continue;
        written -= read[at].bytes;
        read[at].player.reset();
        firstLeftOut = at;
    }
    if (tooLarge && written > kLargestKept && named != kNoProfile) {
        read[named].player.reset();
        firstLeftOut = std::min(firstLeftOut, named);
        named = kNoProfile;
    }

    KCPlayer* namedPlayer = nullptr;
    size_t played = 0;
    for (size_t at = 0; at < read.size(); ++at) {
        if (!read[at].player)
            continue;
        ++played;
        KCPlayer* added = manager.add(std::move(read[at].player));
        if (manager.players().size() == 1)
            manager.setCurrent(added);
        if (at == named)
            namedPlayer = added;
    }
    read.clear();

    gcPlayersFile result = gcPlayersFile::Loaded;
    // The profiles left out are kept with the file as it was.
    std::string why;
    if (dropped > 0)
        why = "players.xml holds " + std::to_string(dropped) + (dropped == 1 ? " profile" : " profiles") +
              " of a name an earlier profile has: only the first of each name is played.";
    if (played < readCount)
        why += std::string(why.empty() ? "" : " ") +
               "players.xml holds more profiles than the game could save and read again: the first " +
               std::to_string(firstLeftOut) + " of " + std::to_string(readCount) +
               (named != kNoProfile && named > firstLeftOut ? " and the current one are played." : " are played.");
    if (!why.empty() && file.keepCopy(why) != KCSaveRead::Read)
        result = gcPlayersFile::Unreadable;
    makeDefaultPlayer(manager);
    if (namedPlayer)
        manager.setCurrent(namedPlayer);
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
    const gcPlayersFile found = readPlayersFile(manager, folder, nameBoxLine(), &defaultPlayer);
    if (found != gcPlayersFile::Stopped)
        loaded = found != gcPlayersFile::Unreadable;
    return found;
}

const KEV::KC_GUI_LINEBOX* gcPlayers::nameBoxLine()
{
    auto* box = dynamic_cast<KCWindow_Editbox*>(m_state.windowManager.find(kNameBoxWindow));
    if (!box)
        return nullptr;
    // Its font and its background, which gives the line its width.
    box->loadResources();
    return box->editLine && box->editLine->font ? box->editLine : nullptr;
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
