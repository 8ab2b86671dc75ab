#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kevtest {

// The picture in the current OpenGL context's draw buffer, read back with
// rows from the top (y = 0 is the top row, as on screen).
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    // Packed ARGB of one pixel (0 outside the frame).
    uint32_t argb(int x, int y) const;
};

// Reads the frame of the current context (call before presenting it): what
// the frame has drawn so far.
Frame readFrame();

// The picture last presented, as the window shows it: in the middle of a
// frame, what the frame before left (the current frame's draws wait for its
// end, unless readFrame asked for them).
Frame readShownFrame();

// Writes the frame as a PNG under outputDir(); answers the path, or an empty
// path when it could not be written.
std::filesystem::path saveFrame(const Frame& frame, const std::string& name);

// The bytes of a PNG file of the given RGBA picture (rows from the top), for
// tests that load textures.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

} // namespace kevtest
