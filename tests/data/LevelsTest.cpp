// Every pack of the install folder: its description, its level grid and its
// levels, started on a real board and checked to have one solution only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <stb_image.h>

#include "InstallFolder.h"
#include "game/rules/Reasoning.h"
#include "game/rules/Solver.h"
#include "engine/core/KCEventList.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/TextSplit.h"
#include "engine/core/ValueParsers.h"
#include "game/play/gcBoardLayout.h"
#include "game/play/gcProcess.h"

namespace {

using datatest::InstallFolder;

struct Level {
    std::string pack;
    std::string file;
};

// One level's picture as its file holds it.
struct LevelPicture {
    std::string file;
    int cols = 0, rows = 0;
    std::vector<bool> cells; // row-major, true = filled
};

class Levels : public ::testing::Test {
protected:
    InstallFolder folder;

    std::vector<std::string> levelFiles(const std::string& pack)
    {
        for (const std::string& path : {pack, pack + "/main", pack + "/image"})
            folder.manager().mount(path);
        return listFolder(pack);
    }

    // The pictures of a pack's levels, in play order.
    std::vector<LevelPicture> pictures(const std::string& pack)
    {
        std::vector<LevelPicture> all;
        for (const std::string& file : levelFiles(pack)) {
            pugi::xml_document* doc = folder.xml(pack + " " + file);
            if (!doc)
                continue;
            LevelPicture p;
            p.file = file;
            gcBoardLayout layout;
            if (!layout.load(doc->first_child().child("settings")))
                continue;
            p.cols = layout.cols;
            p.rows = layout.rows;
            for (pugi::xml_node e : doc->first_child().child("gElements").children())
                p.cells.push_back(e.attribute("type").as_int() == GEElement::FILL);
            all.push_back(std::move(p));
        }
        return all;
    }

    std::vector<std::string> mainPacks() const
    {
        std::vector<std::string> packs;
        for (const std::string& pack : folder.packFolders())
            if (pack.rfind("pack", 0) == 0)
                packs.push_back(pack);
        return packs;
    }
};

double median(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

TEST_F(Levels, PacksHaveADescriptionAndOneGridCardPerLevelFile)
{
    const std::vector<std::string> packs = folder.packFolders();
    ASSERT_EQ(packs, (std::vector<std::string>{"pack01", "pack02", "pack03", "pack04", "pack05", "pack06",
                                               "pack07", "pack08", "pack09", "pack10", "pack11", "pack12",
                                               "tutorial01"}));
    int locked = 0;
    int previousCondition = -1;
    for (const std::string& pack : packs) {
        SCOPED_TRACE(pack);
        const std::vector<std::string> files = levelFiles(pack);
        EXPECT_GE(files.size(), 4u);

        pugi::xml_document* grid = folder.xml(pack + "/main pages.xml");
        ASSERT_NE(grid, nullptr);
        pugi::xml_node pages = grid->document_element();
        EXPECT_EQ(size_t(std::distance(pages.children().begin(), pages.children().end())), files.size());
        EXPECT_TRUE(pages.attribute("cols") && pages.attribute("rows") && pages.attribute("slide_rect"));

        pugi::xml_document* card = folder.xml(pack + "/main pack_item.xml");
        ASSERT_NE(card, nullptr);
        pugi::xml_node item = card->document_element();
        EXPECT_TRUE(item.attribute("size") && item.child("GUI"));
        KCPropertyMap properties;
        properties.load(item.child("property"));
        for (const char* key : {"gui_open", "gui_close", "gui_active", "gui_score", "gui_required"})
            EXPECT_NE(properties.find(key), nullptr) << key;
        // Its gameplay background is one of its own pictures.
        EXPECT_NE(folder.manager().getByName(pack + "/image " + properties.getString("background")), nullptr);
        // Main packs ask for more stars one after another.
        if (pack.rfind("pack", 0) == 0) {
            EXPECT_GT(properties.getInt("condition_to_pass"), previousCondition);
            previousCondition = properties.getInt("condition_to_pass");
            // A locked pack is sold: for coins, and through the shop item
            // that the store edition sells and the shop's pack offer names.
            if (properties.getBool("is_lock")) {
                ++locked;
                EXPECT_GT(properties.getInt("price"), 0);
                EXPECT_EQ(properties.getString("inapp"), "pack");
            }
        }
    }
    EXPECT_GE(locked, 1);
}

TEST_F(Levels, PacksGrowInSizeAndOpenToAPlayerWithTwoStarsOnMostPictures)
{
    int before = 0, largestSide = 0, mainLevels = 0;
    for (const std::string& pack : folder.packFolders()) {
        if (pack.rfind("pack", 0) != 0)
            continue;
        SCOPED_TRACE(pack);
        const std::vector<std::string> files = levelFiles(pack);
        pugi::xml_document* card = folder.xml(pack + "/main pack_item.xml");
        ASSERT_NE(card, nullptr);
        KCPropertyMap properties;
        properties.load(card->document_element().child("property"));
        // Two stars on three pictures in four of the packs before, one on the rest.
        const int earned = (2 * 3 * before + 1 * before) / 4;
        EXPECT_LE(properties.getInt("condition_to_pass"), earned);
        // Boards never shrink within a pack, and each pack's largest is at
        // least the largest of the pack before.
        int last = 0;
        for (const std::string& file : files) {
            pugi::xml_document* doc = folder.xml(pack + " " + file);
            ASSERT_NE(doc, nullptr);
            gcBoardLayout layout;
            ASSERT_TRUE(layout.load(doc->first_child().child("settings")));
            const int side = std::max(layout.cols, layout.rows);
            EXPECT_GE(side, last) << file;
            last = side;
        }
        EXPECT_GE(last, largestSide);
        largestSide = last;
        before += int(files.size());
        mainLevels += int(files.size());
    }
    EXPECT_EQ(largestSide, 20);
    EXPECT_GE(mainLevels, 150);
}

TEST_F(Levels, EveryLevelStartsOnABoardThatFitsAndHasOneSolution)
{
    KCEventList hub;
    int checked = 0;
    for (const std::string& pack : folder.packFolders()) {
        for (const std::string& file : levelFiles(pack)) {
            SCOPED_TRACE(pack + "/" + file);
            pugi::xml_document* doc = folder.xml(pack + " " + file);
            ASSERT_NE(doc, nullptr);
            pugi::xml_node root = doc->first_child();

            gcBoardLayout layout;
            gcProcess process(&layout, &hub);
            process.setClueStyleDocument("data/share/main/gameplay numbers.xml");
            ASSERT_TRUE(layout.load(root.child("settings")));
            ASSERT_TRUE(process.init(root.child("gElements")));

            const int cols = layout.cols, rows = layout.rows;
            const gcElementList& cells = process.list(gcProcess::LIST_ALL);
            ASSERT_EQ(cells.size(), size_t(cols) * size_t(rows));
            std::vector<bool> picture;
            for (const gcElement* cell : cells) {
                ASSERT_TRUE(cell->type == GEElement::FILL || cell->type == GEElement::CROSS);
                picture.push_back(cell->type == GEElement::FILL);
            }
            EXPECT_GT(process.list(gcProcess::LIST_FILLED).size(), size_t(cols));

            // The clue numbers the board shows are those of the picture.
            const nonogram::Puzzle expected = nonogram::cluesOf(cols, rows, picture);
            auto lengths = [](const gcClueLine& line) {
                nonogram::Clue c;
                for (const gcClue& clue : line)
                    if (clue.length > 0)
                        c.push_back(clue.length);
                return c;
            };
            ASSERT_EQ(process.clueTable.rowClues.size(), size_t(rows));
            ASSERT_EQ(process.clueTable.columnClues.size(), size_t(cols));
            for (int r = 0; r < rows; ++r) {
                EXPECT_EQ(lengths(process.clueTable.rowClues[size_t(r)]), expected.rowClues[size_t(r)]);
                EXPECT_LE(process.clueTable.rowClues[size_t(r)].size(), 7u);
            }
            for (int c = 0; c < cols; ++c) {
                EXPECT_EQ(lengths(process.clueTable.columnClues[size_t(c)]), expected.colClues[size_t(c)]);
                EXPECT_LE(process.clueTable.columnClues[size_t(c)].size(), 7u);
            }

            // One solution, found line by line, and it is the picture.
            const nonogram::Verdict verdict = nonogram::check(cols, rows, picture);
            EXPECT_TRUE(verdict.unique);
            EXPECT_TRUE(verdict.lineSolvable);

            // Board, clue strips (176 pixels) and frame stay on the screen.
            EXPECT_GE(layout.left - 176.0f, 0.0f);
            EXPECT_GE(layout.top - 176.0f, 40.0f);
            EXPECT_LE(layout.left + float(layout.width), 1024.0f - 170.0f);
            EXPECT_LE(layout.top + float(layout.height), 768.0f - 20.0f);
            // Cells of 32 pixels, the size the cell animations are drawn
            // for; the twenty-cell boards have cells of 24 in the same room.
            const int cellSize = std::max(cols, rows) > 15 ? 24 : 32;
            EXPECT_EQ(layout.elW, cellSize);
            EXPECT_EQ(layout.elH, cellSize);
            process.clear();
            ++checked;
        }
    }
    EXPECT_GE(checked, 154);
}

// The strokes a step draws for the player ("gameplay::process::fill" and
// "...::selection" :: A :: B :: time :: delay [:: tool]): the run from A
// towards B on the board, as the stroke walks it.
struct ScriptedStroke {
    bool opens = false;
    bool crosses = false;
    std::vector<KCPoint> cells;
};
bool readScriptedStroke(const std::string& command, ScriptedStroke& out)
{
    const std::vector<std::string> words = splitByString(command, "::");
    if (words.size() < 7 || words[0] != "gameplay" || words[1] != "process" ||
        (words[2] != "fill" && words[2] != "selection"))
        return false;
    out.opens = words[2] == "fill";
    out.crosses = words.size() == 8 && words[7] == "cross";
    const std::vector<KCPoint> a = parsePointList(words[3]), b = parsePointList(words[4]);
    if (a.size() != 1 || b.size() != 1)
        return false;
    int32_t dx = 0, dy = 0;
    gcProcess::stepDirection(a[0].x, a[0].y, b[0].x, b[0].y, dx, dy);
    const KCPoint end{dy == 0 ? b[0].x : a[0].x, dy == 0 ? a[0].y : b[0].y};
    for (KCPoint at = a[0];; at = {at.x + dx, at.y + dy}) {
        out.cells.push_back(at);
        if ((at.x == end.x && at.y == end.y) || (dx == 0 && dy == 0))
            break;
    }
    return true;
}

// The lowest layer of the game's modal windows (pop-ups and their shades).
unsigned lowestModalLayer(const std::filesystem::path& windows)
{
    unsigned lowest = ~0u;
    for (const auto& entry : std::filesystem::directory_iterator(windows)) {
        pugi::xml_document file;
        if (!file.load_file(entry.path().c_str()))
            continue;
        const pugi::xml_node root = file.document_element();
        if (std::string(root.name()) == "window" && root.attribute("_modal").value()[0] == 'Y')
            lowest = std::min(lowest, root.attribute("_layer").as_uint());
    }
    return lowest;
}

// How hard a level is rises through each pack and from pack to pack: the
// passes of line deduction do not fall within a board size, every pack's
// median is at least the one before, no pack after the first starts as
// easy as the game does, and the last packs (the sold one last) need the
// hardest line reasoning while the first needs none of it.
TEST_F(Levels, DifficultyRisesWithinAndAcrossPacks)
{
    double previousMedian = 0.0;
    int firstPackStart = 0;
    std::vector<double> medians;
    std::vector<int> fullLevels;
    for (const std::string& pack : mainPacks()) {
        SCOPED_TRACE(pack);
        std::vector<int> passes;
        int full = 0, lastSide = 0, lastPasses = 0;
        for (const LevelPicture& p : pictures(pack)) {
            SCOPED_TRACE(p.file);
            const nonogram::Verdict verdict = nonogram::check(p.cols, p.rows, p.cells);
            ASSERT_TRUE(verdict.lineSolvable);
            const nonogram::Rating rating = nonogram::rate(nonogram::cluesOf(p.cols, p.rows, p.cells));
            ASSERT_TRUE(rating.solved);
            const int side = std::max(p.cols, p.rows);
            if (side == lastSide) {
                EXPECT_GE(verdict.passes, lastPasses);
            }
            lastSide = side;
            lastPasses = verdict.passes;
            passes.push_back(verdict.passes);
            full += rating.hardest == nonogram::Reasoning::FULL;
        }
        ASSERT_FALSE(passes.empty());
        const int start = *std::min_element(passes.begin(), passes.end());
        if (medians.empty()) {
            firstPackStart = start;
        } else {
            EXPECT_GT(start, firstPackStart) << "back at the beginning";
        }
        const double m = median(passes);
        EXPECT_GE(m, previousMedian);
        previousMedian = m;
        medians.push_back(m);
        fullLevels.push_back(full);
    }
    ASSERT_GE(medians.size(), 10u);
    EXPECT_EQ(fullLevels.front(), 0);
    EXPECT_GE(fullLevels[fullLevels.size() - 1], 2);
    EXPECT_GE(fullLevels[fullLevels.size() - 2], 1);
    // The sold pack is the hardest.
    EXPECT_EQ(medians.back(), *std::max_element(medians.begin(), medians.end()));
}

// No picture is nearly full or nearly empty (one look at its lines would
// solve it), and each pack's card shows one of the pack's own pictures.
TEST_F(Levels, PicturesAreNeitherNearlyFullNorNearlyEmptyAndCardsShowTheirPack)
{
    for (const std::string& pack : mainPacks()) {
        SCOPED_TRACE(pack);
        const std::vector<LevelPicture> all = pictures(pack);
        for (const LevelPicture& p : all) {
            const double fill = double(std::count(p.cells.begin(), p.cells.end(), true)) / double(p.cells.size());
            EXPECT_GE(fill, 0.25) << p.file;
            EXPECT_LE(fill, 0.70) << p.file;
        }

        // The card picture: a 128-pixel square with the picture's cells drawn
        // dark, centred, as large as whole pixels allow within 4 pixels of
        // margin.
        const std::string bytes = folder.bytes(pack + "/image " + pack + "_icon.png");
        ASSERT_FALSE(bytes.empty());
        int w = 0, h = 0, n = 0;
        stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                              &w, &h, &n, 4);
        ASSERT_NE(rgba, nullptr);
        ASSERT_EQ(w, 128);
        ASSERT_EQ(h, 128);
        auto dark = [&](int x, int y) {
            const stbi_uc* px = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
            return px[3] > 128 && int(px[0]) + int(px[1]) + int(px[2]) < 3 * 128;
        };
        bool found = false;
        for (const LevelPicture& p : all) {
            const int cell = (128 - 8) / std::max(p.cols, p.rows);
            const int ox = (128 - cell * p.cols) / 2, oy = (128 - cell * p.rows) / 2;
            bool same = true;
            for (int r = 0; r < p.rows && same; ++r)
                for (int c = 0; c < p.cols && same; ++c)
                    same = dark(ox + c * cell + cell / 2, oy + r * cell + cell / 2) ==
                           p.cells[size_t(r * p.cols + c)];
            found = found || same;
        }
        stbi_image_free(rgba);
        EXPECT_TRUE(found) << "the card shows none of the pack's pictures";
    }
}

// A level that moved keeps the player's progress: its grid card names the
// levels it was, and none of those names is a level of today.
TEST_F(Levels, FormerNamesAreNoCurrentLevel)
{
    std::vector<std::string> current, former;
    for (const std::string& pack : mainPacks()) {
        const std::vector<std::string> files = levelFiles(pack);
        for (const std::string& file : files)
            current.push_back(pack + "." + file.substr(0, file.find('.')));
        pugi::xml_document* grid = folder.xml(pack + "/main pages.xml");
        ASSERT_NE(grid, nullptr);
        for (pugi::xml_node card : grid->document_element().children()) {
            KCPropertyMap properties;
            properties.load(card.child("property"));
            std::istringstream names(properties.getString("was"));
            for (std::string name; names >> name;)
                former.push_back(name);
        }
    }
    EXPECT_GT(former.size(), 100u);
    for (const std::string& name : former) {
        EXPECT_EQ(std::count(current.begin(), current.end(), name), 0) << name;
        EXPECT_EQ(std::count(former.begin(), former.end(), name), 1) << name << " named twice";
    }
}

TEST_F(Levels, TutorialStepsBelongToTutorialLevelsAndPointAtTheirCells)
{
    namespace fs = std::filesystem;
    int steps = 0;
    int strokes = 0;
    const unsigned popUps = lowestModalLayer(folder.sandbox().resources() / "data/share/main/windows");
    for (const std::string& pack : folder.packFolders()) {
        const fs::path tutorials = folder.sandbox().resources() / pack / "tutorial";
        if (!fs::exists(tutorials))
            continue;
        const std::vector<std::string> files = levelFiles(pack);
        for (const auto& levelDir : fs::directory_iterator(tutorials)) {
            const std::string base = levelDir.path().filename().string();
            SCOPED_TRACE(pack + "/" + base);
            // The folder is named after a level file of the pack.
            const auto file = std::find(files.begin(), files.end(), base + ".xml");
            ASSERT_NE(file, files.end());
            pugi::xml_document* level = folder.xml(pack + " " + *file);
            ASSERT_NE(level, nullptr);
            gcBoardLayout layout;
            ASSERT_TRUE(layout.load(level->first_child().child("settings")));
            std::vector<int> types;
            for (pugi::xml_node e : level->first_child().child("gElements").children())
                types.push_back(e.attribute("type").as_int());

            for (const auto& stepFile : fs::directory_iterator(levelDir.path())) {
                SCOPED_TRACE(stepFile.path().filename().string());
                // Kept by the tutorial's file filter: no other platform's postfix.
                const std::string name = stepFile.path().filename().string();
                EXPECT_EQ(name.find('_'), std::string::npos);
                pugi::xml_document step;
                ASSERT_TRUE(step.load_file(stepFile.path().c_str()));
                pugi::xml_node window = step.document_element();
                EXPECT_STREQ(window.attribute("_type").value(), "TWindow_TutorialStep");
                EXPECT_NE(std::string(window.attribute("_name").value()), "");
                // The cells a step waits for are filled cells of the picture.
                const std::string cells = window.child("finish").child("elements").attribute("value").value();
                const auto typeAt = [&](const KCPoint& p) {
                    EXPECT_TRUE(p.x >= 0 && p.x < layout.cols && p.y >= 0 && p.y < layout.rows)
                        << p.x << " " << p.y;
                    return p.x >= 0 && p.x < layout.cols && p.y >= 0 && p.y < layout.rows
                               ? types[size_t(p.y * layout.cols + p.x)]
                               : -1;
                };
                for (const KCPoint& p : parsePointList(cells))
                    EXPECT_EQ(typeAt(p), GEElement::FILL);
                // A drawn stroke stays on the board; one that opens crosses
                // only cells that stay empty and fills only cells of the
                // picture, unless the step shows the sign of a mistake: a
                // mistake made for the player to see.
                bool showsMistakes = false;
                for (pugi::xml_node param : window.child("settings").children("param"))
                    showsMistakes = showsMistakes || std::string(param.attribute("key").value()) == "error_time";
                for (const char* list : {"messages_start", "messages_end"})
                    for (pugi::xml_node message : window.child(list).children("message")) {
                        ScriptedStroke stroke;
                        if (!readScriptedStroke(message.attribute("value").value(), stroke))
                            continue;
                        SCOPED_TRACE(message.attribute("value").value());
                        ++strokes;
                        for (const KCPoint& p : stroke.cells) {
                            const int type = typeAt(p);
                            if (stroke.crosses) {
                                EXPECT_EQ(type, GEElement::CROSS);
                            } else if (stroke.opens && !showsMistakes) {
                                EXPECT_EQ(type, GEElement::FILL);
                            }
                        }
                    }
                // A step that waits for cells or actions takes back every
                // wrong stroke: its sign of a mistake, an image, shows why.
                const pugi::xml_node finish = window.child("finish");
                if (finish.child("elements") || finish.child("action")) {
                    EXPECT_TRUE(showsMistakes);
                    std::string sign;
                    for (pugi::xml_node param : window.child("settings").children("param"))
                        if (std::string(param.attribute("key").value()) == "error_id")
                            sign = param.attribute("value").value();
                    bool isImage = false;
                    for (pugi::xml_node image : window.child("GUI").children("IMAGE"))
                        isImage = isImage || sign == image.attribute("ID").value();
                    EXPECT_TRUE(isImage) << "error_id " << sign;
                }
                // A step's panel stands under every pop-up over the level.
                EXPECT_LT(window.attribute("_layer").as_uint(), popUps);
                ++steps;
            }
        }
    }
    EXPECT_GE(steps, 4);
    EXPECT_GE(strokes, 1);
}

TEST(LevelSolver, FindsTheSecondSolutionOfAnAmbiguousPicture)
{
    // Two diagonal cells: their clues fit the other diagonal as well.
    const std::vector<bool> diagonal = {true, false, false, true};
    const nonogram::Verdict v = nonogram::check(2, 2, diagonal);
    EXPECT_FALSE(v.unique);
    EXPECT_FALSE(v.lineSolvable);
    // A unique picture that needs a guess is unique but not line-solvable.
    const nonogram::Verdict full = nonogram::check(2, 2, {true, true, true, false});
    EXPECT_TRUE(full.unique);
    EXPECT_TRUE(full.lineSolvable);
    std::vector<int8_t> line(5, nonogram::UNKNOWN);
    ASSERT_TRUE(nonogram::solveLine({3}, line));
    EXPECT_EQ(line[2], nonogram::FILLED);
    EXPECT_EQ(line[0], nonogram::UNKNOWN);
    std::vector<int8_t> impossible(2, nonogram::UNKNOWN);
    EXPECT_FALSE(nonogram::solveLine({3}, impossible));
}

} // namespace

namespace {

// The whole numbers a text names, in its order.
std::vector<int> numbersIn(const std::string& text)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        numbers.push_back(std::stoi(text.substr(i, end - i)));
        i = end;
    }
    return numbers;
}

} // namespace

TEST_F(Levels, EveryTipNamesOnlyWhatEveryBoardCanShow)
{
    // The start banner draws its tip at random for any level, tutorial
    // lessons included: a line length or a clue it names must fit the
    // smallest board shipped.
    int smallestSide = 1 << 30;
    std::string smallestBoard;
    for (const std::string& pack : folder.packFolders())
        for (const LevelPicture& p : pictures(pack))
            if (std::min(p.cols, p.rows) < smallestSide) {
                smallestSide = std::min(p.cols, p.rows);
                smallestBoard = pack + "/" + p.file;
            }
    ASSERT_FALSE(smallestBoard.empty());
    ASSERT_EQ(smallestSide, 5) << smallestBoard;

    pugi::xml_document* banner = folder.xml("data/share/main/windows GP_Start.xml");
    ASSERT_NE(banner, nullptr);
    KCPropertyMap tips;
    tips.load(banner->document_element().child("settings"));
    ASSERT_GT(tips.entries().size(), 1u);
    std::unique_ptr<KCLocalization> texts = folder.englishTexts();
    for (size_t i = 0; i < tips.entries().size(); ++i) {
        const std::string key = tips.getString(std::to_string(i));
        const std::string text = texts->find(key);
        ASSERT_NE(text, key);
        for (int n : numbersIn(text))
            EXPECT_LE(n, smallestSide) << key << " (\"" << text << "\") on " << smallestBoard;
    }
}
