#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/platform/KCFrameComparison.h"
#include "engine/platform/KCFrameRecord.h"
#include "engine/platform/KCTextureFacts.h"

namespace KEV::frames {

// Which of a recorded frame's draws are drawn where, when the frame is drawn
// clipped to its damage: a pass for each of the damage's rectangles, with
// the draws that reach into it from the last one that covers it opaquely on
// (what lies under such a draw, the clear too, cannot show through it). A
// rectangle that a cover holds only in part is drawn in pieces, each from its
// own cover: of a column changed across a panel and the page around it, the
// panel's part from the panel, the rest from the background.
class ReplayPlan {
public:
    // A draw to make: the draw, and the rectangle it is clipped to when
    // `clipped`.
    struct Step {
        size_t item = 0;
        Box box;
        bool clipped = false;
    };

    // A big batch (a board's cells, its clue numbers) drawn for a small
    // changed rectangle would make a software rasteriser shade every one of
    // its corners for each rectangle; only its triangles that reach into the
    // rectangle are drawn. The scissor still clips them, so the pixels are
    // those of the whole batch.
    static constexpr int kSplitFrom = 64;
    static bool splitsByTriangle(const Item& item);

    // A rectangle is cut into at most this many pieces: each costs a pass.
    static constexpr size_t kMostPieces = 6;
    // A cover cuts a piece off only when the piece is at least this large.
    static constexpr long long kLeastPiece = 32 * 32;

    // The draws of `frame`, clipped to `clip` when given (otherwise whole,
    // from the last that covers the whole picture on). With
    // `wideFilter` a texture's anisotropic filter may read further than
    // the linear one. Where `unchanged` pairs the frame with the one
    // planned before, what was worked out for a draw found the same (its
    // boxes, its covers) is taken over rather than worked out again.
    void plan(const RecordedFrame& frame, const Damage* clip, const TextureFacts& textures, bool wideFilter,
              std::vector<Step>& steps, const FrameComparison::Unchanged* unchanged = nullptr);

    // How many draws of the last planned frame took their boxes over.
    size_t takenOver() const { return m_takenOver; }

    // The triangles of a split draw that reach into the rectangle, with just
    // the corners they use: their count, or -1 when the draw is to be drawn
    // whole (every triangle reaches in, or a corner it does not have).
    int inside(const RecordedFrame& frame, size_t itemIndex, const Box& box, std::vector<KCVertex>& corners,
               std::vector<uint16_t>& indices);

    // Where a draw of the planned frame lands.
    const Box& itemBox(size_t itemIndex) const { return m_itemBoxes[itemIndex]; }
    // The rectangles of pixels a draw sets opaquely, whatever lies under them.
    std::span<const Box> coversOf(const RecordedFrame& frame, size_t itemIndex);

private:
    // A part of a changed rectangle and the draw it is drawn from.
    struct Piece {
        Box box;
        size_t from = 0;
    };
    // Two triangles laid as an axis-aligned rectangle on the screen, and
    // the texture coordinates at its sides when each runs along one axis.
    struct QuadShape {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The texture's columns follow x and its rows y, linearly.
        bool affine = false;
        double uLeft = 0, uRight = 0, vBottom = 0, vTop = 0;
    };

    const Corner* cornersOf(const RecordedFrame& frame, size_t itemIndex);
    const Box* triangleBoxes(const RecordedFrame& frame, size_t itemIndex);
    void piecesOf(const RecordedFrame& frame, const Box& box, std::vector<Piece>& pieces);
    size_t coveredFrom(const RecordedFrame& frame, const Box& box);
    void addCovers(const RecordedFrame& frame, const Item& item);
    void addCover(Box cover, const RecordedFrame& frame);
    static void axisCover(double s0, double s1, double t0, double t1, int a0, int a1, bool nearest, int& first,
                          int& last);
    static bool quadAt(const RecordedFrame& frame, const Item& item, int t, bool blends, QuadShape& quad);
    // The boxes of the frame's draws, each taken over from the draw of the
    // frame planned before that `sameAs` names, or worked out.
    void boxDraws(const RecordedFrame& frame, const std::vector<long>* sameAs);
    // Whether a draw clipped to the rectangle lays anything there.
    bool reaches(const RecordedFrame& frame, size_t itemIndex, const Box& box);

    const TextureFacts* m_textures = nullptr;
    bool m_wideFilter = false;
    std::vector<Box> m_itemBoxes;
    // The screen places of the frame's quad vertices, and where each draw's
    // begin in it (-1 before they are worked out).
    std::vector<Corner> m_corners;
    std::vector<long> m_cornersAt;
    // Each draw's opaque rectangles in m_covers (first, count), first -1
    // before they are worked out.
    std::vector<std::pair<int, int>> m_coversAt;
    std::vector<Box> m_covers;
    std::vector<Piece> m_pieces;
    std::vector<Box> m_uncovered;
    std::vector<Box> m_triangleBoxes;
    // Where each draw's triangle boxes start in m_triangleBoxes, -1 before.
    std::vector<long> m_triangleBoxesAt;
    std::vector<int> m_cornerSlot;
    // Whether the frame tests depth (no draw is then skipped).
    bool m_testsDepth = false;
    // The frame planned last, and what was worked out for it.
    uint64_t m_serial = 0;
    std::vector<Box> m_lastItemBoxes, m_lastCovers, m_lastTriangleBoxes;
    std::vector<std::pair<int, int>> m_lastCoversAt;
    std::vector<long> m_lastTriangleBoxesAt;
    size_t m_takenOver = 0;
};

} // namespace KEV::frames
