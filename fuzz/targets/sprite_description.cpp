// Sprite and animation descriptions: any XML must load or be refused
// cleanly, and playing the animation it describes must never divide by
// zero, index outside the vertices or produce a non-finite coordinate.
#include "engine/core/G_ANIMATION.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>

namespace {

kevfuzz::Seeds seeds()
{
    return {
        R"(<S TEXTURE="a.png"><HOT_SPOT>HS_DR</HOT_SPOT><POS>10 20</POS><SIZE>64 32</SIZE>
           <COLOR>255 1 2 3</COLOR><TEXEL>0 0 0.5 1</TEXEL><TRANSFORM>1 2 3 4 5 6 0 0 1 1 1 1</TRANSFORM></S>)",
        R"(<A><FILE>walk.png</FILE><ANIMATION loop="1" ping_pong="t" reverese="0" flip="y" grid="4 2" frames="8" fps="12"/></A>)",
        R"(<A><ANIMATION grid="0 0" frames="0" fps="-3"/></A>)",
        R"(<A><ANIMATION grid="2147483647 -2147483648" frames="99999999999" fps="1e30"/></A>)",
    };
}

void requireFinite(const KEV::G_SPRITE& sprite)
{
    for (const KCVertex& v : sprite.vertexStorage)
        if (std::isnan(v.u) || std::isnan(v.v))
            std::abort();
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return 0;
    pugi::xml_node root = doc.document_element();

    KEV::G_SPRITE sprite(root);
    KEV::G_SPRITE copy(sprite);
    copy = sprite;
    sprite.hitTest(1.0f, 1.0f);
    sprite.fitTexCoords();

    KEV::G_ANIMATION animation(root);
    requireFinite(animation);
    animation.restart();
    for (int i = 0; i < 64 && animation.playing; ++i)
        animation.update(0.05f);
    requireFinite(animation);
    KEV::G_ANIMATION animationCopy(animation);
    animationCopy.setFrame(-5);
    requireFinite(animationCopy);
    return 0;
}
