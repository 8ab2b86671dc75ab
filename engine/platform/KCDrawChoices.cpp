#include "engine/platform/KCDrawChoices.h"

namespace KEV::frames {

bool softwareRenderer(std::string_view rendererName)
{
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (rendererName.find(software) != std::string_view::npos)
            return true;
    return false;
}

Redraw redrawOf(Damage& changed, bool pictureLost, int width, int height)
{
    const Box all{0, 0, width, height};
    // Past most of the screen, one whole pass costs less than the pieces.
    if (pictureLost || changed.area() * 4 > all.area() * 3) {
        changed.clear();
        changed.add(all);
        return Redraw::Whole;
    }
    return changed.empty() ? Redraw::Nothing : Redraw::Changed;
}

DrawChoice chooseDraw(const KCRenderBackend::Batch& batch, const DrawState& recorded,
                      const TextureFacts& textures, int width, int height)
{
    DrawChoice choice;
    choice.state = recorded;
    choice.plainPicture = TextureFacts::plainPicture(batch, recorded.texture);
    // An opaque picture at full alpha blends to exactly its own colours; a
    // software rasteriser fills it far cheaper without reading back what
    // lies under it (the full-screen backgrounds above all).
    if (recorded.blending && textures.coversOpaque(batch, recorded.texture, recorded.additive))
        choice.state.blending = false;
    // Texels laid one to one on the pixels read the same through the nearest
    // filter as through the linear one, at a fraction of a software
    // rasteriser's cost.
    if (recorded.filter != KCRenderBackend::FilterPoint &&
        textures.pixelAligned(batch, recorded.texture, width, height))
        choice.state.filter = KCRenderBackend::FilterPoint;
    return choice;
}

} // namespace KEV::frames
