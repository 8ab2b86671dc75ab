// The machinery of the end-to-end play tests: the real entry, headless, from
// a copy of the generated install folder, with the real windows, driven only
// by the mouse and the keyboard the way the message pump hands them to the
// game. A script of steps runs frame by frame inside the game's own frame.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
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
#include "engine/core/KCRenderer.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/core/KCQuad.h"
#include "game/play/gcControl_ButtonHint.h"
#include "game/screens/gcPagedWindow.h"
#include "game/screens/gcWindow_Level.h"
#include "game/screens/gcTutorialController.h"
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

    static Point centreOf(const KEV::KC_GUI_OBJECT& widget)
    {
        const KEV::KS_TRANSFORM3_AUTO world = widget.transform->getAbsolute();
        float width = widget.width(), height = widget.height();
        // A button's size is its picture's.
        if (auto* button = dynamic_cast<const KEV::KC_GUI_BUTTON5*>(&widget); button && button->quad) {
            width = button->quad->width();
            height = button->quad->height();
        }
        return {world.position[0] - world.hotspot[0] + width / 2, world.position[1] - world.hotspot[1] + height / 2};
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
    void idle(int frames)
    {
        for (int i = 0; i < frames; ++i)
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
    void type(const std::string& text)
    {
        for (char c : text) {
            const int32_t key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
            input([key, c] { g_input->onKeyDown(key, char32_t(c)); });
            input([key] { g_input->onKeyUp(key); });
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

private:
    std::deque<std::function<void()>> m_inputs;
    std::deque<std::pair<std::string, Step>> m_script;
    int m_waited = 0;
};

inline Player* g_player = nullptr;

inline int32_t drivenFrame(int32_t)
{
    onAppFrame(0);
    g_renderer->flush();
    if (gamePhase == 1)
        g_player->frame();
    if (g_player->frames > 20000)
        g_player->fail("too many frames");
    return 1;
}

inline int32_t wrapFrame(int32_t)
{
    setHook(g_appHooks.hookFrame, &drivenFrame);
    return 1;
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

    // Starts the game and plays the script to its end; the exit code.
    int32_t run(Player& player)
    {
        gcGameData data;
        gcRegisterWindowTypes(data.state->windowManager);
        gcGame::tutorialLoader = &gcLoadTutorial;
        setApplicationData(&data);
        g_player = &player;
        player.data = &data;
        KCManualClock clock;
        clock.setSleepOverheadMs(1);
        timerInit();
        setHook(g_appHooks.hookStart, &wrapFrame);
        const int32_t result = appEntry(0);
        clearHook(g_appHooks.hookStart);
        clearHook(g_appHooks.hookFocusLost);
        clearHook(g_appHooks.hookFocusGained);
        setApplicationData(nullptr);
        gcGame::tutorialLoader = nullptr;
        g_player = nullptr;
        gamePhase = 0;
        return result;
    }

    gdtest::Install install;
    std::vector<std::string> boxes;
};

} // namespace playtest
