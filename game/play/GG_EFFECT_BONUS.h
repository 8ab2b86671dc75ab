#pragma once
#include <cstdint>
#include <string>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCFont.h"
#include "engine/core/KC_PARTICLE_SYSTEM.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/core/KS_VECTOR2.h"

class KCLocalization;
namespace pugi {
class xml_node;
}

// A reward flying over the board: an animation trailing particles while it
// flies, then, once its owner sets the amount, only a text where it landed.
// The gameplay copies each one from a template read from XML and moves it
// with its own animators.
class GG_EFFECT_BONUS {
public:
    // The values every flying effect shares; each template load writes them.
    struct Flight {
        float speed = 0.0f;
        float deflection = 0.0f;
        float time = 0.0f;
        KEV::KS_VECTOR2 endOffset;
        KEV::KS_VECTOR2 endPosition;
    };
    static Flight& flight();

    GG_EFFECT_BONUS() = default;
    // Style, animation and particles by their own copies, the text and its
    // state, and the text transform with its parent link.
    GG_EFFECT_BONUS(const GG_EFFECT_BONUS& other) = default;
    GG_EFFECT_BONUS& operator=(const GG_EFFECT_BONUS&) = delete;

    // Takes the animation's settings, then reads the template: "speed",
    // "deflection", "endpos"; the text style of "font" with its "motion"
    // ("time", "start", "endoffset") and "text" ("value": a key of the
    // strings, the key itself without them); the trail of
    // "particles_follow", parked off screen until the effect flies. False
    // for a missing element.
    bool load(const pugi::xml_node& element, const KEV::G_ANIMATION& animation,
              const KCFonts* fonts, const KCLocalization* strings);

    // Puts the trail at the animation and starts it with one particle.
    void retarget();
    // The flight (trail, then animation) until the text is shown, then only
    // the text.
    void draw();
    // Formats the template text with the amount (at most 500 characters)
    // and shows it.
    void setValueText(int32_t amount);

    // Centres the trail's emitter area on a point; a circle or point area
    // stays one.
    void moveParticleArea(float centreX, float centreY);
    // The centre of the trail's emitter area.
    KEV::KS_VECTOR2 particleAreaCentre() const;

    KCFontStyle style;
    KEV::G_ANIMATION animation;
    KEV::G_PARTICLES particles;
    uint8_t textShown = 0;
    std::wstring text;
    KEV::KS_TRANSFORM3_AUTO textTransform;

private:
    void followAnimation();
};
