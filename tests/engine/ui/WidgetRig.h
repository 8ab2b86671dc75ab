#pragma once
// What the tests of the sliders, progress bar, list box, line box and
// nine-part frame stand on: a renderer that records instead of drawing, a
// resources folder with its manager, pictures and fonts made on the spot,
// and an input state the widgets read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KCResourceManager.h"
#include "engine/base/KCInput.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

namespace w2test {

// PNG bytes of a w x h picture of one colour (packed ARGB).
inline std::string pngBytes(int w, int h, uint32_t argb = 0xFFFFFFFFu)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(argb >> 16);
        rgba[i + 1] = static_cast<uint8_t>(argb >> 8);
        rgba[i + 2] = static_cast<uint8_t>(argb);
        rgba[i + 3] = static_cast<uint8_t>(argb >> 24);
    }
    const std::vector<uint8_t> png = kevtest::encodePng(w, h, rgba);
    return std::string(png.begin(), png.end());
}

// A BMFont description of a font whose every glyph in `chars` is
// `advance` wide (glyph width advance - 2), `lineHeight` high, cut from a
// 256 x 256 page.
inline std::string fontXml(const std::wstring& chars, int advance, int lineHeight = 16)
{
    std::string xml = "<font><common lineHeight=\"" + std::to_string(lineHeight) +
                      "\"/><pages><page id=\"0\" file=\"font.png\"/></pages><chars>";
    int x = 0;
    for (wchar_t c : chars) {
        xml += "<char id=\"" + std::to_string(static_cast<int>(c)) + "\" x=\"" +
               std::to_string(x) + "\" y=\"0\" width=\"" + std::to_string(advance - 2) +
               "\" height=\"" + std::to_string(lineHeight) + "\" xoffset=\"0\" yoffset=\"0\"" +
               " xadvance=\"" + std::to_string(advance) + "\"/>";
        x += advance;
    }
    return xml + "</chars></font>";
}

// Installs a renderer over a recording backend as g_renderer, with a frame
// begun, for the lifetime of the object.
class Recorder {
public:
    Recorder()
    {
        auto backend = std::make_unique<KCRecordingBackend>();
        m_backend = backend.get();
        renderer = std::make_unique<KCRenderer>(std::move(backend));
        renderer->init(nullptr);
        m_previous = g_renderer;
        g_renderer = renderer.get();
        renderer->beginFrame();
        m_backend->forgetDraws();
    }
    ~Recorder() { g_renderer = m_previous; }

    // Every quad batch drawn so far (the pending one flushed first).
    const std::vector<KCRecordingBackend::Draw>& draws()
    {
        renderer->flush();
        return m_backend->draws;
    }
    void forget()
    {
        renderer->flush();
        m_backend->forgetDraws();
    }

    std::unique_ptr<KCRenderer> renderer;

private:
    KCRecordingBackend* m_backend = nullptr;
    KCRenderer* m_previous = nullptr;
};

// One drawn quad: its four vertices in world space as submitted.
struct DrawnQuad {
    KCVertex v[4];
    uint32_t texture = 0;
    float left() const { return v[0].x; }
    float top() const { return v[0].y; }
    float right() const { return v[2].x; }
    float bottom() const { return v[2].y; }
    float width() const { return v[2].x - v[0].x; }
    float height() const { return v[2].y - v[0].y; }
};

// The quads of the recorded draws in submission order (four vertices each).
inline std::vector<DrawnQuad> drawnQuads(Recorder& recorder)
{
    std::vector<DrawnQuad> out;
    for (const auto& draw : recorder.draws()) {
        for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
            DrawnQuad q;
            for (int k = 0; k < 4; ++k)
                q.v[k] = draw.vertices[i + static_cast<size_t>(k)];
            q.texture = draw.texture;
            out.push_back(q);
        }
    }
    return out;
}

// A recording renderer, a mounted resources folder and an input state, all
// installed as the globals the widgets read.
class Rig {
public:
    Rig() : m_previousInput(g_input) { g_input = &input; }
    ~Rig() { g_input = m_previousInput; }

    void picture(const std::string& name, int w, int h, uint32_t argb = 0xFFFFFFFFu)
    {
        sandbox.write(name, pngBytes(w, h, argb));
    }
    void file(const std::string& name, const std::string& bytes) { sandbox.write(name, bytes); }
    // Mounts the main repository: call after writing the files.
    void mount() { sandbox.manager().mount(""); }
    int refs(const std::string& name)
    {
        KCResource* r = sandbox.manager().getByName(name);
        return r ? r->refCount : -1;
    }

    // ---- input, one update at a time ----
    // A new update: counters age, typed text and the last key clear.
    void age() { input.update(); }
    void moveTo(int x, int y) { input.onMouseMove(x, y); }
    void press(int key = KCKey::LeftButton, char32_t character = 0)
    {
        input.onKeyDown(key, character);
    }
    void release(int key = KCKey::LeftButton) { input.onKeyUp(key); }

    // ---- the owner's side: a new update, the input, then the dispatch ----
    int move(KEV::KC_GUI_OBJECT& root, int x, int y)
    {
        age();
        moveTo(x, y);
        return code(root.dispatchPointerMove());
    }
    int down(KEV::KC_GUI_OBJECT& root, int key = KCKey::LeftButton, char32_t character = 0)
    {
        age();
        press(key, character);
        return code(root.dispatchPointerPress());
    }
    int up(KEV::KC_GUI_OBJECT& root, int key = KCKey::LeftButton)
    {
        age();
        release(key);
        return code(root.dispatchPointerRelease());
    }
    // A key typed and let go within one update each, as the pump gives it.
    int type(KEV::KC_GUI_OBJECT& root, int key, char32_t character = 0)
    {
        const int pressed = down(root, key, character);
        up(root, key);
        return pressed;
    }
    static int code(const KEV::KC_GUI_EVENT* e) { return e ? e->code : 0; }

    Recorder recorder;
    kevtest::ResourceSandbox sandbox;
    KCInput input;

private:
    KCInput* m_previousInput = nullptr;
};

} // namespace w2test
