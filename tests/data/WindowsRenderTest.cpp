// The title screen and a level grid drawn for real through OpenGL under
// SDL's offscreen driver, from the generated install folder. Each frame is
// written as a PNG into the test output folder for a look by eye; the test
// checks a few pixels of each.
#include <gtest/gtest.h>

#include <SDL.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "InstallFolder.h"
#include "WindowFiles.h"
#include "engine/base/FrameTime.h"
#include "engine/base/WideText.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCLocalization.h"
#include "engine/kit/KCPages.h"
#include "engine/kit/KCPagesItem.h"
#include "engine/core/KCRenderer.h"
#include "engine/platform/KCGLBackend.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KCWindow_Simple.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/core/gcPlayer.h"
#include "support/FrameCapture.h"

namespace {

// Every window as a plain window of the engine: the game's window classes
// draw what the base draws (their texts are filled in by the test).
KCWindow* plainWindow(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    if (!root.attribute("_type"))
        return nullptr;
    KCWindow* window = std::string(root.attribute("_type").value()) == "G_WINDOW_EDITBOX"
                           ? static_cast<KCWindow*>(new KCWindow_Editbox())
                           : new KCWindow_Simple();
    window->load(root);
    window->layout();
    return window;
}

struct Rgb {
    int r, g, b;
};

Rgb rgbOf(uint32_t argb)
{
    return {static_cast<int>((argb >> 16) & 0xFFu), static_cast<int>((argb >> 8) & 0xFFu),
            static_cast<int>(argb & 0xFFu)};
}

class RenderedWindows : public ::testing::Test {
protected:
    // One window for the whole process: destroying the last GL window
    // unloads the GL driver, whose own allocations would then read as leaks.
    static void SetUpTestSuite()
    {
        if (window)
            return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("windows", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }

    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = std::make_unique<KCRenderer>(createGLRenderBackend());
        ASSERT_EQ(renderer->init(window), 1);
        renderer->setClearColor(0xFF000000u);
        previous = g_renderer;
        g_renderer = renderer.get();
        texts = folder.englishTexts();
        ASSERT_NE(texts, nullptr);
        windows = std::make_unique<KCWindowManager>(texts.get(), &plainWindow);
        ASSERT_TRUE(windows->loadList(datatest::kWindowList));
        ASSERT_TRUE(fonts.load("data/share/font fonts.xml"));
        g_frameDt = 0.05f;
    }

    void TearDown() override
    {
        windows.reset();
        fonts.release();
        g_renderer = previous;
        renderer.reset();
    }

    KCWindow* open(const std::string& name)
    {
        KCWindow* w = windows->open(name, 1);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void setLabel(const std::string& windowName, int id, const std::wstring& text)
    {
        KCWindow* w = windows->find(windowName);
        ASSERT_NE(w, nullptr) << windowName;
        auto* label = dynamic_cast<KEV::KC_GUI_WLABEL*>(w->gui->root->findChild(id));
        ASSERT_NE(label, nullptr) << windowName << " " << id;
        label->setText(std::wstring(text));
    }

    // Lets the open effects end, then starts the frame.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            windows->update();
        ASSERT_EQ(renderer->beginFrame(), 1);
    }

    kevtest::Frame capture(const std::string& name)
    {
        renderer->flush();
        kevtest::Frame frame = kevtest::readFrame();
        const auto path = kevtest::saveFrame(frame, name);
        std::fprintf(stderr, "frame written to %s\n", path.string().c_str());
        return frame;
    }

    static inline SDL_Window* window = nullptr;
    std::unique_ptr<KCRenderer> renderer;
    KCRenderer* previous = nullptr;
    datatest::InstallFolder folder;
    std::unique_ptr<KCLocalization> texts;
    std::unique_ptr<KCWindowManager> windows;
    KCFonts fonts;
};

TEST_F(RenderedWindows, TitleScreen)
{
    open("Title");
    open("Title_Top");
    settle();
    windows->draw();
    // The profile card's texts, as the title's top window draws them.
    KCFont* big = fonts.find("bold");
    KCFont* medium = fonts.find("normal");
    ASSERT_NE(big, nullptr);
    ASSERT_NE(medium, nullptr);
    big->color = 0xFF34466Bu;
    big->drawText(512, 620, texts->get("title_txt_hello_profile") + L"Anna");
    medium->color = 0xFF4C9BE0u;
    medium->drawText(512, 620 + static_cast<float>(big->lineHeight), texts->get("title_txt_profile_change"));
    const kevtest::Frame frame = capture("windows_title");
    ASSERT_EQ(frame.width, 1024);

    const Rgb sky = rgbOf(frame.argb(20, 20));
    EXPECT_GT(sky.b, 200) << "the background";
    const Rgb play = rgbOf(frame.argb(420, 330));
    EXPECT_GT(play.g, play.r + 40) << "the green play button";
    const Rgb exit = rgbOf(frame.argb(420, 480));
    EXPECT_GT(exit.r, exit.b + 60) << "the red exit button";
    const Rgb card = rgbOf(frame.argb(320, 600));
    EXPECT_GT(card.r + card.g + card.b, 3 * 245) << "the profile card";
}

TEST_F(RenderedWindows, LevelGridWithStarsAndLocks)
{
    folder.mountPacks();
    for (const char* name : {"Back", "Level_Title", "Levels", "Sidebar", "Tokka", "Stars", "Heart"})
        open(name);
    setLabel("Tokka", 2, L"240");
    setLabel("Stars", 1, L"17");
    setLabel("Heart", 1, L"5");

    // The first pack's level grid, filled as the level list fills it: five
    // levels open with their stars, the last open one marked, the rest locked.
    KCPages grid;
    grid.loadFile("pack01/main pages.xml");
    ASSERT_GE(grid.items.size(), 6u);
    grid.transform.parent = windows->find("Levels")->windowTransform.get();
    grid.acquireTextures();
    const int stars[] = {3, 2, 3, 1, 0};
    for (size_t i = 0; i < grid.items.size(); ++i) {
        KCPagesItem& level = *grid.items[i];
        const bool open = i < 5;
        level.setState(level.properties.getInt("gui_open"), open);
        level.setState(level.properties.getInt("gui_close"), !open);
        level.setState(level.properties.getInt("gui_active"), i == 4);
        level.setState(level.properties.getInt("gui_number"), open);
        auto* number = dynamic_cast<KEV::KC_GUI_WLABEL*>(level.gui->root->findChild(level.properties.getInt("gui_number")));
        ASSERT_NE(number, nullptr);
        number->setText(std::to_wstring(i + 1));
        for (int k = 0; k < 3; ++k) {
            auto* star = dynamic_cast<KEV::KC_GUI_IMAGE*>(level.gui->root->findChild(level.properties.getInt("gui_star") + k));
            ASSERT_NE(star, nullptr);
            const float left = open && k < stars[i] ? 0.5f : 0.0f;
            const float u[4] = {left, left + 0.5f, left + 0.5f, left};
            for (int v = 0; v < 4; ++v)
                star->animation.vertices[v].u = u[v];
        }
    }
    grid.placeItems();
    // More levels than a page holds: the level window's page buttons and
    // dots show.
    auto* pageButtons = dynamic_cast<KEV::KCGUI_PageNumber*>(windows->find("Levels")->gui->root->findChild(20));
    ASSERT_NE(pageButtons, nullptr);
    grid.setPageIndicator(pageButtons);
    EXPECT_GT(grid.pageCount, 1);
    EXPECT_TRUE(pageButtons->visible);
    settle();
    windows->draw();
    grid.draw();
    const kevtest::Frame frame = capture("windows_level_grid");
    ASSERT_EQ(frame.width, 1024);

    // Cells of 96 with gaps of 28 and 24 around (512, 400): the first at (264, 280).
    const Rgb earned = rgbOf(frame.argb(264, 309));
    EXPECT_GT(earned.r, 200) << "a gold star";
    EXPECT_LT(earned.b, 140) << "a gold star";
    const Rgb empty = rgbOf(frame.argb(760, 309));
    EXPECT_GT(empty.b, 190) << "an empty star";
    EXPECT_LT(empty.r - empty.b, 20) << "an empty star";
    const Rgb open = rgbOf(frame.argb(240, 250));
    const Rgb locked = rgbOf(frame.argb(240, 370));
    EXPECT_GT(open.r + open.g + open.b, locked.r + locked.g + locked.b) << "a locked card is greyer";
    const Rgb number = rgbOf(frame.argb(264, 270));
    EXPECT_LT(number.r, 120) << "the level's number, in ink, over its card";
}

// The rightmost column with ink in rows [top, bottom); -1 when none.
int rightmostInk(const kevtest::Frame& frame, int top, int bottom)
{
    for (int x = frame.width - 1; x >= 0; --x)
        for (int y = top; y < bottom; ++y) {
            const Rgb c = rgbOf(frame.argb(x, y));
            if (c.r + c.g + c.b > 3 * 96)
                return x;
        }
    return -1;
}

TEST_F(RenderedWindows, KernedLineKeepsTheAdvancesAfterThePair)
{
    // "T" before "w" is a kerned pair in the game's fonts: the pair pulls "w"
    // closer and everything after it with it, so the line ends where the
    // advances and the one kerning amount put it, with no gap opening behind
    // the pair. Each font draws the word, and two lines below it its last
    // letter alone at the pen position the advances give it.
    struct Drawn {
        const char* name;
        float y;
        int line;
        int expectedWidth;
    };
    std::vector<Drawn> drawn;
    ASSERT_EQ(renderer->beginFrame(), 1);
    float y = 60.0f;
    for (const char* name : {"normal", "bold_large"}) {
        SCOPED_TRACE(name);
        KCFont* font = fonts.find(name);
        ASSERT_NE(font, nullptr);
        const KCFontGlyph* t = font->glyph('T');
        const KCFontGlyph* w = font->glyph('w');
        const KCFontGlyph* o = font->glyph('o');
        ASSERT_TRUE(t && w && o);
        const auto pair = w->kerning.find('T');
        ASSERT_NE(pair, w->kerning.end()) << "the font kerns \"Tw\"";
        ASSERT_LT(pair->second, 0);
        font->color = 0xFFFFFFFFu;
        font->alignment = 0;
        const float line = static_cast<float>(font->lineHeight);
        font->drawText(100, y, L"Two");
        font->drawText(100.0f + static_cast<float>(t->xAdvance + pair->second + w->xAdvance), y + 2 * line, L"o");
        drawn.push_back({name, y, static_cast<int>(line), t->xAdvance + pair->second + w->xAdvance + o->xAdvance});
        y += 4 * line;
    }
    const kevtest::Frame frame = capture("windows_kerning");
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.name);
        const int top = static_cast<int>(d.y);
        const int word = rightmostInk(frame, top, top + d.line);
        const int alone = rightmostInk(frame, top + 2 * d.line, top + 3 * d.line);
        ASSERT_GT(alone, 100);
        EXPECT_EQ(word, alone) << "the \"o\" after the kerned pair sits one advance after \"w\"";
        // And the layout's own width of the word agrees.
        EXPECT_EQ(fonts.find(d.name)->lineWidth(L"Two"), d.expectedWidth);
    }
}

// Every trophy card as the trophy list fills it: the reward stays on its
// card, clear of the coin before it, and starts at the same place on every
// card. Twelve cards to a frame, in two columns of cells of 400 x 120.
TEST_F(RenderedWindows, TrophyRewardsSitOnTheirCardsAlignedAlike)
{
    pugi::xml_document* trophies = folder.xml("data/share/main/other trophies.xml");
    pugi::xml_document* cards = folder.xml("data/share/main/windows pages_trophies.xml");
    ASSERT_NE(trophies, nullptr);
    ASSERT_NE(cards, nullptr);
    std::map<std::string, std::wstring> bonus;
    for (pugi::xml_node t : trophies->document_element().children("trophy"))
        bonus[t.attribute("name").value()] = utf8ToWide(t.attribute("bonus").value());
    KCPages list;
    list.load(cards->document_element(), texts.get());
    ASSERT_EQ(list.items.size(), bonus.size()) << "one card per trophy";
    list.acquireTextures();

    constexpr int kPerFrame = 12, kCardHalfWidth = 200, kCardHalfHeight = 60;
    constexpr int kBonusId = 4, kCoinId = 11, kRewardRow = -28;
    const auto gold = [](const Rgb c) { return c.r > c.b + 80 && c.g > c.b + 30 && c.r + c.g + c.b < 3 * 215; };
    int firstInk = -1000;
    for (size_t start = 0; start < list.items.size(); start += kPerFrame) {
        ASSERT_EQ(renderer->beginFrame(), 1);
        struct Placed {
            std::string trophy;
            int x, y;
            int coinRight;
        };
        std::vector<Placed> placed;
        for (size_t i = start; i < std::min(list.items.size(), start + kPerFrame); ++i) {
            KCPagesItem& card = *list.items[i];
            const std::string trophy = card.properties.getString("trophy");
            ASSERT_TRUE(bonus.count(trophy)) << trophy;
            auto* reward = dynamic_cast<KEV::KC_GUI_WLABEL*>(card.gui->root->findChild(kBonusId));
            auto* coin = card.gui->root->findChild(kCoinId);
            ASSERT_NE(reward, nullptr) << trophy;
            ASSERT_NE(coin, nullptr) << trophy;
            reward->setText(bonus[trophy]);
            const int cell = static_cast<int>(i - start);
            // Two columns with room between them, so that a card's
            // neighbour is no part of its row.
            const int x = 212 + 520 * (cell % 2);
            const int y = kCardHalfHeight + 2 * kCardHalfHeight * (cell / 2) + 4;
            card.transform.parent = nullptr;
            card.transform.position[0] = static_cast<float>(x);
            card.transform.position[1] = static_cast<float>(y);
            // The reward alone in its colour: the coin is measured, not drawn.
            const KEV::KS_TRANSFORM3_AUTO at = coin->transform->getAbsolute();
            const int coinRight = static_cast<int>(at.position[0] - at.hotspot[0] + coin->width());
            card.setState(kCoinId, false);
            card.draw();
            placed.push_back({trophy, x, y, coinRight});
        }
        const kevtest::Frame frame = capture("windows_trophy_cards_" + std::to_string(start / kPerFrame + 1));
        renderer->endFrame();
        for (const Placed& card : placed) {
            SCOPED_TRACE(card.trophy);
            const int row = card.y + kRewardRow;
            // The card's white panel ends where the row turns to the black
            // background.
            int panelRight = -1;
            for (int x = card.x + kCardHalfWidth + 20; x > card.x && panelRight < 0; --x) {
                const Rgb c = rgbOf(frame.argb(x, row));
                if (c.r + c.g + c.b > 3 * 220)
                    panelRight = x;
            }
            int left = 100000, right = -1;
            for (int y = row - 12; y <= row + 12; ++y)
                for (int x = card.x + 40; x < card.x + kCardHalfWidth + 40; ++x)
                    if (gold(rgbOf(frame.argb(x, y)))) {
                        left = std::min(left, x - card.x);
                        right = std::max(right, x - card.x);
                    }
            ASSERT_GE(right, 0) << "the reward is drawn";
            ASSERT_GT(panelRight, card.x);
            EXPECT_LE(right, panelRight - card.x - 10) << "the reward's last digit inside the card";
            EXPECT_GT(left, card.coinRight - card.x) << "the reward after its coin";
            if (firstInk == -1000)
                firstInk = left;
            EXPECT_NEAR(left, firstInk, 3) << "the reward starts where it starts on the first card";
        }
    }
    list.releaseTextures();
}

// The most money a player can have, as an edited save's far too large
// number is read, drawn where the money is shown: every pixel its digits
// change lies on the card's white, with white to either side of it, so no
// digit runs past its pill or into the words before it.
TEST_F(RenderedWindows, TheMostMoneyStaysInsideItsCard)
{
    pugi::xml_document edited;
    ASSERT_TRUE(edited.load_string(
        "<player><statistic><param key=\"money\" value=\"99999999999999999999\"/></statistic></player>"));
    gcPlayer player;
    player.loadXml(edited.first_child());
    const std::wstring most = std::to_wstring(player.statistics.getInt("money"));

    const struct {
        const char* window;
        int label;
    } places[] = {{"Tokka", 2}, {"Shop", 2}, {"GP_Finish", 10}, {"Tutorial_Finish", 10}};
    const auto white = [](const Rgb c) { return c.r + c.g + c.b > 3 * 235; };
    constexpr int kMargin = 3;
    for (const auto& place : places) {
        SCOPED_TRACE(place.window);
        open(place.window);
        kevtest::Frame frames[2];
        for (int drawn = 0; drawn < 2; ++drawn) {
            setLabel(place.window, place.label, drawn ? most : L"");
            // Past the open effect: both frames differ by the money alone.
            for (int i = 0; i < 20; ++i)
                windows->update();
            settle();
            windows->draw();
            frames[drawn] = capture(std::string("windows_most_money_") + place.window + (drawn ? "" : "_empty"));
            renderer->endFrame();
        }
        // The next place alone on the screen.
        windows = std::make_unique<KCWindowManager>(texts.get(), &plainWindow);
        ASSERT_TRUE(windows->loadList(datatest::kWindowList));
        const kevtest::Frame& card = frames[0];
        const kevtest::Frame& money = frames[1];
        int inked = 0, outside = 0, left = card.width, right = -1;
        for (int y = 0; y < card.height; ++y)
            for (int x = 0; x < card.width; ++x) {
                if (card.argb(x, y) == money.argb(x, y))
                    continue;
                ++inked;
                left = std::min(left, x);
                right = std::max(right, x);
                bool onWhite = true;
                for (int dx = -kMargin; dx <= kMargin && onWhite; ++dx)
                    onWhite = x + dx >= 0 && x + dx < card.width && white(rgbOf(card.argb(x + dx, y)));
                outside += onWhite ? 0 : 1;
            }
        EXPECT_GT(inked, 0) << "the money is drawn";
        EXPECT_EQ(outside, 0) << "pixels of \"" << wideToUtf8(most) << "\" off its card, ink over x " << left
                              << " ... " << right;
    }
}

} // namespace

namespace {

struct Dialog {
    const char* name;
    int width; // the panel's width, centred on the screen
};

class RenderedDialogs : public RenderedWindows, public ::testing::WithParamInterface<Dialog> {
protected:
    std::vector<datatest::WindowFile> files = datatest::windowFiles(folder);
};

TEST_P(RenderedDialogs, StandsOnItsPanelOverTheScene)
{
    const Dialog dialog = GetParam();
    open("Back");
    KCWindow* shown = open(dialog.name);
    ASSERT_NE(shown, nullptr);
    // A paged window's cards, with their texts looked up.
    KCPages grid;
    const datatest::WindowFile* file = nullptr;
    for (const datatest::WindowFile& f : files)
        if (f.name == dialog.name)
            file = &f;
    ASSERT_NE(file, nullptr);
    for (const char* list : {"pages", "gPages"})
        if (pugi::xml_node pages = file->root.child(list)) {
            pugi::xml_document* cards = folder.xml(pages.attribute("file").value());
            ASSERT_NE(cards, nullptr);
            grid.load(cards->document_element(), texts.get());
            grid.transform.parent = shown->windowTransform.get();
            grid.acquireTextures();
        }
    // Two profiles in the profile list, the first chosen.
    if (auto* profiles = dynamic_cast<KEV::KC_GUI_LISTBOX*>(shown->gui->root->findChild(4))) {
        profiles->addItem("Anna");
        profiles->addItem("Ben");
        profiles->selectedRow = 0;
    }
    settle();
    windows->draw();
    grid.draw();
    const kevtest::Frame frame = capture(std::string("windows_") + dialog.name);
    ASSERT_EQ(frame.width, 1024);
    // The panel's white just inside its left edge, the shaded scene outside it.
    const Rgb panel = rgbOf(frame.argb(512 - dialog.width / 2 + 14, 384));
    EXPECT_GT(panel.r + panel.g + panel.b, 3 * 240);
    const Rgb scene = rgbOf(frame.argb(512 - dialog.width / 2 - 20, 384));
    EXPECT_LT(scene.r + scene.g + scene.b, 3 * 200);
}

INSTANTIATE_TEST_SUITE_P(Windows, RenderedDialogs,
                         ::testing::Values(Dialog{"Options", 660}, Dialog{"GP_Finish", 620}, Dialog{"GP_Menu", 420},
                                           Dialog{"GP_Start", 560}, Dialog{"Shop", 900}, Dialog{"Players", 520},
                                           Dialog{"Players_EditBox", 520}, Dialog{"Trophy_Get", 520},
                                           Dialog{"Help_Gameplay", 780}, Dialog{"Help", 780},
                                           Dialog{"Confirm_SecondChance", 560}),
                         [](const ::testing::TestParamInfo<Dialog>& dialog) { return std::string(dialog.param.name); });

} // namespace
