/*
 * DrawList::build turns each step of a replay plan into a Draw. The vertices and indices of each
 * quad step are copied to the end of the list's shared arrays, or taken from another source in one
 * of two cases. If the step's rectangle, its settings and its indexing match the last draw, and
 * that draw ends the arrays, the step is appended to that draw. If an earlier draw already holds
 * the same whole batch alone, its range is reused. A clipped batch that splits by triangle keeps
 * only the triangles the plan finds inside its rectangle. Each quad draw's DrawChoice is picked
 * only after every draw is complete.
 */
#include "engine/platform/KCDrawList.h"

namespace KEV::frames {

void DrawList::build(const RecordedFrame& frame, ReplayPlan& plan, const std::vector<ReplayPlan::Step>& steps,
                     const TextureFacts& textures)
{
    m_draws.clear();
    m_vertices.clear();
    m_indices.clear();
    // There is one slot per recorded item, so step.item indexes it directly; the slots are cleared
    // on each build, because ranges from the last frame point into arrays that have since been
    // emptied.
    m_alone.assign(frame.items.size(), -1);
    for (const ReplayPlan::Step& step : steps) {
        const Item& item = frame.items[step.item];
        Draw draw;
        draw.item = step.item;
        draw.box = step.box;
        draw.clipped = step.clipped;
        if (item.kind != Item::Quads) {
            m_draws.push_back(draw);
            continue;
        }
        // The triangles of a big batch that reach into the rectangle, or the whole batch.
        int inside = -1;
        if (step.clipped && ReplayPlan::splitsByTriangle(item)) {
            inside = plan.inside(frame, step.item, step.box, m_insideCorners, m_inside);
            // A count of zero means no triangle reaches the rectangle, so the step adds no draw at
            // all.
            if (inside == 0)
                continue;
        }
        const KCVertex* vertices = inside > 0 ? m_insideCorners.data() : frame.vertices.data() + item.first;
        const int vertexCount = inside > 0 ? static_cast<int>(m_insideCorners.size()) : item.count;
        const uint16_t* indices = inside > 0 ? m_inside.data()
                                  : item.indexCount > 0 ? frame.indices.data() + item.firstIndex
                                                        : nullptr;
        const int indexCount = inside > 0 ? static_cast<int>(m_inside.size()) : item.indexCount;
        const int primitives = inside > 0 ? inside : item.primitiveCount;
        draw.indexed = indices != nullptr;
        if (!m_draws.empty()) {
            Draw& last = m_draws.back();
            const Item& lastItem = frame.items[last.item];
            // append writes at the arrays' end, so only a draw that ends them can grow; the vertex
            // cap keeps the shifted 16-bit indices in range.
            if (lastItem.kind == Item::Quads && last.clipped == draw.clipped && last.box == draw.box &&
                last.indexed == draw.indexed && sameSetting(lastItem, item) && endsArrays(last) &&
                last.vertexCount + vertexCount <= kMostVertices) {
                append(last, vertices, vertexCount, indices, indexCount, primitives);
                ++last.steps;
                continue;
            }
        }
        // A whole draw drawn before in another rectangle reads the same vertices.
        if (inside < 0) {
            const long alone = m_alone[step.item];
            // A count of one step means nothing was merged into that draw, so its range holds
            // exactly this item's vertices and indices.
            if (alone >= 0 && m_draws[static_cast<size_t>(alone)].steps == 1) {
                const Draw& before = m_draws[static_cast<size_t>(alone)];
                draw.firstVertex = before.firstVertex;
                draw.vertexCount = before.vertexCount;
                draw.firstIndex = before.firstIndex;
                draw.indexCount = before.indexCount;
                draw.primitives = before.primitives;
                m_draws.push_back(draw);
                continue;
            }
        }
        draw.firstVertex = static_cast<int>(m_vertices.size());
        draw.firstIndex = static_cast<int>(m_indices.size());
        append(draw, vertices, vertexCount, indices, indexCount, primitives);
        // Only whole batches are offered for reuse; a batch cut to one rectangle holds just part
        // of its triangles.
        if (inside < 0)
            m_alone[step.item] = static_cast<long>(m_draws.size());
        m_draws.push_back(draw);
    }
    // Chosen once the merged draws are whole.
    for (Draw& draw : m_draws) {
        const Item& item = frame.items[draw.item];
        // The choice looks at the merged range through batchOf, so it has to wait until no more
        // steps can join the draw.
        if (item.kind == Item::Quads)
            draw.choice = chooseDraw(batchOf(draw, item), item.state, textures, frame.width, frame.height);
    }
}

bool DrawList::endsArrays(const Draw& draw) const
{
    return static_cast<size_t>(draw.firstVertex + draw.vertexCount) == m_vertices.size() &&
           static_cast<size_t>(draw.firstIndex + draw.indexCount) == m_indices.size();
}

void DrawList::append(Draw& draw, const KCVertex* vertices, int vertexCount, const uint16_t* indices,
                      int indexCount, int primitives)
{
    // New indices count from the draw's first vertex: if the draw already holds 4 vertices,
    // appended indices 0..3 become 4..7.
    const int offset = draw.vertexCount;
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        m_indices.push_back(static_cast<uint16_t>(indices[i] + offset));
    draw.vertexCount += vertexCount;
    draw.indexCount += indexCount;
    draw.primitives += primitives;
}

KCRenderBackend::Batch DrawList::batchOf(const Draw& draw, const Item& item) const
{
    KCRenderBackend::Batch batch;
    batch.primitive = item.primitive;
    batch.primitiveCount = draw.primitives;
    batch.vertices = m_vertices.data() + draw.firstVertex;
    batch.vertexCount = draw.vertexCount;
    // A non-indexed draw has no index range, and the backend is given null indices for it.
    batch.indices = draw.indexed ? m_indices.data() + draw.firstIndex : nullptr;
    batch.indexCount = draw.indexCount;
    batch.viewProjection = item.viewProjection;
    return batch;
}

} // namespace KEV::frames
