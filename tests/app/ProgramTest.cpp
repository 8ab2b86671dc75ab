// The program as a player starts it, from the generated install folder.
// Without a display it says so in one line and ends; on a display that goes
// away at any moment of its start-up (the server killed, or the game's
// client killed by another one, as a window manager's "kill" does), it ends
// within seconds with one line and a failure code, never with a crash or a
// hang, and keeps the player's progress once the game runs.
#include <gtest/gtest.h>

#include "support/PrivateXServer.h"
#include "support/TempDir.h"
#include "support/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Outcome {
    bool exited = false;
    int code = -1;
    int signal = 0;
    bool hung = false;
    std::vector<std::string> lines; // standard error
    std::string what() const
    {
        std::string text = hung ? "hung" : exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
        for (const std::string& line : lines)
            text += "\n  " + line;
        return text;
    }
};

// Which sound the program finds: a silent device of the audio library's
// own, or whatever the machine has (maybe none, and then its audio system
// has things to say).
enum class Sound { Silent, Machine };

// The program, started from an install folder (the generated one unless
// given) with the environment of the test minus the display variables, plus
// `extra`; its saves go to a folder of its own unless `extra` names one.
class Program {
public:
    // Leaks found at the end fail the run where `checkLeaks` is set
    // (builds with the leak scan).
    explicit Program(const std::vector<std::string>& extra, const fs::path& folder = KEV_GAME_DIR,
                     Sound sound = Sound::Silent, bool checkLeaks = false)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool dropped = false;
            for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_DATA_HOME=",
                                     "LSAN_OPTIONS="})
                dropped = dropped || entry.rfind(name, 0) == 0;
            dropped = dropped || (sound == Sound::Silent && entry.rfind("ALSOFT_DRIVERS=", 0) == 0);
            if (!dropped)
                env.push_back(entry);
        }
        // Mostly no sound device here: its box would stand in the way. Leaks
        // are not this test's subject unless asked (the X driver keeps a
        // buffer to the end).
        if (sound == Sound::Silent)
            env.push_back("ALSOFT_DRIVERS=null");
        if (!checkLeaks)
            env.push_back("LSAN_OPTIONS=detect_leaks=0");
        bool ownSaves = true;
        for (const std::string& entry : extra)
            ownSaves = ownSaves && entry.rfind("XDG_DATA_HOME=", 0) != 0;
        if (ownSaves)
            env.push_back("XDG_DATA_HOME=" + userData.path().string());
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string errors = (output.path() / "stderr.txt").string();
        const std::string workIn = folder.string();
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(workIn.c_str()) != 0)
                ::_exit(126);
            char* argv[] = {const_cast<char*>(KEV_PROGRAM), nullptr};
            ::execve(KEV_PROGRAM, argv, envp.data());
            ::_exit(127);
        }
    }
    ~Program()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return m_pid > 0; }
    // Holds it where it is (it still holds what it holds).
    void pause()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    // Ends it at once, as a crash or a kill would.
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // Whether the running program ignores the signal (as its status in
    // /proc tells).
    bool ignores(int signal) const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigIgn:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
        return false;
    }

    // Waits for the end, at most `limit`.
    Outcome end(std::chrono::milliseconds limit)
    {
        Outcome outcome;
        const auto until = Clock::now() + limit;
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == m_pid) {
            m_pid = -1;
            outcome.exited = WIFEXITED(status);
            outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
            outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        } else {
            outcome.hung = true;
        }
        std::ifstream in(output.path() / "stderr.txt");
        for (std::string line; std::getline(in, line);)
            outcome.lines.push_back(line);
        return outcome;
    }

    kevtest::TempDir userData;
    kevtest::TempDir output;

private:
    pid_t m_pid = -1;
};

} // namespace

// Nothing else on standard error either: not the audio system's complaints
// about a sound device (the machine's own, which may have none) that nobody
// would hear.
TEST(Program, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    const struct {
        const char* what;
        std::vector<std::string> environment;
    } cases[] = {
        {"no display named", {}},
        {"a display that cannot be opened", {"DISPLAY=:4095"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program program(c.environment, KEV_GAME_DIR, Sound::Machine);
        ASSERT_TRUE(program.started());
        const Outcome outcome = program.end(std::chrono::seconds(20));
        ASSERT_TRUE(outcome.exited) << outcome.what();
        EXPECT_EQ(outcome.code, 1) << outcome.what();
        ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
        EXPECT_EQ(outcome.lines[0].rfind("no display: set DISPLAY", 0), 0u) << outcome.what();
    }
}

namespace {

// Moments of the start-up, told by what the game's window does on the display.
enum class Moment {
    Created,  // the window exists, not yet shown
    Shown,    // shown: the drawing context comes next
    Loading,  // a little after, while the game loads
    Running,  // the game runs: its caption came with its texts
};
enum class Loss { ServerKilled, ClientKilled };

struct LossCase {
    Moment moment;
    Loss loss;
};

std::string nameOf(const LossCase& c)
{
    static const char* const moments[] = {"WhenTheWindowIsCreated", "WhenItIsShown", "WhileTheGameLoads",
                                          "WhileTheGameRuns"};
    return std::string(moments[int(c.moment)]) + (c.loss == Loss::ServerKilled ? "ServerKilled" : "ClientKilled");
}

// Another client of the display: sees the game's window come, and ends its
// connection (as a window manager's "kill" does) or the server.
class Watcher {
public:
    explicit Watcher(const std::string& name) : m_display(XOpenDisplay(name.c_str()))
    {
        if (m_display) {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            m_title = XInternAtom(m_display, "_NET_WM_NAME", False);
            XSync(m_display, False);
        }
    }
    ~Watcher()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool open() const { return m_display != nullptr; }

    // Waits for the moment; false when it did not come in time.
    bool waitFor(Moment moment, std::chrono::milliseconds limit)
    {
        const auto until = Clock::now() + limit;
        auto shownAt = Clock::time_point{};
        while (Clock::now() < until) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == CreateNotify && !m_window && event.xcreatewindow.parent == DefaultRootWindow(m_display) &&
                    event.xcreatewindow.width == 1024 && event.xcreatewindow.height == 768) {
                    m_window = event.xcreatewindow.window;
                    XSelectInput(m_display, m_window, StructureNotifyMask | PropertyChangeMask);
                    if (moment == Moment::Created)
                        return true;
                } else if (event.type == MapNotify && m_window && event.xmap.window == m_window && !m_shown) {
                    m_shown = true;
                    shownAt = Clock::now();
                    char* name = nullptr;
                    if (XFetchName(m_display, m_window, &name) && name) {
                        m_nameWhenShown = name;
                        XFree(name);
                    }
                    if (moment == Moment::Shown)
                        return true;
                } else if (event.type == PropertyNotify && m_shown && event.xproperty.atom == m_title &&
                           moment == Moment::Running) {
                    // The caption the game sets once its texts are loaded.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    return true;
                }
            }
            if (moment == Moment::Loading && m_shown && Clock::now() - shownAt >= std::chrono::milliseconds(100))
                return true;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, 5);
        }
        return false;
    }

    // Done watching: the connection ends before the server does.
    void close()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }

    // Ends the game's connection to the display, as xdotool's windowkill.
    void killClient()
    {
        XKillClient(m_display, m_window);
        XSync(m_display, False);
    }

    const std::string& nameWhenShown() const { return m_nameWhenShown; }
    Window window() const { return m_window; }
    Display* display() const { return m_display; }

private:
    Display* m_display = nullptr;
    Atom m_title = None;
    Window m_window = 0;
    bool m_shown = false;
    std::string m_nameWhenShown;
};

class DisplayLost : public ::testing::TestWithParam<LossCase> {};

// How a lost display ends the program, whatever the moment: at once (not
// hung at the time limit), exit code 1, and its one line.
void expectTheEndOfALoss(const Outcome& outcome)
{
    ASSERT_FALSE(outcome.hung) << "still running long after the loss";
    ASSERT_TRUE(outcome.exited) << outcome.what();
    EXPECT_EQ(outcome.code, 1) << outcome.what();
    ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
    EXPECT_EQ(outcome.lines[0], "The connection to the display is lost; the game closes.") << outcome.what();
}

} // namespace

TEST_P(DisplayLost, TheProgramEndsWithinSecondsWithOneLineAndAFailure)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    const LossCase c = GetParam();
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    Watcher watcher(server.name);
    ASSERT_TRUE(watcher.open());
    Program program({"DISPLAY=" + server.name});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(watcher.waitFor(c.moment, std::chrono::seconds(30))) << "the moment never came";
    if (c.moment != Moment::Created) {
        EXPECT_EQ(watcher.nameWhenShown(), "Nonogram") << "the window has the game's name from the start";
    }
    if (c.loss == Loss::ServerKilled) {
        watcher.close();
        server.kill();
    } else {
        watcher.killClient();
    }

    const Outcome outcome = program.end(std::chrono::seconds(5));
    ASSERT_NO_FATAL_FAILURE(expectTheEndOfALoss(outcome));
    if (c.moment == Moment::Running) {
        // What the game had is kept.
        const fs::path folder = program.userData.path() / "KevGames" / "Nonogram";
        EXPECT_TRUE(fs::exists(folder / "players.xml")) << outcome.what();
        EXPECT_TRUE(fs::exists(folder / "game.xml")) << outcome.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, DisplayLost,
    ::testing::Values(LossCase{Moment::Created, Loss::ServerKilled}, LossCase{Moment::Created, Loss::ClientKilled},
                      LossCase{Moment::Shown, Loss::ServerKilled}, LossCase{Moment::Shown, Loss::ClientKilled},
                      LossCase{Moment::Loading, Loss::ServerKilled}, LossCase{Moment::Loading, Loss::ClientKilled},
                      LossCase{Moment::Running, Loss::ServerKilled}, LossCase{Moment::Running, Loss::ClientKilled}),
    [](const ::testing::TestParamInfo<LossCase>& param) { return nameOf(param.param); });

namespace {

// Busy threads that keep the machine's cores loaded while they live, so
// that the program's threads are held back at random moments as on a
// loaded machine.
class Load {
public:
    explicit Load(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile uint64_t x = 1;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x * 6364136223846793005ull + 1442695040888963407ull;
            });
    }
    ~Load()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

// The game's connection killed (as a window manager's "kill" does) at the
// moment its window is created and in the moments right after (the window's
// set-up, the drawing context, the first frames), many times, with the
// machine loaded: every time the program ends with its one line and exit
// code 1, never by a signal, never hanging.
TEST(Program, ItsConnectionKilledAtAndJustAfterTheWindowsCreationEndsItWithOneLineEveryTime)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    // A server whose last client goes resets itself and turns the next one
    // away for a moment: one client stays the whole test.
    Watcher keeper(server.name);
    ASSERT_TRUE(keeper.open());
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    Load load(cores / 2);
    // Microseconds after the creation: at once, within the window's set-up,
    // and on through the drawing context's start and the first frames.
    const int delays[] = {0, 0, 0, 0, 50, 100, 200, 300, 500, 700, 1000, 1500, 2000, 3000, 5000,
                          8000, 12000, 20000, 30000, 45000, 62000, 80000, 120000, 200000};
    const auto begun = Clock::now();
    for (const int delay : delays) {
        SCOPED_TRACE("killed " + std::to_string(delay) + " us after the window's creation");
        Watcher watcher(server.name);
        ASSERT_TRUE(watcher.open());
        Program program({"DISPLAY=" + server.name});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(watcher.waitFor(Moment::Created, std::chrono::seconds(30))) << "no window came";
        // A request written to the killed connection fails, and the game
        // ends as for any other loss, instead of dying by the signal.
        EXPECT_TRUE(program.ignores(SIGPIPE)) << "SIGPIPE would end the game without a word";
        const auto at = Clock::now() + std::chrono::microseconds(delay);
        while (Clock::now() < at) {
        }
        watcher.killClient();

        ASSERT_NO_FATAL_FAILURE(expectTheEndOfALoss(program.end(std::chrono::seconds(10))));
    }
    std::printf("%zu kills in %.1f s\n", std::size(delays),
                std::chrono::duration<double>(Clock::now() - begun).count());
}

namespace {

// Holds a display number whose server was ended, so that no other test's
// server takes it while the game has yet to connect (the game would then
// play on another test's display): the server's abstract socket name is
// bound, and not listened on, so a connection to it is refused as to an
// ended server's.
class HeldDisplayNumber {
public:
    explicit HeldDisplayNumber(const std::string& display)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        // The ended server lets the name go once it is gone, within moments.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until) {
            m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
                return;
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    ~HeldDisplayNumber()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldDisplayNumber(const HeldDisplayNumber&) = delete;
    HeldDisplayNumber& operator=(const HeldDisplayNumber&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace

// The X server itself ends while the game starts: before the display is
// open, while the window and its drawing context are made (the graphics
// library meets the loss on a connection of its own, where no X handler
// hears it) and over the first frames. Each time the game says one line of
// why it cannot go on and ends with 1, never by a signal.
TEST(Program, ItsServerEndedWhileItStartsEndsItWithOneLineEveryTime)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    Load load(cores / 2);
    // Milliseconds after the program's start.
    const int delays[] = {10, 30, 45, 55, 62, 70, 77, 85, 92, 100, 110, 120, 135, 150, 170, 200, 240, 300, 400, 600};
    const auto begun = Clock::now();
    for (const int delay : delays) {
        SCOPED_TRACE("the server ended " + std::to_string(delay) + " ms after the start");
        kevtest::PrivateXServer server("1024x768x24");
        ASSERT_TRUE(server.running());
        Program program({"DISPLAY=" + server.name});
        ASSERT_TRUE(program.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        server.kill();
        const HeldDisplayNumber held(server.name);
        ASSERT_TRUE(held.held()) << "the ended server's display number could not be held";
        const Outcome outcome = program.end(std::chrono::seconds(10));
        ASSERT_FALSE(outcome.hung) << "still running long after the loss";
        ASSERT_TRUE(outcome.exited) << outcome.what();
        EXPECT_EQ(outcome.code, 1) << outcome.what();
        ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
        const std::string& line = outcome.lines[0];
        EXPECT_TRUE(line == "The connection to the display is lost; the game closes." ||
                    line.rfind("no display: ", 0) == 0 || line.rfind("The window cannot be opened: ", 0) == 0)
            << outcome.what();
    }
    std::printf("%zu ends in %.1f s\n", std::size(delays),
                std::chrono::duration<double>(Clock::now() - begun).count());
}

namespace {

// Whether two colours are alike, channel by channel.
bool near(unsigned long pixel, uint32_t rgb, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// What the screen shows of the engine's message box.
struct ShownBox {
    int panel = 0;  // pixels of the panel's colour
    int ink = 0;    // pixels of the text's colour inside the panel's rows
    int buttonLeft = 1 << 30, buttonTop = 1 << 30, buttonRight = -1, buttonBottom = -1;
    bool found() const { return panel > 50000 && buttonRight > buttonLeft; }
};

ShownBox findBox(Display* display)
{
    ShownBox box;
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(root.width), unsigned(root.height), AllPlanes, ZPixmap);
    if (!image)
        return box;
    for (int y = 0; y < root.height; ++y) {
        int panelInRow = 0;
        for (int x = 0; x < root.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            if (near(pixel, 0xF5F6F8, 3))
                ++panelInRow;
            if (near(pixel, 0x3B7DD8, 3)) {
                box.buttonLeft = std::min(box.buttonLeft, x);
                box.buttonRight = std::max(box.buttonRight, x);
                box.buttonTop = std::min(box.buttonTop, y);
                box.buttonBottom = std::max(box.buttonBottom, y);
            }
        }
        box.panel += panelInRow;
        if (panelInRow > 100)
            for (int x = 0; x < root.width; ++x)
                box.ink += near(XGetPixel(image, x, y), 0x1E2430, 40) ? 1 : 0;
    }
    XDestroyImage(image);
    return box;
}

// The top-level windows the screen shows.
int shownWindows(Display* display)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int shown = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++shown;
        }
        XFree(children);
    }
    return shown;
}

// The engine's box, once the screen shows it (at most 15 s).
ShownBox waitForBox(Display* display)
{
    ShownBox box;
    for (int i = 0; i < 300 && !box.found(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        box = findBox(display);
    }
    return box;
}

// OK, clicked where the screen shows it.
void clickOk(Display* display, Window window, const ShownBox& box)
{
    kevtest::movePointer(display, (box.buttonLeft + box.buttonRight) / 2, (box.buttonTop + box.buttonBottom) / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kevtest::clickButton(display, window);
}

} // namespace

namespace {

// How a data file is damaged.
enum class Damage { Cut, Garbage, Unreadable };

const char* nameOf(Damage damage)
{
    switch (damage) {
    case Damage::Cut:
        return "cut in half";
    case Damage::Garbage:
        return "overwritten with garbage";
    case Damage::Unreadable:
        return "unreadable (a folder in its place)";
    }
    return "";
}

void damage(const fs::path& file, Damage how)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    switch (how) {
    case Damage::Cut:
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
        break;
    case Damage::Garbage: {
        std::string garbage(bytes.size(), '\0');
        uint32_t seed = 12345u;
        for (char& c : garbage) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
        break;
    }
    case Damage::Unreadable:
        fs::remove(file);
        fs::create_directory(file);
        break;
    }
}

// A copy of the generated install folder, to damage.
struct InstallCopy {
    InstallCopy() { fs::copy(KEV_GAME_DIR, folder.path(), fs::copy_options::recursive); }
    fs::path resources() const { return folder.path() / "Resources"; }
    kevtest::TempDir folder;
};

// Puts the file back as the install folder has it.
void restore(const fs::path& file, const fs::path& original)
{
    fs::remove_all(file);
    fs::copy_file(original, file);
}

} // namespace

// A data file that cannot be loaded, whichever and however damaged: the
// box stands in the game's own window (no window of the window system's),
// its Cyrillic text drawn with the engine's font in lines that fit; OK,
// clicked where the screen shows it, ends the program with the load error's
// code, be the file one whose box ends the program at once or one after
// which it ends in order. The line on standard error says the same.
TEST(Program, AFileThatCannotBeLoadedIsToldInTheGamesOwnWindowAndEndsItWithTheLoadErrorsCode)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    const InstallCopy install;
    const fs::path resources = install.resources();
    const struct {
        const char* file;    // below the resources folder
        const char* caption; // the name the box gives
        std::vector<Damage> damages;
    } cases[] = {
        {"game.xml", "game.xml", {Damage::Cut}},
        {"data/share/font/fonts.xml", "data/share/font fonts.xml", {Damage::Cut, Damage::Garbage, Damage::Unreadable}},
        {"data/data.xml", "data data.xml", {Damage::Cut, Damage::Garbage, Damage::Unreadable}},
        {"data/share/main/other/sound.xml", "data/share/main/other sound.xml", {Damage::Garbage}},
    };
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    // A client the whole time: the server resets when its last one leaves,
    // and refuses the next run's meanwhile.
    Watcher keeper(server.name);
    ASSERT_TRUE(keeper.open());
    for (const auto& c : cases) {
        for (Damage how : c.damages) {
            SCOPED_TRACE(std::string(c.file) + " " + nameOf(how));
            const fs::path file = resources / c.file;
            damage(file, how);
            Watcher watcher(server.name);
            ASSERT_TRUE(watcher.open());
            Program program({"DISPLAY=" + server.name}, install.folder.path());
            ASSERT_TRUE(watcher.waitFor(Moment::Shown, std::chrono::seconds(30)));

            const ShownBox box = waitForBox(watcher.display());
            ASSERT_TRUE(box.found()) << "no box on the screen (panel " << box.panel << ")";
            EXPECT_GT(box.ink, 1500) << "the box shows its text";
            EXPECT_EQ(shownWindows(watcher.display()), 1) << "the box is in the game's window";
            clickOk(watcher.display(), watcher.window(), box);

            const Outcome outcome = program.end(std::chrono::seconds(10));
            restore(file, fs::path(KEV_GAME_DIR) / "Resources" / c.file);
            ASSERT_TRUE(outcome.exited) << outcome.what();
            EXPECT_EQ(outcome.code, 255) << outcome.what();
            ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
            EXPECT_NE(outcome.lines[0].find("Ошибка загрузки \"" + std::string(c.caption) + "\""), std::string::npos)
                << outcome.what();
        }
    }
}

namespace {

// The game's picture shows the colour at a place of the game's area.
bool shows(Display* display, Window window, int gameX, int gameY, uint32_t rgb)
{
    const kevtest::ScreenArea area = kevtest::areaOf(display, window);
    if (area.width <= 0)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x + gameX, area.y + gameY, 1, 1, AllPlanes,
                              ZPixmap);
    if (!image)
        return false;
    const bool alike = near(XGetPixel(image, 0, 0), rgb, 8);
    XDestroyImage(image);
    return alike;
}

// Waits until the picture shows the colour there (false: not within a minute).
bool waitUntilShown(Watcher& watcher, int gameX, int gameY, uint32_t rgb)
{
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!shows(watcher.display(), watcher.window(), gameX, gameY, rgb))
        if (Clock::now() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

// Waits until the picture shows the colour there, then clicks on the game's
// point (the pointer first, so that the window sees it).
bool clickWhenShown(Watcher& watcher, int sampleX, int sampleY, uint32_t rgb, int gameX, int gameY)
{
    Display* display = watcher.display();
    if (!waitUntilShown(watcher, sampleX, sampleY, rgb))
        return false;
    const kevtest::ScreenArea area = kevtest::areaOf(display, watcher.window());
    kevtest::movePointer(display, area.x + gameX - 4, area.y + gameY - 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kevtest::movePointer(display, area.x + gameX, area.y + gameY);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kevtest::clickButton(display, watcher.window());
    return true;
}

// The window system's close request, as a window manager sends it.
void askToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

enum class Quit { CloseTheWindow, ExitThenQuit };

} // namespace

// A player's quit, by closing the window or by Exit and Quit on the title:
// the program ends with 0 and says nothing; in the builds with the leak
// scan, the scan finds nothing the game took and did not give back.
class QuitCleanly : public ::testing::TestWithParam<Quit> {};

TEST_P(QuitCleanly, TheProgramEndsWithZeroAndNothingLeft)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    Watcher watcher(server.name);
    ASSERT_TRUE(watcher.open());
    Program program({"DISPLAY=" + server.name}, KEV_GAME_DIR, Sound::Silent, true);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(watcher.waitFor(Moment::Running, std::chrono::seconds(60))) << "the game never ran";
    if (GetParam() == Quit::CloseTheWindow) {
        ASSERT_TRUE(waitUntilShown(watcher, 417, 512, 0xE0574F)) << "no title";
        askToClose(watcher.display(), watcher.window());
    } else {
        ASSERT_TRUE(clickWhenShown(watcher, 417, 512, 0xE0574F, 512, 499)) << "no Exit on the title";
        ASSERT_TRUE(clickWhenShown(watcher, 292, 482, 0xE0574F, 391, 469)) << "no Quit in the question";
    }
    const Outcome outcome = program.end(std::chrono::seconds(60));
    ASSERT_FALSE(outcome.hung) << "still running a minute after the quit";
    EXPECT_TRUE(outcome.exited) << outcome.what();
    EXPECT_EQ(outcome.code, 0) << outcome.what();
    EXPECT_TRUE(outcome.lines.empty()) << outcome.what();
    watcher.close();
}

INSTANTIATE_TEST_SUITE_P(Player, QuitCleanly, ::testing::Values(Quit::CloseTheWindow, Quit::ExitThenQuit),
                         [](const ::testing::TestParamInfo<Quit>& param) {
                             return std::string(param.param == Quit::CloseTheWindow ? "ClosingTheWindow"
                                                                                    : "ExitThenQuit");
                         });

namespace {

// Every file of a folder, below it too, with its bytes and its time.
struct FileState {
    std::string bytes;
    fs::file_time_type written;
    bool operator==(const FileState&) const = default;
};
std::map<std::string, FileState> filesIn(const fs::path& folder)
{
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] = {
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            entry.last_write_time()};
    }
    return files;
}

} // namespace

// Started twice on the same saves (a double click on the launcher does it),
// the second copy finds the first: it says in a box that the game is already
// running (and in one line on standard error), and ends once it is answered,
// with its own code, without touching the saves. The first plays on; killed,
// it leaves no lock behind, and the next start plays.
TEST(Program, ASecondCopyOnTheSameSavesSaysTheGameIsRunningAndEndsWithoutTouchingThem)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    kevtest::TempDir saves;
    const std::string sharedSaves = "XDG_DATA_HOME=" + saves.path().string();
    const fs::path folder = saves.path() / "KevGames" / "Nonogram";

    Watcher firstWatch(server.name);
    ASSERT_TRUE(firstWatch.open());
    Program first({"DISPLAY=" + server.name, sharedSaves});
    ASSERT_TRUE(firstWatch.waitFor(Moment::Running, std::chrono::seconds(60))) << "the first copy never ran";
    // The first copy's saves, as a win leaves them; it is held still from
    // here, so that only the second copy could change them.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first.pause();
    fs::create_directories(folder);
    std::ofstream(folder / "players.xml") << R"(<?xml version="1.0"?><Players current="ann"><player name="ann"/></Players>)";
    std::ofstream(folder / "players.xml.tmp-Ab12Cd") << "<Players";
    const auto before = filesIn(folder);
    ASSERT_TRUE(before.count("lock")) << "the first copy holds the folder";

    Watcher secondWatch(server.name);
    ASSERT_TRUE(secondWatch.open());
    Program second({"DISPLAY=" + server.name, sharedSaves});
    ASSERT_TRUE(secondWatch.waitFor(Moment::Shown, std::chrono::seconds(30)));
    const ShownBox box = waitForBox(secondWatch.display());
    ASSERT_TRUE(box.found()) << "no box on the screen (panel " << box.panel << ")";
    EXPECT_GT(box.ink, 1500) << "the box shows its text";
    clickOk(secondWatch.display(), secondWatch.window(), box);

    const Outcome outcome = second.end(std::chrono::seconds(10));
    ASSERT_TRUE(outcome.exited) << outcome.what();
    EXPECT_EQ(outcome.code, 75) << outcome.what();
    ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
    EXPECT_EQ(outcome.lines[0], "Nonogram: The game is already running. Only one copy at a time can keep the "
                                "players' progress, so this one closes now.");
    EXPECT_TRUE(filesIn(folder) == before) << "the second copy touched the saves";

    // The first copy is killed: no stale lock; the next start plays, on the
    // same saves.
    first.kill();
    Watcher thirdWatch(server.name);
    ASSERT_TRUE(thirdWatch.open());
    Program third({"DISPLAY=" + server.name, sharedSaves});
    ASSERT_TRUE(thirdWatch.waitFor(Moment::Running, std::chrono::seconds(60))) << "the next start did not run";
    const Outcome running = third.end(std::chrono::milliseconds(500));
    EXPECT_TRUE(running.hung) << "it plays on: " << running.what();
    EXPECT_TRUE(running.lines.empty()) << running.what();
    EXPECT_FALSE(fs::exists(folder / "players.xml.tmp-Ab12Cd")) << "the saves were read";
    EXPECT_FALSE(fs::exists(folder / "players.xml.damaged"));
}

namespace {

// The lines the program has written to standard error so far.
std::vector<std::string> linesSoFar(const Program& program)
{
    std::vector<std::string> lines;
    std::ifstream in(program.output.path() / "stderr.txt");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The line names the file, wherever in the game's folders it lies.
bool isUndecodableLine(const std::string& line, const std::string& file)
{
    return line.rfind("renderer: the picture \"", 0) == 0 &&
           line.find("/" + file + "\"") != std::string::npos &&
           line.find(" cannot be decoded; it is drawn transparent") != std::string::npos;
}

} // namespace

// A font's picture that cannot be decoded, whatever is wrong with it (no
// picture at all, or one whose header reads and whose pixels do not), is
// told alike in one line while the game plays on without it; a quit then
// ends the game as usual.
TEST(Program, AFontPictureThatCannotBeDecodedIsToldAlikeWhateverIsWrongWithIt)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    const InstallCopy install;
    const fs::path fonts = install.resources() / "data/share/font";
    const struct {
        const char* file;
        Damage how;
    } cases[] = {
        {"font_normal.png", Damage::Garbage},
        {"font_normal.png", Damage::Cut},
        {"font_bold.png", Damage::Garbage},
        {"font_bold.png", Damage::Cut},
    };
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    // A client the whole time: the server resets when its last one leaves,
    // and refuses the next run's meanwhile.
    Watcher keeper(server.name);
    ASSERT_TRUE(keeper.open());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + nameOf(c.how));
        damage(fonts / c.file, c.how);
        Watcher watcher(server.name);
        ASSERT_TRUE(watcher.open());
        Program program({"DISPLAY=" + server.name}, install.folder.path());
        ASSERT_TRUE(watcher.waitFor(Moment::Running, std::chrono::seconds(60))) << "the game never ran";
        ASSERT_TRUE(waitUntilShown(watcher, 417, 512, 0xE0574F)) << "no title";
        // The title draws with both fonts: a picture is decoded when first drawn.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until && linesSoFar(program).empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        askToClose(watcher.display(), watcher.window());
        const Outcome outcome = program.end(std::chrono::seconds(60));
        restore(fonts / c.file, fs::path(KEV_GAME_DIR) / "Resources" / "data/share/font" / c.file);
        ASSERT_TRUE(outcome.exited) << outcome.what();
        EXPECT_EQ(outcome.code, 0) << outcome.what();
        ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
        EXPECT_TRUE(isUndecodableLine(outcome.lines[0], c.file)) << outcome.what();
        watcher.close();
    }
}

// The box that says a save failed keeps its text inside: a long path with
// no blank in it (the temporary file in a deep save folder) is cut where
// the line is full, so the panel's right margin and its border show no
// text.
TEST(Program, TheBoxOfAFailedSaveKeepsALongPathInsideIt)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    kevtest::TempDir saves;
    const fs::path deep = saves.path() / std::string(90, 'n');
    fs::create_directories(deep);
    Watcher watcher(server.name);
    ASSERT_TRUE(watcher.open());
    std::optional<Program> program;
    {
        // A full disk for the program's files: every save fails.
        kevtest::FileSizeLimit full(64);
        program.emplace(std::vector<std::string>{"DISPLAY=" + server.name, "XDG_DATA_HOME=" + deep.string()});
    }
    ASSERT_TRUE(watcher.waitFor(Moment::Running, std::chrono::seconds(60))) << "the game never ran";
    Display* display = watcher.display();
    // A save comes at the latest with the quit.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const bool toldAtTheStart = findBox(display).found();
    if (!toldAtTheStart)
        askToClose(display, watcher.window());
    const ShownBox box = waitForBox(display);
    ASSERT_TRUE(box.found()) << "no box on the screen (panel " << box.panel << ")";

    // The panel is 640 px wide in the middle of the game's 1024; its rows
    // are those where its left border and margin show their colours.
    const kevtest::ScreenArea area = kevtest::areaOf(display, watcher.window());
    const int left = area.x + 192, right = area.x + 831;
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(root.width), unsigned(root.height),
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int rows = 0, inkInMargin = 0, inkOnBorder = 0;
    for (int y = area.y; y < area.y + 768 && y < root.height; ++y) {
        if (!near(XGetPixel(image, left - 1, y), 0x2E4A6E, 3) || !near(XGetPixel(image, left + 5, y), 0xF5F6F8, 3))
            continue;
        ++rows;
        // The right margin (20 px of the panel) and the border beside it
        // show their own colours alone.
        for (int x = right - 19; x <= right; ++x)
            inkInMargin += near(XGetPixel(image, x, y), 0xF5F6F8, 3) ? 0 : 1;
        for (int x = right + 1; x <= right + 2; ++x)
            inkOnBorder += near(XGetPixel(image, x, y), 0x2E4A6E, 3) ? 0 : 1;
    }
    XDestroyImage(image);
    EXPECT_GT(rows, 100) << "the panel";
    EXPECT_EQ(inkInMargin, 0) << "text in the panel's right margin";
    EXPECT_EQ(inkOnBorder, 0) << "text over the panel's right border";

    clickOk(display, watcher.window(), box);
    if (toldAtTheStart) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        askToClose(display, watcher.window());
    }
    const Outcome outcome = program->end(std::chrono::seconds(60));
    ASSERT_FALSE(outcome.hung) << "still running a minute after the quit";
    watcher.close();
}
