#pragma once
#include <string>
#include <sys/types.h>

namespace kevtest {

// A virtual X server (Xvfb) of the test's own, on a display number the
// server picks free itself, gone with the object. Tests that need a real X
// display start one and skip only where Xvfb is not installed.
class PrivateXServer {
public:
    static bool installed();

    // Starts the server with one screen ("1024x768x24") and waits until it
    // takes clients.
    explicit PrivateXServer(const std::string& screen = "1024x768x24");
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return !name.empty(); }
    pid_t pid() const { return m_pid; }
    // Ends the server at once, as a crash would.
    void kill();

    // Runs this test program again on the server's display, with SDL's X11
    // video driver, `marker` set in its environment and only the tests
    // `filter` names; leak checks are left to this run (the X video
    // driver's desktop bus connection keeps a buffer to the end of the
    // process). Its status as waitpid gives it, or -1 when it could not run.
    int runTestsOnDisplay(const std::string& filter, const std::string& marker) const;

    // ":N"; empty when the server did not start.
    std::string name;

private:
    pid_t m_pid = -1;
};

} // namespace kevtest
