// The window lost from outside, on a real X display: a virtual frame buffer
// server started for the test (skipped where none is installed), the window
// opened by the engine in a child process of its own, then destroyed by
// another X client, cut off by another client (as a window manager's "kill"
// does) or cut off with its server. A destroyed window asks the game to
// close; a lost connection ends the process from inside the X library, with
// the game's last words, one line and exit code 1, never by a signal. A
// fault while the window or its drawing context is made, with a connection
// to the display closed, is that loss too; every other SIGSEGV or SIGBUS
// ends as it would without the watch.
#include <gtest/gtest.h>

#include "engine/base/KCAppHooks.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCMainWindow.h"
#include "support/PrivateXServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEV_TEST_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KEV_TEST_ADDRESS_SANITIZER
#endif

namespace {

const char* const kDisplayVariable = "KEV_TEST_X_DISPLAY";
const char* const kServerVariable = "KEV_TEST_X_SERVER";

int g_closeRequests = 0;
int32_t countClose(int32_t)
{
    ++g_closeRequests;
    return 1;
}

// The last words the game would save with: said on standard error, so that
// the test sees they came before the end, once.
void sayLastWords()
{
    std::fputs("last words\n", stderr);
}

// Another X client does to the window, by its id, what the X call named
// does (XDestroyWindow, or XKillClient: the window's client is cut off),
// and waits until the server has done it.
bool actFromOutside(const std::string& display, unsigned long window, const char* call)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto act = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(x11, call));
    auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    void* other = open && act && sync && close ? open(display.c_str()) : nullptr;
    if (!other)
        return false;
    act(other, window);
    sync(other, 0);
    close(other);
    return true;
}

// The window's connection stops being read at the display's end, as when
// the server closes it between the game's last look and its next write: the
// connection's socket is swapped for one whose other end reads nothing and
// never closes, so that the next request meets a refused write, and no end
// of file warns the X library before it.
bool refuseWrites(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return false;
    ::shutdown(pair[1], SHUT_RD);
    return ::dup2(pair[0], ConnectionNumber(info.info.x11.display)) >= 0;
}

enum class Loss { DestroyedByAnotherClient, ServerGone, ClientKilled, WriteRefused };

// In the child: open the window on the test's display, lose it, and go on
// as the game would: pump until the close request comes, or (a lost
// connection) meet the loss, which ends the process. Exit codes other than
// that end's 1 tell what failed.
[[noreturn]] void loseTheWindow(Loss loss)
{
    const std::string display = std::getenv(kDisplayVariable);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    setHook(g_appHooks.hookQuit, &countClose);
    // As in the main loop.
    KCDisplayWatch::setMainLoopRunning(true, &sayLastWords);
    {
        KCMainWindow window;
        if (window.create("watched") != 1)
            std::_Exit(20);
        window.pumpMessages();
        const unsigned long id = KCDisplayWatch::windowId();
        if (id == 0)
            std::_Exit(21);
        switch (loss) {
        case Loss::DestroyedByAnotherClient:
            if (!actFromOutside(display, id, "XDestroyWindow"))
                std::_Exit(22);
            break;
        case Loss::ServerGone:
            ::kill(static_cast<pid_t>(std::atoi(std::getenv(kServerVariable))), SIGKILL);
            break;
        case Loss::ClientKilled:
            if (!actFromOutside(display, id, "XKillClient"))
                std::_Exit(22);
            break;
        case Loss::WriteRefused:
            if (!refuseWrites(window.handle()))
                std::_Exit(22);
            // A request written now fails: it must not end the process by
            // SIGPIPE.
            window.setCaption(std::string("written after the loss"));
            break;
        }
        for (int i = 0; i < 300 && g_closeRequests == 0; ++i) {
            window.pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (loss != Loss::DestroyedByAnotherClient)
            std::_Exit(26); // a lost connection never comes back here
        if (g_closeRequests != 1)
            std::_Exit(23);
        window.pumpMessages();
        if (g_closeRequests != 1)
            std::_Exit(24); // told once
        if (!KCDisplayWatch::lost())
            std::_Exit(25);
    } // the window ends here: an X error now would end the process with 1
    std::_Exit(0);
}

} // namespace

TEST(DisplayWatch, AWindowLostFromOutsideBecomesOneCloseRequestAndALostConnectionEndsWithOneLine)
{
    // The child re-runs this test from the start: the server is the parent's.
    if (const char* loss = std::getenv("KEV_TEST_X_LOSS"))
        loseTheWindow(static_cast<Loss>(std::atoi(loss)));
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const struct {
        Loss loss;
        const char* what;
        int exitCode;
        const char* errors; // all of standard error
    } cases[] = {
        {Loss::DestroyedByAnotherClient, "destroyed by another client", 0, ""},
        {Loss::ServerGone, "server gone, met at the pump", 1,
         "^last words\nThe connection to the display is lost; the game closes.\n$"},
        {Loss::ClientKilled, "client killed, met at the pump", 1,
         "^last words\nThe connection to the display is lost; the game closes.\n$"},
        {Loss::WriteRefused, "a write refused", 1,
         "^last words\nThe connection to the display is lost; the game closes.\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kevtest::PrivateXServer server;
        ASSERT_TRUE(server.running());
        ::setenv(kDisplayVariable, server.name.c_str(), 1);
        ::setenv(kServerVariable, std::to_string(server.pid()).c_str(), 1);
        ::setenv("KEV_TEST_X_LOSS", std::to_string(int(c.loss)).c_str(), 1);
        EXPECT_EXIT(loseTheWindow(c.loss), ::testing::ExitedWithCode(c.exitCode), c.errors);
        ::unsetenv("KEV_TEST_X_LOSS");
    }
}

namespace {

#ifdef KEV_TEST_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// How a child process ended: its status, what it said on standard error and
// how long it took.
struct Ending {
    int status = 0;
    std::string errors;
    double seconds = 0.0;

    // What two ends must share to be the same end: the signal or the exit
    // code, and the kind of a sanitizer's report.
    std::string kind() const
    {
        std::string text = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                               : "exit " + std::to_string(WEXITSTATUS(status));
        // "==123==ERROR: AddressSanitizer: stack-overflow on address ...": the
        // sanitizer and the kind.
        const size_t report = errors.find("Sanitizer: ");
        if (report != std::string::npos) {
            const size_t from = errors.rfind("ERROR: ", report);
            const size_t to = errors.find_first_of(" \n", report + 11);
            text += ", " + errors.substr(from, to - from);
        }
        return text;
    }
};

// A child still running after this long is caught in a fault taken again and
// again. Far above what an end takes, a sanitizer's report symbolized on a
// loaded machine included: the bound must tell a spin, never a busy machine.
constexpr unsigned kChildSeconds = 20;

// Runs `body` in a child process; a child that has not ended after
// kChildSeconds is ended by SIGALRM.
Ending inChild(const std::function<void()>& body)
{
    int errors[2];
    if (::pipe(errors) != 0)
        return {};
    const auto begun = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(errors[0]);
        ::dup2(errors[1], 2);
        // The default end of a fault leaves no core behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::alarm(kChildSeconds);
        body();
        std::_Exit(0);
    }
    ::close(errors[1]);
    Ending ending;
    char buffer[4096];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        ending.errors.append(buffer, size_t(got));
    ::close(errors[0]);
    ::waitpid(child, &ending.status, 0);
    ending.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    return ending;
}

// A write through a null pointer that reaches the memory (the undefined
// behaviour check would stop it before).
__attribute__((no_sanitize("null"))) void writeThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

// A read past the end of a file mapped in: SIGBUS from the instruction.
void readPastTheMappedFile()
{
    FILE* empty = std::tmpfile();
    void* mapped = empty ? ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(empty), 0) : MAP_FAILED;
    if (mapped != MAP_FAILED) {
        [[maybe_unused]] volatile char byte = *static_cast<volatile char*>(mapped);
    }
}

volatile bool g_deeper = true;
__attribute__((noinline)) int deeper(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    return g_deeper ? deeper(depth + 1) + frame[0] : depth;
}

void overflowTheStack()
{
    deeper(0);
}

// A connection of this process to the display, cut off by the server (as a
// window manager's "kill" does), and the end of it seen.
bool closeAConnectionToTheDisplay(const std::string& display)
{
    Display* cut = XOpenDisplay(display.c_str());
    if (!cut)
        return false;
    const Window window = XCreateSimpleWindow(cut, DefaultRootWindow(cut), 0, 0, 10, 10, 0, 0, 0);
    XSync(cut, False);
    if (!actFromOutside(display, window, "XKillClient"))
        return false;
    pollfd closed{ConnectionNumber(cut), POLLIN, 0};
    char byte;
    return ::poll(&closed, 1, 2000) == 1 && ::recv(closed.fd, &byte, 1, MSG_PEEK) == 0;
}

} // namespace

// The fault handler of the window's and the drawing context's creation
// stands in the way of no other end: a SIGSEGV or SIGBUS sent by kill,
// raise or sigqueue, and a fault of the program's own (a null write, a bus
// error, a stack overflow), end at once as they end without it, under the
// handler that stood before (a sanitizer's, whose report comes, or the
// default action, which ends the process by the signal): also after the
// watch was prepared, stopped and prepared again, and when windows are made
// one after another. Only a fault while the window is made, with a
// connection to the display closed, is the display's loss.
TEST(DisplayWatch, OnlyAFaultWithTheDisplaysConnectionClosedIsItsLossAndEveryOtherEndsAsWithoutTheWatch)
{
    const struct {
        const char* what;
        int number;
        void (*raise)();
        bool fault;
        const char* report; // what the address sanitizer reports of it
    } signals[] = {
        {"SIGSEGV sent by kill", SIGSEGV, [] { ::kill(::getpid(), SIGSEGV); }, false, "SEGV"},
        {"SIGBUS raised", SIGBUS, [] { ::raise(SIGBUS); }, false, "BUS"},
        {"SIGSEGV queued", SIGSEGV, [] { ::sigqueue(::getpid(), SIGSEGV, sigval{}); }, false, "SEGV"},
        {"a null write", SIGSEGV, &writeThroughNull, true, "SEGV"},
        {"a read past a mapped file", SIGBUS, &readPastTheMappedFile, true, "BUS"},
        {"a stack overflow", SIGSEGV, &overflowTheStack, true, "stack-overflow"},
    };
    // A handler can run on a stack overflow only on an alternate stack (a
    // sanitizer sets one up); without one the overflow ends the process by
    // the default action, whatever handler stands.
    stack_t alternate{};
    const bool alternateStack = ::sigaltstack(nullptr, &alternate) == 0 && !(alternate.ss_flags & SS_DISABLE);
    const struct {
        const char* what;
        bool byDefault;
    } befores[] = {{"the handler the process started with", false}, {"the default action", true}};
    // A server whose last client goes resets itself and turns the next one
    // away for a moment: one client stays the whole test.
    std::optional<kevtest::PrivateXServer> server;
    if (kevtest::PrivateXServer::installed())
        server.emplace();
    Display* keeper = server && server->running() ? XOpenDisplay(server->name.c_str()) : nullptr;
    const bool display = keeper != nullptr;
    const struct {
        const char* what;
        std::function<void(void (*)())> around;
        bool loss; // a fault here is the display's loss
    } moments[] = {
        {"while the window is made",
         [](void (*raise)()) {
             const KCDisplayWatch::FaultsAsLoss creating;
             raise();
         },
         false},
        {"after the watch was prepared, stopped and prepared again",
         [](void (*raise)()) {
             KCDisplayWatch::prepare();
             KCDisplayWatch::stop();
             KCDisplayWatch::prepare();
             raise();
         },
         false},
        {"while a window is made after others, one inside another",
         [](void (*raise)()) {
             {
                 const KCDisplayWatch::FaultsAsLoss first;
             }
             {
                 const KCDisplayWatch::FaultsAsLoss window;
                 const KCDisplayWatch::FaultsAsLoss context;
             }
             const KCDisplayWatch::FaultsAsLoss again;
             raise();
         },
         false},
        {"with the display's connection closed, while the window is made",
         [&](void (*raise)()) {
             if (!closeAConnectionToTheDisplay(server->name))
                 std::_Exit(40);
             const KCDisplayWatch::FaultsAsLoss creating;
             raise();
         },
         true},
        {"with the display's connection closed, once the window is made",
         [&](void (*raise)()) {
             if (!closeAConnectionToTheDisplay(server->name))
                 std::_Exit(40);
             KCDisplayWatch::prepare();
             {
                 const KCDisplayWatch::FaultsAsLoss creating;
             }
             raise();
         },
         false},
    };
    for (const auto& s : signals) {
        for (const auto& b : befores) {
            const auto before = [&] {
                if (b.byDefault) {
                    std::signal(SIGSEGV, SIG_DFL);
                    std::signal(SIGBUS, SIG_DFL);
                }
            };
            const Ending without = inChild([&] {
                before();
                s.raise();
            });
            SCOPED_TRACE(std::string(s.what) + " under " + b.what + ", which ends it: " + without.kind());
            // The default action ends the process by the signal; the address
            // sanitizer's handler reports it (a stack overflow as one).
            if (b.byDefault) {
                ASSERT_TRUE(WIFSIGNALED(without.status) && WTERMSIG(without.status) == s.number)
                    << without.errors;
            } else if (kAddressSanitizer) {
                EXPECT_NE(without.errors.find(std::string("ERROR: AddressSanitizer: ") + s.report),
                          std::string::npos)
                    << without.errors;
            }
            for (const auto& m : moments) {
                SCOPED_TRACE(m.what);
                if (m.loss && !display)
                    continue; // no Xvfb to close a connection of
                const Ending with = inChild([&] {
                    before();
                    m.around(s.raise);
                });
                const bool handled = s.raise != &overflowTheStack || alternateStack;
                if (m.loss && s.fault && handled) {
                    EXPECT_EQ(with.kind(), "exit 1") << with.errors;
                    EXPECT_EQ(with.errors, "The connection to the display is lost; the game closes.\n");
                } else {
                    EXPECT_EQ(with.kind(), without.kind()) << with.errors;
                }
                EXPECT_FALSE(WIFSIGNALED(with.status) && WTERMSIG(with.status) == SIGALRM)
                    << "still running after " << kChildSeconds << " s (" << with.seconds
                    << " s): a fault taken again and again";
            }
        }
    }
    if (keeper)
        XCloseDisplay(keeper);
}
