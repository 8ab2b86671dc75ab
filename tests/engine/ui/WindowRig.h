#pragma once
// What the window tests stand on: the widget rig (recording renderer,
// resources folder, input state), a window manager over it, a test window
// class that logs its hooks, and the manager's text events.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "WidgetRig.h"
#include "engine/base/FrameTime.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KCWindow_Simple.h"

namespace wintest {

// Every hook it passes through goes to one shared log as "<name>:<hook>";
// tests attach actions to hooks to act from inside them.
class LogWindow : public KCWindow {
public:
    static std::vector<std::string>* log;
    static KCWindow* create() { return new LogWindow(); }

    void onButton(int32_t id) override { note("button" + std::to_string(id)); }
    void onShow() override { note("onShow"); }
    void onShown() override { note("onShown"); }
    void onHide() override { note("onHide"); }
    void onHidden() override { note("onHidden"); }
    void onActivate() override { note("onActivate"); }
    void onDeactivate() override { note("onDeactivate"); }
    void onTick() override { note("onTick"); }
    // Not logged (it runs on every move); an action may hang on "move".
    KEV::KC_GUI_EVENT* onMouseMove() override
    {
        if (auto it = actions.find("move"); it != actions.end())
            it->second();
        return KCWindow::onMouseMove();
    }
    void onSettings(const pugi::xml_node& node) override { note(std::string("settings:") + node.name()); }

    std::map<std::string, std::function<void()>> actions;

private:
    void note(const std::string& hook)
    {
        if (log)
            log->push_back(name + ":" + hook);
        if (auto it = actions.find(hook); it != actions.end())
            it->second();
    }
};

// The game's fallback creator, in small: the two engine windows it builds.
inline KCWindow* fallback(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    const std::string type = root.attribute("_type").value();
    KCWindow* window = nullptr;
    if (type == "G_WINDOW_EDITBOX")
        window = new KCWindow_Editbox();
    else if (type == "G_WINDOW_SIMPLE")
        window = new KCWindow_Simple();
    if (window) {
        window->load(root);
        window->layout();
    }
    return window;
}

// The root element of a window file.
inline std::string windowFile(const std::string& name, const std::string& attributes,
                              const std::string& children = "", const std::string& type = "LOG")
{
    return "<window _type=\"" + type + "\" _name=\"" + name + "\" " + attributes + ">" + children +
           "</window>";
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest() : manager(nullptr, &fallback)
    {
        registerWindowType("LOG", &LogWindow::create);
        LogWindow::log = &log;
        manager.setListener(this, [](void* self, const std::string& event) {
            static_cast<WindowTest*>(self)->log.push_back(event);
        });
        rig.picture("button.png", 100, 20);
        g_frameDt = 0.0f;
    }
    ~WindowTest() override
    {
        manager.destroyAll();
        LogWindow::log = nullptr;
        g_frameDt = 0.0f;
    }

    // Writes a window file and loads it (new files join the mounted folder).
    template <class W = LogWindow>
    W* load(const std::string& name, const std::string& text)
    {
        rig.file(name + ".xml", text);
        rig.mount();
        return dynamic_cast<W*>(manager.loadWindow(name + ".xml"));
    }
    // A window at the top-left corner in pixels, opening and closing at
    // once, with a 20 x 20 button of the given id at (x, y).
    LogWindow* plain(const std::string& name, const std::string& attributes = "", int buttonId = 3,
                     int x = 0, int y = 0)
    {
        return load(name, windowFile(name,
                                     "_typeOpen=\"SH_MOMENTAL\" _typeClose=\"SH_MOMENTAL\" "
                                     "_typePos=\"POS_IN_PIX\" _position=\"0 0\" " + attributes,
                                     "<GUI><BUTTON5 ID=\"" + std::to_string(buttonId) +
                                         "\" TEXTURE=\"button.png\"><POSITION>" + std::to_string(x) +
                                         " " + std::to_string(y) + "</POSITION></BUTTON5></GUI>"));
    }

    // One frame of dt seconds.
    void frame(float dt = 0.25f)
    {
        g_frameDt = dt;
        manager.update();
    }
    // Frames until nothing is under way (at most n).
    void settle(int n = 20)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // ---- input through the manager, one update each ----
    bool move(int x, int y)
    {
        rig.age();
        rig.moveTo(x, y);
        return manager.onMouseMove();
    }
    bool down(int key = KCKey::LeftButton, char32_t character = 0)
    {
        rig.age();
        rig.press(key, character);
        return manager.onKeyDown(key);
    }
    bool up(int key = KCKey::LeftButton)
    {
        rig.age();
        rig.release(key);
        return manager.onKeyUp(key);
    }
    // Pointer over (x, y), pressed and released there. The second move lets
    // the widget entered report, when the first one reported the widget left.
    void click(int x, int y)
    {
        move(x, y);
        move(x, y);
        down();
        up();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const KCWindow* w : manager.shownWindows())
            out.push_back(w->name);
        return out;
    }
    // The log entries for which keep(entry) holds.
    std::vector<std::string> logged(const std::function<bool(const std::string&)>& keep) const
    {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (keep(e))
                out.push_back(e);
        return out;
    }
    // The manager's text events only.
    std::vector<std::string> events() const
    {
        return logged([](const std::string& e) { return e.find(':') == std::string::npos; });
    }

public:
    w2test::Rig rig;
    std::vector<std::string> log;
    KCWindowManager manager;
};

inline std::vector<std::string>* LogWindow::log = nullptr;

} // namespace wintest
