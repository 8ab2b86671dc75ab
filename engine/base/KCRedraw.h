#pragma once
#include <cstdint>
#include <functional>
#include <utility>

// Whether the screen needs a new picture. The main loop runs the game's step
// at every frame slot, but draws and presents the frame only when something
// asked for it since the last drawn frame; otherwise the previous picture
// stays on screen and the frame costs next to nothing.
//
// Who asks:
// - whatever changes what is shown: input, the window being exposed, resized
//   or focused, a window opening or closing, a label or value whose shown
//   text changes;
// - whatever moves: an animator, effect, particle system or playing
//   animation asks again on every tick it runs, so the picture follows it for
//   as long as it runs and once more for the state it stops in;
// - a running query (addRedrawSource) that says whether something it knows
//   of is moving, asked once per slot.
//
// A request made during a slot's step is drawn in the next slot.

// Asks for the next frame to be drawn. Safe from any thread.
void requestRedraw();

// Sets a value something draws from, asking for the next frame when it
// changes what is drawn.
template <class T, class U>
void setShown(T& field, U&& value)
{
    if (field != value) {
        requestRedraw();
        field = std::forward<U>(value);
    }
}

// Asks for the next frame to redraw only its overlay: what is drawn last,
// over the whole scene, at the pointer (the game's own cursor). The scene
// under it stays as the last frame drew it, so a pointer that moves over
// nothing that answers it costs only the overlay's few pixels. A whole
// request made as well wins. Main thread only.
void requestOverlayRedraw();

// What the next frame slot draws.
enum class KCRedrawKind { None, Overlay, Whole };

// Registers a query asked once per frame slot; true draws the frame. The
// returned id removes it again.
int addRedrawSource(std::function<bool()> running);
void removeRedrawSource(int id);

// The draw step: whether this slot's frame is drawn (a pending request, or a
// source that runs), and clears the request; takeRedrawKind also says
// whether only the overlay is asked for.
bool takeRedraw();
KCRedrawKind takeRedrawKind();

// Inside the frame hook: whether the frame being stepped is drawn. The hook
// updates the game every slot and draws only when this holds.
bool frameIsDrawn();
void setFrameIsDrawn(bool drawn);

// Inside the frame hook of a drawn frame: whether it draws only the overlay
// (the renderer kept the scene of the frame before).
bool frameIsOverlayOnly();
void setFrameIsOverlayOnly(bool overlayOnly);

// A pending request (of the whole frame), without taking it.
bool redrawPending();
// A pending request of the overlay alone.
bool overlayRedrawPending();

// Back to the start: one frame pending (the first picture), no sources.
void resetRedraw();
