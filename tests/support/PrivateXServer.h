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

    // ":N"; empty when the server did not start.
    std::string name;

private:
    pid_t m_pid = -1;
};

} // namespace kevtest
