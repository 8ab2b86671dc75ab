/*
 * Starts a private Xvfb server and reruns this test program against it. The constructor spawns
 * Xvfb with -displayfd and blocks until the server writes its display number, which becomes name.
 * runTestsOnDisplay spawns /proc/self/exe on that display with a filtered copy of the environment
 * and waits for it. The server is stopped with SIGTERM in the destructor, or with SIGKILL through
 * kill(), and waited for each time.
 */
#include "support/PrivateXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace kevtest {

int PrivateXServer::runTestsOnDisplay(const std::string& filter, const std::string& marker) const
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited display settings are dropped so that the child can only reach the private
        // server; they are replaced just below.
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
            entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + name);
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back(marker + "=1");
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    // /proc/self/exe is this same test binary on Linux.
    std::vector<std::string> words = {"/proc/self/exe", "--gtest_filter=" + filter};
    std::vector<char*> argv, envp;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // The raw wait status is returned; callers decode it with WIFEXITED and WEXITSTATUS.
    return ::waitpid(child, &status, 0) == child ? status : -1;
}

bool PrivateXServer::installed()
{
    // The shell exits with 0 only when it finds Xvfb on PATH.
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

PrivateXServer::PrivateXServer(const std::string& screen)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child does not need the read end, and the server's own output goes to /dev/null.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The server writes the number it took to the descriptor once it
    // takes clients.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // posix_spawnp searches PATH, and the child inherits the write end whose number is passed on
    // the command line.
    if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    // The parent closed its write end, so if Xvfb exits without writing, read returns 0, name
    // stays empty and running() is false.
    while (m_pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (!number.empty())
        name = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
    // There is nothing to stop when the spawn failed or kill() already ran.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

void PrivateXServer::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Clearing the pid keeps the destructor from signalling or waiting again.
    m_pid = -1;
}

} // namespace kevtest
