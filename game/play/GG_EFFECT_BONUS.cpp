/*
 * Flies a reward animation trailing particles, then shows a formatted amount in its place. The
 * shared Flight record is written by every template load, so the last load wins for all effects.
 * load copies the animation, reads the text style and text, and parks the trail's emitter area off
 * screen. retarget moves the trail onto the animation and starts it. draw shows the trail and
 * animation while textShown is 0, and only the text once setValueText has set it.
 */
#include "game/play/GG_EFFECT_BONUS.h"

#include <array>

#include <pugixml.hpp>

#include "engine/core/ValueParsers.h"
#include "engine/core/XmlValues.h"
#include "engine/core/Format.h"
#include "engine/core/KCLocalization.h"

namespace {

// Where the trail waits until the effect flies: off screen.
constexpr float kParkedCorner = -500.0f;
constexpr size_t kTextCapacity = 500;

void readPair(const pugi::xml_node& node, const char* name, KEV::KS_VECTOR2& value)
{
    if (pugi::xml_attribute a = node.attribute(name))
        parseVector2(a.value(), value);
}

} // namespace

GG_EFFECT_BONUS::Flight& GG_EFFECT_BONUS::flight()
{
    // A function-local static: one record for every effect, created on the first call.
    static Flight shared;
    return shared;
}

bool GG_EFFECT_BONUS::load(const pugi::xml_node& element, const KEV::G_ANIMATION& source,
                           const KCFonts* fonts, const KCLocalization* strings)
{
    animation = source;
    if (!element)
        return false;
    Flight& shared = flight();
    // The current value is the fallback, so an attribute missing from this template keeps what an
    // earlier load wrote.
    shared.speed = attributeFloat(element.attribute("speed"), shared.speed);
    shared.deflection = attributeFloat(element.attribute("deflection"), shared.deflection);
    readPair(element, "endpos", shared.endPosition);

    if (pugi::xml_node font = element.child("font")) {
        // An empty font set stands in when the caller passes none.
        static const KCFonts noFonts;
        style.load(font, fonts ? *fonts : noFonts);
        if (pugi::xml_node motion = font.child("motion")) {
            shared.time = attributeFloat(motion.attribute("time"), shared.time);
            // Starts from the current text position, so a motion without "start" leaves it
            // unchanged.
            KEV::KS_VECTOR2 start{textTransform.position[0], textTransform.position[1]};
            readPair(motion, "start", start);
            textTransform.position[0] = start.x;
            textTransform.position[1] = start.y;
            readPair(motion, "endoffset", shared.endOffset);
        }
        if (pugi::xml_attribute key = font.child("text").attribute("value"))
            text = strings ? strings->get(key.value()) : utf8ToWide(key.value());
    }

    if (pugi::xml_node trail = element.child("particles_follow")) {
        particles.load(trail);
        const KEV::KC_PARTICLE_SYSTEM& s = particles.system;
        // A right edge of 0 marks a circle or point. Its half sizes are then 0, so its anchor
        // point itself is parked. For a rectangle from (0,0) to (40,20) the centre goes to
        // (-480,-490), which puts its top-left corner at (-500,-500).
        const bool circle = s.areaRight == 0.0f;
        const float halfW = circle ? 0.0f : (s.areaRight - s.areaLeft) * 0.5f;
        const float halfH = circle ? 0.0f : (s.areaBottom - s.areaTop) * 0.5f;
        moveParticleArea(kParkedCorner + halfW, kParkedCorner + halfH);
        // The trail is drawn with its own picture, not the stand-in.
        particles.acquireTexture();
    }
    return true;
}

KEV::KS_VECTOR2 GG_EFFECT_BONUS::particleAreaCentre() const
{
    const KEV::KC_PARTICLE_SYSTEM& s = particles.system;
    // For a circle or point, the left and top fields hold the centre.
    if (s.areaRight == 0.0f)
        return {s.areaLeft, s.areaTop};
    return {(s.areaLeft + s.areaRight) * 0.5f, (s.areaTop + s.areaBottom) * 0.5f};
}

void GG_EFFECT_BONUS::moveParticleArea(float centreX, float centreY)
{
    KEV::KC_PARTICLE_SYSTEM& s = particles.system;
    // The shift is taken from the current centre, so the area keeps its size and only moves.
    const KEV::KS_VECTOR2 centre = particleAreaCentre();
    const float dx = centreX - centre.x;
    const float dy = centreY - centre.y;
    const bool circle = s.areaRight == 0.0f;
    s.areaLeft += dx;
    s.areaTop += dy;
    // A circle (or point) keeps its right edge at 0, which is what makes it
    // one; a rectangle moves whole.
    if (!circle) {
        s.areaRight += dx;
        s.areaBottom += dy;
    }
}

void GG_EFFECT_BONUS::followAnimation()
{
    // Without an animation transform the trail stays where it is.
    if (animation.transform)
        moveParticleArea(animation.transform->position[0], animation.transform->position[1]);
}

void GG_EFFECT_BONUS::retarget()
{
    // The area moves first, so the particle emitted below starts at the animation.
    followAnimation();
    KEV::KC_PARTICLE_SYSTEM& s = particles.system;
    s.activate();
    s.emissionTimer = s.interval;
    s.emit();
}

void GG_EFFECT_BONUS::draw()
{
    if (!textShown) {
        followAnimation();
        particles.draw();
        animation.draw();
        return;
    }
    KCFont* font = style.font;
    if (!font)
        return;
    // The font is shared, so its parent link is saved here and put back after drawing.
    KEV::KS_TRANSFORM3_AUTO* previousParent = font->transform.parent;
    font->color = style.color;
    font->alignment = style.alignment;
    font->transform.parent = &textTransform;
    // Already formatted: drawn as it stands, so a "%" in it stays.
    font->drawText(0.0f, 0.0f, text);
    font->transform.parent = previousParent;
}

void GG_EFFECT_BONUS::setValueText(int32_t amount)
{
    std::array<wchar_t, kTextCapacity> buffer{};
    // The current text is the format, with the amount as its argument. The result replaces it, so
    // the template is gone after this call.
    formatWString(buffer.data(), buffer.size(), text.c_str(), amount);
    text = buffer.data();
    textShown = 1;
}
