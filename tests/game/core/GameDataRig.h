#pragma once
// A temporary install folder with the game's configuration files, a temporary
// XDG user data folder, and a game object that records what the data block
// and the loading job ask of it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/KCMessageBox.h"
#include "engine/core/KCAppSettings.h"
#include "game/core/gcGameData.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"
#include "support/TempDir.h"

namespace gdtest {

// Counts the calls and answers as told; init and preloadWindows may run an
// action first (on the loader thread).
class RecordingGame : public gcIGameObject {
public:
    bool init() override
    {
        ++inits;
        if (onInit)
            onInit();
        return initResult;
    }
    bool preloadWindows() override
    {
        ++preloads;
        if (onPreload)
            onPreload();
        return preloadResult;
    }
    void shutdown() override { ++shutdowns; ++g_shutdowns; }
    // Outlives the object, which goes with the state.
    static inline int g_shutdowns = 0;

    bool initResult = true;
    bool preloadResult = true;
    std::function<void()> onInit;
    std::function<void()> onPreload;
    int inits = 0, preloads = 0, shutdowns = 0;
};

// The factory a test registers: hands out a RecordingGame and remembers it.
inline RecordingGame* g_lastGame = nullptr;
inline std::unique_ptr<gcIGameObject> makeRecordingGame(gcGameData&)
{
    auto game = std::make_unique<RecordingGame>();
    g_lastGame = game.get();
    return game;
}

// Sets an environment variable for the object's length (unset when null).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~ScopedEnv() { set(m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value)
    {
        if (value)
            ::setenv(m_name.c_str(), value, 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The property-map file form: one element per entry.
inline std::string params(const std::map<std::string, std::string>& entries, const std::string& root = "game")
{
    std::string text = "<" + root + ">";
    for (const auto& [key, value] : entries)
        text += "<param key=\"" + key + "\" value=\"" + value + "\"/>";
    return text + "</" + root + ">";
}

// The bytes of a PNG picture of one grey.
inline std::string picture(int width, int height)
{
    const std::vector<uint8_t> rgba(static_cast<size_t>(width * height) * 4u, 0x80);
    const std::vector<uint8_t> png = kevtest::encodePng(width, height, rgba);
    return std::string(png.begin(), png.end());
}

// A strings spreadsheet of key/text rows.
inline std::string strings(const std::map<std::string, std::string>& rows)
{
    std::string text = "<Workbook><Worksheet><Table>";
    for (const auto& [key, value] : rows)
        text += "<Row><Cell><Data>" + key + "</Data></Cell><Cell><Data>" + value + "</Data></Cell></Row>";
    return text + "</Table></Worksheet></Workbook>";
}

// The whole content of a file.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Captures every message box of the test.
struct BoxCapture {
    BoxCapture()
    {
        setMessageBoxSink([this](const std::string& caption, const std::string& text) {
            captions.push_back(caption);
            texts.push_back(text);
        });
    }
    ~BoxCapture() { setMessageBoxSink(nullptr); }
    std::vector<std::string> captions;
    std::vector<std::string> texts;
};

// The install folder and the user data folder of one test. The appSettings
// fields the block touches are put back afterwards.
class Install {
public:
    Install() : m_xdg("XDG_DATA_HOME", userData.path().c_str())
    {
        const KCAppSettings& app = appSettings();
        m_saved = {app.fullscreen, app.nativeResolution, app.desktopWidth, app.desktopHeight};
        setDesktop(1920, 1080);
        g_lastGame = nullptr;
        RecordingGame::g_shutdowns = 0;
    }
    ~Install()
    {
        KCAppSettings& app = appSettings();
        app.fullscreen = m_saved.fullscreen;
        app.nativeResolution = m_saved.nativeResolution;
        app.desktopWidth = m_saved.desktopWidth;
        app.desktopHeight = m_saved.desktopHeight;
        g_lastGame = nullptr;
    }
    Install(const Install&) = delete;
    Install& operator=(const Install&) = delete;

    // A complete install: "game.xml", the editions with the gameplay
    // settings, the language "en" and "data/data.xml".
    void writeDefaults()
    {
        write("game.xml", params(game));
        write("data/share/main/other/editions.xml", editions);
        write("data/share/main/other/gameplay.xml", params({{"end_level_time", "1.5"}}, "gameplay"));
        write("data/en/strings.xml", strings({{"hello", "Hello"}, {"windowname_txt_premium", "Nonogram"}}));
        write("data/data.xml", "<data><ear><ear_tile><FILE>ear_tile.png</FILE></ear_tile>"
                               "<ear_line><FILE>ear_line.png</FILE></ear_line></ear></data>");
    }

    void write(const std::string& relative, const std::string& text) const { sandbox.write(relative, text); }

    static void setDesktop(int32_t width, int32_t height)
    {
        appSettings().desktopWidth = width;
        appSettings().desktopHeight = height;
    }

    std::map<std::string, std::string> game = {
        {"lang", "en"}, {"edition", "full"}, {"company", "Acme"}, {"product", "Nonogram"}, {"fullscreen", "false"}};
    std::string editions =
        "<editions>"
        "<edition><param key=\"type\" value=\"demo\"/><param key=\"gameplay\" value=\"gameplay.xml\"/>"
        "<param key=\"url_file\" value=\"buy.html\"/></edition>"
        "<edition><param key=\"type\" value=\"full\"/><param key=\"platform\" value=\"O\"/></edition>"
        "</editions>";

    kevtest::TempDir userData;
    kevtest::ResourceSandbox sandbox;

private:
    struct Saved {
        uint8_t fullscreen, nativeResolution;
        int32_t desktopWidth, desktopHeight;
    } m_saved{};
    ScopedEnv m_xdg;
};

} // namespace gdtest
