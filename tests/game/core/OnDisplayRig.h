// The machinery of the play tests on a real X display: the real entry runs on
// a virtual X server of the test's own (in a child process the test starts),
// the player's pointer and buttons come from another X client at the places
// where the picture shows the widgets, and what the screen shows is read back
// from the X server.
#pragma once

#include "PlaythroughRig.h"

#include "engine/platform/KCMainWindow.h"
#include "support/PrivateXServer.h"
#include "support/TempDir.h"
#include "support/XClient.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace playtest {

constexpr const char* kOnDisplayChild = "KEV_PLAY_ON_DISPLAY";
constexpr const char* kOnDisplayReport = "KEV_PLAY_ON_DISPLAY_REPORT";
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kGameWidth = 1024, kGameHeight = 768;

// A picture in game pixels, 0xRRGGBB.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Whether two colours lie within `tolerance` of each other in red, green and
// blue.
inline bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The share of pixels two pictures of one size show alike.
inline double alike(const Shot& a, const Shot& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return 0.0;
    size_t same = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        same += near(a.rgb[i], b.rgb[i], 40) ? 1 : 0;
    return double(same) / double(a.rgb.size());
}

// Pixels of `a` and `b` farther apart than `tolerance` inside the rectangle
// (right and bottom excluded), leaving out those of `outside`.
inline Difference differ(const Shot& a, const Shot& b, Area within = {0, 0, kGameWidth, kGameHeight},
                         int tolerance = 0, Area outside = {0, 0, 0, 0})
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return {-1};
    return differingPixels(a.width, a.height, within, outside,
                           [&](int x, int y) { return near(a.at(x, y), b.at(x, y), tolerance); });
}

// The picture as a PPM file, to look at what a failure saw.
inline void savePicture(const Shot& shot, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    for (uint32_t pixel : shot.rgb)
        out.put(char((pixel >> 16) & 0xFF)).put(char((pixel >> 8) & 0xFF)).put(char(pixel & 0xFF));
}

// The X display as another client sees it: where the game's window is, what
// the screen shows, and the pointer of a player.
class DisplayScreen {
public:
    explicit DisplayScreen(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {}
    ~DisplayScreen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    DisplayScreen(const DisplayScreen&) = delete;
    DisplayScreen& operator=(const DisplayScreen&) = delete;

    using Area = kevtest::ScreenArea;

    // The drawing area of the game's window on the screen.
    Area window() { return kevtest::areaOf(m_display, gameWindow()); }

    // The 1024x768 picture letterboxed into the window's area, as the
    // player sees it: its scale and its offset in the area.
    struct Letterbox {
        double scale = 1.0, left = 0.0, top = 0.0;
        explicit Letterbox(const Area& area)
            : scale(std::min(double(area.width) / kGameWidth, double(area.height) / kGameHeight)),
              left((area.width - kGameWidth * scale) / 2), top((area.height - kGameHeight * scale) / 2)
        {
        }
    };

    // Where a game pixel shows on the screen.
    void toScreen(Point game, int& x, int& y)
    {
        const Area area = window();
        const Letterbox box(area);
        x = area.x + int(box.left + game.x * box.scale);
        y = area.y + int(box.top + game.y * box.scale);
    }

    // In the script's next steps (called by a step, once the inputs before
    // it have gone), the pointer over a place of the picture. It jumps there
    // at once, as a tap on a touch screen or a remote desktop moves it, or
    // glides there a few pixels a step, as a mouse does.
    void moveTo(Player& p, Point game, bool glide = false)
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
    }

    // The pointer over a place of the picture, then the button down and up
    // there (once the window has seen the pointer).
    void click(Player& p, Point game, bool glide = false)
    {
        moveTo(p, game, glide);
        for (int i = 0; i < 15; ++i)
            p.input([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        p.input([this] { kevtest::clickButton(m_display, gameWindow()); });
    }

    // The button down over a place of the picture, the pointer along a
    // straight line to another in `steps` moves (each a slot of its own),
    // and the button up there.
    void drag(Player& p, Point from, Point to, int steps)
    {
        const auto pause = [&p] {
            for (int i = 0; i < 15; ++i)
                p.input([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        };
        const auto jump = [this, &p](Point game) {
            int x = 0, y = 0;
            toScreen(game, x, y);
            p.input([this, x, y] { kevtest::movePointer(m_display, x, y); });
        };
        jump(from);
        pause();
        p.input([this] { kevtest::sendButton(m_display, gameWindow(), true); });
        pause();
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            jump({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        toScreen(to, m_clickX, m_clickY);
        p.input([this] { kevtest::sendButton(m_display, gameWindow(), false); });
    }

    // The pointer jumps over a place of the picture, and no button.
    void hover(Player& p, Point game) { moveTo(p, game); }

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
        int x = 0, y = 0;
        onScreen(x, y);
        const Area area = window();
        const Letterbox box(area);
        return {float((x - area.x - box.left) / box.scale), float((y - area.y - box.top) / box.scale)};
    }

    // The whole window exposed, as when a window over it goes away: a window
    // is put over the whole screen and taken away again at once, as xrefresh
    // does. The window system tells the game its picture is to be drawn
    // again, and the pointer leaves the game's window and comes back in
    // where it was.
    void expose()
    {
        if (!gameWindow())
            return;
        const Window root = DefaultRootWindow(m_display);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(m_display, DefaultScreen(m_display));
        const Window cover = XCreateWindow(m_display, root, 0, 0, unsigned(kScreenWidth), unsigned(kScreenHeight), 0,
                                           CopyFromParent, InputOutput, CopyFromParent,
                                           CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(m_display, cover);
        XSync(m_display, False);
        XDestroyWindow(m_display, cover);
        XSync(m_display, False);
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
        const Letterbox box(area);
        const double scale = box.scale, left = box.left, top = box.top;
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

    static Window gameWindow()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!g_mainWindow || !g_mainWindow->handle() || !SDL_GetWindowWMInfo(g_mainWindow->handle(), &info))
            return 0;
        return info.info.x11.window;
    }

private:
    Display* m_display = nullptr;
    double m_bands = 0.0;
    int m_clickX = 0, m_clickY = 0;
};

inline DisplayScreen* g_screen = nullptr;
inline int g_quietSlots = 0;
// Frames drawn whole (not only the game's cursor over the kept scene).
inline int g_wholeFrames = 0;

// The real frame, then the script. The picture is drawn only where the
// game asks for it (nothing forces a frame), and real time passes between
// slots, so that the display can answer.
inline int32_t displayFrame(int32_t)
{
    const bool drawn = frameIsDrawn();
    g_wholeFrames += drawn && !frameIsOverlayOnly() ? 1 : 0;
    onAppFrame(0);
    // Slots that draw nothing in a row and owe no frame: the last picture
    // drawn is on the screen, and it is the state's. A step that changed the
    // picture (a label's text, the hearts countdown's tick) owes its frame
    // to the next slot, and the screen shows the state before until then.
    const bool owed = redrawPending() || overlayRedrawPending();
    g_quietSlots = drawn || owed ? 0 : g_quietSlots + 1;
    if (gamePhase == 1)
        g_player->frame();
    if (g_player->frames > 40000)
        g_player->fail("too many frames");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// Nothing has been drawn, nor asked for, for a while: what the screen shows
// is the picture of the state the game is in.
inline bool quiet()
{
    return g_quietSlots >= 10;
}

// Failures of the run on the display, told on standard error.
inline std::vector<std::string> g_failures;
inline void check(bool ok, const std::string& what)
{
    if (!ok)
        g_failures.push_back(what);
}

inline std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a widget shows its hover frame in the picture: its area (the
// picture it is drawn from) differs from its look without the pointer,
// leaving out the game's cursor at the pointer.
inline bool showsHoverFrame(const Shot& shown, const Shot& normal, const KEV::KC_GUI_OBJECT& widget, Point pointer,
                            int tolerance = 0)
{
    const Point centre = Player::centreOf(widget), size = Player::sizeOf(widget);
    const Area area{int(centre.x - size.x / 2), int(centre.y - size.y / 2), int(centre.x + size.x / 2) + 1,
                    int(centre.y + size.y / 2) + 1};
    const Area cursor{int(pointer.x) - 2, int(pointer.y) - 2, int(pointer.x) + 48, int(pointer.y) + 48};
    return differ(shown, normal, area, tolerance, cursor).pixels >= 12;
}

// A run of the real entry on the display.
class OnTheDisplay : public Playthrough {
protected:
    // The run's view of the display, for the frame hook too; a display that
    // cannot be opened ends the run at once.
    static void watch(DisplayScreen& screen)
    {
        g_screen = &screen;
        if (!screen.open())
            std::_Exit(20);
    }

    // The save folder of the run's player, with the profiles given.
    fs::path saveProfiles(const char* players)
    {
        const fs::path folder = install.userData.path() / "KevGames" / "Nonogram";
        fs::create_directories(folder);
        std::ofstream(folder / "players.xml") << players;
        return folder;
    }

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
        std::ofstream report(std::getenv(kOnDisplayReport));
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
        ::setenv(kOnDisplayChild, "1", 1);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // The X video driver keeps a buffer of its desktop bus connection to
        // the end of the process, and the run on the display ends without
        // the process's exit handlers: leaks are this process's to check.
        const char* leaks = std::getenv("LSAN_OPTIONS");
        m_leaksSet = leaks != nullptr;
        m_leakOptions = leaks ? leaks : "";
        ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        ::setenv(kOnDisplayReport, m_report.c_str(), 1);
    }
    ~DisplayRun()
    {
        ::unsetenv(kOnDisplayChild);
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

// A test's whole run on a display of its own, without a window manager:
// `play` is the run there, in the child process the death test starts (the
// same test entered again), which ends the process when it is done.
inline void playOnOwnDisplay(const std::function<void()>& play)
{
    if (std::getenv(kOnDisplayChild))
        play();
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24");
    ASSERT_TRUE(server.running());
    DisplayRun run(server.name);
    EXPECT_EXIT(play(), ::testing::ExitedWithCode(0), "") << run.failures();
}

} // namespace playtest
