/*
 * Holds one process-wide redraw state behind state() and turns the requests made during a slot
 * into one decision per frame slot. Requests only set flags, and takeRedrawKind consumes them,
 * also polling every registered source, to answer Whole, Overlay or None. Only the whole-frame
 * flag is atomic; the overlay flag, the drawn flags and the sources are plain fields.
 */
#include "engine/base/KCRedraw.h"

#include <atomic>
#include <map>
#include <utility>

namespace {

struct RedrawState {
    // The loader thread may change the picture (its progress) too.
    std::atomic<bool> pending{true};
    bool overlay = false;
    bool drawn = true;
    bool overlayOnly = false;
    int nextId = 1;
    std::map<int, std::function<bool()>> sources;
};

RedrawState& state()
{
    static RedrawState instance;
    return instance;
}

} // namespace

void requestRedraw()
{
    RedrawState& s = state();
    s.pending.store(true, std::memory_order_relaxed);
}

void requestOverlayRedraw()
{
    state().overlay = true;
}

int addRedrawSource(std::function<bool()> running)
{
    RedrawState& s = state();
    const int id = s.nextId++;
    s.sources.emplace(id, std::move(running));
    return id;
}

void removeRedrawSource(int id)
{
    state().sources.erase(id);
}

KCRedrawKind takeRedrawKind()
{
    RedrawState& s = state();
    bool draw = s.pending.exchange(false, std::memory_order_relaxed);
    // Every source is called, even after one has already answered true, so each query runs once
    // per slot.
    for (const auto& [id, running] : s.sources)
        if (running && running())
            draw = true;
    const bool overlay = s.overlay;
    // The overlay request is cleared even when a whole frame wins.
    s.overlay = false;
    return draw ? KCRedrawKind::Whole : overlay ? KCRedrawKind::Overlay : KCRedrawKind::None;
}

bool takeRedraw()
{
    return takeRedrawKind() != KCRedrawKind::None;
}

bool frameIsDrawn() { return state().drawn; }
void setFrameIsDrawn(bool drawn) { state().drawn = drawn; }
bool frameIsOverlayOnly() { return state().overlayOnly; }
void setFrameIsOverlayOnly(bool overlayOnly) { state().overlayOnly = overlayOnly; }
bool redrawPending() { return state().pending.load(std::memory_order_relaxed); }
bool overlayRedrawPending() { return state().overlay; }

void resetRedraw()
{
    RedrawState& s = state();
    // One whole frame is left pending, so the first slot after a reset draws.
    s.pending = true;
    s.overlay = false;
    s.drawn = true;
    s.overlayOnly = false;
    s.sources.clear();
}
