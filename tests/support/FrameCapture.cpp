/*
 * Reads the current GL window's pixels into a Frame and writes frames or raw RGBA buffers as PNG
 * files or bytes. readShownFrame reads the drawable and flips it into top-down rows of RGBA bytes.
 * readFrame calls drawPutOffFrame before that same read. saveFrame and encodePng hand the rows to
 * stb_image_write with a stride of four bytes per pixel.
 */
#include "support/FrameCapture.h"

#include <SDL.h>
#include <GL/gl.h>
#include <stb_image_write.h>

#include <algorithm>

#include "engine/platform/KCGLBackend.h"
#include "support/TempDir.h"

namespace kevtest {

// Coordinates outside the frame give 0. The stored R, G, B, A bytes are repacked as 0xAARRGGBB, so
// an opaque red pixel reads 0xFFFF0000.
uint32_t Frame::argb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
    return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
}

Frame readShownFrame()
{
    Frame frame;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // With no current GL window, or a drawable of zero size, an empty frame is returned.
    if (!window)
        return frame;
    SDL_GL_GetDrawableSize(window, &frame.width, &frame.height);
    if (frame.width <= 0 || frame.height <= 0)
        return frame;
    const size_t row = static_cast<size_t>(frame.width) * 4u;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(frame.height));
    // An alignment of 1 makes GL pack rows tightly at width*4 bytes, matching row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.rgba.resize(bottomUp.size());
    // GL returns the bottom row first. Copying source row height-1-y to row y puts the top first,
    // as argb and PNG expect; for height 3, rows 2, 1, 0 land in rows 0, 1, 2.
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(frame.height - 1 - y) * row, row,
                    frame.rgba.data() + static_cast<size_t>(y) * row);
    return frame;
}

Frame readFrame()
{
    drawPutOffFrame();
    return readShownFrame();
}

std::filesystem::path saveFrame(const Frame& frame, const std::string& name)
{
    // An empty frame or a failed write gives an empty path, so callers can tell nothing was saved.
    if (frame.empty())
        return {};
    const std::filesystem::path path = outputDir() / (name + ".png");
    if (!stbi_write_png(path.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4))
        return {};
    return path;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out;
    // stb may call this several times, and each call appends its chunk to the vector passed as
    // context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* p = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

} // namespace kevtest
