#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/KCMatrix.h"
#include "engine/base/KCRenderBackend.h"
#include "engine/base/KCVertex.h"

// What a frame drew, written down so that the next frame can be compared
// with it; nothing here needs a graphics device.
namespace KEV::frames {

// What a draw depends on besides its geometry and camera.
struct DrawState {
    bool blending = true;
    bool additive = false;
    bool depthTest = false;
    bool antialias = false;
    KCRenderBackend::Filter filter = KCRenderBackend::FilterPoint;
    int addressing = 0;
    uint32_t texture = 0;
    // The texture's content: every upload makes a new one, so that a picture
    // uploaded again, or a new one under a reused name, reads as a change.
    uint64_t textureVersion = 0;

    bool operator==(const DrawState&) const = default;
};

// Pixels in window coordinates (rows counted from the bottom, as the scissor
// takes them); right and top excluded.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    void add(const Box& b);
    bool operator==(const Box&) const = default;
};

bool contains(const Box& outer, const Box& inner);
bool overlaps(const Box& a, const Box& b);
Box intersection(const Box& a, const Box& b);

// Where a frame changed: a few rectangles, so that changes far apart (a row
// and a column lit across the board, the pointer and a counter) do not
// redraw everything between them.
struct Damage {
    // Each rectangle costs a pass over the frame's draws.
    static constexpr size_t kMost = 6;
    // Two rectangles become one when that draws at most this many more pixels.
    static constexpr long long kSlack = 48 * 48;

    std::vector<Box> boxes;

    bool empty() const { return boxes.empty(); }
    void clear() { boxes.clear(); }
    long long area() const;
    void add(Box box);

private:
    void joinCheapestPair();
};

// One draw of a frame, its vertices held by the frame.
struct Item {
    enum Kind : uint8_t { Clear, Quads, Points };
    Kind kind = Clear;
    DrawState state;
    KCMatrix viewProjection;
    KCRenderBackend::Primitive primitive = KCRenderBackend::PrimTriangles;
    int primitiveCount = 0;
    // Vertices (points for a point draw) and indices in the frame's arrays;
    // no indices for a non-indexed draw.
    int first = 0, count = 0;
    int firstIndex = 0, indexCount = 0;
    int ringOffset = 0;
    uint32_t clearColor = 0;
};

// Everything a frame drew, in order: the next frame is compared with it to
// find what changed on screen.
struct RecordedFrame {
    std::vector<Item> items;
    std::vector<KCVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<KCPointVertex> points;
    int width = 0, height = 0;
    // Which frame this is: every reset makes a new one, so that what was
    // worked out for a frame is not taken for another's.
    uint64_t serial = 0;
    // Where the overlay began: the items and the arrays' sizes then; -1
    // until the frame marks it (then its end stands for it).
    long overlayItems = -1;
    size_t overlayVertices = 0, overlayIndices = 0, overlayPoints = 0;

    void reset(int w, int h);
    void markOverlay();
    // The scene of another frame (its draws before its overlay) as this one's.
    void takeScene(const RecordedFrame& from);
    // Writes down a batch or a chunk of points drawn with `state`.
    void addBatch(const KCRenderBackend::Batch& batch, const DrawState& state);
    void addPoints(const KCRenderBackend::Points& points, const DrawState& state);
};

// Vertices a primitive of each kind (points, lines, triangles) has.
inline constexpr int kPerPrimitive[] = {1, 2, 3};
// Pixels around a primitive's corners that its drawing may touch: rounding,
// smoothed line edges, the linear filter's reach.
inline constexpr int kMargin = 2;

// A corner's place on the screen, in pixels; not `ok` behind the eye (the
// clipped shape is not its corners' hull) or out of reach.
struct Corner {
    double x = 0.0, y = 0.0;
    bool ok = false;
};

Corner cornerOf(const RecordedFrame& frame, const KCMatrix& viewProjection, float x, float y, float z);

// Where a primitive (or a whole draw, from `firstPrimitive` on) lands.
// With `corners` (the screen places of the draw's vertices, by index) a
// draw's corners are looked up rather than worked out again.
Box boxOf(const RecordedFrame& frame, const Item& item, int firstPrimitive, int primitives,
          const Corner* corners = nullptr);

// The vertex a corner of a draw uses, or -1 where the draw has none.
int vertexIndex(const Item& item, const RecordedFrame& frame, int corner);
const KCVertex* vertexAt(const RecordedFrame& frame, const Item& item, int corner);

// Whether two draws are made with the same settings (their primitives may differ).
bool sameSetting(const Item& a, const Item& b);
// Whether primitive `pa` of draw `a` and primitive `pb` of draw `b`, two
// draws that share their settings, lay the same pixels.
bool samePrimitive(const RecordedFrame& was, const Item& a, int pa, const RecordedFrame& now, const Item& b, int pb);
// Two quad draws of the same setting whose vertices and indices are the same
// bytes: every primitive of one is the same as the other's (a quick answer
// for the draws, most of a frame, that did not change at all).
bool sameQuadsWhole(const RecordedFrame& was, const Item& a, const RecordedFrame& now, const Item& b);
// The primitives a draw lays in order; a clear counts as one.
inline int unitsOf(const Item& item) { return item.kind == Item::Clear ? 1 : item.primitiveCount; }

} // namespace KEV::frames
