#pragma once
#include <string_view>

#include "engine/base/KCRenderBackend.h"
#include "engine/platform/KCFrameRecord.h"
#include "engine/platform/KCTextureFacts.h"

// What the OpenGL backend chooses about how to draw, chosen here without
// OpenGL: the backend only carries the choices out.
namespace KEV::frames {

// Whether the OpenGL renderer of this name (as its driver gives it)
// rasterises on the processor, where every pixel read, drawn or shown costs.
bool softwareRenderer(std::string_view rendererName);

// How much of the kept picture a frame draws again.
enum class Redraw {
    Nothing, // nothing changed
    Changed, // the rectangles where it changed
    Whole,   // the whole picture
};

// Given where the frame changed, and whether the kept picture was lost (or
// never drawn), how much of a `width` x `height` picture it draws again. A
// whole redraw leaves `changed` as the whole picture.
Redraw redrawOf(Damage& changed, bool pictureLost, int width, int height);

// How a batch of quads is drawn: the settings it was drawn with, or
// cheaper ones that give the same pixels, and its shader.
struct DrawChoice {
    DrawState state;
    // The shader that lays the texture as it is, without the vertex colour.
    bool plainPicture = false;
};

// The choice for a batch drawn with `recorded` settings into a
// `width` x `height` picture.
DrawChoice chooseDraw(const KCRenderBackend::Batch& batch, const DrawState& recorded,
                      const TextureFacts& textures, int width, int height);

} // namespace KEV::frames
