// A layout drawn for real through OpenGL under SDL's offscreen driver and
// checked in pixels. A failing test leaves its frame as a PNG in the test
// output folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KCResourceManager.h"
#include "engine/core/KCRenderer.h"
#include "engine/platform/KCGLBackend.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

void writeTexture(kevtest::ResourceSandbox& sandbox, const std::string& name, int w, int h,
                  const std::vector<uint32_t>& columns)
{
    // Each pixel takes the colour of its column band (columns.size() bands).
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = columns[static_cast<size_t>(x) * columns.size() / static_cast<size_t>(w)];
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u;
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    }
    const auto png = kevtest::encodePng(w, h, rgba);
    sandbox.write(name, std::string(png.begin(), png.end()));
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > 3) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

class RenderedLayout : public ::testing::Test {
protected:
    // One window for the whole process: destroying the last GL window
    // unloads the GL driver, whose own allocations would then read as leaks.
    static void SetUpTestSuite()
    {
        if (window)
            return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("widgets", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }

    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = std::make_unique<KCRenderer>(createGLRenderBackend());
        ASSERT_EQ(renderer->init(window), 1);
        renderer->setClearColor(kBlack);
        previous = g_renderer;
        g_renderer = renderer.get();
        ASSERT_EQ(renderer->beginFrame(), 1);
    }

    void TearDown() override
    {
        if (HasFailure() && !shot.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const auto path = kevtest::saveFrame(shot, std::string(info->test_suite_name()) + "." + info->name());
            std::fprintf(stderr, "frame written to %s\n", path.string().c_str());
        }
        container.reset();
        g_renderer = previous;
        renderer.reset();
    }

    void expectPixel(int x, int y, uint32_t color)
    {
        EXPECT_TRUE(near(shot.argb(x, y), color)) << "at " << x << "," << y;
    }

    static inline SDL_Window* window = nullptr;
    std::unique_ptr<KCRenderer> renderer;
    KCRenderer* previous = nullptr;
    std::unique_ptr<KCGuiContainer> container = std::make_unique<KCGuiContainer>();
    kevtest::Frame shot;
};

TEST_F(RenderedLayout, PanelButtonsAndCheckBoxLandOnTheirPixels)
{
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu,
                   yellow = 0xFFFFFF00u, grey = 0xFF808080u;
    kevtest::ResourceSandbox sandbox;
    writeTexture(sandbox, "panel.png", 200, 100, {blue});
    // Five frames: normal red, hover green, pressed blue, unused white, disabled grey.
    writeTexture(sandbox, "button.png", 100, 20, {red, green, blue, white, grey});
    writeTexture(sandbox, "check.png", 50, 10, {red, green, blue, yellow, grey});
    ASSERT_EQ(sandbox.manager().mount(""), KCResourceManager::MOUNT_OK);

    pugi::xml_document layout;
    ASSERT_TRUE(layout.load_string(R"(<GUI>
      <PANEL ID="1" TEXTURE="panel.png"><POSITION>512 384</POSITION>
        <CONTEXT><BUTTON5 ID="2" TEXTURE="button.png"><POSITION>-80 -30</POSITION></BUTTON5></CONTEXT>
      </PANEL>
      <BUTTON5 ID="3" TEXTURE="button.png" ENABLE="false"><POSITION>100 100</POSITION></BUTTON5>
      <CHECKBOX ID="4" TEXTURE="check.png"><POSITION>300 600</POSITION><SIZE>40 20</SIZE></CHECKBOX>
      <BUTTON5 ID="5" TEXTURE="button.png" VISIBLE="no"><POSITION>700 100</POSITION></BUTTON5>
    </GUI>)"));
    KEV::loadGuiObjects(*container, layout.child("GUI"));
    container->acquireTextures();
    static_cast<KEV::KC_GUI_CHECKBOX_INTERFACE*>(container->root->findChild(4))->setChecked(true, true);
    container->draw();
    renderer->flush();
    shot = kevtest::readFrame();
    ASSERT_EQ(shot.width, 1024);

    expectPixel(512, 384, blue);   // the panel, centred on its position
    expectPixel(413, 336, blue);
    expectPixel(611, 432, blue);
    expectPixel(411, 384, kBlack);
    expectPixel(612, 384, kBlack);
    expectPixel(442, 364, red);    // the panel's child button: 20 x 20 from (432, 354)
    expectPixel(449, 371, red);    // frame edges blend with the next frame
    expectPixel(453, 364, blue);
    expectPixel(105, 105, grey);   // disabled in its layout: frame 4
    expectPixel(118, 118, grey);
    expectPixel(121, 110, kBlack);
    expectPixel(320, 610, yellow); // checked: the mark drawn over the box, 40 x 20
    expectPixel(337, 617, yellow);
    expectPixel(341, 610, kBlack);
    expectPixel(710, 110, kBlack); // hidden
}
