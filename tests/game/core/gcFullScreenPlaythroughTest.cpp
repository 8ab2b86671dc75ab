// Full screen as a player meets it, on a real X display: a virtual X server
// of the test's own, without a window manager, with one, and with one that
// refuses every change of the window's size, and with one killed while the
// game runs (it leaves its name on the screen, and the game has no manager
// from then on). The real entry runs on it; the player's pointer and buttons
// come from another X client, at the places where the picture shows the
// widgets on the screen; what the screen shows is read back from the X
// server. Switched to full screen and back again, the whole picture is drawn
// anew at the new size, letterboxed, and a click lands on the widget drawn
// under the pointer; the choice is kept, and the next start comes up in full
// screen with the title. A full screen the display refuses leaves the window
// as it was, says so, and is not kept.
#include "OnDisplayRig.h"

#include "engine/base/KCMessageBox.h"
#include "engine/core/KCAppSettings.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "support/PrivateXServer.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"
#include "support/XClient.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

using namespace playtest;

namespace {

// The process id of the window manager the run on the display kills.
constexpr const char* kManagerToKill = "KEV_FULL_SCREEN_MANAGER_TO_KILL";

enum class Manager { Bare, Openbox, Refusing, KilledOpenbox };

const char* nameOf(Manager manager)
{
    switch (manager) {
    case Manager::Bare: return "without a window manager";
    case Manager::Openbox: return "with openbox";
    case Manager::Refusing: return "with a window manager that refuses";
    case Manager::KilledOpenbox: return "with openbox killed while the game runs";
    }
    return "";
}

// The options' full-screen box (7) or game-cursor box (8).
KEV::KC_GUI_CHECKBOX5* optionsBox(Player& p, int32_t id)
{
    KCWindow* options = p.windows().findShown("Options");
    return options && options->gui && options->gui->root
               ? dynamic_cast<KEV::KC_GUI_CHECKBOX5*>(options->gui->root->findChild(id))
               : nullptr;
}

bool fullScreenChecked(Player& p)
{
    KEV::KC_GUI_CHECKBOX5* box = optionsBox(p, 7);
    return box && box->isChecked();
}

// Whether a box of the options shows its hover frame in the picture on the
// screen: its pixels differ from its look with the pointer elsewhere.
bool showsHover(Player& p, DisplayScreen& screen, const Shot& normal, int32_t id)
{
    KEV::KC_GUI_CHECKBOX5* box = optionsBox(p, id);
    return box && showsHoverFrame(screen.game(), normal, *box, screen.pointer());
}

// A window manager that maps windows and refuses everything else asked of
// it: moves and new sizes stay undone. It runs in a process of its own.
pid_t startRefusingManager(const std::string& name)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        Display* display = XOpenDisplay(name.c_str());
        if (!display)
            ::_exit(1);
        XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display, False);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest)
                XMapWindow(display, event.xmaprequest.window);
            XFlush(display);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
}

// What a run says on standard error: all of the lines named, or none of them.
class Says : public ::testing::MatcherInterface<const std::string&> {
public:
    Says(std::vector<std::string> lines, bool all) : m_lines(std::move(lines)), m_all(all) {}
    bool MatchAndExplain(const std::string& output, ::testing::MatchResultListener*) const override
    {
        for (const std::string& line : m_lines)
            if ((output.find(line) != std::string::npos) != m_all)
                return false;
        return true;
    }
    void DescribeTo(std::ostream* os) const override
    {
        *os << (m_all ? "says all of:" : "says none of:");
        for (const std::string& line : m_lines)
            *os << " \"" << line << "\"";
    }

private:
    std::vector<std::string> m_lines;
    bool m_all;
};

class FullScreen : public OnTheDisplay, public ::testing::WithParamInterface<Manager> {
protected:

    // The run on the display: the first start, the switches, and the start
    // with the choice kept.
    [[noreturn]] void onTheDisplay(Manager manager)
    {
        DisplayScreen screen(std::getenv("DISPLAY"));
        watch(screen);
        const bool refused = manager == Manager::Refusing;
        // A player who has a profile: a first start would ask for a name first.
        saveProfiles(kHalfwayThroughTheTutorial);
        Shot title, options, normal;
        Point box;

        Player p;
        if (manager == Manager::KilledOpenbox) {
            // The manager crashes once it has framed the window: the
            // window comes back onto the screen, where nobody manages it.
            p.then("openbox killed", [&] {
                if (!p.settled("Title") || !screen.framed())
                    return false;
                ::kill(static_cast<pid_t>(std::atol(std::getenv(kManagerToKill))), SIGKILL);
                return true;
            });
            p.then("openbox gone", [&] { return !screen.framed(); });
        }
        p.then("title", [&] {
            if (!p.settled("Title") || !p.settled("Title_Top") || !quiet())
                return false;
            const DisplayScreen::Area window = screen.window();
            check(window.width == kGameWidth && window.height == kGameHeight, "the game starts in a window");
            title = screen.game();
            screen.click(p, p.widget("Title", 2));
            return true;
        });
        p.then("options", [&] {
            if (!p.settled("Options") || !quiet())
                return false;
            options = screen.game();
            return true;
        });
        // Full screen, a window, full screen, a window, full screen: each
        // time the whole picture at the new size, and the box clicked where
        // the current mode shows it. Before the third and the fourth switch
        // the game-cursor box is clicked, the pointer leaving the full-screen
        // box for it and coming back in one jump, then gliding.
        for (int round = 0; round < 5; ++round) {
            const bool full = round % 2 == 0 && !refused;
            const bool glide = round == 3;
            const std::string how = glide ? " gliding" : " jumping";
            if ((round == 2 || round == 3) && !refused) {
                // The box's look without the pointer, in this mode: the
                // pointer on the options' title, the window drawn whole.
                p.then("off the box " + std::to_string(round), [&] {
                    screen.hover(p, p.widget("Options", 92));
                    return true;
                });
                auto away = std::make_shared<int>(0);
                p.then("the box without the pointer " + std::to_string(round), [&, away] {
                    if (++*away < 10 || !quiet())
                        return false;
                    screen.expose();
                    *away = 0;
                    return true;
                });
                p.then("the box's look " + std::to_string(round), [&, away] {
                    if (++*away < 10 || !quiet())
                        return false;
                    normal = screen.game();
                    return true;
                });
                p.then("over the box " + std::to_string(round), [&] {
                    screen.hover(p, p.widget("Options", 7));
                    return true;
                });
                auto hovered = std::make_shared<int>(0);
                p.then("game cursor " + std::to_string(round), [&, glide, hovered] {
                    if (++*hovered < 10 || !quiet())
                        return false;
                    check(showsHover(p, screen, normal, 7), "the full-screen box shows the pointer over it");
                    screen.click(p, p.widget("Options", 8), glide);
                    return true;
                });
                auto waited = std::make_shared<int>(0);
                const bool cursorOn = round == 3;
                p.then("game cursor clicked " + std::to_string(round), [&, cursorOn, how, waited] {
                    if (++*waited < 30 || !quiet())
                        return false;
                    KEV::KC_GUI_CHECKBOX5* cursor = optionsBox(p, 8);
                    check(cursor && cursor->isChecked() == cursorOn, "the game-cursor box took the click" + how);
                    check(!showsHover(p, screen, normal, 7),
                          "the full-screen box shows no hover frame with the pointer on the game-cursor box" + how);
                    return true;
                });
            }
            p.then("switch " + std::to_string(round), [&, glide] {
                box = p.widget("Options", 7);
                screen.click(p, box, glide);
                return true;
            });
            auto slots = std::make_shared<int>(0);
            p.then("switched " + std::to_string(round), [&, full, round, slots] {
                const DisplayScreen::Area window = screen.window();
                const bool fullSize = window.width == kScreenWidth && window.height == kScreenHeight;
                const bool windowSize = window.width == kGameWidth && window.height == kGameHeight;
                // The click has come through a good while ago (a refused
                // switch changes nothing that could be waited for).
                if (++*slots < 30 || !(full ? fullSize : windowSize) || !p.settled("Options") || !quiet())
                    return false;
                const std::string when = std::string(full ? "in full screen" : "in a window") + " after switch " +
                                         std::to_string(round);
                const Shot shown = screen.game();
                const double same = alike(shown, options);
                check(same > 0.97, "the picture " + when + " is the options' (" + std::to_string(same) + " alike)");
                if (full)
                    check(screen.bands() > 0.9, "the letterbox bands " + when + " show the borders");
                check(fullScreenChecked(p) == full, "the full-screen box " + when + " shows the mode");
                // The game's cursor is the game's to draw, in a window on an X
                // display as anywhere else.
                const KEV::KC_GUI_CHECKBOX5* cursorBox = optionsBox(p, 8);
                check(cursorBox && p.game()->drawsCursor() == cursorBox->isChecked(),
                      "the game draws its cursor " + when + " as its box says");
                // The pointer stays where the player clicked, whoever switched.
                int x = 0, y = 0;
                screen.onScreen(x, y);
                check(std::make_pair(x, y) == screen.lastClick(),
                      "the pointer " + when + " stays at " + std::to_string(screen.lastClick().first) + "," +
                          std::to_string(screen.lastClick().second) + " (it is at " + std::to_string(x) + "," +
                          std::to_string(y) + ")");
                check((appSettings().fullscreen != 0) == full, "the engine's mode " + when);
                check(p.game()->data().settings.getBool("fullscreen") == full, "the setting " + when);
                return true;
            });
            if (refused)
                break;
        }
        p.then("keep", [&] {
            screen.click(p, p.widget("Options", 3));
            return true;
        });
        p.then("kept", [&] {
            if (p.windows().findShown("Options") || !quiet())
                return false;
            const double same = alike(screen.game(), title);
            check(same > 0.97, "the title after the options closed (" + std::to_string(same) + " alike)");
            onAppQuit(0);
            return true;
        });
        play(p);
        const std::string saved = fileText(install.userData.path() / "KevGames" / "Nonogram" / "game.xml");
        check(saved.find(refused ? "key=\"fullscreen\" value=\"0\"" : "key=\"fullscreen\" value=\"1\"") !=
                  std::string::npos,
              "the choice is kept: " + saved);

        if (!refused) {
            Player again;
            again.then("title", [&] {
                if (!again.settled("Title") || !again.settled("Title_Top") || !quiet())
                    return false;
                const DisplayScreen::Area window = screen.window();
                check(window.width == kScreenWidth && window.height == kScreenHeight,
                      "the next start comes up in full screen");
                const double same = alike(screen.game(), title);
                check(same > 0.97, "the next start shows the title (" + std::to_string(same) + " alike)");
                check(screen.bands() > 0.9, "the next start shows the letterbox bands");
                // The pointer has not moved since the start: the game still
                // knows where it is (its cursor and hover states show there).
                const Point pointer = screen.pointer();
                check(std::abs(KEV::input::mouseX() - pointer.x) <= 2.0f &&
                          std::abs(KEV::input::mouseY() - pointer.y) <= 2.0f,
                      "the next start knows the pointer at " + std::to_string(int(pointer.x)) + "," +
                          std::to_string(int(pointer.y)) + " (it has " + std::to_string(KEV::input::mouseX()) + "," +
                          std::to_string(KEV::input::mouseY()) + ")");
                screen.click(again, again.widget("Title", 2));
                return true;
            });
            again.then("options", [&] {
                if (!again.settled("Options"))
                    return false;
                onAppQuit(0);
                return true;
            });
            play(again);
        }
        endTheRun();
    }
};

// Full screen saved and no sound device: the box that says so comes when
// the window is in full screen already, not in a window that then changes
// under the player.
class FullScreenSaved : public OnTheDisplay {
protected:
    [[noreturn]] void onTheDisplay()
    {
        DisplayScreen screen(std::getenv("DISPLAY"));
        watch(screen);
        const fs::path folder = saveProfiles(kHalfwayThroughTheTutorial);
        std::ofstream(folder / "game.xml") << R"(<?xml version="1.0"?><game><param key="fullscreen" value="1" /></game>)";
        // The wave backend cannot create its file: no device opens.
        kevtest::TempDir sound;
        ::unsetenv("ALSOFT_DRIVERS");
        kevtest::writeAlsoftConfig(sound.path(), "wave", sound / "missing" / "out.wav");
        std::vector<std::string> shown;
        setMessageBoxSink([&](const std::string& caption, const std::string&) {
            const DisplayScreen::Area window = screen.window();
            shown.push_back(caption + (appSettings().fullscreen ? " in full screen" : " in a window") + " " +
                            std::to_string(window.width) + "x" + std::to_string(window.height));
        });

        Player p;
        p.then("title", [&] {
            if (!p.settled("Title") || !quiet())
                return false;
            onAppQuit(0);
            return true;
        });
        play(p);
        const std::string full = "Warning in full screen " + std::to_string(kScreenWidth) + "x" +
                                 std::to_string(kScreenHeight);
        std::string told;
        for (const std::string& box : shown)
            told += " [" + box + "]";
        check(shown == std::vector<std::string>{full}, "one box, shown in full screen:" + told);
        setMessageBoxSink(nullptr);
        endTheRun();
    }
};

} // namespace

TEST_P(FullScreen, SwitchesBackAndForthWithTheWholePictureAndKeepsTheChoice)
{
    const Manager manager = GetParam();
    if (std::getenv(kOnDisplayChild))
        onTheDisplay(manager);
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24");
    ASSERT_TRUE(server.running());
    pid_t helper = -1;
    if (manager == Manager::Openbox || manager == Manager::KilledOpenbox) {
        helper = kevtest::startOpenbox(server.name);
        ASSERT_GT(helper, 0) << "openbox did not start (scripts/install-deps.sh installs it)";
        ::setenv(kManagerToKill, std::to_string(helper).c_str(), 1);
    } else if (manager == Manager::Refusing) {
        helper = startRefusingManager(server.name);
        ASSERT_GT(helper, 0);
    }
    // A refusal is said where the display refuses; nowhere else does the
    // game say anything about the display.
    const std::vector<std::string> refusal = {"The display refused full screen; the game stays in a window"};
    const ::testing::Matcher<const std::string&> said =
        manager == Manager::Refusing ? ::testing::MakeMatcher(new Says(refusal, true))
                                     : ::testing::MakeMatcher(new Says({refusal[0], "X error"}, false));
    {
        DisplayRun run(server.name);
        EXPECT_EXIT(onTheDisplay(manager), ::testing::ExitedWithCode(0), said) << nameOf(manager) << ":\n"
                                                                              << run.failures();
    }
    ::unsetenv(kManagerToKill);
    if (helper > 0) {
        // The refusing manager is a fork of this process, whose SIGTERM the
        // video layer turns into a quit event.
        ::kill(helper, SIGKILL);
        ::waitpid(helper, nullptr, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Display, FullScreen,
                         ::testing::Values(Manager::Bare, Manager::Openbox, Manager::Refusing, Manager::KilledOpenbox),
                         [](const ::testing::TestParamInfo<Manager>& param) {
                             switch (param.param) {
                             case Manager::Bare: return std::string("WithoutAWindowManager");
                             case Manager::Openbox: return std::string("WithOpenbox");
                             case Manager::Refusing: return std::string("WithAManagerThatRefuses");
                             case Manager::KilledOpenbox: return std::string("WithOpenboxKilled");
                             }
                             return std::string();
                         });

TEST_F(FullScreenSaved, TheNoSoundBoxComesInFullScreen)
{
    playOnOwnDisplay([this] { onTheDisplay(); });
}
