// A level file, started the way the game starts a level (the gameplay reads
// it through the resource manager, packed or plain, builds the board and its
// clues) and then played: strokes along every row and column with both
// tools, a hint, pointer moves anywhere, frames. Any bytes must start or be
// refused cleanly; a refused level leaves nothing behind, a started one
// plays without reaching outside its board.
#include "fuzz/FuzzSupport.h"
#include "game/play/GameplayRig.h"

#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

kevfuzz::Seeds seeds()
{
    using playtest::LevelSpec;
    kevfuzz::Seeds all;
    LevelSpec plus;
    plus.picture = "..#....#..#####..#....#..";
    all.push_back(playtest::levelXml(plus));
    LevelSpec wide = plus;
    wide.cols = 7;
    wide.rows = 3;
    wide.picture = "#.#.#.#.#####.#######";
    wide.bonuses = "2";
    all.push_back(playtest::levelXml(wide));
    LevelSpec cut = plus;
    cut.nodes = 7; // fewer cells than the grid has
    all.push_back(playtest::levelXml(cut));
    LevelSpec single = plus;
    single.cols = 1;
    single.rows = 1;
    single.picture = "x";
    all.push_back(playtest::levelXml(single));
    // The game's own levels, as the build made them.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KEV_GAME_DIR "/Resources", error))
        if (entry.is_regular_file() && entry.path().extension() == ".xml") {
            const std::string text = kevfuzz::fileText(entry.path());
            if (text.find("<gElements") != std::string::npos && all.size() < 16)
                all.push_back(text);
        }
    return all;
}

playtest::Rig& rig()
{
    static auto* instance = new playtest::Rig();
    return *instance;
}

// The centre of a cell of the started board, in game pixels.
void pointAtCell(playtest::Rig& r, int column, int row)
{
    const gcBoardLayout& board = r.gameplay->layout;
    r.input.onMouseMove(int32_t(board.originX + (float(column) + 0.5f) * float(board.elW)),
                        int32_t(board.originY + (float(row) + 0.5f) * float(board.elH)));
    r.gameplay->onMouseMove();
}

void stroke(playtest::Rig& r, int32_t button, int c0, int r0, int c1, int r1)
{
    pointAtCell(r, c0, r0);
    r.input.onKeyDown(button);
    r.gameplay->onMouseDown(button);
    pointAtCell(r, c1, r1);
    r.input.onKeyUp(button);
    r.gameplay->onMouseUp(button);
    r.frames(3);
}

} // namespace

KEV_FUZZ_SEEDS_AND_SET_UP(seeds, rig)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    playtest::Rig& r = rig();
    r.sandbox->write("level.xml", std::string(reinterpret_cast<const char*>(data), size));
    // The folder is listed when mounted: again, to see the file anew.
    r.sandbox->manager().unmount(std::string());
    r.sandbox->manager().mount(std::string());
    r.game.player.heartCount = 3;
    // A level file the resource manager cannot read at all ends the real
    // game on purpose through the load-error box: no finding.
    KCResource* resource = r.sandbox->manager().getByName("level.xml");
    pugi::xml_document* document = resource ? r.sandbox->manager().loadXml(resource) : nullptr;
    if (!document) {
        r.sandbox->manager().releaseUnused();
        return 0;
    }
    r.sandbox->manager().releaseByHandle(document);
    if (!r.gameplay->startLevel(r.chosen("level.xml"))) {
        if (r.gameplay->isRunning() || !r.gameplay->levelName.empty())
            std::abort();
        r.sandbox->manager().releaseUnused();
        return 0;
    }
    r.gameplay->resetState();
    const gcBoardLayout& board = r.gameplay->layout;
    // Bounded: a large board is played along its first rows and columns.
    const int cols = std::min(board.cols, 24), rows = std::min(board.rows, 24);
    for (int row = 0; row < rows && r.gameplay->isRunning(); ++row)
        stroke(r, row % 2 ? 2 : 1, 0, row, cols - 1, row);
    if (r.gameplay->isRunning())
        r.gameplay->useHint();
    for (int column = 0; column < cols && r.gameplay->isRunning(); ++column)
        stroke(r, 1, column, 0, column, rows - 1);
    // Pointer moves anywhere, off the board included.
    for (size_t i = 0; i + 1 < size && i < 32; i += 2) {
        r.input.onMouseMove(int32_t(data[i]) * 5 - 100, int32_t(data[i + 1]) * 4 - 100);
        r.gameplay->onMouseMove();
    }
    r.frames(10);
    r.gameplay->stopLevel();
    r.gameplay->releaseLevel();
    r.frames(2);
    r.game.windows.update();
    r.sandbox->manager().releaseUnused();
    return 0;
}
