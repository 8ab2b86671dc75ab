/*
 * Wraps a G_ANIMATION as a widget built from an XML element. The constructor ties the animation to
 * the widget's transform before loading its keys, and update, draw, the size queries and the
 * texture calls pass straight through to it.
 */
#include "engine/ui/KC_GUI_IMAGE.h"

#include <pugixml.hpp>

#include "engine/core/KCQuad.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlValues.h"

namespace KEV {

// ---- image ---------------------------------------------------------------------------

KC_GUI_IMAGE::KC_GUI_IMAGE(const pugi::xml_node& element)
    : KC_GUI_OBJECT(readInt(element.attribute("ID").value()))
{
    kind = GUI_KIND_IMAGE;
    animation.setTransform(transform.get());
    animation.load(element);
    if (hasAttribute(element, "HOT_SPOT")) {
        const int code = parseHotSpot(element.attribute("HOT_SPOT").value());
        // Only codes below 9 reach the animation; otherwise it keeps the anchor its load gave it.
        if (code < 9)
            animation.setHotSpotCode(static_cast<unsigned>(code));
    }
}

KC_GUI_EVENT* KC_GUI_IMAGE::update()
{
    animation.update();
    return nullptr;
}

void KC_GUI_IMAGE::draw()
{
    if (visible)
        animation.draw();
}

KC_GUI_EVENT* KC_GUI_IMAGE::onKeyUp()
{
    // This reports whatever event.code already holds, without setting it.
    return report();
}

KC_GUI_EVENT* KC_GUI_IMAGE::onKeyDown()
{
    return report();
}

float KC_GUI_IMAGE::width() const
{
    return animation.width;
}

float KC_GUI_IMAGE::height() const
{
    return animation.height;
}

int32_t KC_GUI_IMAGE::groupKey() const
{
    // The key follows the texture the animation holds at the moment, so it can change after
    // setAnimation.
    return textures::textureKey(animation.texture);
}

void KC_GUI_IMAGE::acquireTextures()
{
    animation.acquireTexture();
    // Alpha is reapplied so that the animation's vertices carry the widget's current alpha.
    onAlphaChanged(alpha);
}

void KC_GUI_IMAGE::releaseTextures()
{
    animation.releaseTexture();
}

void KC_GUI_IMAGE::onAlphaChanged(float value)
{
    setVertexAlpha(animation.vertices, animation.vertexCount, value);
}

void KC_GUI_IMAGE::setAnimation(const std::string& name)
{
    animation.setTextureName(name);
}

} // namespace KEV
