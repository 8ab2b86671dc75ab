#include "engine/platform/KCFrameComparison.h"

#include <algorithm>
#include <cstring>

namespace KEV::frames {

void FrameComparison::addSpan(const RecordedFrame& frame, const Span& span, Damage& changed)
{
    changed.add(boxOf(frame, frame.items[span.item], span.first, span.count));
}

// Their primitives are walked side by side; where they part, the nearest
// place where they meet again (within kResync primitives on each side) pairs
// them on, what lay between counting as changed: a cell that came, went or
// changed its look between others costs just its place, however many
// changes the run holds. Runs that do not meet again are paired one to one
// when as long, else count whole from there.
bool FrameComparison::compareSpans(const RecordedFrame& was, Span a, const RecordedFrame& now, Span b,
                                   Damage& changed)
{
    bool differs = false;
    const Item& ia = was.items[a.item];
    const Item& ib = now.items[b.item];
    auto same = [&](int i, int j) { return samePrimitive(was, ia, a.first + i, now, ib, b.first + j); };
    // (A clear's box is the whole picture, whatever its count.)
    auto part = [&](const RecordedFrame& frame, const Span& span, int first, int count) {
        if (count > 0) {
            addSpan(frame, {span.item, span.first + first, count}, changed);
            differs = true;
        }
    };
    // The common end first: the walk then stops where the runs' last change does.
    while (a.count > 0 && b.count > 0 && same(a.count - 1, b.count - 1))
        --a.count, --b.count;
    int i = 0, j = 0;
    while (i < a.count && j < b.count) {
        if (same(i, j)) {
            ++i, ++j;
            continue;
        }
        int skipA = -1, skipB = -1;
        for (int step = 1; step <= 2 * kResync && skipA < 0; ++step)
            for (int da = std::max(0, step - kResync); da <= std::min(step, kResync); ++da) {
                const int db = step - da;
                if (i + da < a.count && j + db < b.count && same(i + da, j + db)) {
                    skipA = da, skipB = db;
                    break;
                }
            }
        if (skipA < 0 && a.count - i == b.count - j) {
            // As many on both sides: paired one to one, changed looks
            // (colours, pictures) of draws that stay where they were.
            for (; i < a.count; ++i, ++j)
                if (!same(i, j)) {
                    part(was, a, i, 1);
                    part(now, b, j, 1);
                }
            return differs;
        }
        if (skipA < 0)
            break;
        part(was, a, i, skipA);
        part(now, b, j, skipB);
        i += skipA, j += skipB;
    }
    part(was, a, i, a.count - i);
    part(now, b, j, b.count - j);
    return differs;
}

uint64_t FrameComparison::contentHash(const RecordedFrame& frame, const Span& span)
{
    // Only a hint for the pairing (paired runs are compared in full):
    // eight bytes a step, folded so that every bit reaches every other.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        auto step = [&hash](uint64_t word) {
            hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            hash ^= hash >> 29;
        };
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            step(word);
        }
        for (; i < bytes; ++i)
            step(p[i]);
    };
    const Item& item = frame.items[span.item];
    mix(&span.count, sizeof span.count);
    if (item.kind == Item::Points) {
        mix(frame.points.data() + item.first + span.first, static_cast<size_t>(span.count) * sizeof(KCPointVertex));
    } else if (item.kind == Item::Quads) {
        const int per = kPerPrimitive[item.primitive];
        for (int corner = span.first * per; corner < (span.first + span.count) * per; ++corner)
            if (const KCVertex* v = vertexAt(frame, item, corner))
                mix(v, sizeof *v);
    }
    return hash;
}

void FrameComparison::damage(const RecordedFrame& was, const RecordedFrame& now, Damage& changed, size_t same)
{
    m_unchanged.was = was.serial;
    m_unchanged.now = now.serial;
    m_unchanged.sameAs.assign(now.items.size(), -1);
    if (was.width != now.width || was.height != now.height) {
        changed.add(Box{0, 0, now.width, now.height});
        return;
    }
    const Places start = commonStart(was, now, same);
    const Places end = commonEnd(was, now, start);
    pairRunsBetween(was, now, start, end, changed);
}

// Primitive by primitive across draws, from the draws known to be the same on.
FrameComparison::Places FrameComparison::commonStart(const RecordedFrame& was, const RecordedFrame& now,
                                                     size_t same)
{
    const auto& a = was.items;
    const auto& b = now.items;
    Place lo{std::min({same, a.size(), b.size()}), 0};
    Place loB = lo;
    for (size_t i = 0; i < lo.item; ++i)
        m_unchanged.sameAs[i] = static_cast<long>(i);
    const Place from = lo;
    long shared = 0;
    for (;;) {
        while (lo.item < a.size() && lo.primitive >= unitsOf(a[lo.item]))
            lo = {lo.item + 1, 0};
        while (loB.item < b.size() && loB.primitive >= unitsOf(b[loB.item]))
            loB = {loB.item + 1, 0};
        if (lo.item < a.size() && loB.item < b.size() && lo.primitive == 0 && loB.primitive == 0 &&
            sameQuadsWhole(was, a[lo.item], now, b[loB.item])) {
            const int units = unitsOf(a[lo.item]);
            lo.primitive = loB.primitive = units;
            shared += units;
            continue;
        }
        if (lo.item == a.size() || loB.item == b.size() || !sameSetting(a[lo.item], b[loB.item]) ||
            !samePrimitive(was, a[lo.item], lo.primitive, now, b[loB.item], loB.primitive))
            break;
        ++lo.primitive;
        ++loB.primitive;
        ++shared;
    }
    noteShared(was, from, now, from, shared);
    return {lo, loB};
}

// Back from the frames' ends to the common start's end: the places just past it.
FrameComparison::Places FrameComparison::commonEnd(const RecordedFrame& was, const RecordedFrame& now,
                                                   const Places& start)
{
    const auto& a = was.items;
    const auto& b = now.items;
    const Place &lo = start.was, &loB = start.now;
    Place hi{a.size(), 0}, hiB{b.size(), 0};
    auto before = [](const Place& p, const Place& floor) {
        return p.item > floor.item || (p.item == floor.item && p.primitive > floor.primitive);
    };
    long shared = 0;
    for (;;) {
        while (before(hi, lo) && hi.primitive == 0)
            hi = {hi.item - 1, unitsOf(a[hi.item - 1])};
        while (before(hiB, loB) && hiB.primitive == 0)
            hiB = {hiB.item - 1, unitsOf(b[hiB.item - 1])};
        // A whole draw past the start's end on both sides.
        if (hi.item > lo.item && hiB.item > loB.item && hi.primitive == unitsOf(a[hi.item]) &&
            hiB.primitive == unitsOf(b[hiB.item]) && sameQuadsWhole(was, a[hi.item], now, b[hiB.item])) {
            shared += hi.primitive;
            hi.primitive = hiB.primitive = 0;
            continue;
        }
        if (!before(hi, lo) || !before(hiB, loB) || !sameSetting(a[hi.item], b[hiB.item]) ||
            !samePrimitive(was, a[hi.item], hi.primitive - 1, now, b[hiB.item], hiB.primitive - 1))
            break;
        --hi.primitive;
        --hiB.primitive;
        ++shared;
    }
    noteShared(was, hi, now, hiB, shared);
    return {hi, hiB};
}

// The runs of draws between the common start and end, paired so that the
// most of them are (the same ones counting double: a longest common
// subsequence), each pair compared primitive by primitive; a run without a
// pair counts whole, as do all of them past kMostPairings pairs to weigh.
void FrameComparison::pairRunsBetween(const RecordedFrame& was, const RecordedFrame& now, const Places& start,
                                      const Places& end, Damage& changed)
{
    const auto& a = was.items;
    const auto& b = now.items;
    spansBetween(a, start.was, end.was, m_spansA);
    spansBetween(b, start.now, end.now, m_spansB);
    const size_t n = m_spansA.size(), m = m_spansB.size();
    if (n == 0 || m == 0 || n * m > kMostPairings) {
        for (const Span& span : m_spansA)
            addSpan(was, span, changed);
        for (const Span& span : m_spansB)
            addSpan(now, span, changed);
        return;
    }
    m_hashesA.resize(n);
    m_hashesB.resize(m);
    for (size_t i = 0; i < n; ++i)
        m_hashesA[i] = contentHash(was, m_spansA[i]);
    for (size_t j = 0; j < m; ++j)
        m_hashesB[j] = contentHash(now, m_spansB[j]);
    auto score = [&](size_t i, size_t j) {
        if (!sameSetting(a[m_spansA[i].item], b[m_spansB[j].item]))
            return 0;
        return m_hashesA[i] == m_hashesB[j] ? 2 : 1;
    };
    m_pairing.assign((n + 1) * (m + 1), 0);
    auto best = [&](size_t i, size_t j) -> int& { return m_pairing[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;) {
            const int paired = score(i, j);
            best(i, j) = std::max({best(i + 1, j), best(i, j + 1), paired ? paired + best(i + 1, j + 1) : 0});
        }
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        const int paired = score(i, j);
        if (paired && best(i, j) == paired + best(i + 1, j + 1)) {
            const Span& sa = m_spansA[i++];
            const Span& sb = m_spansB[j++];
            const bool whole = sa.first == 0 && sb.first == 0 && sa.count == unitsOf(a[sa.item]) &&
                               sb.count == unitsOf(b[sb.item]);
            if (!compareSpans(was, sa, now, sb, changed) && whole && sa.count == sb.count)
                m_unchanged.sameAs[sb.item] = static_cast<long>(sa.item);
        } else if (best(i + 1, j) >= best(i, j + 1)) {
            addSpan(was, m_spansA[i++], changed);
        } else {
            addSpan(now, m_spansB[j++], changed);
        }
    }
    for (; i < n; ++i)
        addSpan(was, m_spansA[i], changed);
    for (; j < m; ++j)
        addSpan(now, m_spansB[j], changed);
}

void FrameComparison::noteShared(const RecordedFrame& was, Place a, const RecordedFrame& now, Place b,
                                 long primitives)
{
    // Where each side's draw begins, counted from the runs' start: a draw
    // begun before the run is not whole in it.
    long atA = -a.primitive, atB = -b.primitive;
    size_t i = a.item, j = b.item;
    while (i < was.items.size() && j < now.items.size() && atA < primitives && atB < primitives) {
        const long endA = atA + unitsOf(was.items[i]), endB = atB + unitsOf(now.items[j]);
        if (atA == atB && atA >= 0 && endA == endB && endA <= primitives)
            m_unchanged.sameAs[j] = static_cast<long>(i);
        if (endA <= endB)
            atA = endA, ++i;
        if (endB <= endA)
            atB = endB, ++j;
    }
}

// The runs of draws from one place up to another (not included).
void FrameComparison::spansBetween(const std::vector<Item>& items, Place from, Place to, std::vector<Span>& spans)
{
    spans.clear();
    for (size_t i = from.item; i < items.size() && (i < to.item || (i == to.item && to.primitive > 0)); ++i) {
        const int first = i == from.item ? from.primitive : 0;
        const int end = i == to.item ? to.primitive : unitsOf(items[i]);
        if (end > first)
            spans.push_back({i, first, end - first});
    }
}

} // namespace KEV::frames
