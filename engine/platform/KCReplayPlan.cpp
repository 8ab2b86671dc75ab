#include "engine/platform/KCReplayPlan.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace KEV::frames {

bool ReplayPlan::splitsByTriangle(const Item& item)
{
    return item.kind == Item::Quads && item.primitive == KCRenderBackend::PrimTriangles &&
           item.primitiveCount >= kSplitFrom && item.count <= 0x10000;
}

void ReplayPlan::plan(const RecordedFrame& frame, const Damage* clip, const TextureFacts& textures, bool wideFilter,
                      std::vector<Step>& steps, const FrameComparison::Unchanged* unchanged)
{
    steps.clear();
    m_textures = &textures;
    m_wideFilter = wideFilter;
    const bool follows = unchanged && m_serial != 0 && unchanged->was == m_serial && unchanged->now == frame.serial;
    boxDraws(frame, follows ? &unchanged->sameAs : nullptr);
    // A frame that tests depth keeps every draw: the depth each draw
    // leaves matters to those after it.
    m_testsDepth = std::any_of(frame.items.begin(), frame.items.end(),
                               [](const Item& item) { return item.kind != Item::Clear && item.state.depthTest; });
    if (!clip) {
        // The clear reaches past the picture where the framebuffer is
        // larger: it stays, only the draws under the cover go.
        const size_t from = coveredFrom(frame, Box{0, 0, frame.width, frame.height});
        for (size_t i = 0; i < frame.items.size(); ++i)
            if (i >= from || frame.items[i].kind == Item::Clear)
                steps.push_back({i, {}, false});
        return;
    }
    for (const Box& box : clip->boxes) {
        piecesOf(frame, box, m_pieces);
        size_t first = frame.items.size();
        for (const Piece& piece : m_pieces)
            first = std::min(first, piece.from);
        // Draw by draw over the pieces: each pixel gets the draws of its
        // piece in order, and a draw above every piece's cover is one
        // draw over the whole rectangle, not one per piece.
        for (size_t i = first; i < frame.items.size(); ++i) {
            const Box& reach = m_itemBoxes[i];
            if (!overlaps(reach, box))
                continue;
            const bool everywhere = std::none_of(m_pieces.begin(), m_pieces.end(), [&](const Piece& piece) {
                return piece.from > i && overlaps(reach, piece.box);
            });
            if (everywhere) {
                if (reaches(frame, i, box))
                    steps.push_back({i, box, true});
                continue;
            }
            // One draw per piece it shows in: drawn once over the pieces
            // between them too, the software rasteriser's fill there cost
            // more than the draws saved (measured).
            for (const Piece& piece : m_pieces)
                if (piece.from <= i && overlaps(reach, piece.box) && reaches(frame, i, piece.box))
                    steps.push_back({i, piece.box, true});
        }
    }
}

void ReplayPlan::boxDraws(const RecordedFrame& frame, const std::vector<long>* sameAs)
{
    const size_t count = frame.items.size();
    m_lastItemBoxes.swap(m_itemBoxes);
    m_lastCovers.swap(m_covers);
    m_lastCoversAt.swap(m_coversAt);
    m_lastTriangleBoxes.swap(m_triangleBoxes);
    m_lastTriangleBoxesAt.swap(m_triangleBoxesAt);
    m_itemBoxes.clear();
    m_covers.clear();
    m_coversAt.assign(count, {-1, 0});
    m_triangleBoxes.clear();
    m_triangleBoxesAt.assign(count, -1);
    m_corners.clear();
    m_cornersAt.assign(count, -1);
    m_takenOver = 0;
    for (size_t i = 0; i < count; ++i) {
        const Item& item = frame.items[i];
        const long from = sameAs && i < sameAs->size() ? (*sameAs)[i] : -1;
        // (A frame replayed in part, to be read in its middle, planned only
        // its first draws.)
        if (from < 0 || static_cast<size_t>(from) >= m_lastItemBoxes.size()) {
            m_itemBoxes.push_back(
                boxOf(frame, item, 0, item.primitiveCount, item.kind == Item::Quads ? cornersOf(frame, i) : nullptr));
            continue;
        }
        const auto was = static_cast<size_t>(from);
        m_itemBoxes.push_back(m_lastItemBoxes[was]);
        ++m_takenOver;
        if (const auto [first, covers] = m_lastCoversAt[was]; first >= 0) {
            m_coversAt[i] = {static_cast<int>(m_covers.size()), covers};
            m_covers.insert(m_covers.end(), m_lastCovers.begin() + first, m_lastCovers.begin() + first + covers);
        }
        if (const long first = m_lastTriangleBoxesAt[was]; first >= 0) {
            m_triangleBoxesAt[i] = static_cast<long>(m_triangleBoxes.size());
            m_triangleBoxes.insert(m_triangleBoxes.end(), m_lastTriangleBoxes.begin() + first,
                                   m_lastTriangleBoxes.begin() + first + item.primitiveCount);
        }
    }
    m_serial = frame.serial;
}

// A batch of a few triangles none of which reaches into the rectangle (a row
// of separators beside a lit column) lays nothing there: a draw saved.
bool ReplayPlan::reaches(const RecordedFrame& frame, size_t itemIndex, const Box& box)
{
    const Item& item = frame.items[itemIndex];
    if (item.kind != Item::Quads || item.primitive != KCRenderBackend::PrimTriangles || item.primitiveCount <= 1 ||
        splitsByTriangle(item))
        return true;
    const Box* triangles = triangleBoxes(frame, itemIndex);
    return std::any_of(triangles, triangles + item.primitiveCount, [&box](const Box& t) { return overlaps(t, box); });
}

int ReplayPlan::inside(const RecordedFrame& frame, size_t itemIndex, const Box& box, std::vector<KCVertex>& corners,
                       std::vector<uint16_t>& indices)
{
    const Item& item = frame.items[itemIndex];
    const Box* boxes = triangleBoxes(frame, itemIndex);
    // The whole batch's corners would be copied to the driver for each rectangle.
    indices.clear();
    corners.clear();
    m_cornerSlot.assign(static_cast<size_t>(item.count), -1);
    int triangles = 0;
    for (int t = 0; t < item.primitiveCount; ++t) {
        if (!overlaps(boxes[t], box))
            continue;
        ++triangles;
        for (int corner = 3 * t; corner < 3 * t + 3; ++corner) {
            const int vertex =
                item.indexCount > 0 ? frame.indices[static_cast<size_t>(item.firstIndex + corner)] : corner;
            if (vertex >= item.count)
                return -1; // a corner the batch does not have: drawn as it came
            int& slot = m_cornerSlot[static_cast<size_t>(vertex)];
            if (slot < 0) {
                slot = static_cast<int>(corners.size());
                corners.push_back(frame.vertices[static_cast<size_t>(item.first + vertex)]);
            }
            indices.push_back(static_cast<uint16_t>(slot));
        }
    }
    return triangles == item.primitiveCount ? -1 : triangles;
}

// The screen places of a quad draw's vertices, worked out once a frame for
// the draw: a board's thousands of cells are boxed as a whole and triangle
// by triangle, and each vertex serves up to two triangles.
const Corner* ReplayPlan::cornersOf(const RecordedFrame& frame, size_t itemIndex)
{
    const Item& item = frame.items[itemIndex];
    long& at = m_cornersAt[itemIndex];
    if (at < 0) {
        at = static_cast<long>(m_corners.size());
        for (int i = 0; i < item.count; ++i) {
            const KCVertex& v = frame.vertices[static_cast<size_t>(item.first + i)];
            m_corners.push_back(cornerOf(frame, item.viewProjection, v.x, v.y, v.z));
        }
    }
    return m_corners.data() + at;
}

// Each triangle's box, worked out once a frame for the draw; the store keeps
// its room from frame to frame.
const Box* ReplayPlan::triangleBoxes(const RecordedFrame& frame, size_t itemIndex)
{
    const Item& item = frame.items[itemIndex];
    long& at = m_triangleBoxesAt[itemIndex];
    if (at < 0) {
        at = static_cast<long>(m_triangleBoxes.size());
        const Corner* corners = item.kind == Item::Quads ? cornersOf(frame, itemIndex) : nullptr;
        for (int t = 0; t < item.primitiveCount; ++t)
            m_triangleBoxes.push_back(boxOf(frame, item, t, 1, corners));
    }
    return m_triangleBoxes.data() + at;
}

// The pieces of a changed rectangle, each with the last draw that lays an
// opaque rectangle over the whole of it (0 when none does, or when the frame
// tests depth).
void ReplayPlan::piecesOf(const RecordedFrame& frame, const Box& box, std::vector<Piece>& pieces)
{
    pieces.clear();
    if (m_testsDepth) {
        pieces.push_back({box, 0});
        return;
    }
    m_uncovered.assign(1, box);
    while (!m_uncovered.empty()) {
        const Box part = m_uncovered.back();
        m_uncovered.pop_back();
        Piece piece{part, 0};
        for (size_t i = frame.items.size(); i-- > 0 && piece.from == 0;) {
            if (!overlaps(m_itemBoxes[i], part))
                continue;
            for (const Box& cover : coversOf(frame, i)) {
                if (contains(cover, part)) {
                    piece.from = i;
                    break;
                }
                const Box inner = intersection(cover, part);
                if (inner.area() < kLeastPiece)
                    continue;
                // The part the cover holds, and the bands around it.
                const Box around[4] = {{part.x0, part.y0, part.x1, inner.y0},
                                       {part.x0, inner.y1, part.x1, part.y1},
                                       {part.x0, inner.y0, inner.x0, inner.y1},
                                       {inner.x1, inner.y0, part.x1, inner.y1}};
                const auto bands = static_cast<size_t>(
                    std::count_if(around, around + 4, [](const Box& band) { return !band.empty(); }));
                if (pieces.size() + m_uncovered.size() + 1 + bands > kMostPieces)
                    continue;
                piece = {inner, i};
                for (const Box& band : around)
                    if (!band.empty())
                        m_uncovered.push_back(band);
                break;
            }
        }
        pieces.push_back(piece);
    }
    // Pieces drawn from the same draw that together make a rectangle (the
    // halves of a board laid in tiles) are one pass.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < pieces.size() && !joined; ++a)
            for (size_t b = a + 1; b < pieces.size() && !joined; ++b) {
                const Box& p = pieces[a].box;
                const Box& q = pieces[b].box;
                const bool sideBySide = p.y0 == q.y0 && p.y1 == q.y1 && (p.x1 == q.x0 || q.x1 == p.x0);
                const bool stacked = p.x0 == q.x0 && p.x1 == q.x1 && (p.y1 == q.y0 || q.y1 == p.y0);
                if (pieces[a].from != pieces[b].from || !(sideBySide || stacked))
                    continue;
                pieces[a].box.add(q);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
                joined = true;
            }
    }
}

// The last draw that lays an opaque rectangle over the whole box (0 when
// none does, or when the frame tests depth): a frame drawn from there on
// gives the box the same pixels.
size_t ReplayPlan::coveredFrom(const RecordedFrame& frame, const Box& box)
{
    if (box.empty() || m_testsDepth)
        return 0;
    for (size_t i = frame.items.size(); i-- > 0;) {
        if (!contains(m_itemBoxes[i], box))
            continue;
        for (const Box& cover : coversOf(frame, i))
            if (contains(cover, box))
                return i;
    }
    return 0;
}

// Worked out once a frame for the draw.
std::span<const Box> ReplayPlan::coversOf(const RecordedFrame& frame, size_t itemIndex)
{
    auto& at = m_coversAt[itemIndex];
    if (at.first < 0) {
        at.first = static_cast<int>(m_covers.size());
        addCovers(frame, frame.items[itemIndex]);
        at.second = static_cast<int>(m_covers.size()) - at.first;
    }
    return {m_covers.data() + at.first, static_cast<size_t>(at.second)};
}

// Its quads' pixels for a draw without blending or of an opaque picture; for
// a picture opaque only inside (rounded corners, a soft rim), the pixels its
// opaque core lands on.
void ReplayPlan::addCovers(const RecordedFrame& frame, const Item& item)
{
    if (item.kind != Item::Quads || item.primitive != KCRenderBackend::PrimTriangles || item.state.antialias)
        return;
    const bool blends = item.state.blending;
    const TextureCores* cores = nullptr;
    if (blends) {
        if (item.state.additive || item.state.texture == 0)
            return;
        if (!m_textures->opaque(item.state.texture)) {
            cores = m_textures->cores(item.state.texture);
            // A card's anisotropic filter may reach further than the linear
            // one's texel and its neighbour.
            if (!cores || (item.state.filter == KCRenderBackend::FilterAnisotropic && m_wideFilter))
                return;
        }
    }
    for (int t = 0; t + 1 < item.primitiveCount; ++t) {
        QuadShape quad;
        if (!quadAt(frame, item, t, blends, quad))
            continue;
        if (!cores) {
            addCover(Box{static_cast<int>(std::ceil(quad.x0)), static_cast<int>(std::ceil(quad.y0)),
                         static_cast<int>(std::floor(quad.x1)), static_cast<int>(std::floor(quad.y1))},
                     frame);
        } else if (quad.affine) {
            for (int c = 0; c < cores->count; ++c) {
                const Box& core = cores->rects[c];
                const bool nearest = item.state.filter == KCRenderBackend::FilterPoint;
                int x0, x1, y0, y1;
                axisCover(quad.x0, quad.x1, quad.uLeft * cores->width, quad.uRight * cores->width, core.x0, core.x1,
                          nearest, x0, x1);
                axisCover(quad.y0, quad.y1, quad.vBottom * cores->height, quad.vTop * cores->height, core.y0,
                          core.y1, nearest, y0, y1);
                addCover(Box{x0, y0, x1, y1}, frame);
            }
        }
        ++t;
    }
}

void ReplayPlan::addCover(Box cover, const RecordedFrame& frame)
{
    cover = intersection(cover, Box{0, 0, frame.width, frame.height});
    if (!cover.empty())
        m_covers.push_back(cover);
}

// The pixels (from first to last, not included) along one axis whose centres
// lie on the quad (from s0 to s1) and sample only texels of the core (a0 to
// a1, not included), the quad laying texel t0 at s0 and t1 at s1: the linear
// filter reads the texel a sample falls in and its nearest neighbour. A
// hundredth of a texel keeps the rasteriser's rounding on the safe side.
void ReplayPlan::axisCover(double s0, double s1, double t0, double t1, int a0, int a1, bool nearest, int& first,
                           int& last)
{
    const double reach = nearest ? 0.01 : 0.51;
    const double lo = a0 + reach, hi = a1 - reach;
    first = static_cast<int>(std::ceil(s0));
    last = static_cast<int>(std::floor(s1));
    if (hi < lo || s1 - s0 < 1.0) {
        last = first;
        return;
    }
    const double slope = (t1 - t0) / (s1 - s0);
    if (std::fabs(slope) < 1e-12) {
        if (t0 < lo || t0 > hi)
            last = first;
        return;
    }
    // The sample centres (pixel + 0.5) that read inside the core.
    double c0 = s0 + (lo - t0) / slope, c1 = s0 + (hi - t0) / slope;
    if (c0 > c1)
        std::swap(c0, c1);
    first = std::max(first, static_cast<int>(std::ceil(c0 - 0.5)));
    last = std::min(last, static_cast<int>(std::floor(c1 - 0.5)) + 1);
}

// Whether triangles t and t + 1 of a draw are the two halves of an
// axis-aligned rectangle, at full alpha where the draw blends.
bool ReplayPlan::quadAt(const RecordedFrame& frame, const Item& item, int t, bool blends, QuadShape& quad)
{
    const auto& m = item.viewProjection.m;
    double xs[6], ys[6], ws[6];
    const KCVertex* vs[6];
    for (int k = 0; k < 6; ++k) {
        const KCVertex* v = vertexAt(frame, item, 3 * t + k);
        if (!v || (blends && (v->color >> 24) != 0xFFu))
            return false;
        const double cx = v->x * m[0][0] + v->y * m[1][0] + v->z * m[2][0] + m[3][0];
        const double cy = v->x * m[0][1] + v->y * m[1][1] + v->z * m[2][1] + m[3][1];
        const double cw = v->x * m[0][3] + v->y * m[1][3] + v->z * m[2][3] + m[3][3];
        if (!(cw > 1e-9))
            return false;
        xs[k] = (cx / cw + 1.0) * 0.5 * frame.width;
        ys[k] = (cy / cw + 1.0) * 0.5 * frame.height;
        ws[k] = cw;
        vs[k] = v;
    }
    const double x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
    const double y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
    // Each corner is one of the rectangle's four (0 to 3); a triangle leaves
    // one of them out, and the two halves leave out opposite ones.
    int missing[2] = {6, 6};
    for (int k = 0; k < 6; ++k) {
        const bool right = xs[k] == x1, top = ys[k] == y1;
        if ((!right && xs[k] != x0) || (!top && ys[k] != y0))
            return false;
        missing[k / 3] -= (right ? 1 : 0) + (top ? 2 : 0);
    }
    for (int h = 0; h < 2; ++h) {
        int seen = 0;
        for (int k = 3 * h; k < 3 * h + 3; ++k)
            seen |= 1 << ((xs[k] == x1 ? 1 : 0) + (ys[k] == y1 ? 2 : 0));
        if (std::popcount(static_cast<unsigned>(seen)) != 3)
            return false;
    }
    if (missing[0] + missing[1] != 3)
        return false;
    quad = {x0, y0, x1, y1};
    // Corners at one depth interpolate linearly across the screen.
    quad.affine = true;
    bool seenSide[4] = {};
    double* sides[4] = {&quad.uLeft, &quad.uRight, &quad.vBottom, &quad.vTop};
    auto side = [&](int which, double value) {
        if (!seenSide[which])
            *sides[which] = value, seenSide[which] = true;
        else if (*sides[which] != value)
            quad.affine = false;
    };
    for (int k = 0; k < 6; ++k) {
        if (ws[k] != ws[0])
            quad.affine = false;
        side(xs[k] == x1 ? 1 : 0, vs[k]->u);
        side(ys[k] == y1 ? 3 : 2, vs[k]->v);
    }
    return true;
}

} // namespace KEV::frames
