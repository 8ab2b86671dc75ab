// A window file, loaded the way the game loads its window list: inside the
// running game's data (the generated install folder, the game's window types
// and fallback creator, its texts and fonts), then opened, fed the pointer
// and keys over each of its widgets, updated until its effects end, closed
// and destroyed. Any bytes must load or be refused cleanly. A file the
// resource manager cannot read at all ends the real game on purpose through
// the load-error box, as does a pages file that is missing; such inputs are
// no finding.
#include "fuzz/FuzzSupport.h"

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/XmlReferences.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCMessageBox.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KCWindow.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "game/core/gcApplication.h"
#include "game/core/gcGame.h"
#include "game/core/gcGameData.h"
#include "game/screens/gcStartup.h"
#include "support/TempDir.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kFolder = "data/share/main/windows";
const char* const kResource = "data/share/main/windows zz_fuzz.xml";

kevfuzz::Seeds seeds()
{
    // The game's own window files, as the build made them.
    kevfuzz::Seeds all;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(KEV_GAME_DIR "/Resources") / kFolder, error))
        if (entry.path().extension() == ".xml" && entry.path().filename() != "windows.xml")
            all.push_back(kevfuzz::fileText(entry.path()));
    all.push_back("<window _type=\"G_WINDOW_CONFIRM\" _name=\"x\"><GUI><BUTTON5 ID=\"3\"/></GUI></window>");
    all.push_back("<window _type=\"NO_SUCH_TYPE\" _name=\"y\"/>");
    return all;
}

struct LoadError {};

// The running game's data, loaded once from a copy of the install folder.
struct Game {
    Game()
    {
        kevfuzz::manager();
        fs::copy(fs::path(KEV_GAME_DIR) / "Resources", fs::current_path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ::setenv("XDG_DATA_HOME", user.path().c_str(), 1);
        g_input = &input;
        gcInstallGame(data);
        setApplicationData(&data);
        auto* game = data.load() ? dynamic_cast<gcGame*>(data.state->game.get()) : nullptr;
        if (!game || !game->init())
            std::abort();
        setMessageBoxSink([](const std::string&, const std::string&) { throw LoadError(); });
    }

    kevtest::TempDir user;
    KCInput input;
    gcGameData data;
};

Game& game()
{
    static auto* instance = new Game();
    return *instance;
}

// Every file the window names (attribute values and texts ending in ".xml")
// can be read: the install is complete.
bool namedFilesExist(const pugi::xml_node& root)
{
    bool ok = true;
    auto check = [&ok](const char* value) {
        const std::string name = value;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
            return;
        pugi::xml_document* document = KEV::xml::acquireXml(name);
        if (!document || !document->document_element())
            ok = false;
        if (document)
            KEV::xml::releaseXml(document);
    };
    std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& node) {
        for (pugi::xml_attribute attribute : node.attributes())
            check(attribute.value());
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                check(child.value());
            else if (child.type() == pugi::node_element)
                walk(child);
        }
    };
    walk(root);
    return ok;
}

void frame(KCWindowManager& windows, int32_t key = 0)
{
    g_frameDt = 0.1f;
    if (key)
        windows.onKeyDown(key);
    windows.update();
    if (key)
        windows.onKeyUp(key);
    game().input.update();
}

} // namespace

KEV_FUZZ_SEEDS_AND_SET_UP(seeds, game)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game& running = game();
    kevfuzz::writeResource(std::string(kFolder) + "/zz_fuzz.xml", data, size);
    KCResourceManager& manager = *g_resourceManager;
    // A folder is listed when it is mounted: again, to see the file anew.
    manager.unmount(kFolder);
    manager.mount(kFolder);

    pugi::xml_document* document = KEV::xml::acquireXml(kResource);
    if (!document)
        return 0;
    const bool complete = document->document_element() && namedFilesExist(document->document_element());
    KEV::xml::releaseXml(document);
    if (!complete)
        return 0;

    gcGameState& state = *running.data.state;
    try {
        KCWindowManager windows(&state.localization, state.windowManager.fallbackCreator);
        KCWindow* window = windows.loadWindow(kResource);
        if (window) {
            if (windows.find(window->name) != window)
                std::abort();
            windows.open(window->name);
            for (int i = 0; i < 5; ++i)
                frame(windows);
            // The pointer over each widget, a click there; a few keys.
            std::function<void(const KEV::KC_GUI_OBJECT&)> visit = [&](const KEV::KC_GUI_OBJECT& widget) {
                if (widget.transform) {
                    const KEV::KS_TRANSFORM3_AUTO at = widget.transform->getAbsolute();
                    running.input.onMouseMove(int32_t(at.position[0] + widget.width() / 2),
                                              int32_t(at.position[1] + widget.height() / 2));
                    windows.onMouseMove();
                    frame(windows, 1);
                }
                for (const auto& child : widget.children)
                    if (child)
                        visit(*child);
            };
            if (window->gui && window->gui->root && windows.findShown(window->name))
                visit(*window->gui->root);
            for (int32_t key : {13, 27, 37, 39, int32_t('A')})
                frame(windows, key);
            if (windows.findShown(window->name))
                window->hide(false);
            for (int i = 0; i < 20; ++i)
                frame(windows);
        }
        // Windows the fuzzed one opened in the game's own list go away too.
        for (KCWindow* shown : std::vector<KCWindow*>(state.windowManager.shownWindows()))
            shown->hide(true);
        state.windowManager.update();
    } catch (const LoadError&) {
    }
    manager.releaseUnused();
    return 0;
}
