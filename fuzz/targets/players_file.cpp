// The profiles file "players.xml", read from the per-user folder the way the
// game reads it at start-up: any bytes must load, or be set aside and give
// the default player, without a crash. What was read must survive a save and
// a second read: the same profiles, the same names, the same current one.
#include "engine/kit/KCPlayerManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/gcPlayers.h"
#include "support/TempDir.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

kevfuzz::Seeds seeds()
{
    const std::string player =
        "<player name=\"ann\" sound_volume=\"40\" music_volume=\"60\" passed_tutorial=\"1\" game_cursor=\"0\" "
        "inapp_bought=\"0\"><playeritems><item name=\"hint\" count=\"3\"/><item name=\"error\" count=\"3\"/></playeritems>"
        "<levels><level name=\"tutorial01.01_plus\" is_open=\"1\" stars=\"3\" time=\"12.5\" score=\"100\"/></levels>"
        "<packs><pack name=\"tutorial01\" is_open=\"1\" is_lock=\"0\"/></packs>"
        "<health increment=\"1\" count=\"4\" countdown=\"10.5\" time_refill_heart=\"1800\">"
        "<lost_name value=\"1700000000\"/><lost_name value=\"4102444800\"/></health>"
        "<statistic><item name=\"money\" value=\"5\"/></statistic></player>";
    return {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><players current=\"ann\">" + player + "</players>",
        "<players current=\"bob\">" + player +
            "<player name=\"bob\"/><player name=\"ann\"/><player name=\"\xC3\xA9\xF0\x9F\x99\x82\"/></players>",
        "<players current=\"nobody\"><player/><!-- c --><player name=\"&#1;&lt;\"/></players>",
        "<players/>",
        "<game><param key=\"a\" value=\"b\"/></game>",
        "<players current=\"x\"><player name=\"x\"><health count=\"-2147483648\" countdown=\"nan\" "
        "time_refill_heart=\"1e300\"/></player></players>",
        "<players",
        "",
    };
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

    emptyFolder();
    if (!writePlayersFile(first, folder))
        std::abort();
    KCPlayerManager second;
    second.setDelegate(&delegate);
    if (!loadPlayers(second, folder))
        std::abort();
    const Profiles again = profilesOf(second);
    if (again.names != read.names || again.hasCurrent != read.hasCurrent || again.current != read.current)
        std::abort();
    return 0;
}
