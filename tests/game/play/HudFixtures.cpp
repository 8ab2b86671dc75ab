/*
 * Builds the test bed the HUD control tests run on. The constructor installs a recording renderer
 * and a fresh input as the globals, writes the pictures and window files into a sandbox folder,
 * loads those windows, and fills a one-entry localisation table; the destructor puts the globals
 * back. A test then makes a control set (makeSet or loadedSet), drives it through move, press,
 * release and frame, and reads the result back through drawn, shownWindows and the sounds,
 * delegate codes and hint counts the set reports into.
 */
#include "HudFixtures.h"

#include <pugixml.hpp>

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/ui/KCWindow_Simple.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

namespace hudtest {

namespace {

// Encodes a w x h PNG whose RGBA bytes are all 0xFF (opaque white) and returns its bytes as a
// string so the sandbox can write it; a 60 x 30 picture needs 7200 bytes before encoding.
std::string png(int w, int h)
{
    const std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0xFF);
    const std::vector<uint8_t> bytes = kevtest::encodePng(w, h, rgba);
    return std::string(bytes.begin(), bytes.end());
}

// Window factory handed to the window manager: it builds only documents whose root `_type` is
// "G_WINDOW_SIMPLE" and returns null for any other type; the caller owns the loaded and laid-out
// window.
KCWindow* simpleWindows(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    if (std::string(root.attribute("_type").value()) != "G_WINDOW_SIMPLE")
        return nullptr;
    auto* window = new KCWindow_Simple();
    window->load(root);
    window->layout();
    return window;
}

// Text of a minimal simple window named `name`, placed at pixel (0, 0) and set to open and close
// at once, with an empty GUI.
std::string windowFile(const std::string& name)
{
    return "<window _type=\"G_WINDOW_SIMPLE\" _name=\"" + name +
           "\" _typeOpen=\"SH_MOMENTAL\" _typeClose=\"SH_MOMENTAL\" _typePos=\"POS_IN_PIX\" "
           "_position=\"0 0\"><GUI/></window>";
}

// The windows the controls can open; each is written as "<name>.xml" and loaded by the
// constructor.
const char* const kWindows[] = {"GP_Menu", "Shop", "GP_FeedBack_Reset"};

} // namespace

Layouts defaultLayouts()
{
    Layouts l;
    l.checkMode = "<check_mode>"
                  "<CHECKBOX_IOS ID=\"0\" TX_PANEL=\"switch.png\" TX_BTN=\"knob.png\">"
                  "<POSITION>100 700</POSITION></CHECKBOX_IOS>"
                  "<WLABEL ID=\"5\" FONT=\"none.xml\" FONT_TEXTURE=\"none.png\" TEXT=\"mode_key\"/>"
                  "</check_mode>";
    l.hint = "<hint_button speed=\"0.5\" delay=\"3\">"
             "<background TEXTURE=\"bg.png\"><HOT_SPOT>HS_UL</HOT_SPOT></background>"
             "<TRANSFORM auto_x=\"0.5\" auto_y=\"0.25\"/>"
             "<hint TEXTURE=\"hint.png\"><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION frames=\"1\"/></hint>"
             "<button_sprite TEXTURE=\"counter.png\"><POS>10 20</POS></button_sprite>"
             "</hint_button>";
    l.pause = "<pause_button><TRANSFORM auto_x=\"0.9\" auto_y=\"0.1\"/>"
              "<BUTTON5 ID=\"1\" TEXTURE=\"pause.png\"/></pause_button>";
    l.store = "<store_button speed=\"0.5\" delay=\"3\">"
              "<TRANSFORM auto_x=\"0.5\" auto_y=\"0.25\"/>"
              "<BUTTON5 ID=\"1\" TEXTURE=\"store.png\"><POSITION>10 20</POSITION></BUTTON5>"
              "</store_button>";
    l.reset = "<reset_selection time=\"0.5\" begin_color=\"16 32 48 64\" "
              "mid_color=\"128 128 128 128\" end_color=\"255 255 255 255\">"
              "<TRANSFORM auto_x=\"0.25\" auto_y=\"0.5\"/>"
              "<sprite TEXTURE=\"reset.png\"><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION frames=\"1\"/></sprite>"
              "</reset_selection>";
    return l;
}

// Order matters: the renderer is initialised before it becomes the global, and the draws recorded
// by init and beginFrame are dropped so drawn() reports only what a test causes. The backend
// pointer is taken before the unique_ptr is moved into the renderer, which then owns it.
HudTest::HudTest() : windows(nullptr, &simpleWindows)
{
    auto recording = std::make_unique<KCRecordingBackend>();
    backend = recording.get();
    renderer = std::make_unique<KCRenderer>(std::move(recording));
    renderer->init(nullptr);
    previousRenderer = g_renderer;
    g_renderer = renderer.get();
    renderer->beginFrame();
    backend->forgetDraws();

    sandbox = std::make_unique<kevtest::ResourceSandbox>();
    const std::pair<const char*, std::pair<int, int>> pictures[] = {
        {"switch.png", {60, 30}}, {"knob.png", {30, 30}},  {"counter.png", {100, 20}},
        {"hint.png", {16, 16}},   {"bg.png", {40, 40}},    {"pause.png", {100, 20}},
        {"store.png", {150, 30}}, {"reset.png", {30, 30}},
    };
    for (const auto& [name, size] : pictures)
        sandbox->write(name, png(size.first, size.second));
    for (const char* name : kWindows)
        sandbox->write(std::string(name) + ".xml", windowFile(name));
    // The folder is mounted only after every file is written, and the windows are loaded from it
    // afterwards.
    sandbox->manager().mount("");
    for (const char* name : kWindows)
        windows.loadWindow(std::string(name) + ".xml");

    pugi::xml_document rows;
    rows.load_string("<Table><Row><Cell><Data>mode_key</Data></Cell><Cell><Data>Mode</Data></Cell>"
                     "</Row></Table>");
    // The single row maps "mode_key" to "Mode", the text the mode switch's label asks for.
    localisation.build(rows.document_element().first_child());

    previousInput = g_input;
    g_input = &input;
    // A zero frame length until frame() sets one, so nothing advances during setup.
    g_frameDt = 0.0f;
}

HudTest::~HudTest()
{
    // The set goes first, while the windows it opened and the globals it may use still exist; the
    // renderer global is restored last, after the sandbox is gone.
    set.reset();
    windows.destroyAll();
    g_input = previousInput;
    g_frameDt = 0.0f;
    sandbox.reset();
    g_renderer = previousRenderer;
}

void HudTest::writeLayouts(const Layouts& layouts)
{
    const std::pair<const char*, const std::string*> files[] = {
        {"check_mode", &layouts.checkMode}, {"hint_button", &layouts.hint},
        {"pause_button", &layouts.pause},   {"store_button", &layouts.store},
        {"reset_selection", &layouts.reset},
    };
    // Fresh names each time: the resource manager keeps what it has read.
    ++layoutWrites;
    // With layoutWrites at 2, "check_mode" is written as "hud2_check_mode.xml", and the property
    // map names that file under "check_mode".
    for (const auto& [entry, text] : files) {
        const std::string file =
            "hud" + std::to_string(layoutWrites) + "_" + std::string(entry) + ".xml";
        sandbox->write(file, *text);
        documents.setString(entry, file);
    }
    sandbox->manager().mount("");
}

gcControlLinks HudTest::links()
{
    gcControlLinks l;
    l.hub = &hub;
    l.soundContext = this;
    // A lambda without captures converts to the plain function pointer the links expect; `self` is
    // the soundContext set above, so each played sound is appended to this fixture's log.
    l.playSound = [](void* self, const std::string& name) {
        static_cast<HudTest*>(self)->sounds.push_back(name);
    };
    l.windows = &windows;
    l.localisation = &localisation;
    return l;
}

// Hint callback given to the set: it counts every use and then runs the optional action a test
// attached.
void HudTest::onHint(void* self)
{
    auto* test = static_cast<HudTest*>(self);
    ++test->hintUses;
    if (test->hintAction)
        test->hintAction();
}

gcControlSet& HudTest::makeSet()
{
    // Replaces any earlier set; the old one is destroyed here.
    set = std::make_unique<gcControlSet>(links());
    set->create(this, &HudTest::onHint);
    set->setDelegate(&delegate);
    return *set;
}

gcControlSet& HudTest::loadedSet()
{
    // The set is made before the layouts are written, and load reads the documents map that
    // writeLayouts has just filled.
    makeSet();
    writeLayouts(defaultLayouts());
    EXPECT_TRUE(set->load(documents));
    set->show();
    return *set;
}

void HudTest::moveTo(int x, int y)
{
    // The input is updated before each pointer event so every call is its own input step.
    input.update();
    input.onMouseMove(x, y);
}

void HudTest::move(int x, int y)
{
    moveTo(x, y);
    if (set)
        set->onMouseMove();
}

int HudTest::press(int x, int y, int button)
{
    moveTo(x, y);
    input.onKeyDown(button);
    // Returns what the set's key-down handling reports, or 0 when no set exists.
    return set ? set->onKeyDown(button) : 0;
}

int HudTest::release(int x, int y, int button)
{
    moveTo(x, y);
    input.onKeyUp(button);
    // The release goes through the set's onInput rather than a key-up handler.
    return set ? set->onInput(button) : 0;
}

void HudTest::frame(float dt)
{
    // The frame length is set before any update reads it; the set updates before the windows it
    // may have opened.
    g_frameDt = dt;
    if (set)
        set->update();
    windows.update();
}

void HudTest::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        frame(dt);
}

std::vector<DrawnQuad> HudTest::drawn()
{
    // Flushing first pushes pending batches to the backend so the latest draws are included.
    renderer->flush();
    std::vector<DrawnQuad> out;
    for (const auto& draw : backend->draws) {
        const auto found = backend->textures.find(draw.texture);
        // Vertices are read four per quad, and a trailing group of fewer than four is dropped: a
        // draw of 10 vertices yields 2 quads. A quad whose texture the backend has not recorded
        // keeps width and height 0.
        for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
            DrawnQuad q;
            for (size_t k = 0; k < 4; ++k)
                q.v[k] = draw.vertices[i + k];
            if (found != backend->textures.end()) {
                q.textureWidth = found->second.width;
                q.textureHeight = found->second.height;
            }
            out.push_back(q);
        }
    }
    return out;
}

void HudTest::forgetDraws()
{
    renderer->flush();
    backend->forgetDraws();
}

std::vector<std::string> HudTest::shownWindows() const
{
    std::vector<std::string> out;
    for (const KCWindow* w : windows.shownWindows())
        out.push_back(w->name);
    return out;
}

} // namespace hudtest
