// The program as a player starts it, from the generated install folder.
// Without a display it says so in one line and ends; on a display that goes
// away at any moment of its start-up (the server killed, or the game's
// client killed by another one, as a window manager's "kill" does), it ends
// within seconds with one line and a failure code, never with a crash or a
// hang, and keeps the player's progress once the game runs.
#include <gtest/gtest.h>

#include "support/PrivateXServer.h"
#include "support/TempDir.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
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

// The program, started from the install folder with the environment of the
// test minus the display variables, plus `extra`.
class Program {
public:
    explicit Program(const std::vector<std::string>& extra)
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
        env.push_back("XDG_DATA_HOME=" + userData.path().string());
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string errors = (output.path() / "stderr.txt").string();
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(KEV_GAME_DIR) != 0)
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
    bool running() const
    {
        return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG | WNOWAIT) == 0;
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

    // Ends the game's connection to the display, as xdotool's windowkill.
    void killClient()
    {
        XKillClient(m_display, m_window);
        XSync(m_display, False);
    }

    const std::string& nameWhenShown() const { return m_nameWhenShown; }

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
    if (c.moment != Moment::Created)
        EXPECT_EQ(watcher.nameWhenShown(), "Nonogram") << "the window has the game's name from the start";
    if (c.loss == Loss::ServerKilled)
        server.kill();
    else
        watcher.killClient();

    const Outcome outcome = program.end(std::chrono::seconds(5));
    ASSERT_FALSE(outcome.hung) << "still running 5 s after the loss";
    ASSERT_TRUE(outcome.exited) << outcome.what();
    EXPECT_NE(outcome.code, 0) << outcome.what();
    ASSERT_EQ(outcome.lines.size(), 1u) << outcome.what();
    EXPECT_NE(outcome.lines[0].find("The connection to the display is lost"), std::string::npos) << outcome.what();
    if (c.moment == Moment::Running) {
        // What the game had is kept.
        const fs::path folder = program.userData.path() / "KevGames" / "Nonogram";
        EXPECT_TRUE(fs::exists(folder / "players.xml"));
        EXPECT_TRUE(fs::exists(folder / "game.xml"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, DisplayLost,
    ::testing::Values(LossCase{Moment::Created, Loss::ServerKilled}, LossCase{Moment::Created, Loss::ClientKilled},
                      LossCase{Moment::Shown, Loss::ServerKilled}, LossCase{Moment::Shown, Loss::ClientKilled},
                      LossCase{Moment::Loading, Loss::ServerKilled}, LossCase{Moment::Loading, Loss::ClientKilled},
                      LossCase{Moment::Running, Loss::ServerKilled}, LossCase{Moment::Running, Loss::ClientKilled}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return nameOf(info.param); });
