// A person buys a pack: the real entry, headless, from a copy of the
// generated install folder. From the title to the pack list, page by page to
// the last pack, which is locked; its card leads to the shop, whose pack
// offer is bought with coins; the pack opens, and its first picture, a board
// of twenty by twenty, starts legible on the 1024 x 768 screen.
#include "PlaythroughRig.h"

#include <string>

#include "engine/core/KCFont.h"
#include "game/play/gcClueTable.h"
#include "game/screens/gcPagesItem_Shop.h"
#include "game/screens/gcWindow_Shop.h"

using namespace playtest;

namespace {

KCPack* lastMainPack(Player& p)
{
    std::deque<KCPack>& main = p.state().packs.findGroup(KCPack::KIND_MAIN);
    return main.empty() ? nullptr : &main.back();
}

TEST_F(Playthrough, ALockedPackIsBoughtInTheShopAndOpens)
{
    Player p;
    int32_t moneyBefore = 0;
    int32_t lastCard = 0;
    fromTheTitleToThePacks(p);
    p.then("the sold pack", [&] {
        // The player has saved up coins over many pictures.
        p.game()->player()->statistics.add("money", 650);
        moneyBefore = p.game()->player()->statistics.getInt("money");
        EXPECT_GE(moneyBefore, 600);
        KCPack* sold = lastMainPack(p);
        if (!sold) {
            p.fail("no main pack");
            return true;
        }
        EXPECT_TRUE(sold->properties.getBool("is_lock"));
        EXPECT_FALSE(sold->properties.getBool("is_open"));
        EXPECT_EQ(sold->properties.getString("inapp"), "pack");
        lastCard = int32_t(p.state().packs.findGroup(KCPack::KIND_MAIN).size()) - 1;
        p.idle(10);
        return true;
    });
    turnToTheLastPack(p, lastCard);
    p.then("choose the locked pack", [&] {
        p.idle(5);
        p.input([&] { p.shoot("packs_last_page"); });
        p.input([&] { p.click(p.card("Packs", lastCard)); });
        return true;
    });
    p.then("confirm", [&] {
        if (!p.settled("confirm_pack_buy"))
            return false;
        p.shoot("confirm");
        p.click(p.widget("confirm_pack_buy", 3));
        return true;
    });
    p.then("shop", [&] {
        if (!p.settled("Shop"))
            return false;
        p.idle(5);
        return true;
    });
    p.then("buy the pack offer", [&] {
        KCPages* cards = p.pagesOf("Shop");
        if (!cards) {
            p.fail("no shop cards");
            return true;
        }
        for (KCPagesItem* item : cards->items) {
            auto* card = dynamic_cast<gcPagesItem_Shop*>(item);
            if (!card || card->productName != "pack")
                continue;
            KEV::KC_GUI_OBJECT* buy = card->gui ? card->gui->root->findChild(1) : nullptr;
            if (!buy || !buy->visible) {
                p.fail("the pack offer has no buy button");
                return true;
            }
            p.shoot("shop");
            p.click(Player::centreOf(*buy));
            return true;
        }
        p.fail("no pack offer in the shop");
        return true;
    });
    p.then("bought", [&] {
        KCPack* sold = lastMainPack(p);
        if (!sold || sold->properties.getBool("is_lock"))
            return false;
        EXPECT_TRUE(sold->properties.getBool("is_open"));
        EXPECT_EQ(p.game()->player()->statistics.getInt("money"), moneyBefore - 600);
        p.idle(5);
        p.click(p.widget("Shop", 1));
        return true;
    });
    p.then("enter the pack", [&] {
        if (p.windows().findShown("Shop") || !p.settled("Packs"))
            return false;
        p.idle(10);
        p.input([&] { p.shoot("packs_bought"); });
        p.input([&] { p.click(p.card("Packs", lastCard)); });
        return true;
    });
    p.then("levels", [&] {
        if (!p.settled("Levels"))
            return false;
        p.idle(10);
        p.input([&] { p.shoot("levels"); });
        p.input([&] { p.click(p.card("Levels", 0)); });
        return true;
    });
    // What the board shows, read back while it runs.
    int32_t cols = 0, rows = 0, cell = 0, digitHeight = 0, twentyWidth = 0, clueInterval = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    p.then("a large board", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.isRunning() || p.windows().findShown("Fade_Transition") || p.windows().findShown("Levels"))
            return false;
        // The level's banner first.
        if (p.settled("GP_Start")) {
            p.click(p.widget("GP_Start", 1));
            return false;
        }
        if (p.windows().findShown("GP_Start") || play.isPaused())
            return false;
        const gcBoardLayout& board = play.layout;
        cols = board.cols;
        rows = board.rows;
        cell = board.elW;
        left = board.left;
        top = board.top;
        right = board.left + float(board.width);
        bottom = board.top + float(board.height);
        const gcClueStyle& clues = play.process.columnStyle;
        clueInterval = clues.interval;
        if (const KCFont* font = clues.font) {
            if (const KCFontGlyph* eight = font->glyph('8'))
                digitHeight = eight->height;
            twentyWidth = font->lineWidth(L"20");
        }
        p.idle(90);
        p.input([&] { p.shoot("board"); });
        return true;
    });
    p.then("quit", [&] {
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "pack_" + name);

    // The bought pack's first picture: twenty by twenty in cells of 24
    // pixels, board and clue strips (176 pixels) on the screen, clue digits
    // tall enough to read and a two-digit clue narrower than its column.
    EXPECT_EQ(cols, 20);
    EXPECT_EQ(rows, 20);
    EXPECT_GE(cell, 24);
    EXPECT_GE(left - 176.0f, 0.0f);
    EXPECT_GE(top - 176.0f, 40.0f);
    EXPECT_LE(right, 1024.0f);
    EXPECT_LE(bottom, 768.0f);
    EXPECT_GE(digitHeight, 13);
    EXPECT_GT(twentyWidth, 0);
    EXPECT_LE(twentyWidth, cell);
    EXPECT_GE(clueInterval, digitHeight + 4);
    ASSERT_TRUE(p.shots.count("board"));
    // Filled nowhere yet: the board's cells are light, the clue digits dark.
    const kevtest::Frame& board = p.shots["board"];
    int dark = 0;
    for (int y = int(top) - 160; y < int(top) - 4; ++y)
        for (int x = int(left); x < int(right); ++x) {
            const uint32_t argb = board.argb(x, y);
            const int lum = int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
            dark += lum < 3 * 110;
        }
    EXPECT_GT(dark, 200) << "the column clues are drawn in ink above the board";
}

} // namespace
