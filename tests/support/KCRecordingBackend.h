#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/KCRenderBackend.h"

// A backend that draws nothing and writes everything down, for tests of the
// batching and of the drawables above it. It can pretend the device is lost
// or resettable, and make any step fail.
class KCRecordingBackend final : public KCRenderBackend {
public:
    struct Draw {
        Primitive primitive = PrimTriangles;
        int primitiveCount = 0;
        std::vector<KCVertex> vertices;
        std::vector<uint16_t> indices;   // empty for a non-indexed draw
        uint32_t texture = 0;            // bound texture name, 0 for none
        uint32_t state = 0;
        KCMatrix viewProjection;
    };
    struct PointDraw {
        std::vector<KCPointVertex> points;
        int ringOffset = 0;
        uint32_t texture = 0;
        uint32_t state = 0;
    };
    struct Texture {
        int width = 0, height = 0;
        // What the texture samples as, RGBA whichever way it was handed over.
        std::vector<uint8_t> rgba;
        PixelFormat format = PixelsRGBA;
        int uploads = 0;
    };

    // Set by the test.
    DeviceState device = DeviceOk;
    bool failStart = false, failReset = false, failBeginScene = false, failClear = false,
         failTextures = false;
    int desktopWidth = 1024, desktopHeight = 768;

    // Written by the renderer's calls.
    std::vector<Draw> draws;
    std::vector<PointDraw> pointDraws;
    // One line per render or sampler state sent, e.g. "blend 1", "filter 2".
    std::vector<std::string> states;
    std::vector<uint32_t> binds;
    std::map<uint32_t, Texture> textures;
    int starts = 0, resets = 0, scenes = 0, clears = 0, presents = 0;
    int lastResetWidth = 0, lastResetHeight = 0;
    uint32_t lastClearColor = 0;
    uint32_t boundTexture = 0;

    void forgetDraws()
    {
        draws.clear();
        pointDraws.clear();
        states.clear();
        binds.clear();
    }

    bool start(void* window) override;
    bool reset(int width, int height, bool fullscreen) override;
    DeviceState deviceState() override { return device; }
    bool beginScene() override;
    bool clear(uint32_t argb) override;
    void endScene() override {}
    void present() override { ++presents; }
    void desktopSize(int& width, int& height) override;
    void setDefaultStates() override;
    void setBlending(bool on) override;
    void setAdditive(bool on) override;
    void setFilter(Filter filter) override;
    void setDepthTest(bool on) override;
    void setLighting(bool on) override;
    void setPointSprites(bool on) override;
    void setAddressing(int mode) override;
    void setAntialias(bool on) override;
    uint32_t createTexture(int width, int height, const uint8_t* pixels, PixelFormat format) override;
    void updateTexture(uint32_t id, int width, int height, const uint8_t* pixels, PixelFormat format) override;
    void deleteTexture(uint32_t id) override;
    void bindTexture(uint32_t id) override;
    void drawBatch(const Batch& batch) override;
    void drawPoints(const Points& points) override;

private:
    void note(const char* name, int value);
    uint32_t m_nextTexture = 1;
};
