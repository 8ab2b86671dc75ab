#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/KCRenderBackend.h"
#include "engine/platform/KCDrawChoices.h"
#include "engine/platform/KCFrameRecord.h"
#include "engine/platform/KCReplayPlan.h"

namespace KEV::frames {

// The draws a planned frame is replayed with, and the vertices and indices
// they read, gathered so that the driver gets them in one upload a frame:
// each recorded draw's vertices once, however many rectangles it is drawn
// in, and consecutive steps in the same rectangle that share their settings
// merged into one draw; each quad draw with how it is to be drawn.
class DrawList {
public:
    struct Draw {
        // The recorded draw whose settings it has (the first of those merged).
        size_t item = 0;
        Box box;
        bool clipped = false;
        // Quads: their vertices and indices in the list's arrays, the
        // indices counted from `firstVertex`; no indices for a non-indexed
        // draw. Clears and points are drawn from the frame as they are.
        bool indexed = false;
        int firstVertex = 0, vertexCount = 0;
        int firstIndex = 0, indexCount = 0;
        int primitives = 0;
        // How many of the plan's steps it draws.
        int steps = 1;
        // Quads: the settings and shader they are drawn with.
        DrawChoice choice;
    };

    // Indices are 16 bits: a merged draw stays below this many vertices.
    static constexpr int kMostVertices = 0x10000;

    // The frame's steps, their textures known by `textures`.
    void build(const RecordedFrame& frame, ReplayPlan& plan, const std::vector<ReplayPlan::Step>& steps,
               const TextureFacts& textures);

    const std::vector<Draw>& draws() const { return m_draws; }
    const std::vector<KCVertex>& vertices() const { return m_vertices; }
    const std::vector<uint16_t>& indices() const { return m_indices; }
    // A quad draw as a batch over the list's arrays.
    KCRenderBackend::Batch batchOf(const Draw& draw, const Item& item) const;

private:
    // Adds a quad draw's vertices and indices (relative to its vertices;
    // none for a non-indexed draw) to `draw`, which ends the arrays.
    void append(Draw& draw, const KCVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                int primitives);
    bool endsArrays(const Draw& draw) const;

    std::vector<Draw> m_draws;
    std::vector<KCVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<KCVertex> m_insideCorners;
    std::vector<uint16_t> m_inside;
    // For each recorded draw, the list's draw that holds its vertices alone, or -1.
    std::vector<long> m_alone;
};

} // namespace KEV::frames
