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
#include "PlaythroughRig.h"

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
#include <spawn.h>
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

extern char** environ;

using namespace playtest;

namespace {

constexpr const char* kChild = "KEV_FULL_SCREEN_ON_DISPLAY";
constexpr const char* kReport = "KEV_FULL_SCREEN_REPORT";
// The process id of the window manager the run on the display kills.
constexpr const char* kManagerToKill = "KEV_FULL_SCREEN_MANAGER_TO_KILL";
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kGameWidth = 1024, kGameHeight = 768;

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

// A picture in game pixels, 0xRRGGBB.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// The share of pixels two pictures of one size show alike.
double alike(const Shot& a, const Shot& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return 0.0;
    size_t same = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        int worst = 0;
        for (int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(int((a.rgb[i] >> shift) & 0xFF) - int((b.rgb[i] >> shift) & 0xFF)));
        same += worst <= 40 ? 1 : 0;
    }
    return double(same) / double(a.rgb.size());
}

// The X display as another client sees it: where the game's window is, what
// the screen shows, and the pointer of a player.
class Screen {
public:
    explicit Screen(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {}
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    using Area = kevtest::ScreenArea;

    // The drawing area of the game's window on the screen.
    Area window() { return kevtest::areaOf(m_display, gameWindow()); }

    // Where a game pixel shows: the 1024x768 picture letterboxed into the
    // window's area, as the player sees it.
    void toScreen(Point game, int& x, int& y)
    {
        const Area area = window();
        const double scale = std::min(double(area.width) / kGameWidth, double(area.height) / kGameHeight);
        x = area.x + int((area.width - kGameWidth * scale) / 2 + game.x * scale);
        y = area.y + int((area.height - kGameHeight * scale) / 2 + game.y * scale);
    }

    // The pointer over a place of the picture, in the script's next steps
    // the button down and up there (once the window has seen the pointer).
    // It jumps there at once, as a tap on a touch screen or a remote desktop
    // moves it, or glides there a few pixels a step, as a mouse does.
    void click(Player& p, Point game, bool glide = false)
    {
        toScreen(game, m_clickX, m_clickY);
        if (glide) {
            // A few pixels a slot, from where the pointer is: the game sees
            // each step.
            int x = 0, y = 0;
            onScreen(x, y);
            const int steps = std::max(std::abs(m_clickX - x), std::abs(m_clickY - y)) / 5;
            for (int i = 1; i < steps; ++i)
                p.input([this, x, y, i, steps] {
                    kevtest::movePointer(m_display, x + (m_clickX - x) * i / steps, y + (m_clickY - y) * i / steps);
                });
        }
        p.input([this] { kevtest::movePointer(m_display, m_clickX, m_clickY); });
        for (int i = 0; i < 15; ++i)
            p.input([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        p.input([this] { kevtest::clickButton(m_display, gameWindow()); });
    }

    // The pointer jumps over a place of the picture, and no button.
    void hover(Player& p, Point game)
    {
        p.input([this, game] {
            int x = 0, y = 0;
            toScreen(game, x, y);
            kevtest::movePointer(m_display, x, y);
        });
    }

    // Where the pointer is on the screen.
    void onScreen(int& x, int& y)
    {
        Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY, &buttons);
    }

    // Where the last click was made on the screen.
    std::pair<int, int> lastClick() const { return {m_clickX, m_clickY}; }

    // Where the pointer is over the game's picture, in game pixels.
    Point pointer()
    {
        Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY, &buttons);
        const Area area = window();
        const double scale = std::min(double(area.width) / kGameWidth, double(area.height) / kGameHeight);
        return {float((x - area.x - (area.width - kGameWidth * scale) / 2) / scale),
                float((y - area.y - (area.height - kGameHeight * scale) / 2) / scale)};
    }

    // What the screen shows of the game's picture, in game pixels: the
    // window's area read back and the letterbox undone.
    Shot game()
    {
        Shot picture;
        const Area area = window();
        XImage* image = area.width > 0 ? XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                                                   unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap)
                                       : nullptr;
        if (!image)
            return picture;
        const double scale = std::min(double(area.width) / kGameWidth, double(area.height) / kGameHeight);
        const double left = (area.width - kGameWidth * scale) / 2, top = (area.height - kGameHeight * scale) / 2;
        picture.width = kGameWidth;
        picture.height = kGameHeight;
        picture.rgb.resize(size_t(kGameWidth) * kGameHeight);
        for (int y = 0; y < kGameHeight; ++y)
            for (int x = 0; x < kGameWidth; ++x)
                picture.rgb[size_t(y) * kGameWidth + size_t(x)] =
                    uint32_t(XGetPixel(image, int(left + (x + 0.5) * scale), int(top + (y + 0.5) * scale))) & 0xFFFFFFu;
        m_bands = 0.0;
        // The bands of the letterbox show the border pictures, not black.
        size_t lit = 0, all = 0;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; x += 4) {
                if (y >= int(top) && y < int(top + kGameHeight * scale) && x >= int(left) &&
                    x < int(left + kGameWidth * scale))
                    continue;
                ++all;
                lit += (XGetPixel(image, x, y) & 0xF0F0F0u) != 0 ? 1 : 0;
            }
        m_bands = all ? double(lit) / double(all) : 1.0;
        XDestroyImage(image);
        return picture;
    }
    // The lit share of the letterbox bands in the last picture read.
    double bands() const { return m_bands; }

    bool open() const { return m_display != nullptr; }

    // Whether the game's window sits in a window manager's frame rather
    // than on the screen itself.
    bool framed()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        const Window window = gameWindow();
        if (!window || !XQueryTree(m_display, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        return parent != root;
    }

private:
    static Window gameWindow()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!g_mainWindow || !g_mainWindow->handle() || !SDL_GetWindowWMInfo(g_mainWindow->handle(), &info))
            return 0;
        return info.info.x11.window;
    }

    Display* m_display = nullptr;
    double m_bands = 0.0;
    int m_clickX = 0, m_clickY = 0;
};

Screen* g_screen = nullptr;
int g_quietSlots = 0;

// The real frame, then the script. The picture is drawn only where the
// game asks for it (nothing forces a frame), and real time passes between
// slots, so that the display can answer.
int32_t displayFrame(int32_t)
{
    onAppFrame(0);
    // Slots that draw nothing in a row: the last picture drawn is on the screen.
    g_quietSlots = frameIsDrawn() ? 0 : g_quietSlots + 1;
    if (gamePhase == 1)
        g_player->frame();
    if (g_player->frames > 20000)
        g_player->fail("too many frames");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// Nothing has been drawn for a while: what the screen shows is the picture
// of the state the game is in.
bool quiet()
{
    return g_quietSlots >= 10;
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

// Whether a box of the options shows its hover frame.
bool showsHover(Player& p, int32_t id)
{
    KEV::KC_GUI_CHECKBOX5* box = optionsBox(p, id);
    return box && (box->state == KEV::KC_GUI_CHECKBOX5::HOVER || box->pointerOverChecked);
}

// Failures of the run on the display, told on standard error.
std::vector<std::string> g_failures;
void check(bool ok, const std::string& what)
{
    if (!ok)
        g_failures.push_back(what);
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

// Openbox on the display, once it manages windows.
pid_t startOpenbox(const std::string& name)
{
    const std::string display = "DISPLAY=" + name;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            env.push_back(*e);
    env.push_back(const_cast<char*>(display.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    Display* probe = XOpenDisplay(name.c_str());
    bool managing = false;
    for (int i = 0; probe && i < 500 && !managing; ++i) {
        const Atom check = XInternAtom(probe, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        managing = check != None &&
                   XGetWindowProperty(probe, DefaultRootWindow(probe), check, 0, 1, False, XA_WINDOW, &type, &format,
                                      &count, &after, &data) == Success &&
                   count == 1;
        if (data)
            XFree(data);
        if (!managing)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (probe)
        XCloseDisplay(probe);
    return managing ? pid : -1;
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

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run of the real entry on the display.
class OnTheDisplay : public Playthrough {
protected:
    // Runs the game with the script to its end.
    void play(Player& p)
    {
        g_quietSlots = 0;
        const int32_t result = runWithFrame(p, &displayFrame);
        check(p.failure.empty(), p.failure);
        check(result == 100500, "the game ended with " + std::to_string(result));
    }

    // The end of the run on the display: what failed, for the test that
    // started it.
    [[noreturn]] static void endTheRun()
    {
        g_screen = nullptr;
        std::ofstream report(std::getenv(kReport));
        for (const std::string& failure : g_failures)
            report << failure << "\n";
        report.close();
        std::_Exit(g_failures.empty() ? 0 : 1);
    }
};

// The test's side of a run on a private display: the child process the
// death test starts plays on it; its failures come back in a report file.
class DisplayRun {
public:
    explicit DisplayRun(const std::string& display)
    {
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        ::setenv(kChild, "1", 1);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // The X video driver keeps a buffer of its desktop bus connection to
        // the end of the process, and the run on the display ends without
        // the process's exit handlers: leaks are this process's to check.
        const char* leaks = std::getenv("LSAN_OPTIONS");
        m_leaksSet = leaks != nullptr;
        m_leakOptions = leaks ? leaks : "";
        ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        ::setenv(kReport, m_report.c_str(), 1);
    }
    ~DisplayRun()
    {
        ::unsetenv(kChild);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::unsetenv("DISPLAY");
        if (m_leaksSet)
            ::setenv("LSAN_OPTIONS", m_leakOptions.c_str(), 1);
        else
            ::unsetenv("LSAN_OPTIONS");
    }
    DisplayRun(const DisplayRun&) = delete;
    DisplayRun& operator=(const DisplayRun&) = delete;

    // What the run reported as failed.
    std::string failures() const { return fileText(m_report); }

private:
    kevtest::TempDir m_folder;
    fs::path m_report = m_folder / "failures.txt";
    bool m_leaksSet = false;
    std::string m_leakOptions;
};

class FullScreen : public OnTheDisplay, public ::testing::WithParamInterface<Manager> {
protected:

    // The run on the display: the first start, the switches, and the start
    // with the choice kept.
    [[noreturn]] void onTheDisplay(Manager manager)
    {
        Screen screen(std::getenv("DISPLAY"));
        g_screen = &screen;
        if (!screen.open())
            std::_Exit(20);
        const bool refused = manager == Manager::Refusing;
        // A player who has a profile: a first start would ask for a name first.
        {
            const fs::path folder = install.userData.path() / "KevGames" / "Nonogram";
            fs::create_directories(folder);
            std::ofstream(folder / "players.xml") << kHalfwayThroughTheTutorial;
        }
        Shot title, options;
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
            const Screen::Area window = screen.window();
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
                p.then("over the box " + std::to_string(round), [&] {
                    screen.hover(p, p.widget("Options", 7));
                    return true;
                });
                auto hovered = std::make_shared<int>(0);
                p.then("game cursor " + std::to_string(round), [&, glide, hovered] {
                    if (++*hovered < 10 || !quiet())
                        return false;
                    check(showsHover(p, 7), "the full-screen box shows the pointer over it");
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
                    check(!showsHover(p, 7),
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
                const Screen::Area window = screen.window();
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
                const Screen::Area window = screen.window();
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
        Screen screen(std::getenv("DISPLAY"));
        g_screen = &screen;
        if (!screen.open())
            std::_Exit(20);
        const fs::path folder = install.userData.path() / "KevGames" / "Nonogram";
        fs::create_directories(folder);
        std::ofstream(folder / "players.xml") << kHalfwayThroughTheTutorial;
        std::ofstream(folder / "game.xml") << R"(<?xml version="1.0"?><game><param key="fullscreen" value="1" /></game>)";
        // The wave backend cannot create its file: no device opens.
        kevtest::TempDir sound;
        ::unsetenv("ALSOFT_DRIVERS");
        kevtest::writeAlsoftConfig(sound.path(), "wave", sound / "missing" / "out.wav");
        std::vector<std::string> shown;
        setMessageBoxSink([&](const std::string& caption, const std::string&) {
            const Screen::Area window = screen.window();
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
    if (std::getenv(kChild))
        onTheDisplay(manager);
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24");
    ASSERT_TRUE(server.running());
    pid_t helper = -1;
    if (manager == Manager::Openbox || manager == Manager::KilledOpenbox) {
        helper = startOpenbox(server.name);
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
    if (std::getenv(kChild))
        onTheDisplay();
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24");
    ASSERT_TRUE(server.running());
    DisplayRun run(server.name);
    EXPECT_EXIT(onTheDisplay(), ::testing::ExitedWithCode(0), "") << run.failures();
}
