/*
 * Tests KCRenderer texture handling on a recording fixture that exposes the renderer, the
 * backend's record of uploads and draws, and a drawQuad helper. Images loaded from a file or
 * memory keep only their encoded bytes, with id 0, until first drawn. The draw decodes and uploads
 * them, drops the CPU copy, and picks either RGBA or a white-plus-alpha format. Created textures
 * accept pixel writes, which are uploaded before the next draw. Freeing and deleting check that
 * the handle is known, and deleting a bound texture draws its pending quads first.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/RecordingRenderer.h"
#include "engine/base/KCMessageBox.h"
#include "support/FrameCapture.h"
#include "support/TempDir.h"

namespace {

using Textures = kevtest::RecordingRenderer;

// A 3 x 2 picture: red, green, blue / white, black, half-transparent grey.
std::vector<uint8_t> picture()
{
    // Pixel values are in RGBA order, row by row, and the last pixel has alpha 128.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
}

TEST_F(Textures, FreeingTheDefaultTextureOrNullIsRefused)
{
    KCTexture* def = renderer->defaultTexture();
    // freeTexture answers -1 for the default texture, for null and for a KCTexture the renderer
    // did not create. The default texture stays registered.
    EXPECT_EQ(renderer->freeTexture(def), -1);
    EXPECT_TRUE(renderer->isTexture(def));
    EXPECT_EQ(renderer->freeTexture(nullptr), -1);
    KCTexture stranger;
    EXPECT_EQ(renderer->freeTexture(&stranger), -1);
}

TEST_F(Textures, FreeAndDeleteRemoveTheHandleOnce)
{
    KCTexture* a = renderer->createTexture(4, 4);
    // Drawing and flushing upload the texture, so the backend holds it under id, and freeing must
    // remove that backend texture.
    drawQuad(a, kQuadState);
    renderer->flush();
    const uint32_t id = a->id;
    ASSERT_TRUE(rec->textures.count(id));
    EXPECT_EQ(renderer->freeTexture(a), 1);
    EXPECT_FALSE(renderer->isTexture(a));
    EXPECT_FALSE(rec->textures.count(id));

    KCTexture* b = renderer->createTexture(4, 4);
    // deleteTexture returns true for a known handle and false once the handle is gone.
    EXPECT_TRUE(renderer->deleteTexture(b));
    EXPECT_FALSE(renderer->deleteTexture(b));
}

TEST_F(Textures, DeletingTheBoundTextureDrawsItsPendingQuadsFirst)
{
    KCTexture* a = renderer->createTexture(4, 4);
    // The quad stays pending in the batch, so deleting its texture draws it first. One draw with
    // the old id is recorded, and no texture is left bound.
    drawQuad(a, kQuadState);
    const uint32_t id = a->id;
    EXPECT_TRUE(renderer->deleteTexture(a));
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].texture, id);
    EXPECT_EQ(renderer->currentTexture(), nullptr);
}

TEST_F(Textures, CreateRefusesEmptySizes)
{
    // A zero or negative side gives null instead of a texture.
    EXPECT_EQ(renderer->createTexture(0, 4), nullptr);
    EXPECT_EQ(renderer->createTexture(4, -1), nullptr);
}

TEST_F(Textures, UnreadableImagesGiveTheDefaultTexture)
{
    kevtest::TempDir dir;
    dir.write("broken.png", "not a picture");
    KCTexture* def = renderer->defaultTexture();
    const std::string garbage = "\x89PNG garbage";
    // An empty path, a missing file, a non-image file, a garbage buffer and a null buffer all give
    // the default texture.
    EXPECT_EQ(renderer->loadTextureFile(""), def);
    EXPECT_EQ(renderer->loadTextureFile((dir / "missing.png").string()), def);
    EXPECT_EQ(renderer->loadTextureFile((dir / "broken.png").string()), def);
    EXPECT_EQ(renderer->loadTextureMemory(garbage.data(), garbage.size()), def);
    EXPECT_EQ(renderer->loadTextureMemory(nullptr, 10), def);
}

TEST_F(Textures, AnImageIsDecodedAtOnceAndUploadedWhenFirstDrawn)
{
    const auto png = kevtest::encodePng(3, 2, picture());
    kevtest::TempDir dir;
    dir.write("p.png", std::string(png.begin(), png.end()));
    // Both the memory and the file loader are checked. The size is known at once, but id stays 0
    // until the first draw uploads exactly one new backend texture holding the picture's bytes.
    for (KCTexture* t : {renderer->loadTextureMemory(png.data(), png.size()),
                         renderer->loadTextureFile((dir / "p.png").string())}) {
        ASSERT_NE(t, renderer->defaultTexture());
        EXPECT_EQ(t->width, 3u);
        EXPECT_EQ(t->height, 2u);
        EXPECT_EQ(t->id, 0u);
        const size_t known = rec->textures.size();
        drawQuad(t, kQuadState);
        ASSERT_NE(t->id, 0u);
        EXPECT_EQ(rec->textures.size(), known + 1);
        EXPECT_EQ(rec->textures.at(t->id).rgba, picture());
        EXPECT_TRUE(t->pixels.empty());  // the copy is dropped after upload
    }
}

// Until it is first drawn a picture costs its file's bytes, not its pixels
// (the pictures of windows not yet shown); a file whose header reads but whose
// pixels do not is drawn transparent, at the size its header gives.
TEST_F(Textures, APictureWaitsAsItsFileUntilFirstDrawnAndABrokenOneDrawsTransparent)
{
    const auto png = kevtest::encodePng(3, 2, picture());
    KCTexture* t = renderer->loadTextureMemory(png.data(), png.size());
    // Before the draw only the encoded bytes are kept, the same size as the PNG. The draw decodes
    // and uploads them, then clears them.
    EXPECT_TRUE(t->pixels.empty());
    EXPECT_EQ(t->encoded.size(), png.size());
    drawQuad(t, kQuadState);
    EXPECT_TRUE(t->encoded.empty());
    EXPECT_EQ(rec->textures.at(t->id).rgba, picture());

    // The header and a part of the data.
    const std::vector<uint8_t> cut(png.begin(), png.begin() + 40);
    KCTexture* broken = renderer->loadTextureMemory(cut.data(), cut.size());
    ASSERT_NE(broken, renderer->defaultTexture());
    EXPECT_EQ(broken->width, 3u);
    EXPECT_EQ(broken->height, 2u);
    drawQuad(broken, kQuadState);
    ASSERT_NE(broken->id, 0u);
    EXPECT_EQ(rec->textures.at(broken->id).rgba, std::vector<uint8_t>(3 * 2 * 4, 0));
}

// A picture white throughout (a font's glyphs) goes to the device as its
// alpha alone; one pixel of another colour anywhere, even where it is fully
// transparent (filtering blends it into its neighbours), keeps it RGBA. Either
// way the device samples the same texels, and the pixels read back are the
// picture's.
TEST_F(Textures, AWhitePictureGoesUpAsItsAlphaAlone)
{
    // Builds white RGBA pixels with the given alphas.
    auto white = [](std::vector<uint8_t> alphas) {
        std::vector<uint8_t> rgba;
        for (uint8_t a : alphas)
            rgba.insert(rgba.end(), {255, 255, 255, a});
        return rgba;
    };
    // Returns a copy with the pixel at the given index overwritten.
    auto with = [](std::vector<uint8_t> rgba, size_t pixel, std::initializer_list<uint8_t> value) {
        std::copy(value.begin(), value.end(), rgba.begin() + static_cast<std::ptrdiff_t>(pixel * 4));
        return rgba;
    };
    const std::vector<uint8_t> glyphs = white({0, 17, 128, 255, 254, 0});
    struct Case {
        const char* name;
        std::vector<uint8_t> rgba;
        KCRenderBackend::PixelFormat format;
    } cases[] = {
        {"white with every kind of alpha", glyphs, KCRenderBackend::PixelsWhiteAlpha},
        {"white and fully clear", white({0, 0, 0, 0, 0, 0}), KCRenderBackend::PixelsWhiteAlpha},
        {"white and opaque", white({255, 255, 255, 255, 255, 255}), KCRenderBackend::PixelsWhiteAlpha},
        {"a black texel under alpha 0", with(glyphs, 5, {0, 0, 0, 0}), KCRenderBackend::PixelsRGBA},
        {"an off-white texel", with(glyphs, 2, {255, 255, 254, 128}), KCRenderBackend::PixelsRGBA},
        {"a coloured picture", picture(), KCRenderBackend::PixelsRGBA},
    };
    for (const Case& c : cases) {
        const auto png = kevtest::encodePng(3, 2, c.rgba);
        KCTexture* t = renderer->loadTextureMemory(png.data(), png.size());
        std::vector<uint32_t> argb;
        // texturePixels reads back ARGB words packed as alpha, red, green, blue. For example, the
        // grey pixel 128,128,128,128 reads 0x80808080, whichever format it is uploaded in.
        ASSERT_TRUE(renderer->texturePixels(t, argb)) << c.name;
        ASSERT_EQ(argb.size(), 6u) << c.name;
        for (size_t i = 0; i < 6; ++i) {
            const uint8_t* p = c.rgba.data() + i * 4;
            EXPECT_EQ(argb[i], uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2])
                << c.name << " pixel " << i;
        }
        drawQuad(t, kQuadState);
        ASSERT_NE(t->id, 0u) << c.name;
        const auto& uploaded = rec->textures.at(t->id);
        // Only all-white pictures are uploaded as PixelsWhiteAlpha, and whiteAlpha on the handle
        // records the choice. The recorded bytes still equal the RGBA input.
        EXPECT_EQ(uploaded.format, c.format) << c.name;
        EXPECT_EQ(uploaded.rgba, c.rgba) << c.name;
        EXPECT_EQ(t->whiteAlpha, c.format == KCRenderBackend::PixelsWhiteAlpha) << c.name;
        renderer->deleteTexture(t);
    }
}

TEST_F(Textures, ATextureLoadedOnAnotherThreadIsUploadedOnTheMainThread)
{
    const auto png = kevtest::encodePng(3, 2, picture());
    KCTexture* t = nullptr;
    uint32_t widthSeenThere = 0;
    // On the loader thread the handle gets its width but no upload. join makes the thread's writes
    // to t and widthSeenThere visible here.
    std::thread loader([&] {
        t = renderer->loadTextureMemory(png.data(), png.size());
        widthSeenThere = t->width;
    });
    loader.join();
    EXPECT_EQ(widthSeenThere, 3u);
    EXPECT_TRUE(renderer->isTexture(t));
    EXPECT_EQ(t->id, 0u);
    drawQuad(t, kQuadState);
    // The upload happens on the main thread at the draw, and the flushed draw uses the new id.
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].texture, t->id);
    EXPECT_EQ(rec->textures.at(t->id).rgba, picture());
}

TEST_F(Textures, PixelWritesReachTheTextureBeforeTheNextDraw)
{
    KCTexture* t = renderer->createTexture(2, 2);
    // Colours are ARGB, and i % 2, i / 2 walk x then y. For example, 0x800000FF goes to (0, 1) and
    // is stored as RGBA 0, 0, 255, 128.
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0x00FFFFFFu};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(renderer->setTexturePixel(t, i % 2, i / 2, colours[i]), 1);
    drawQuad(t, kQuadState);
    EXPECT_EQ(rec->textures.at(t->id).rgba,
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 0}));

    // A write to the bound texture is uploaded before the batch is drawn.
    EXPECT_EQ(renderer->setTexturePixel(t, 0, 0, 0xFF000000u), 1);
    renderer->flush();
    // The write made after the first upload causes a second upload, so the first byte, red of the
    // now-black pixel, becomes 0.
    EXPECT_EQ(rec->textures.at(t->id).uploads, 2);
    EXPECT_EQ(rec->textures.at(t->id).rgba[0], 0);

    // x = 2 on a 2-wide texture, a negative y and a null texture are refused, and so is a texture
    // loaded from an image rather than created.
    EXPECT_EQ(renderer->setTexturePixel(t, 2, 0, 0), -1);
    EXPECT_EQ(renderer->setTexturePixel(t, 0, -1, 0), -1);
    EXPECT_EQ(renderer->setTexturePixel(nullptr, 0, 0, 0), -1);
    const auto png = kevtest::encodePng(3, 2, picture());
    EXPECT_EQ(renderer->setTexturePixel(renderer->loadTextureMemory(png.data(), png.size()), 0, 0, 0), -1);
}

TEST_F(Textures, WithoutADefaultTextureAFailedLoadSaysSoAndGivesAnEmptyHandle)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    // The sink captures message boxes instead of showing them, and it is removed again after the
    // load.
    setMessageBoxSink([&](const std::string& caption, const std::string& text) { boxes.emplace_back(caption, text); });
    // deleteTexture, unlike freeTexture, does remove the default texture.
    ASSERT_TRUE(renderer->deleteTexture(renderer->defaultTexture()));
    EXPECT_EQ(renderer->defaultTexture(), nullptr);
    const std::string garbage = "nothing";
    // With no default texture to fall back on, a failed load raises one message box captioned
    // "error". It still returns a registered handle with id 0 and width 0, which freeTexture
    // accepts.
    KCTexture* t = renderer->loadTextureMemory(garbage.data(), garbage.size());
    setMessageBoxSink(nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, 0u);
    EXPECT_EQ(t->width, 0u);
    EXPECT_TRUE(renderer->isTexture(t));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "error");
    EXPECT_EQ(boxes[0].second, "defaultTexture not exist!!!");
    EXPECT_EQ(renderer->freeTexture(t), 1);
}

} // namespace
