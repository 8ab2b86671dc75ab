/*
 * Holds a frame's draws as recorded data, together with the geometry used to compare two frames.
 * RecordedFrame appends each batch or point chunk as an Item whose offsets point into its vertex,
 * index and point arrays. reset starts a frame with a new serial, markOverlay notes where the
 * scene ends, and takeScene copies that scene prefix into another frame. cornerOf and boxOf
 * project primitives to a clipped pixel box, and Damage gathers such boxes into a few merged
 * rectangles. sameSetting, samePrimitive and sameQuadsWhole compare draws byte for byte.
 */
#include "engine/platform/KCFrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KEV::frames {

// Empty boxes are skipped and an empty receiver takes b as it is, so an empty box's coordinates
// never stretch the union.
void Box::add(const Box& b)
{
    if (b.empty())
        return;
    if (empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

bool contains(const Box& outer, const Box& inner)
{
    // Edges are inclusive, so a box contains itself.
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

bool overlaps(const Box& a, const Box& b)
{
    // The comparisons are strict: boxes that only share an edge, such as {0,0,10,10} and
    // {10,0,20,10}, do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

Box intersection(const Box& a, const Box& b)
{
    // Disjoint boxes give an inverted result: {0,0,10,10} and {20,0,30,10} give {20,0,10,10}, with
    // x1 below x0.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

long long Damage::area() const
{
    long long sum = 0;
    for (const Box& b : boxes)
        sum += b.area();
    return sum;
}

void Damage::add(Box box)
{
    if (box.empty())
        return;
    // Whatever the box joins cheaply takes it in, and the grown box may
    // then join another.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i) {
            Box joined = boxes[i];
            joined.add(box);
            // A merge is accepted when the union wastes at most kSlack pixels: {0,0,10,10} and
            // {10,0,20,10} join into {0,0,20,10}, whose 200 equals 100 + 100.
            if (joined.area() <= boxes[i].area() + box.area() + kSlack) {
                box = joined;
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                // The scan restarts after each merge because the grown box may now reach boxes
                // already passed.
                break;
            }
        }
    }
    boxes.push_back(box);
    // Past kMost boxes, the pair whose union adds the least area is joined until the count fits.
    while (boxes.size() > kMost)
        joinCheapestPair();
}

void Damage::joinCheapestPair()
{
    size_t bestI = 0, bestJ = 1;
    long long bestCost = -1;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            Box joined = boxes[i];
            joined.add(boxes[j]);
            // The cost is the area the union adds beyond the two boxes; on ties the first pair
            // found wins.
            const long long cost = joined.area() - boxes[i].area() - boxes[j].area();
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestI = i;
                bestJ = j;
            }
        }
    Box joined = boxes[bestI];
    joined.add(boxes[bestJ]);
    // bestJ is greater than bestI, so erasing it first keeps bestI pointing at the same box.
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestI));
    // The union goes back through add, so it may merge further.
    add(joined);
}

void RecordedFrame::reset(int w, int h)
{
    // One counter serves every RecordedFrame, so each reset gives a serial not handed out before;
    // FrameComparison stores serials to name the frames it last compared.
    static uint64_t lastSerial = 0;
    serial = ++lastSerial;
    items.clear();
    vertices.clear();
    indices.clear();
    points.clear();
    width = w;
    height = h;
    // -1 marks that this frame has no scene/overlay split yet.
    overlayItems = -1;
}

void RecordedFrame::markOverlay()
{
    // The sizes of all four arrays are taken together, so the prefixes below them hold exactly the
    // scene's items and the data those items point into.
    overlayItems = static_cast<long>(items.size());
    overlayVertices = vertices.size();
    overlayIndices = indices.size();
    overlayPoints = points.size();
}

void RecordedFrame::takeScene(const RecordedFrame& from)
{
    // from must have been marked with markOverlay. The copied items keep their offsets, which stay
    // valid because each array is copied from its start.
    const size_t count = static_cast<size_t>(from.overlayItems);
    items.assign(from.items.begin(), from.items.begin() + static_cast<std::ptrdiff_t>(count));
    vertices.assign(from.vertices.begin(), from.vertices.begin() + static_cast<std::ptrdiff_t>(from.overlayVertices));
    indices.assign(from.indices.begin(), from.indices.begin() + static_cast<std::ptrdiff_t>(from.overlayIndices));
    points.assign(from.points.begin(), from.points.begin() + static_cast<std::ptrdiff_t>(from.overlayPoints));
    // This frame keeps its own serial, width and height; the copied scene carries no mark, so
    // markOverlay is needed again before another frame takes from this one.
    overlayItems = -1;
}

void RecordedFrame::addBatch(const KCRenderBackend::Batch& batch, const DrawState& state)
{
    Item item;
    item.kind = Item::Quads;
    item.state = state;
    item.viewProjection = batch.viewProjection;
    item.primitive = batch.primitive;
    item.primitiveCount = batch.primitiveCount;
    // first counts vertices and firstIndex counts indices; the stored indices stay relative to the
    // batch's own vertices.
    item.first = static_cast<int>(vertices.size());
    item.count = batch.vertexCount;
    vertices.insert(vertices.end(), batch.vertices, batch.vertices + batch.vertexCount);
    // Without indices, the item keeps Item's default index fields, and vertexIndex then reads its
    // corners straight from the vertices in order.
    if (batch.indices) {
        item.firstIndex = static_cast<int>(indices.size());
        item.indexCount = batch.indexCount;
        indices.insert(indices.end(), batch.indices, batch.indices + batch.indexCount);
    }
    items.push_back(item);
}

void RecordedFrame::addPoints(const KCRenderBackend::Points& chunk, const DrawState& state)
{
    Item item;
    item.kind = Item::Points;
    item.state = state;
    item.viewProjection = chunk.viewProjection;
    // Each point is one primitive, so primitiveCount and count are equal.
    item.primitive = KCRenderBackend::PrimPoints;
    item.primitiveCount = chunk.count;
    item.first = static_cast<int>(points.size());
    item.count = chunk.count;
    item.ringOffset = chunk.ringOffset;
    points.insert(points.end(), chunk.points, chunk.points + chunk.count);
    items.push_back(item);
}

Corner cornerOf(const RecordedFrame& frame, const KCMatrix& viewProjection, float x, float y, float z)
{
    const auto& m = viewProjection.m;
    // The row vector (x, y, z, 1) is multiplied by the matrix; depth is not needed for a pixel
    // place, so it is not computed.
    const double cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const double cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const double cw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    // Written as a negation so that a NaN w also fails; a place at or behind the eye's plane gets
    // a default Corner instead of one marked ok.
    if (!(cw > 1e-9))
        return {};
    // Clip space -1 to 1 maps to 0 to the frame's size: with width 800, cx/cw = 0.5 gives 1.5 *
    // 0.5 * 800 = 600. y is not flipped.
    const double px = (cx / cw + 1.0) * 0.5 * frame.width, py = (cy / cw + 1.0) * 0.5 * frame.height;
    if (!std::isfinite(px) || !std::isfinite(py))
        return {};
    return {px, py, true};
}

Box boxOf(const RecordedFrame& frame, const Item& item, int firstPrimitive, int primitives, const Corner* corners)
{
    // Any corner that fails to project makes the whole frame the box, since where the draw lands
    // cannot be known.
    const Box all{0, 0, frame.width, frame.height};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto add = [&](const Corner& c, double pad) {
        if (!c.ok)
            return false;
        x0 = std::min(x0, c.x - pad);
        x1 = std::max(x1, c.x + pad);
        y0 = std::min(y0, c.y - pad);
        y1 = std::max(y1, c.y + pad);
        return true;
    };
    // end is clamped to the draw's primitives, so a span reaching past them covers only those that
    // exist.
    const int end = std::min(item.primitiveCount, firstPrimitive + primitives);
    if (item.kind == Item::Clear)
        return all;
    if (item.kind == Item::Points) {
        for (int i = firstPrimitive; i < end; ++i) {
            const KCPointVertex& p = frame.points[static_cast<size_t>(item.first + i)];
            // A point reaches half its size on each side of its centre.
            if (!add(cornerOf(frame, item.viewProjection, p.x, p.y, p.z), std::fabs(p.size) * 0.5))
                return all;
        }
    } else {
        const int per = kPerPrimitive[item.primitive];
        for (int i = firstPrimitive * per; i < end * per; ++i) {
            const int index = vertexIndex(item, frame, i);
            if (index < 0)
                return all;
            const KCVertex& v = frame.vertices[static_cast<size_t>(item.first + index)];
            // When corners is given, it is indexed by vertex number, not by corner number.
            const Corner c = corners ? corners[index] : cornerOf(frame, item.viewProjection, v.x, v.y, v.z);
            if (!add(c, 0.5))
                return all;
        }
    }
    // With no primitives in range, the bounds keep their start values and the box is empty.
    if (x1 < x0)
        return {};
    // Bounds are first held within one pixel of the frame so the int conversion stays in range: x1
    // = 900.5 on a width of 800 becomes 801 plus kMargin, then 800 after the clip below.
    Box box{static_cast<int>(std::floor(std::max(x0, -1.0))) - kMargin,
            static_cast<int>(std::floor(std::max(y0, -1.0))) - kMargin,
            static_cast<int>(std::ceil(std::min(x1, frame.width + 1.0))) + kMargin,
            static_cast<int>(std::ceil(std::min(y1, frame.height + 1.0))) + kMargin};
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, frame.width);
    box.y1 = std::min(box.y1, frame.height);
    return box;
}

int vertexIndex(const Item& item, const RecordedFrame& frame, int corner)
{
    // corner is a place in the draw's sequence of corners; without an index buffer it names the
    // vertex itself.
    int index = corner;
    if (item.indexCount > 0) {
        // With indices, a corner at or past indexCount gives -1: corner 6 of a draw with 6
        // indices, for example.
        if (corner >= item.indexCount)
            return -1;
        index = frame.indices[static_cast<size_t>(item.firstIndex + corner)];
    }
    return index < 0 || index >= item.count ? -1 : index;
}

const KCVertex* vertexAt(const RecordedFrame& frame, const Item& item, int corner)
{
    const int index = vertexIndex(item, frame, corner);
    return index < 0 ? nullptr : &frame.vertices[static_cast<size_t>(item.first + index)];
}

bool sameSetting(const Item& a, const Item& b)
{
    // The matrix is compared byte for byte, so 0.0 and -0.0 differ, while two identical NaN
    // patterns match.
    return a.kind == b.kind && a.state == b.state && a.primitive == b.primitive && a.clearColor == b.clearColor &&
           std::memcmp(&a.viewProjection, &b.viewProjection, sizeof a.viewProjection) == 0;
}

bool samePrimitive(const RecordedFrame& was, const Item& a, int pa, const RecordedFrame& now, const Item& b, int pb)
{
    // Only a's kind is read. In the comparison, both draws have already passed sameSetting, and a
    // clear's pixels depend on its settings alone.
    if (a.kind == Item::Clear)
        return true;
    if (a.kind == Item::Points)
        return std::memcmp(&was.points[static_cast<size_t>(a.first + pa)],
                           &now.points[static_cast<size_t>(b.first + pb)], sizeof(KCPointVertex)) == 0;
    const int per = kPerPrimitive[a.primitive];
    for (int k = 0; k < per; ++k) {
        const KCVertex* va = vertexAt(was, a, pa * per + k);
        const KCVertex* vb = vertexAt(now, b, pb * per + k);
        // A corner without a valid vertex on either side counts as a difference, never as a match.
        if (!va || !vb || std::memcmp(va, vb, sizeof(KCVertex)) != 0)
            return false;
    }
    return true;
}

bool sameQuadsWhole(const RecordedFrame& was, const Item& a, const RecordedFrame& now, const Item& b)
{
    // A quick test of a whole draw; a false answer leaves the caller to compare primitive by
    // primitive.
    if (a.kind != Item::Quads || b.kind != Item::Quads || a.count != b.count || a.indexCount != b.indexCount ||
        a.primitiveCount != b.primitiveCount || !sameSetting(a, b))
        return false;
    // Every corner must name a vertex of the draw, as for samePrimitive.
    const int corners = a.primitiveCount * kPerPrimitive[a.primitive];
    // For primitives of 3 corners, 2 primitives need at least 6 indices, or 6 vertices when there
    // are no indices.
    if (a.indexCount > 0 ? corners > a.indexCount : corners > a.count)
        return false;
    if (a.indexCount > 0) {
        const uint16_t* ia = was.indices.data() + a.firstIndex;
        if (std::memcmp(ia, now.indices.data() + b.firstIndex, static_cast<size_t>(a.indexCount) * sizeof(uint16_t)) != 0)
            return false;
        // Only the indices in use are checked for range; the rest were already found equal above.
        for (int k = 0; k < corners; ++k)
            if (ia[k] >= a.count)
                return false;
    }
    // All count vertices are compared, including any that no corner uses, so differing unused
    // vertices alone make the test fail.
    return std::memcmp(was.vertices.data() + a.first, now.vertices.data() + b.first,
                       static_cast<size_t>(a.count) * sizeof(KCVertex)) == 0;
}

} // namespace KEV::frames
