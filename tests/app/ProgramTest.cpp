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
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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

// The program, started from an install folder (the generated one unless
// given) with the environment of the test minus the display variables, plus
// `extra`; its saves go to a folder of its own unless `extra` names one.
class Program {
public:
    explicit Program(const std::vector<std::string>& extra, const fs::path& folder = KEV_GAME_DIR)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool dropped = false;
            for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_DATA_HOME=",
                                     "LSAN_OPTIONS=", "ALSOFT_DRIVERS="})
                dropped = dropped || entry.rfind(name, 0) == 0;
            if (!dropped)
                env.push_back(entry);
        }
        // No sound device here: its box would stand in the way. Leaks are
        // not this test's subject (the X driver keeps a buffer to the end).
        env.push_back("ALSOFT_DRIVERS=null");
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

TEST(Program, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    Program program({});
    ASSERT_TRUE(program.started());
    const Outcome outcome = program.end(std::chrono::seconds(20));
    ASSERT_TRUE(outcome.exited) << outcome.what();
    EXPECT_NE(outcome.code, 0) << outcome.what();
    ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
    EXPECT_EQ(outcome.lines[0].rfind("no display: set DISPLAY", 0), 0u) << outcome.what();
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
    ASSERT_FALSE(outcome.hung) << "still running 5 s after the loss";
    ASSERT_TRUE(outcome.exited) << outcome.what();
    EXPECT_NE(outcome.code, 0) << outcome.what();
    ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
    EXPECT_NE(outcome.lines[0].find("The connection to the display is lost"), std::string::npos) << outcome.what();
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

// A data file that cannot be loaded (here the game's configuration): the
// box stands in the game's own window (no window of the window system's),
// its Cyrillic text drawn with the engine's font in lines that fit; OK,
// clicked where the screen shows it, ends the program with the load error's
// code. The line on standard error says the same.
TEST(Program, AFileThatCannotBeLoadedIsToldInTheGamesOwnWindow)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    kevtest::TempDir install;
    fs::copy(KEV_GAME_DIR, install.path(), fs::copy_options::recursive);
    std::ofstream(install.path() / "Resources" / "game.xml") << "<game><param key=";
    kevtest::PrivateXServer server("1280x1024x24");
    ASSERT_TRUE(server.running());
    Watcher watcher(server.name);
    ASSERT_TRUE(watcher.open());
    Program program({"DISPLAY=" + server.name}, install.path());
    ASSERT_TRUE(watcher.waitFor(Moment::Shown, std::chrono::seconds(30)));

    const ShownBox box = waitForBox(watcher.display());
    ASSERT_TRUE(box.found()) << "no box on the screen (panel " << box.panel << ")";
    EXPECT_GT(box.ink, 1500) << "the box shows its text";
    EXPECT_EQ(shownWindows(watcher.display()), 1) << "the box is in the game's window";
    clickOk(watcher.display(), watcher.window(), box);

    const Outcome outcome = program.end(std::chrono::seconds(5));
    ASSERT_TRUE(outcome.exited) << outcome.what();
    EXPECT_EQ(outcome.code, 255) << outcome.what();
    ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
    EXPECT_NE(outcome.lines[0].find("Ошибка загрузки \"game.xml\""), std::string::npos) << outcome.what();
}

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
