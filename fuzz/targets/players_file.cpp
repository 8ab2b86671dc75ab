// The profiles file "players.xml", read from the per-user folder the way the
// game reads it at start-up: any bytes must load, or be set aside and give
// the default player, without a crash. Every count read lies in its range
// (hearts, their maximum, refill times, statistics), so that buying back the
// hearts and catching up with the clock end at once. What was read must
// survive a save and a second read: the same profiles, the same names, the
// same current one; and the saved file is always text an XML reader takes.
#include "engine/base/WideText.h"
#include "engine/kit/KCPlayerManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/gcPlayers.h"
#include "support/TempDir.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A list of profiles as the game itself writes it: every part a profile has.
std::string savedByTheGame()
{
    KCPlayerManager manager;
    auto ann = std::make_unique<gcPlayer>();
    ann->name = L"ann";
    ann->soundVolume = 0.4f;
    ann->passedTutorial = true;
    ann->inappBought = true;
    ann->items = {{"error", 3}, {"hint_start", 1}, {"life", 5}};
    KCPropertyMap level;
    level.setBool("is_open", true);
    level.setUInt("stars", 3);
    level.setUInt("score", 100);
    level.setFloat("time", 12.5f);
    ann->setLevelProperties("tutorial01.01_plus", level);
    ann->setLevelProperties("pack01.02_table", level);
    KCPropertyMap pack;
    pack.setBool("is_lock", false);
    ann->setPackProperties("pack01", pack);
    ann->statistics.add("money", 150);
    ann->statistics.add("without_error_in_row", 2);
    ann->statistics.setFloat("level_time_min", 42.5f);
    ann->health.count = 3;
    ann->health.period = 900;
    ann->health.increment = true;
    ann->health.countdown = 400.0;
    ann->health.refillQueue = {1'700'000'000, 1'700'000'900};
    manager.add(std::move(ann));
    auto bob = std::make_unique<gcPlayer>();
    bob->name = L"B\u00f6b \U0001F642";
    bob->items = {{"life", 5}};
    bob->health.count = 5;
    manager.add(std::move(bob));
    manager.setCurrentByName(L"ann");
    kevtest::TempDir dir;
    writePlayersFile(manager, dir.path().string() + "/");
    return kevfuzz::fileText(dir / "players.xml");
}

// One player whose element holds `depth` nested elements.
std::string nestedInAPlayer(size_t depth)
{
    std::string text = "<Players><player name=\"a\">";
    for (size_t i = 0; i < depth; ++i)
        text += "<levels>";
    for (size_t i = 0; i < depth; ++i)
        text += "</levels>";
    return text + "</player></Players>";
}

kevfuzz::Seeds seeds()
{
    const std::string player =
        "<player name=\"ann\" sound_volume=\"0.4\" music_volume=\"60\" passed_tutorial=\"1\" game_cursor=\"0\" "
        "inapp_bought=\"0\"><playeritems><item name=\"hint_start\" count=\"3\"/><item name=\"error\" count=\"3\"/>"
        "<item name=\"life\" count=\"5\"/></playeritems>"
        "<levels><level name=\"tutorial01.01_plus\"><param key=\"is_open\" value=\"true\"/>"
        "<param key=\"stars\" value=\"3\"/><param key=\"time\" value=\"12.5\"/></level></levels>"
        "<packs><pack name=\"tutorial01\"><param key=\"is_lock\" value=\"false\"/></pack></packs>"
        "<health increment=\"true\" count=\"4\" countdown=\"10.5\" time_refill_heart=\"1800\">"
        "<lost_name value=\"1700000000\"/><lost_name value=\"4102444800\"/></health>"
        "<statistic><param key=\"money\" value=\"5\"/><param key=\"money_max\" value=\"9\"/></statistic></player>";
    return {
        savedByTheGame(),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Players current=\"ann\">" + player + "</Players>",
        "<Players current=\"bob\">" + player +
            "<player name=\"bob\"/><player name=\"ann\"/><player name=\"\xC3\xA9\xF0\x9F\x99\x82\"/></Players>",
        "<Players current=\"nobody\"><player/><!-- c --><player name=\"&#1;&lt;\"/></Players>",
        // Counts at the ends of their range, and past them.
        "<Players current=\"x\"><player name=\"x\"><playeritems><item name=\"life\" count=\"2147483647\"/>"
        "</playeritems><health increment=\"true\" count=\"-2147483648\" countdown=\"nan\" "
        "time_refill_heart=\"1e300\"><lost_name value=\"-9223372036854775808\"/>"
        "<lost_name value=\"9223372036854775807\"/></health><statistic><param key=\"money\" value=\"-1\"/>"
        "<param key=\"level_time_min\" value=\"-inf\"/></statistic></player></Players>",
        // Names that are no UTF-8, nor text XML may hold.
        "<Players current=\"caf\xE9\"><player name=\"caf\xE9\"><playeritems><item name=\"\xFF\" count=\"1\"/>"
        "</playeritems><levels><level name=\"pack01.\xCF\xF0\xE8\"><param key=\"stars\" value=\"2\"/></level>"
        "</levels></player><player name=\"ctl&#27;\"/></Players>",
        "<Players/>",
        "<players current=\"ann\">" + player + "</players>",
        "<game><param key=\"a\" value=\"b\"/></game>",
        "<Players",
        "",
        // Names held alike: cut to what the name box takes, or left with
        // nothing it takes.
        "<Players current=\"AbcdefghijklmnopqrstOther\"><player name=\"AbcdefghijklmnopqrstXyz12\"/>"
        "<player name=\"AbcdefghijklmnopqrstOther\"/><player name=\"\xD7\xA9\"/><player name=\"\"/>"
        "<player name=\"Player\"/></Players>",
        // Names spelled apart that read alike once XML has read them: the
        // current one by its spelling.
        "<Players current=\"QA\"><player name=\"Q&#x41;\"/><player name=\"QA\"/><player name=\"A\tB\"/>"
        "<player name=\"A B\"/><player name=\"A&#0;B\"/><player name=\"A\"/><player name=\"QA\"/></Players>",
        // A name longer than the name box takes; elements nested far deeper
        // than any save.
        "<Players current=\"" + std::string(300, 'n') + "\"><player name=\"" + std::string(300, 'n') + "\"/></Players>",
        nestedInAPlayer(3000),
    };
}

// Every count of a profile read lies in its range, and its name is one the
// name box could have typed: not empty, no longer than the box takes, of
// characters it takes.
void checkRanges(const KCPlayerManager& manager)
{
    for (const auto& each : manager.players()) {
        const auto* profile = dynamic_cast<const gcPlayer*>(each.get());
        if (!profile || profile->name.empty() || profile->name.size() > KCPlayer::kLongestName)
            std::abort();
        for (const wchar_t c : profile->name)
            if (!KCPlayer::isNameCharacter(char32_t(c)))
                std::abort();
        for (const auto& [item, count] : profile->items)
            if (count < 0 || count > KCPlayer::kMostOfAnItem)
                std::abort();
        const gcHealth& hearts = profile->health;
        const int32_t missing = hearts.maximum() - hearts.count;
        if (hearts.count < 0 || hearts.count > KCPlayer::kMostOfAnItem || hearts.period < 0 ||
            hearts.period > gcHealth::kLongestPeriod || !(hearts.countdown >= 0.0) ||
            int64_t(hearts.refillQueue.size()) > std::max(missing, 0))
            std::abort();
        for (const char* count : {"money", "money_max", "hint_use", "without_hint_in_row", "without_error_in_row",
                                  "fail_level_in_row"})
            if (profile->statistics.getInt(count) < 0 ||
                (profile->statistics.find(count) &&
                 profile->statistics.getString(count) != std::to_string(profile->statistics.getInt(count))))
                std::abort();
        if (profile->statistics.getInt("money_max") < profile->statistics.getInt("money"))
            std::abort();
    }
}

// What the player may do with the hearts read: buy them all back, wait for
// them. Both end at once whatever the file said (a loop over a count from
// the file shows as the run's time-out).
void useHearts(const KCPlayerManager& manager)
{
    for (const auto& each : manager.players()) {
        auto* profile = static_cast<gcPlayer*>(each.get());
        gcPlayer copy(*profile);
        copy.health.update();
        copy.health.loseLife();
        copy.health.refill();
        if (copy.health.count < copy.health.maximum())
            std::abort();
    }
}

// The saved file is valid UTF-8 and refers to no character XML does not allow.
void checkXmlText(const std::string& text)
{
    if (!isXmlText(text))
        std::abort();
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
        const long code = std::strtol(text.c_str() + at + 2, nullptr, 10);
        if (code != 9 && code != 10 && code != 13)
            std::abort();
    }
}

// Makes the default player the way the game does when the file gave none.
class Delegate : public KIPlayerManagerDelegate {
public:
    void onPlayerChanged(KCPlayerManager*, KCPlayer*) override {}
    void createDefaultPlayer(KCPlayerManager* manager) override
    {
        if (manager->players().empty()) {
            auto player = std::make_unique<gcPlayer>();
            player->name = L"player";
            manager->setCurrent(manager->add(std::move(player)));
        }
    }
};

struct Profiles {
    std::vector<std::wstring> names;
    std::wstring current;
    bool hasCurrent = false;
};

Profiles profilesOf(const KCPlayerManager& manager)
{
    Profiles out;
    out.names = manager.names();
    if (manager.current()) {
        out.hasCurrent = true;
        out.current = manager.current()->name;
    }
    return out;
}

// The per-user folder, emptied before each input (a damaged file is moved
// aside there under a new name each time).
const std::filesystem::path& userFolder()
{
    static const auto* dir = new kevtest::TempDir();
    return dir->path();
}

void emptyFolder()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(userFolder(), error))
        std::filesystem::remove_all(entry.path(), error);
}

// The loader says on standard error when it sets a file aside; not here.
struct Quiet {
    Quiet() : saved(std::cerr.rdbuf(sink.rdbuf())) {}
    ~Quiet() { std::cerr.rdbuf(saved); }
    std::ostringstream sink;
    std::streambuf* saved;
};

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = userFolder().string() + "/";
    emptyFolder();
    {
        std::ofstream out(folder + "players.xml", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Quiet quiet;
    Delegate delegate;

    KCPlayerManager first;
    first.setDelegate(&delegate);
    loadPlayers(first, folder);
    const Profiles read = profilesOf(first);
    // A current player is one of the profiles; names are never doubled.
    for (size_t i = 0; i < read.names.size(); ++i)
        for (size_t j = i + 1; j < read.names.size(); ++j)
            if (read.names[i] == read.names[j])
                std::abort();
    if (read.hasCurrent && !first.find(read.current))
        std::abort();
    if (read.names.empty())
        std::abort(); // the default player is always made
    checkRanges(first);
    useHearts(first);
    // How many profiles the input held: lists that load are kept apart by it.
    kevfuzz::reached<0>(kevfuzz::magnitude(read.names.size()));

    emptyFolder();
    if (!writePlayersFile(first, folder))
        std::abort();
    checkXmlText(kevfuzz::fileText(userFolder() / "players.xml"));
    KCPlayerManager second;
    second.setDelegate(&delegate);
    if (!loadPlayers(second, folder))
        std::abort();
    const Profiles again = profilesOf(second);
    if (again.names != read.names || again.hasCurrent != read.hasCurrent || again.current != read.current)
        std::abort();
    return 0;
}
