#pragma once
// A renderer that records instead of drawing and small pictures made on the
// spot (resources come from kevtest::ResourceSandbox): what the tests of
// sprites, particles and fonts stand on.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <stb_image_write.h>

#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"

namespace drawtest {

// A PNG of w x h opaque white pixels.
inline std::string makePng(int w, int h)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0xFF);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

// Installs a renderer over a recording backend as g_renderer, with a frame
// begun, for the lifetime of the object.
class RecordingRenderer {
public:
    RecordingRenderer()
    {
        auto backend = std::make_unique<KCRecordingBackend>();
        m_backend = backend.get();
        renderer = std::make_unique<KCRenderer>(std::move(backend));
        renderer->init(nullptr);
        g_renderer = renderer.get();
        renderer->beginFrame();
    }
    ~RecordingRenderer() { g_renderer = nullptr; }

    KCTexture* texture(int w, int h)
    {
        const std::string png = makePng(w, h);
        return renderer->loadTextureMemory(png.data(), png.size());
    }

    // Every quad batch drawn so far (the pending one flushed first).
    const std::vector<KCRecordingBackend::Draw>& draws()
    {
        renderer->flush();
        return m_backend->draws;
    }
    const std::vector<KCRecordingBackend::PointDraw>& pointDraws() { return m_backend->pointDraws; }
    void forget()
    {
        renderer->flush();
        m_backend->forgetDraws();
    }

    std::unique_ptr<KCRenderer> renderer;

private:
    KCRecordingBackend* m_backend = nullptr;
};

// References held on a resource of the main repository, -1 when absent.
inline int refs(const std::string& name)
{
    KCResource* r = g_resourceManager ? g_resourceManager->getByName(name) : nullptr;
    return r ? r->refCount : -1;
}

inline pugi::xml_node parse(pugi::xml_document& doc, const char* text)
{
    doc.load_string(text);
    return doc.document_element();
}

} // namespace drawtest
