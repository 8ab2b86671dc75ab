#include "engine/base/KCRedraw.h"

#include <atomic>
#include <map>
#include <utility>

namespace {

struct RedrawState {
    // The loader thread may change the picture (its progress) too.
    std::atomic<bool> pending{true};
    bool drawn = true;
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

bool takeRedraw()
{
    RedrawState& s = state();
    bool draw = s.pending.exchange(false, std::memory_order_relaxed);
    for (const auto& [id, running] : s.sources)
        if (running && running())
            draw = true;
    return draw;
}

bool frameIsDrawn() { return state().drawn; }
void setFrameIsDrawn(bool drawn) { state().drawn = drawn; }
bool redrawPending() { return state().pending.load(std::memory_order_relaxed); }

void resetRedraw()
{
    RedrawState& s = state();
    s.pending = true;
    s.drawn = true;
    s.sources.clear();
}
