#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/KCFrameRecord.h"

namespace KEV::frames {

// Finds the rectangles outside which two recorded frames draw the same
// pixels. The frames are laid side by side as sequences of primitives, each
// with its draw's settings: what they share at their start and at their end
// is paired whatever the draws it lies in; between, their runs of draws are
// paired in order (a run that came or went leaves the others paired), a pair
// compared primitive by primitive, a run without a pair counting whole.
// Keeps its working room from one frame to the next.
class FrameComparison {
public:
    // Beyond this many pairs of draws to weigh, the draws between what the
    // two frames share at their start and at their end count whole.
    static constexpr size_t kMostPairings = 1u << 16;
    // Where two paired runs part, how far on each side they are looked at
    // for a place where they meet again.
    static constexpr int kResync = 24;

    // Adds to `changed` where `now` differs from `was`. The first `same`
    // draws are known to be the same (a kept scene).
    void damage(const RecordedFrame& was, const RecordedFrame& now, Damage& changed, size_t same = 0);

    // The draws of the last compared frames found the same: for each draw of
    // the new frame, the draw of the old one that lays the same primitives
    // with the same settings, or -1.
    struct Unchanged {
        uint64_t was = 0, now = 0;
        std::vector<long> sameAs;
    };
    const Unchanged& unchanged() const { return m_unchanged; }

private:
    // A run of one draw's primitives. Where the primitives lie in draws does
    // not change their pixels, only their settings and their order do: a
    // cell that comes into the middle of a board's batch (or splits it, its
    // look drawn with another texture) leaves the primitives before and after
    // it paired with the same ones of the frame before.
    struct Span {
        size_t item = 0;
        int first = 0, count = 0;
    };
    // A place in a frame's sequence of primitives: a draw and a primitive of it.
    struct Place {
        size_t item = 0;
        int primitive = 0;
    };
    // A place in each frame: the old frame's and the new one's.
    struct Places {
        Place was, now;
    };

    // The three steps of `damage`: what the frames share from their start
    // on (the places just past it), what they share back from their end to
    // there (the places where it begins), and the runs between, paired.
    Places commonStart(const RecordedFrame& was, const RecordedFrame& now, size_t same);
    Places commonEnd(const RecordedFrame& was, const RecordedFrame& now, const Places& start);
    void pairRunsBetween(const RecordedFrame& was, const RecordedFrame& now, const Places& start,
                         const Places& end, Damage& changed);

    static void addSpan(const RecordedFrame& frame, const Span& span, Damage& changed);
    // Whether the runs differ.
    static bool compareSpans(const RecordedFrame& was, Span a, const RecordedFrame& now, Span b, Damage& changed);
    // Notes the draws that lie whole, at the same places, in the runs of
    // primitives the frames share from `a` and `b` on, `primitives` long.
    void noteShared(const RecordedFrame& was, Place a, const RecordedFrame& now, Place b, long primitives);
    static uint64_t contentHash(const RecordedFrame& frame, const Span& span);
    static void spansBetween(const std::vector<Item>& items, Place from, Place to, std::vector<Span>& spans);

    std::vector<uint64_t> m_hashesA, m_hashesB;
    std::vector<Span> m_spansA, m_spansB;
    std::vector<int> m_pairing;
    Unchanged m_unchanged;
};

} // namespace KEV::frames
