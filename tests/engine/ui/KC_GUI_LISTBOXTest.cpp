/*
 * Tests for the list box. The fixture builds one list box from a 200 x 90 panel and gives it four
 * items, of which only three rows of 30 are visible. The tests cover selection by press and by the
 * Up and Down keys, presses on empty rows and with no rows at all, selection by text, the item
 * limit and the drawing order. Each row spans 30 pixels down from y 155, so a y value picks the
 * row under the pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/KC_GUI_LISTBOX.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

using KEV::KC_GUI_LISTBOX;

// A 200 x 90 panel centred on (300, 200): three rows of 30 from y 155.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.picture("panel.png", 200, 90);
        rig.picture("sel.png", 200, 30);
        rig.picture("row.png", 200, 30);
        rig.picture("font.png", 256, 256);
        rig.file("font.xml", w2test::fontXml(L"abcdefghijklmnopqrstuvwxyz?", 8));
        rig.mount();
        root = std::make_unique<KEV::KC_GUI_OBJECT>(0);
        // The list is owned by root, so the cast pointer stays valid for as long as the fixture's
        // root lives.
        list = static_cast<KC_GUI_LISTBOX*>(root->attach(std::make_unique<KC_GUI_LISTBOX>(
            9, "sel.png", "panel.png", "slider.png", "font.png", "font.xml", 0.0f)));
        list->setPosition(300.0f, 200.0f, 0.0f);
        // With four items and three visible rows, the fourth item, "delta", can be reached only
        // with the keys, not by a press.
        for (const char* item : {"alpha", "beta", "gamma", "delta"})
            list->addItem(item);
        root->acquireTexturesTree();
    }

    // The press and release go to x 300, the panel's centre column. The press's code is returned
    // and the release's code is dropped.
    int clickAt(int y)
    {
        rig.move(*root, 300, y);
        const int code = rig.down(*root);
        rig.up(*root);
        return code;
    }

    w2test::Rig rig;
    std::unique_ptr<KEV::KC_GUI_OBJECT> root;
    KC_GUI_LISTBOX* list = nullptr;
};

TEST_F(ListBoxTest, BuiltFromThePanel)
{
    EXPECT_EQ(list->kind, 14);
    EXPECT_TRUE(list->built);
    EXPECT_FLOAT_EQ(list->panelWidth(), 200.0f);
    EXPECT_EQ(list->rowHeight, 30);
    ASSERT_TRUE(list->font);
    EXPECT_EQ(list->panel->id(), 1);
}

TEST_F(ListBoxTest, ClicksAndKeys)
{
    struct Step {
        char what; // c click at y, d Down released, u Up released
        int y;
        int code;
        int selected;
    };
    // Trace: y 160 falls in row 0 (155 to 185), y 200 in row 1 (185 to 215) and y 240 in row 2
    // (215 to 245). Down then moves from row 2 to item 3 and stays there, and Up walks back to 0
    // and stops. Y 300 lies below the panel, so that press answers 0, and the next Down finds no
    // pointer over the list.
    const Step steps[] = {
        {'c', 160, 7, 0}, {'c', 200, 7, 1}, {'c', 240, 7, 2},
        {'d', 0, 0, 3},   {'d', 0, 0, 3},   // Down on the last item keeps it
        {'u', 0, 0, 2},   {'u', 0, 0, 1},   {'u', 0, 0, 0}, {'u', 0, 0, 0},
        {'c', 300, 0, 0},                   // outside: not hot, nothing
        {'d', 0, 0, 0},                     // keys need the pointer over the list
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.what << " " << s.y);
        int code = 0;
        if (s.what == 'c')
            code = clickAt(s.y);
        else
            rig.type(*root, s.what == 'd' ? KCKey::Down : KCKey::Up);
        EXPECT_EQ(code, s.code);
        EXPECT_EQ(list->selectedRow, s.selected);
    }
}

TEST_F(ListBoxTest, ClickBelowTheLastRowSelectsNothing)
{
    KC_GUI_LISTBOX& two = *list;
    two.items.resize(2);
    clickAt(200);
    EXPECT_EQ(two.selectedRow, 1);
    // Row 2 is at or past the item count of 2, so the press still answers 7 but the selection
    // stays on row 1.
    EXPECT_EQ(clickAt(240), 7); // the third row is empty
    EXPECT_EQ(two.selectedRow, 1);

    two.items.clear();
    two.selectedRow = 0;
    EXPECT_EQ(clickAt(160), 7);
    EXPECT_EQ(two.selectedRow, 0);
    // With no items, a selectedRow of 0 points at nothing, so no text comes back.
    EXPECT_EQ(two.getSelectedText(), nullptr);
    EXPECT_EQ(two.getFirstItemText(), L"");
}

TEST_F(ListBoxTest, NoRowsNeverDivideByZero)
{
    // With zero visible rows the row height is 0, so a press answers 7 but selects no row.
    list->setVisibleCount(0);
    EXPECT_EQ(list->rowHeight, 0);
    EXPECT_EQ(clickAt(200), 7);
    EXPECT_EQ(list->selectedRow, 0);
    list->setScript("", 0); // all rows: the height shared out is 0
    list->setSize(200, 90);
    EXPECT_EQ(list->rowHeight, 0);
    clickAt(200);
    EXPECT_EQ(list->selectedRow, 0);
    root->drawTree(); // nothing to divide either
}

TEST_F(ListBoxTest, ItemsAndSelectionByText)
{
    list->addItem("beta");
    list->selectText(L"beta");
    EXPECT_EQ(list->selectedRow, 4); // the last equal item
    // A text with no equal item leaves the selection where it was.
    list->selectText(L"omega");
    EXPECT_EQ(list->selectedRow, 4);
    ASSERT_NE(list->getSelectedText(), nullptr);
    EXPECT_EQ(*list->getSelectedText(), L"beta");
    // A selectedRow of -1 means no selection. The first item's text does not depend on it.
    list->selectedRow = -1;
    EXPECT_EQ(list->getSelectedText(), nullptr);
    EXPECT_EQ(list->getFirstItemText(), L"alpha");

    list->maxItems = 5;
    list->addItem("more");
    EXPECT_EQ(list->itemCount(), 5);
    // At the limit of five items any further add is refused, whatever its bytes.
    list->addItem("\xff\xfe bad bytes");
    EXPECT_EQ(list->itemCount(), 5);
}

TEST_F(ListBoxTest, DrawsTheFirstVisibleRows)
{
    list->setScript("row.png", 3);
    // This list box stays out of the tree, so its textures are acquired, it is drawn and its
    // textures are released by hand.
    KC_GUI_LISTBOX fresh(3, "sel.png", "panel.png", "", "font.png", "font.xml", 0.0f);
    fresh.setScript("row.png", 3);
    fresh.setPosition(300.0f, 200.0f, 0.0f);
    for (const char* item : {"ab", "cde", "f", "gh"})
        fresh.addItem(item);
    fresh.selectedRow = 1;
    fresh.acquireTextures();
    rig.recorder.forget();
    fresh.draw();
    const auto quads = w2test::drawnQuads(rig.recorder);
    // Panel, then per row: row quad (+ selected row quad) and its glyphs.
    ASSERT_EQ(quads.size(), 1u + 3u + 1u + 2u + 3u + 1u);
    EXPECT_FLOAT_EQ(quads[0].left(), 200.0f);
    // Row 1: its row quad, then the selected quad, centred on y 200.
    EXPECT_FLOAT_EQ(quads[4].top(), 200.0f - 8.0f);
    EXPECT_FLOAT_EQ(quads[5].top(), 200.0f - 8.0f);
    // Its first glyph at x0 = 300 - 100 + 10.
    EXPECT_FLOAT_EQ(quads[6].left(), 210.0f);
    fresh.releaseTextures();
}

} // namespace
