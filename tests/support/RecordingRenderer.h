#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"

namespace kevtest {

// A renderer over the recording backend, initialised, in a frame and
// installed as g_renderer for the test's length.
class RecordingRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<KCRecordingBackend>();
        rec = backend.get();
        renderer = std::make_unique<KCRenderer>(std::move(backend));
        ASSERT_EQ(renderer->init(nullptr), 1);
        ASSERT_EQ(renderer->beginFrame(), 1);
        rec->forgetDraws();
        g_renderer = renderer.get();
    }
    void TearDown() override { renderer.reset(); }

    // The game's quad state word: blending, anisotropic filter, textured, triangles.
    static constexpr uint32_t kQuadState = 0x2432;

    // n quads of 4 vertices and 6 indices, each 10 units wide, side by side.
    static std::vector<KCVertex> quadVertices(int n = 1, uint32_t color = 0xFFFFFFFFu)
    {
        std::vector<KCVertex> v(static_cast<size_t>(n) * 4u);
        for (int q = 0; q < n; ++q) {
            const float x = static_cast<float>(q) * 10.0f;
            const float xs[4] = {x, x + 10.0f, x + 10.0f, x};
            const float ys[4] = {0.0f, 0.0f, 10.0f, 10.0f};
            for (int i = 0; i < 4; ++i) {
                KCVertex& k = v[static_cast<size_t>(q * 4 + i)];
                k.x = xs[i];
                k.y = ys[i];
                k.color = color;
            }
        }
        return v;
    }
    static std::vector<uint16_t> quadIndices(int n = 1)
    {
        std::vector<uint16_t> idx;
        for (int q = 0; q < n; ++q)
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                idx.push_back(static_cast<uint16_t>(q * 4 + i));
        return idx;
    }
    void drawQuad(KCTexture* texture, uint32_t state, int n = 1)
    {
        const auto v = quadVertices(n);
        const auto idx = quadIndices(n);
        renderer->drawQuads(v.data(), texture, state, static_cast<int>(v.size()), idx.data(),
                            static_cast<int>(idx.size()));
    }

    KCRecordingBackend* rec = nullptr;
    std::unique_ptr<KCRenderer> renderer;
};

} // namespace kevtest
