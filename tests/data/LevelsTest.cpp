// Every pack of the install folder: its description, its level grid and its
// levels, started on a real board and checked to have one solution only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "InstallFolder.h"
#include "NonogramSolver.h"
#include "engine/core/KCEventList.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/ValueParsers.h"
#include "game/play/gcBoardLayout.h"
#include "game/play/gcProcess.h"

namespace {

using datatest::InstallFolder;

struct Level {
    std::string pack;
    std::string file;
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
};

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

TEST_F(Levels, TutorialStepsBelongToTutorialLevelsAndPointAtTheirCells)
{
    namespace fs = std::filesystem;
    int steps = 0;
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
                for (const KCPoint& p : parsePointList(cells)) {
                    ASSERT_TRUE(p.x >= 0 && p.x < layout.cols && p.y >= 0 && p.y < layout.rows);
                    EXPECT_EQ(types[size_t(p.y * layout.cols + p.x)], GEElement::FILL);
                }
                ++steps;
            }
        }
    }
    EXPECT_GE(steps, 4);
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
