// The machinery of the end-to-end play tests: the real entry, headless, from
// a copy of the generated install folder, with the real windows, driven only
// by the mouse and the keyboard the way the message pump hands them to the
// game. A script of steps runs frame by frame inside the game's own frame.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GameRig.h"
#include "engine/frame/AppFrame.h"
#include "engine/base/KCAppHooks.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/kit/KCPages.h"
#include "engine/kit/KCPagesItem.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/KCRedraw.h"
#include "engine/core/KCRenderer.h"
#include "engine/kit/KCPack.h"
#include "engine/kit/KCPacks.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/core/KCQuad.h"
#include "game/play/gcControl_ButtonHint.h"
#include "game/play/gcControl_ButtonPause.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "engine/base/WideText.h"
#include "game/screens/gcPagedWindow.h"
#include "game/screens/gcPagesItem_Shop.h"
#include "game/screens/gcWindow_Level.h"
#include "game/screens/gcWindow_TitleTop.h"
#include "game/screens/gcTutorialController.h"
#include "game/screens/gcStartup.h"
#include "game/screens/gcWindowFactory.h"
#include "support/FrameCapture.h"

namespace playtest {

using namespace gametest;
namespace fs = std::filesystem;

constexpr int32_t kLeftButton = 1;
constexpr int32_t kEnter = 13;

// The pictures of the tutorial pack's levels, as the puzzle source gives them.
struct Picture {
    const char* level;
    std::vector<std::string> rows;
};
inline const std::vector<Picture>& tutorialPictures()
{
    static const std::vector<Picture> pictures = {
        {"plus", {"..#..", "..#..", "#####", "..#..", "..#.."}},
        {"heart", {".#.#.", "#####", "#####", ".###.", "..#.."}},
        {"house", {"..#..", ".###.", "#####", ".#.##", ".#.##"}},
        {"mushroom", {".###.", "#####", "..#..", "..#..", ".###."}},
    };
    return pictures;
}

struct Point {
    float x = 0.0f, y = 0.0f;
};

// ---- the keyboard as SDL hands it on ----------------------------------------------------

struct UsKey {
    SDL_Keycode sym = SDLK_UNKNOWN;
    bool shift = false;
};

// The key of the US layout that types a character, and whether with Shift;
// SDLK_UNKNOWN for characters no key of it types.
inline UsKey usKeyOf(char32_t c)
{
    static const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?";
    static const std::string plain = "`1234567890-=[]\\;',./";
    if (c >= U'A' && c <= U'Z')
        return {SDL_Keycode(c - U'A' + U'a'), true};
    if (c < 0x80 && shifted.find(char(c)) != std::string::npos)
        return {SDL_Keycode(plain[shifted.find(char(c))]), true};
    if (c >= 0x20 && c < 0x7F)
        return {SDL_Keycode(c), false};
    return {};
}

inline void pushKey(uint32_t type, SDL_Keycode sym, uint16_t mod)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sym == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void pushText(char32_t c)
{
    if (!SDL_IsTextInputActive())
        return;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    const std::string utf8 = wideToUtf8(std::wstring(1, wchar_t(c)));
    std::copy(utf8.begin(), utf8.end(), e.text.text);
    EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Runs a script frame by frame inside the game's own frame: one input a
// frame, and each step polled until it says it is done.
class Player {
public:
    using Step = std::function<bool()>;

    gcGameState& state() { return *data->state; }
    KCWindowManager& windows() { return state().windowManager; }
    gcGame* game() { return dynamic_cast<gcGame*>(state().game.get()); }

    // Shown, open effect over, and nothing of it closing.
    KCWindow* settled(const std::string& name)
    {
        KCWindow* window = windows().findShown(name);
        return window && !window->effectRunning && !window->closing ? window : nullptr;
    }
    std::string shownList()
    {
        std::string out;
        for (KCWindow* window : windows().shownWindows())
            out += window->getName() + (window->effectRunning ? "* " : " ");
        return out;
    }

    // The size a widget shows: a button's or a check box's is its picture's.
    static Point sizeOf(const KEV::KC_GUI_OBJECT& widget)
    {
        if (auto* button = dynamic_cast<const KEV::KC_GUI_BUTTON5*>(&widget); button && button->quad)
            return {button->quad->width(), button->quad->height()};
        if (auto* box = dynamic_cast<const KEV::KC_GUI_CHECKBOX5*>(&widget); box && box->quad)
            return {box->quad->width(), box->quad->height()};
        return {widget.width(), widget.height()};
    }
    static Point centreOf(const KEV::KC_GUI_OBJECT& widget)
    {
        const KEV::KS_TRANSFORM3_AUTO world = widget.transform->getAbsolute();
        const Point size = sizeOf(widget);
        return {world.position[0] - world.hotspot[0] + size.x / 2, world.position[1] - world.hotspot[1] + size.y / 2};
    }
    Point widget(const std::string& window, int32_t id)
    {
        KCWindow* shown = windows().findShown(window);
        KEV::KC_GUI_OBJECT* found = shown && shown->gui && shown->gui->root ? shown->gui->root->findChild(id) : nullptr;
        if (!found) {
            fail("no widget " + std::to_string(id) + " in " + window);
            return {};
        }
        return centreOf(*found);
    }
    KCPages* pagesOf(const std::string& window)
    {
        KCWindow* shown = windows().findShown(window);
        if (auto* paged = dynamic_cast<gcPagedWindow*>(shown))
            return paged->pages();
        if (auto* levels = dynamic_cast<gcWindow_Level*>(shown))
            return levels->list;
        return nullptr;
    }
    // The nth card of a paged window.
    Point card(const std::string& window, int32_t index)
    {
        KCPages* list = pagesOf(window);
        if (!list) {
            fail("no paged list in " + window);
            return {};
        }
        if (index < int32_t(list->items.size())) {
            const KEV::KS_TRANSFORM3_AUTO world = list->items[size_t(index)]->transform.getAbsolute();
            return {world.position[0], world.position[1]};
        }
        fail("no card " + std::to_string(index) + " in " + window);
        return {};
    }

    void input(std::function<void()> action) { m_inputs.push_back(std::move(action)); }
    void idle(int count)
    {
        for (int i = 0; i < count; ++i)
            input([] {});
    }
    void moveTo(Point at)
    {
        input([at] { g_input->onMouseMove(int32_t(at.x), int32_t(at.y)); });
        idle(2);
    }
    void press() { input([] { g_input->onKeyDown(kLeftButton); }); }
    void release() { input([] { g_input->onKeyUp(kLeftButton); }); }
    void click(Point at)
    {
        moveTo({at.x - 2, at.y});
        moveTo(at);
        press();
        idle(1);
        release();
        idle(2);
    }
    // Types UTF-8 text as a keyboard and the window system hand it to the
    // game, as SDL events through the message pump: for each character its
    // key's press (Shift held around it where the US layout needs Shift),
    // the text the window system composed for the press, then the release.
    // A character no key of the layout types (an accented or a Cyrillic
    // letter: a key mapped for it, or an input method) comes with a press
    // and release of a key the game does not know. As a window system does,
    // no text comes while the game has its text input off.
    void type(const std::string& text)
    {
        for (const char32_t c : utf8ToCodePoints(text)) {
            const UsKey key = usKeyOf(c);
            input([key, c] {
                if (key.shift)
                    pushKey(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_NONE);
                pushKey(SDL_KEYDOWN, key.sym, key.shift ? KMOD_LSHIFT : KMOD_NONE);
                pushText(c);
            });
            input([key] {
                pushKey(SDL_KEYUP, key.sym, key.shift ? KMOD_LSHIFT : KMOD_NONE);
                if (key.shift)
                    pushKey(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE);
            });
        }
    }
    void key(int32_t code)
    {
        input([code] { g_input->onKeyDown(code); });
        input([code] { g_input->onKeyUp(code); });
    }

    Point cell(int column, int row)
    {
        const gcBoardLayout& board = game()->gameplay.layout;
        return {board.originX + (float(column) + 0.5f) * float(board.elW), board.originY + (float(row) + 0.5f) * float(board.elH)};
    }
    struct Run {
        int row, from, to;
    };
    // The runs of filled cells of the level's picture, the longest first.
    std::deque<Run> runsOf(const std::string& level)
    {
        const Picture* picture = nullptr;
        for (const Picture& each : tutorialPictures())
            if (level.find(std::string("_") + each.level + ".xml") != std::string::npos)
                picture = &each;
        if (!picture) {
            fail("no picture for " + level);
            return {};
        }
        std::vector<Run> runs;
        for (int r = 0; r < int(picture->rows.size()); ++r) {
            const std::string& line = picture->rows[size_t(r)];
            for (int c = 0; c < int(line.size());) {
                if (line[size_t(c)] != '#') {
                    ++c;
                    continue;
                }
                int end = c;
                while (end + 1 < int(line.size()) && line[size_t(end + 1)] == '#')
                    ++end;
                runs.push_back({r, c, end});
                c = end + 1;
            }
        }
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.to - a.from > b.to - b.from; });
        return {runs.begin(), runs.end()};
    }
    // Press over the run's first cell, over each cell to its last, let go.
    void stroke(const Run& run)
    {
        moveTo(cell(run.from, run.row));
        press();
        for (int c = run.from + 1; c <= run.to; ++c)
            moveTo(cell(c, run.row));
        release();
        idle(15);
    }

    void then(const std::string& name, Step step) { m_script.push_back({name, std::move(step)}); }
    void fail(const std::string& why)
    {
        if (failure.empty())
            failure = why + " (at \"" + current() + "\", shown: " + shownList() + ")";
        onAppQuit(0);
    }
    std::string current() const { return m_script.empty() ? "end" : m_script.front().first; }

    void frame()
    {
        ++frames;
        if (!failure.empty())
            return;
        if (watch)
            watch();
        if (!m_inputs.empty()) {
            auto action = std::move(m_inputs.front());
            m_inputs.pop_front();
            action();
            return;
        }
        if (m_script.empty())
            return;
        if (m_script.front().second()) {
            m_script.pop_front();
            m_waited = 0;
        } else if (++m_waited > 900) {
            fail("stuck");
        }
    }

    std::map<std::string, kevtest::Frame> shots;
    void shoot(const std::string& name)
    {
        if (!shots.count(name))
            shots[name] = kevtest::readFrame();
    }

    std::string failure;
    int frames = 0;
    gcGameData* data = nullptr;
    // Looks at the game once every frame, whatever the script does.
    std::function<void()> watch;

private:
    std::deque<std::function<void()>> m_inputs;
    std::deque<std::pair<std::string, Step>> m_script;
    int m_waited = 0;
};

inline Player* g_player = nullptr;


// The game's own frame as the engine runs it, drawn only when something
// asked, with the player's step.
inline int32_t frameOnRequest(int32_t)
{
    onAppFrame(0);
    g_renderer->flush();
    if (gamePhase == 1)
        g_player->frame();
    if (g_player->frames > 20000)
        g_player->fail("too many frames");
    return 1;
}

inline int32_t drivenFrame(int32_t)
{
    // The player reads the picture at any frame: every frame is drawn, as
    // if something on screen moved all the time.
    requestRedraw();
    return frameOnRequest(0);
}

inline int32_t wrapFrame(int32_t)
{
    setHook(g_appHooks.hookFrame, &drivenFrame);
    return 1;
}

// Starts the game as the program does (its own start-up wires the game),
// with `start` as the start hook that puts the test's frame hook in place, and
// plays the script to its end; the exit code. `torn` tells whether the exit
// tore the game down.
inline int32_t runTheGame(Player& player, int32_t (*start)(int32_t), bool* torn = nullptr)
{
    gcGameData data;
    setApplicationData(&data);
    g_player = &player;
    player.data = &data;
    KCManualClock clock;
    clock.setSleepOverheadMs(1);
    timerInit();
    setHook(g_appHooks.hookStart, start);
    const int32_t result = gcRunGame(0, nullptr);
    for (KCAppCallback** slot : {&g_appHooks.hookStart, &g_appHooks.hookFocusLost, &g_appHooks.hookFocusGained,
                                 &g_appHooks.hookEntry})
        clearHook(*slot);
    if (torn)
        *torn = data.state == nullptr;
    setApplicationData(nullptr);
    g_player = nullptr;
    gamePhase = 0;
    return result;
}

// One run of the real entry with the script of the player.
class Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        ASSERT_TRUE(kept) << SDL_GetError();
        ::setenv("ALSOFT_DRIVERS", "null", 1);
    }

    Playthrough()
    {
        fs::copy(fs::path(KEV_GAME_DIR) / "Resources", install.sandbox.resources(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        setMessageBoxSink([this](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + ": " + text);
        });
    }
    ~Playthrough() override { setMessageBoxSink(nullptr); }

    // Starts the game as the program does (its own start-up wires the game)
    // and plays the script to its end; the exit code.
    int32_t run(Player& player) { return runTheGame(player, &wrapFrame); }
    // Plays the script and writes its shots under the prefix; true when the
    // game ended as quitting ends it, the whole script played and no message
    // box was shown.
    bool played(Player& player, const std::string& shotPrefix)
    {
        const int32_t exitCode = run(player);
        for (auto& [name, shot] : player.shots)
            kevtest::saveFrame(shot, shotPrefix + name);
        EXPECT_EQ(exitCode, 100500);
        EXPECT_EQ(player.failure, "");
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        return exitCode == 100500 && player.failure.empty() && boxes.empty();
    }

    // The game's save folder and its profiles file.
    fs::path userFolder() const { return install.userData.path() / "KevGames" / "Nonogram"; }
    fs::path playersFile() const { return userFolder() / "players.xml"; }

    gdtest::Install install;
    std::vector<std::string> boxes;
};

// ---- the live board and the picture on screen ----------------------------------------

// The runs, row by row, of unopened cells of one kind on the running board.
inline std::deque<Player::Run> boardRuns(const gcProcess& process, const gcBoardLayout& board,
                                         GEElement::Type kind)
{
    std::deque<Player::Run> runs;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols;) {
            const gcElement* cell = process.cellAt(c, r);
            if (!cell || cell->type != kind || cell->opened) {
                ++c;
                continue;
            }
            int end = c;
            for (const gcElement* next = process.cellAt(end + 1, r);
                 next && next->type == kind && !next->opened; next = process.cellAt(end + 1, r))
                ++end;
            runs.push_back({r, c, end});
            c = end + 1;
        }
    return runs;
}

// How many pixels of a rectangle (right and bottom excluded) lie within
// `tolerance` of a colour in each of red, green and blue.
inline int pixelsNear(const kevtest::Frame& frame, int left, int top, int right, int bottom,
                      uint32_t argb, int tolerance)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t pixel = frame.argb(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int((pixel >> shift) & 0xFF) - int((argb >> shift) & 0xFF)) <= tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

// A rectangle of the screen, right and bottom excluded.
struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Pixels that differ between two pictures, outside the areas.
inline int differences(const kevtest::Frame& a, const kevtest::Frame& b, const std::vector<Area>& outside = {})
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool skipped = false;
            for (const Area& area : outside)
                skipped = skipped || area.contains(x, y);
            count += !skipped && a.argb(x, y) != b.argb(x, y);
        }
    return count;
}

// The enabled buttons and the cards the shown windows offer now, where a
// player's click would find them.
inline std::vector<Point> offeredTargets(Player& p)
{
    std::vector<Point> found;
    std::function<void(const KEV::KC_GUI_OBJECT&)> walk = [&](const KEV::KC_GUI_OBJECT& widget) {
        if (!widget.visible)
            return;
        if (widget.enabled && dynamic_cast<const KEV::KC_GUI_BUTTON5*>(&widget))
            found.push_back(Player::centreOf(widget));
        for (const auto& child : widget.children)
            if (child)
                walk(*child);
    };
    for (KCWindow* window : p.windows().shownWindows()) {
        if (window->gui && window->gui->root)
            walk(*window->gui->root);
        if (KCPages* pages = p.pagesOf(window->getName()))
            for (const auto& item : pages->items) {
                const KEV::KS_TRANSFORM3_AUTO world = item->transform.getAbsolute();
                found.push_back({world.position[0], world.position[1]});
            }
    }
    return found;
}

// The pixels that differ between two pictures of one size, and the box
// around them (right and bottom included).
struct Difference {
    int pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;

    std::string told() const
    {
        if (pixels == 0)
            return "0 px";
        return std::to_string(pixels) + " px in " + std::to_string(left) + "," + std::to_string(top) + " - " +
               std::to_string(right) + "," + std::to_string(bottom);
    }
};

// The pixels inside the rectangle (right and bottom excluded), leaving out
// those of `outside`, where `same(x, y)` does not hold.
template <class Same>
Difference differingPixels(int width, int height, Area within, Area outside, Same same)
{
    Difference d;
    d.left = width;
    d.top = height;
    for (int y = std::max(0, within.top); y < std::min(height, within.bottom); ++y)
        for (int x = std::max(0, within.left); x < std::min(width, within.right); ++x) {
            if (outside.contains(x, y) || same(x, y))
                continue;
            ++d.pixels;
            d.left = std::min(d.left, x);
            d.top = std::min(d.top, y);
            d.right = std::max(d.right, x);
            d.bottom = std::max(d.bottom, y);
        }
    if (d.pixels == 0)
        d = {};
    return d;
}

// A widget's rectangle on the screen, centred on its place.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
template <class Widget>
Box boxOf(const Widget& widget, float width, float height)
{
    const KEV::KS_TRANSFORM3_AUTO world = widget.transform->getAbsolute();
    return {int(world.position[0] - width / 2.0f), int(world.position[1] - height / 2.0f),
            int(world.position[0] + width / 2.0f), int(world.position[1] + height / 2.0f)};
}

// Pixels that differ between two pictures inside a rectangle.
inline int differencesIn(const kevtest::Frame& a, const kevtest::Frame& b, const Box& box)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int count = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, a.height); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, a.width); ++x)
            count += a.argb(x, y) != b.argb(x, y);
    return count;
}

// A script step that waits until the window shows the same picture a few
// frames running and keeps it in `shown` (and, when asked, the frame drawn
// whole at that moment in `whole`).
inline Player::Step stillFrame(kevtest::Frame& shown, kevtest::Frame* whole = nullptr)
{
    auto last = std::make_shared<kevtest::Frame>();
    auto same = std::make_shared<int>(0);
    return [&shown, whole, last, same] {
        kevtest::Frame now = kevtest::readShownFrame();
        *same = !last->empty() && differences(*last, now) == 0 ? *same + 1 : 0;
        *last = std::move(now);
        if (*same < 3)
            return false;
        shown = *last;
        if (whole)
            *whole = kevtest::readFrame();
        return true;
    };
}

// ---- helpers over the live board and the shown windows ------------------------

// The runs of the running level's filled cells that are still closed, row by
// row, the longest first: a stroke over them never crosses a cell that is
// open already (by a hint, or by an earlier stroke) nor one still opening.
inline std::deque<Player::Run> closedRuns(Player& p)
{
    std::vector<Player::Run> runs;
    const gcBoardLayout& board = p.game()->gameplay.layout;
    const gcProcess& process = p.game()->gameplay.process;
    const auto wanted = [&](int c, int r) {
        const gcElement* cell = process.cellAt(c, r);
        return cell && cell->type == GEElement::FILL && !cell->opened && !cell->isPending();
    };
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols;) {
            if (!wanted(c, r)) {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < board.cols && wanted(end + 1, r))
                ++end;
            runs.push_back({r, c, end});
            c = end + 1;
        }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Player::Run& a, const Player::Run& b) { return a.to - a.from > b.to - b.from; });
    return {runs.begin(), runs.end()};
}

// Mistakes up to the running level's error limit: its empty cells filled one
// by one with the left button.
inline void makeMistakes(Player& p)
{
    gcGameplay& play = p.game()->gameplay;
    const int32_t limit = play.current.errorLimit;
    int made = 0;
    for (const Player::Run& run : boardRuns(play.process, play.layout, GEElement::CROSS))
        for (int c = run.from; c <= run.to && made < limit; ++c, ++made)
            p.stroke({run.row, c, c});
}

// A label of a shown window; null (and a failure) when there is none.
inline KEV::KC_GUI_WLABEL* labelOf(Player& p, const std::string& window, int32_t id)
{
    KCWindow* shown = p.windows().findShown(window);
    auto* found = shown && shown->gui && shown->gui->root
                      ? dynamic_cast<KEV::KC_GUI_WLABEL*>(shown->gui->root->findChild(id))
                      : nullptr;
    if (!found)
        p.fail("no label " + std::to_string(id) + " in " + window);
    return found;
}
inline std::string labelText(Player& p, const std::string& window, int32_t id)
{
    KEV::KC_GUI_WLABEL* label = labelOf(p, window, id);
    return label ? wideToUtf8(label->text()) : std::string();
}

// A step of the script: once the window has settled, a click on its widget.
inline void clickOnceSettled(Player& p, const std::string& step, const std::string& window, int32_t id)
{
    p.then(step, [&p, window, id] {
        if (!p.settled(window))
            return false;
        p.click(p.widget(window, id));
        return true;
    });
}

// The middle of the board's pause button.
inline Point pauseButton(Player& p)
{
    for (const auto& [key, control] : p.game()->controls.controls)
        if (auto* pause = dynamic_cast<gcControl_ButtonPause*>(control.get()); pause && pause->button)
            return Player::centreOf(*pause->button);
    p.fail("no pause button");
    return {};
}

// The middle of a widget of a card of a paged list.
inline Point cardWidget(Player& p, KCPagesItem& card, int32_t id)
{
    KEV::KC_GUI_OBJECT* found = card.gui && card.gui->root ? card.gui->root->findChild(id) : nullptr;
    if (!found) {
        p.fail("no widget " + std::to_string(id) + " on a card");
        return {};
    }
    return Player::centreOf(*found);
}

// From the title to the pack list: Play, then a name when the game asks for
// a new profile's. Done once the pack list has settled and shown a while.
inline void fromTheTitleToThePacks(Player& p)
{
    p.then("title", [&p] {
        if (!p.settled("Title"))
            return false;
        p.click(p.widget("Title", 1));
        return true;
    });
    p.then("packs", [&p] {
        if (p.settled("Players_EditBox")) {
            // The offered name stands selected: the typed one replaces it.
            p.type("ann");
            p.input([&p] { p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT)); });
            return false;
        }
        if (!p.settled("Packs"))
            return false;
        p.idle(10);
        return true;
    });
}

// From the title, through its profile link, to the profile list.
inline void toTheProfiles(Player& p)
{
    p.then("profile link", [&p] {
        if (!p.settled("Title") || !p.settled("Title_Top"))
            return false;
        auto* top = dynamic_cast<gcWindow_TitleTop*>(p.windows().findShown("Title_Top"));
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 8)
                if (top->overLink(float(x), float(y))) {
                    p.click({float(x + 4), float(y + 1)});
                    return true;
                }
        p.fail("no profile link");
        return true;
    });
}

// The profile list's list box, once the list has settled; null before.
inline KEV::KC_GUI_LISTBOX* profileList(Player& p)
{
    KCWindow* shown = p.settled("Players");
    return shown ? dynamic_cast<KEV::KC_GUI_LISTBOX*>(shown->gui->root->findChild(4)) : nullptr;
}

// A click in the middle of a row of the list box.
inline void clickRow(Player& p, const KEV::KC_GUI_LISTBOX& list, size_t row)
{
    const KEV::KS_TRANSFORM3_AUTO at = list.transform->getAbsolute();
    const float top = at.position[1] - list.panelHeight() / 2.0f;
    p.click({at.position[0], top + float(list.rowHeight) * (float(row) + 0.5f)});
}

// From the title with a new profile to the first level of the main pack,
// past the tutorial offer ("play now") and the level's banner.
inline void openFirstMainLevel(Player& p)
{
    fromTheTitleToThePacks(p);
    p.then("first pack", [&p] {
        // Every window the game loads knows its type: the tutorial's steps too.
        EXPECT_NE(p.windows().find("Tutorial_plus_1"), nullptr);
        p.click(p.card("Packs", 0));
        return true;
    });
    p.then("levels", [&p] {
        if (!p.settled("Levels"))
            return false;
        p.idle(10);
        return true;
    });
    p.then("first level", [&p] {
        p.click(p.card("Levels", 0));
        return true;
    });
    p.then("tutorial offer", [&p] {
        if (!p.settled("GP_Tutorial_Question"))
            return false;
        p.click(p.widget("GP_Tutorial_Question", 4));
        return true;
    });
    p.then("banner", [&p] {
        if (!p.settled("GP_Start"))
            return false;
        p.click(p.widget("GP_Start", 1));
        return true;
    });
    p.then("playing", [&p] {
        gcGameplay& play = p.game()->gameplay;
        return play.isRunning() && !play.isPaused() && !p.windows().findShown("GP_Start");
    });
}

// A profile that has had the first two lessons.
inline const char* const kHalfwayThroughTheTutorial = R"(<?xml version="1.0" encoding="utf-8"?>
<Players current="ann">
	<player name="ann" sound_volume="0.5" music_volume="0.5" passed_tutorial="false" game_cursor="true" inapp_bought="false">
		<playeritems>
			<item name="error" count="3"/>
			<item name="life" count="5"/>
		</playeritems>
		<levels>
			<level name="pack01.01_table"><param key="is_open" value="1"/></level>
			<level name="tutorial01.01_plus"><param key="is_open" value="1"/><param key="stars" value="3"/><param key="time" value="20"/></level>
			<level name="tutorial01.02_heart"><param key="is_open" value="1"/><param key="stars" value="3"/><param key="time" value="30"/></level>
			<level name="tutorial01.03_house"><param key="is_open" value="1"/></level>
			<level name="tutorial01.04_mushroom"><param key="is_open" value="1"/></level>
		</levels>
		<health increment="false" count="5" countdown="0" time_refill_heart="900"/>
		<statistic>
			<param key="money" value="125"/>
			<param key="money_max" value="125"/>
		</statistic>
	</player>
</Players>
)";

// ---- what a profile keeps and the bars and shop show ------------------------------

// What "players.xml" holds of one profile.
struct Saved {
    bool found = false;
    int money = -1;
    int hearts = -1;
    int maxHearts = -1;  // the "life" item: the heart maximum
    int errors = -1;     // the "error" item: mistakes allowed per level
    bool passedTutorial = false;
    bool inappBought = false;
};
struct SavedPlayers {
    std::string current;
    std::map<std::string, Saved> players;
};

inline SavedPlayers readPlayers(const fs::path& file)
{
    SavedPlayers out;
    pugi::xml_document document;
    if (!document.load_file(file.c_str()))
        return out;
    const pugi::xml_node root = document.child("Players");
    out.current = root.attribute("current").value();
    for (pugi::xml_node player : root.children("player")) {
        Saved& saved = out.players[player.attribute("name").value()];
        saved.found = true;
        saved.passedTutorial = std::string(player.attribute("passed_tutorial").value()) == "true";
        saved.inappBought = std::string(player.attribute("inapp_bought").value()) == "true";
        saved.hearts = player.child("health").attribute("count").as_int(-1);
        for (pugi::xml_node param : player.child("statistic").children("param"))
            if (std::string(param.attribute("key").value()) == "money")
                saved.money = param.attribute("value").as_int(-1);
        for (pugi::xml_node item : player.child("playeritems").children("item")) {
            const std::string name = item.attribute("name").value();
            if (name == "error")
                saved.errors = item.attribute("count").as_int(-1);
            else if (name == "life")
                saved.maxHearts = item.attribute("count").as_int(-1);
        }
    }
    return out;
}

// The numbers the three bars show.
struct Bars {
    std::string money, stars, hearts;
};
inline bool barsSettled(Player& p) { return p.settled("Tokka") && p.settled("Stars") && p.settled("Heart"); }
inline Bars readBars(Player& p)
{
    return {labelText(p, "Tokka", 2), labelText(p, "Stars", 1), labelText(p, "Heart", 1)};
}

// Title, and the packs once they and the three bars have settled (a name is
// asked first when there is no profile); the hearts bar refreshes once a
// second, so a second goes by before the bars are read.
inline void toThePacks(Player& p, Bars& bars)
{
    fromTheTitleToThePacks(p);
    p.then("packs with the bars", [&p] {
        if (!p.settled("Packs") || !barsSettled(p))
            return false;
        p.idle(70);
        return true;
    });
    p.then("bars read", [&p, &bars] {
        bars = readBars(p);
        return true;
    });
}

// The pack list turned, one page at a time and each turn let to end, to the
// page of the last main pack (the one the game sells), its card in view;
// `lastCard` is that card's place in the list.
inline void turnToTheLastPack(Player& p, int32_t& lastCard)
{
    p.then("turn to the last page", [&p, &lastCard] {
        lastCard = int32_t(p.state().packs.findGroup(KCPack::KIND_MAIN).size()) - 1;
        KCPages* list = p.pagesOf("Packs");
        if (!list || lastCard < 0) {
            p.fail("no pack list");
            return true;
        }
        const int32_t lastPage = lastCard / list->itemsPerPage;
        if (list->currentPage == lastPage && p.card("Packs", lastCard).x < 1000.0f &&
            p.card("Packs", lastCard).x > 24.0f)
            return true;
        auto* pages = dynamic_cast<KEV::KCGUI_PageNumber*>(
            p.windows().findShown("Packs")->gui->root->findChild(20));
        if (!pages || !pages->visible || !pages->pages || !pages->pages->next) {
            p.fail("no page buttons on the pack list");
            return true;
        }
        p.click(Player::centreOf(*pages->pages->next));
        p.idle(60);
        return false;
    });
}

// The card of the shop selling the product.
inline gcPagesItem_Shop* shopCard(Player& p, const std::string& product)
{
    if (KCPages* list = p.pagesOf("Shop"))
        for (KCPagesItem* item : list->items)
            if (auto* card = dynamic_cast<gcPagesItem_Shop*>(item); card && card->productName == product)
                return card;
    p.fail("no shop card " + product);
    return nullptr;
}
// The card's buy button can be pressed.
inline bool buyEnabled(Player& p, const std::string& product)
{
    gcPagesItem_Shop* card = shopCard(p, product);
    auto* buy = card && card->gui ? dynamic_cast<KEV::KC_GUI_BUTTON5*>(card->gui->root->findChild(gcPagesItem_Shop::ID_BUY))
                                  : nullptr;
    return buy && buy->visible && buy->state != KEV::KC_GUI_BUTTON5::DISABLED;
}
// The price the card shows.
inline std::string cardPrice(Player& p, const std::string& product)
{
    gcPagesItem_Shop* card = shopCard(p, product);
    auto* price = card && card->gui ? dynamic_cast<KEV::KC_GUI_WLABEL*>(card->gui->root->findChild(gcPagesItem_Shop::ID_PRICE))
                                    : nullptr;
    return price ? wideToUtf8(price->text()) : std::string("(no price label)");
}

// A saved profile with the first heart tier owned (five hearts), of which
// `hearts` are full, three mistakes, and coins.
inline std::string savedProfile(int money, int hearts = 5)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<Players current="ann">
	<player name="ann" sound_volume="0.5" music_volume="0.5" passed_tutorial="true" game_cursor="true" inapp_bought="false">
		<playeritems>
			<item name="error" count="3"/>
			<item name="hint_start" count="0"/>
			<item name="life" count="5"/>
		</playeritems>
		<levels>
			<level name="pack01.01_window"><param key="is_open" value="1"/></level>
		</levels>
		<health increment="false" count=")" + std::to_string(hearts) + R"(" countdown="0" time_refill_heart="900"/>
		<statistic>
			<param key="money" value=")" + std::to_string(money) + R"("/>
			<param key="money_max" value=")" + std::to_string(money) + R"("/>
		</statistic>
	</player>
</Players>
)";
}

// The same saved profile before its first level: that level offers the
// tutorial first.
inline std::string beforeTheTutorial(std::string profile)
{
    const std::string passed = "passed_tutorial=\"true\"";
    if (const size_t at = profile.find(passed); at != std::string::npos)
        profile.replace(at, passed.size(), "passed_tutorial=\"false\"");
    return profile;
}

// What the offer to buy a second chance shows: its price, the coin before
// it, the note that the coins are too few, and whether it can be bought.
struct SecondChanceOffer {
    std::string price;
    bool coin = false, tooFew = false, buyEnabled = false;
};
inline SecondChanceOffer readSecondChanceOffer(Player& p)
{
    SecondChanceOffer offer;
    KCWindow* window = p.windows().findShown("Confirm_SecondChanceBuy");
    if (!window || !window->gui) {
        p.fail("no second-chance offer");
        return offer;
    }
    const auto visible = [&](int32_t id) {
        KEV::KC_GUI_OBJECT* part = window->gui->root->findChild(id);
        return part && part->visible;
    };
    offer.price = labelText(p, "Confirm_SecondChanceBuy", 1);
    offer.coin = visible(7);
    offer.tooFew = visible(8);
    auto* buy = dynamic_cast<KEV::KC_GUI_BUTTON5*>(window->gui->root->findChild(3));
    offer.buyEnabled = buy && buy->state != KEV::KC_GUI_BUTTON5::DISABLED;
    return offer;
}

// ---- the real entry with a frame hook of the test's own ----------------------

inline int32_t (*g_ownFrame)(int32_t) = nullptr;
inline int32_t wrapOwnFrame(int32_t)
{
    setHook(g_appHooks.hookFrame, g_ownFrame);
    return 1;
}

// Starts the game as the program does, with `frame` as the frame hook (it
// calls onAppFrame itself, drivenFrame for the player's script), and plays to
// the end; the exit code. `torn` tells whether the exit tore the game down.
inline int32_t runWithFrame(Player& player, int32_t (*frame)(int32_t), bool* torn = nullptr)
{
    g_ownFrame = frame;
    const int32_t result = runTheGame(player, &wrapOwnFrame, torn);
    g_ownFrame = nullptr;
    return result;
}

} // namespace playtest
