#pragma once
// A small RGBA picture with anti-aliased flat shapes. Every shape is drawn
// from a signed distance so edges come out smooth at any size; colours are
// blended "over" in straight (non-premultiplied) alpha, which is what the
// renderer expects of a PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an optional alpha (0..1).
Rgba hex(uint32_t rgb, float alpha = 1.0f);
Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba lighter(const Rgba& c, float amount);
Rgba darker(const Rgba& c, float amount);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_w; }
    int height() const { return m_h; }

    void clear(const Rgba& c);
    // Blends `c` with coverage `cover` (0..1) over the pixel.
    void blend(int x, int y, const Rgba& c, float cover);
    Rgba pixel(int x, int y) const;
    void set(int x, int y, const Rgba& c);

    // Fills every pixel whose centre's signed distance (negative inside) is
    // below 0, with one pixel of soft edge. `bounds` limits the work.
    void fillShape(const std::function<float(float, float)>& distance, const Rgba& c,
                   float x0, float y0, float x1, float y1);

    void fillRect(float x, float y, float w, float h, const Rgba& c);
    void fillRoundRect(float x, float y, float w, float h, float radius, const Rgba& c);
    // A ring of `thickness` along the inside of the rounded rectangle.
    void strokeRoundRect(float x, float y, float w, float h, float radius, float thickness,
                         const Rgba& c);
    void fillCircle(float cx, float cy, float radius, const Rgba& c);
    void strokeCircle(float cx, float cy, float radius, float thickness, const Rgba& c);
    // A thick segment with round ends.
    void line(float x0, float y0, float x1, float y1, float thickness, const Rgba& c);
    // A filled polygon (even-odd), with an anti-aliased edge.
    void fillPolygon(const std::vector<float>& xy, const Rgba& c);
    // Vertical gradient over a rectangle.
    void gradientRect(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom);
    // A soft shadow under a rounded rectangle.
    void shadow(float x, float y, float w, float h, float radius, float blur, const Rgba& c);

    // Copies another canvas at (x, y), blending it over this one.
    void paste(const Canvas& other, int x, int y);

    bool savePng(const std::string& path) const;

    const std::vector<uint8_t> bytes() const;

private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

// Signed distances used by several pictures.
float sdRoundRect(float px, float py, float x, float y, float w, float h, float r);
float sdSegment(float px, float py, float x0, float y0, float x1, float y1);
float sdPolygon(float px, float py, const std::vector<float>& xy);

// Points of a five-pointed star around (cx, cy).
std::vector<float> starPoints(float cx, float cy, float outer, float inner);

} // namespace assetgen
