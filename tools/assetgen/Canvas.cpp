/*
 * Implements the asset generator's drawing surface: a row-major grid of float RGBA pixels, shapes
 * drawn from signed-distance functions, and PNG export. Each shape method turns its geometry into
 * a distance lambda plus a bounding box and hands both to fillShape, which samples each pixel
 * centre and turns distance into coverage for blend. Gradients, shadows and pasting call blend
 * directly. bytes quantises the floats to 8-bit RGBA, which savePng passes to stb_image_write.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace assetgen {

Rgba hex(uint32_t rgb, float alpha)
{
    // Each channel byte is divided by 255, so hex(0xFF8000) gives r 1, g about 0.502 and b 0.
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f, alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, float t)
{
    // This is per-channel linear interpolation with alpha included; t is not clamped, so values
    // outside 0..1 extrapolate.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba lighter(const Rgba& c, float amount)
{
    // Mixing towards white or black at the same alpha changes only the colour: lighter(c, 0.25)
    // moves each channel a quarter of the way to 1.
    Rgba white{1, 1, 1, c.a};
    return mix(c, white, amount);
}

Rgba darker(const Rgba& c, float amount)
{
    Rgba black{0, 0, 0, c.a};
    return mix(c, black, amount);
}

Canvas::Canvas(int width, int height) : m_w(width), m_h(height), m_px(size_t(width) * size_t(height))
{
}

void Canvas::clear(const Rgba& c)
{
    std::fill(m_px.begin(), m_px.end(), c);
}

Rgba Canvas::pixel(int x, int y) const
{
    // Precondition: x must be in 0..width-1 and y in 0..height-1.
    return m_px[size_t(y) * size_t(m_w) + size_t(x)];
}

void Canvas::set(int x, int y, const Rgba& c)
{
    if (x >= 0 && y >= 0 && x < m_w && y < m_h)
        m_px[size_t(y) * size_t(m_w) + size_t(x)] = c;
}

void Canvas::blend(int x, int y, const Rgba& c, float cover)
{
    if (x < 0 || y < 0 || x >= m_w || y >= m_h)
        return;
    // The effective source alpha is the colour's alpha scaled by coverage; when it is zero the
    // pixel stays untouched.
    const float sa = std::clamp(c.a * cover, 0.0f, 1.0f);
    if (sa <= 0.0f)
        return;
    Rgba& d = m_px[size_t(y) * size_t(m_w) + size_t(x)];
    // This is "over" in straight alpha: the output alpha is sa + da(1 − sa), and each channel is
    // the alpha-weighted sum divided by it. Example: red at 0.5 alpha over opaque blue gives alpha
    // 1 and colour (0.5, 0, 0.5).
    const float oa = sa + d.a * (1.0f - sa);
    if (oa <= 0.0f) {
        d = {};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1.0f - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1.0f - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1.0f - sa)) / oa;
    d.a = oa;
}

void Canvas::fillShape(const std::function<float(float, float)>& distance, const Rgba& c,
                       float x0, float y0, float x1, float y1)
{
    // The box grows by one pixel on each side to reach the soft edge, then is clipped to the
    // canvas.
    const int ix0 = std::max(0, int(std::floor(x0)) - 1);
    const int iy0 = std::max(0, int(std::floor(y0)) - 1);
    const int ix1 = std::min(m_w - 1, int(std::ceil(x1)) + 1);
    const int iy1 = std::min(m_h - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
            // Coverage is 0.5 − distance, clamped to 0..1: a centre 0.5 px inside is fully
            // covered, one on the edge gets half, and one 0.5 px outside gets none, giving a
            // one-pixel ramp.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover > 0.0f)
                blend(x, y, c, cover);
        }
}

float sdRoundRect(float px, float py, float x, float y, float w, float h, float r)
{
    // The radius is capped at half the shorter side so the corners never overlap; radius 0 gives a
    // sharp rectangle.
    r = std::min(r, std::min(w, h) * 0.5f);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // q is how far the point lies beyond the rectangle shrunk by r on every side. Outside, the
    // distance is the length of q's positive part; inside, it is q's larger (negative) component.
    // Subtracting r then restores the rounded corners.
    const float qx = std::fabs(px - cx) - (w * 0.5f - r);
    const float qy = std::fabs(py - cy) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdSegment(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // t is the point's projection onto the segment as a fraction of its length, clamped so that
    // points past either end measure to that endpoint; a zero-length segment gives the distance to
    // its single point.
    float t = len2 > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (x0 + dx * t), ey = py - (y0 + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}

float sdPolygon(float px, float py, const std::vector<float>& xy)
{
    const size_t n = xy.size() / 2;
    float best = 1e9f;
    bool inside = false;
    // j trails i by one vertex and starts at the last one, so every edge, including the closing
    // edge, is visited.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        best = std::min(best, sdSegment(px, py, xi, yi, xj, yj));
        // A ray from the point towards +x flips inside at each edge it crosses (the even-odd
        // rule); the edge distance itself is unsigned and takes its sign from this.
        if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi))
            inside = !inside;
    }
    return inside ? -best : best;
}

std::vector<float> starPoints(float cx, float cy, float outer, float inner)
{
    std::vector<float> pts;
    for (int i = 0; i < 10; ++i) {
        // The first point is at −π/2, straight up in y-down pixel space, and the angle steps by
        // 36°, alternating the outer and inner radius over 10 points.
        const float a = -1.5707963f + float(i) * 3.14159265f / 5.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(cx + std::cos(a) * r);
        pts.push_back(cy + std::sin(a) * r);
    }
    return pts;
}

void Canvas::fillRect(float x, float y, float w, float h, const Rgba& c)
{
    fillRoundRect(x, y, w, h, 0.0f, c);
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, const Rgba& c)
{
    fillShape([=](float px, float py) { return sdRoundRect(px, py, x, y, w, h, radius); }, c, x,
              y, x + w, y + h);
}

void Canvas::strokeRoundRect(float x, float y, float w, float h, float radius, float thickness,
                             const Rgba& c)
{
    fillShape(
        [=](float px, float py) {
            const float d = sdRoundRect(px, py, x, y, w, h, radius);
            // This keeps the inside of the rectangle (d < 0) that is also outside a copy shrunk by
            // thickness (−d − thickness < 0), leaving a band of that width just inside the edge.
            return std::max(d, -d - thickness);
        },
        c, x, y, x + w, y + h);
}

void Canvas::fillCircle(float cx, float cy, float radius, const Rgba& c)
{
    fillShape([=](float px, float py) { return std::hypot(px - cx, py - cy) - radius; }, c,
              cx - radius, cy - radius, cx + radius, cy + radius);
}

void Canvas::strokeCircle(float cx, float cy, float radius, float thickness, const Rgba& c)
{
    fillShape(
        [=](float px, float py) {
            // Distance to the circle's line minus half the thickness gives a ring centred on the
            // radius, half inside it and half outside.
            return std::fabs(std::hypot(px - cx, py - cy) - radius) - thickness * 0.5f;
        },
        c, cx - radius - thickness, cy - radius - thickness, cx + radius + thickness,
        cy + radius + thickness);
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, const Rgba& c)
{
    const float r = thickness * 0.5f;
    fillShape([=](float px, float py) { return sdSegment(px, py, x0, y0, x1, y1) - r; }, c,
              std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r,
              std::max(y0, y1) + r);
}

void Canvas::fillPolygon(const std::vector<float>& xy, const Rgba& c)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        x0 = std::min(x0, xy[i]);
        x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]);
        y1 = std::max(y1, xy[i + 1]);
    }
    // The lambda holds xy by reference; fillShape only calls it before returning.
    fillShape([&xy](float px, float py) { return sdPolygon(px, py, xy); }, c, x0, y0, x1, y1);
}

void Canvas::gradientRect(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom)
{
    // Bounds are truncated to whole pixels and clipped. t runs from 0 on row y to 1 on row y + h −
    // 1, so a 5-pixel-tall rectangle uses 0, 0.25, 0.5, 0.75 and 1; a height of 1 or less uses the
    // top colour only.
    const int iy0 = std::max(0, int(y)), iy1 = std::min(m_h, int(y + h));
    const int ix0 = std::max(0, int(x)), ix1 = std::min(m_w, int(x + w));
    for (int py = iy0; py < iy1; ++py) {
        const float t = h > 1.0f ? (float(py) - y) / (h - 1.0f) : 0.0f;
        const Rgba c = mix(top, bottom, t);
        for (int px = ix0; px < ix1; ++px)
            blend(px, py, c, 1.0f);
    }
}

void Canvas::shadow(float x, float y, float w, float h, float radius, float blur, const Rgba& c)
{
    const int ix0 = std::max(0, int(x - blur) - 1), iy0 = std::max(0, int(y - blur) - 1);
    const int ix1 = std::min(m_w - 1, int(x + w + blur) + 1);
    const int iy1 = std::min(m_h - 1, int(y + h + blur) + 1);
    for (int py = iy0; py <= iy1; ++py)
        for (int px = ix0; px <= ix1; ++px) {
            const float d = sdRoundRect(float(px) + 0.5f, float(py) + 0.5f, x, y, w, h, radius);
            // Coverage is 1 at the edge and inside (where d is negative) and falls quadratically
            // to 0 at blur pixels outside; halfway out it is 0.25.
            const float t = std::clamp(d / blur, 0.0f, 1.0f);
            const float cover = (1.0f - t) * (1.0f - t);
            if (cover > 0.0f)
                blend(px, py, c, cover);
        }
}

void Canvas::paste(const Canvas& other, int x, int y)
{
    // Every source pixel goes through blend, so transparent parts of other leave this canvas
    // unchanged and pixels landing outside are dropped.
    for (int py = 0; py < other.m_h; ++py)
        for (int px = 0; px < other.m_w; ++px)
            blend(x + px, y + py, other.pixel(px, py), 1.0f);
}

const std::vector<uint8_t> Canvas::bytes() const
{
    std::vector<uint8_t> out(m_px.size() * 4);
    for (size_t i = 0; i < m_px.size(); ++i) {
        const Rgba& p = m_px[i];
        // Channels are clamped to 0..1 and then rounded, so 0.5 becomes 128.
        out[4 * i + 0] = uint8_t(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255.0f));
        out[4 * i + 1] = uint8_t(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255.0f));
        out[4 * i + 2] = uint8_t(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255.0f));
        out[4 * i + 3] = uint8_t(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

bool Canvas::savePng(const std::string& path) const
{
    const std::vector<uint8_t> px = bytes();
    // The row stride is width × 4 bytes; the result is false when stb_image_write could not write
    // the file.
    return stbi_write_png(path.c_str(), m_w, m_h, 4, px.data(), m_w * 4) != 0;
}

} // namespace assetgen
