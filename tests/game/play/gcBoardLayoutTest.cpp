/*
 * Tests the board layout's settings loader: the grid geometry it derives from cell size, block
 * size, block shift and position, that block counts are reset on every load, that each missing or
 * malformed setting makes the load fail, and how pointer positions map to column and row. Level
 * text comes from playtest::levelXml, and a local helper loads only its settings node.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "PlayFixtures.h"
#include "game/play/gcBoardLayout.h"

using playtest::LevelSpec;

namespace {

// Returns false when the text does not parse; otherwise the layout reads the settings child of the
// root.
bool loadLayout(gcBoardLayout& layout, const std::string& xml)
{
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str()))
        return false;
    return layout.load(doc.first_child().child("settings"));
}

// One row of expected geometry: inputs first, then the expected block counts, size in pixels,
// top-left corner and cell origin.
struct LayoutCase {
    const char* name;
    int cols, rows;
    const char* elSize;
    const char* block;
    const char* shift;
    const char* position;
    int blocksX, blocksY, width, height;
    float left, top, originX, originY;
};

} // namespace

TEST(gcBoardLayout, DerivedGeometry)
{
    // The expected values satisfy left = position − width / 2 and origin = left − shift. In
    // "example", 512 − 306 / 2 = 359 and 359 − (−2) = 361. The block counts match cells divided by
    // block size, rounded up: 7 columns in blocks of 5 give 2.
    const LayoutCase cases[] = {
        {"example", 10, 10, "30 30", "5 5", "-2 -2", "512 400", 2, 2, 306, 306, 359, 247, 361, 249},
        {"no blocks", 10, 10, "30 30", "0 0", "-2 -3", "512 400", 0, 0, 2, 3, 511, 398.5f, 513,
         401.5f},
        {"partial blocks", 7, 3, "20 10", "5 5", "-1 0", "100 100", 2, 1, 203, 50, -1.5f, 75, -0.5f,
         75},
        {"positive shift", 4, 4, "10 10", "2 2", "1 1", "0 0", 2, 2, 37, 37, -18.5f, -18.5f, -19.5f,
         -19.5f},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSpec spec;
        spec.cols = c.cols;
        spec.rows = c.rows;
        spec.elSize = c.elSize;
        spec.block = c.block;
        spec.shiftBlock = c.shift;
        spec.position = c.position;
        // A non-zero bonus count, so the check below shows it is read from the settings.
        spec.bonuses = "3";
        gcBoardLayout layout;
        ASSERT_TRUE(loadLayout(layout, playtest::levelXml(spec)));
        EXPECT_EQ(layout.blocksX, c.blocksX);
        EXPECT_EQ(layout.blocksY, c.blocksY);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_FLOAT_EQ(layout.left, c.left);
        EXPECT_FLOAT_EQ(layout.top, c.top);
        EXPECT_FLOAT_EQ(layout.originX, c.originX);
        EXPECT_FLOAT_EQ(layout.originY, c.originY);
        EXPECT_EQ(layout.bonusCount, 3u);
    }
}

TEST(gcBoardLayout, BlockCountsFollowEachLoad)
{
    // A layout lives as long as the gameplay: a level without blocks after
    // one with blocks must not keep the old counts.
    gcBoardLayout layout;
    LevelSpec spec;
    spec.cols = spec.rows = 10;
    ASSERT_TRUE(loadLayout(layout, playtest::levelXml(spec)));
    EXPECT_EQ(layout.blocksX, 2);
    spec.block = "0 0";
    ASSERT_TRUE(loadLayout(layout, playtest::levelXml(spec)));
    EXPECT_EQ(layout.blocksX, 0);
    EXPECT_EQ(layout.blocksY, 0);
    EXPECT_EQ(layout.width, 2);
}

TEST(gcBoardLayout, RefusesMissingOrMalformedSettings)
{
    const std::string good =
        "<l><settings elSize=\"30 30\" grid=\"2 2\" block=\"0 0\" shiftBlock=\"0 0\" "
        "position=\"0 0\" bonuses=\"0\"><block/><selection_yes/><selection_no/></settings></l>";
    gcBoardLayout layout;
    // The unedited text must load, so each failure below comes from its single edit alone.
    ASSERT_TRUE(loadLayout(layout, good));

    struct Edit {
        const char* what;
        const char* from;
        const char* to;
    };
    // Each edit either removes an attribute or child, or gives it a value that must be refused.
    // The last one asks for a 2000000000-pixel cell width, which cannot fit in a 32-bit integer.
    const Edit edits[] = {
        {"no elSize", "elSize=\"30 30\"", ""},
        {"no grid", "grid=\"2 2\"", ""},
        {"no block", "block=\"0 0\"", ""},
        {"no shiftBlock", "shiftBlock=\"0 0\"", ""},
        {"no position", "position=\"0 0\"", ""},
        {"no bonuses", "bonuses=\"0\"", ""},
        {"no block sprite", "<block/>", ""},
        {"no selection_yes", "<selection_yes/>", ""},
        {"no selection_no", "<selection_no/>", ""},
        {"cell width 0", "elSize=\"30 30\"", "elSize=\"0 30\""},
        {"cell height negative", "elSize=\"30 30\"", "elSize=\"30 -4\""},
        {"no columns", "grid=\"2 2\"", "grid=\"0 2\""},
        {"text grid", "grid=\"2 2\"", "grid=\"a b\""},
        {"negative block", "block=\"0 0\"", "block=\"-5 5\""},
        {"board beyond 32 bits", "elSize=\"30 30\" grid=\"2 2\" block=\"0 0\"",
         "elSize=\"2000000000 30\" grid=\"2 2\" block=\"2 2\""},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        std::string xml = good;
        // Assumes `from` occurs in `good`; a missing pattern would make find return npos.
        xml.replace(xml.find(e.from), std::string(e.from).size(), e.to);
        // A fresh layout each time, so no value from an earlier load can hide a failure.
        gcBoardLayout fresh;
        EXPECT_FALSE(loadLayout(fresh, xml));
    }
    pugi::xml_node none;
    // An empty node must be refused too.
    EXPECT_FALSE(layout.load(none));
}

TEST(gcBoardLayout, PointerMapsToTheUniformGrid)
{
    LevelSpec spec;
    spec.cols = spec.rows = 10;
    gcBoardLayout layout;
    ASSERT_TRUE(loadLayout(layout, playtest::levelXml(spec)));
    struct Probe {
        float x, y;
        bool inside;
        int column, row;
    };
    // Origin (361, 249), cells of 30: the block gap is not taken into
    // account, so x = 361 + 150 lies in column 5 although the sixth cell is
    // drawn 2 pixels further right.
    const Probe probes[] = {
        {361, 249, true, 0, 0},     {390.9f, 278.9f, true, 0, 0}, {391, 249, true, 1, 0},
        {511, 249, true, 5, 0},     {360, 300, false, 0, 0},      {400, 248, false, 0, 0},
        {360.5f, 249, true, 0, 0},  {661, 549, true, 10, 10},     {1e30f, 300, false, 0, 0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        int c = -1, r = -1;
        // The column and row are checked only when the point is reported inside.
        EXPECT_EQ(layout.cellIndexAt(p.x, p.y, c, r), p.inside);
        if (p.inside) {
            EXPECT_EQ(c, p.column);
            EXPECT_EQ(r, p.row);
        }
    }
}
