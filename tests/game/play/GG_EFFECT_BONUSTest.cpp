// The flying bonus effect: its template read from XML with the shared flight
// values, copies made from it, the amount text, and what it draws while it
// flies and once it has landed, read back from a recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "PlayFixtures.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCResourceManager.h"
#include "game/play/GG_EFFECT_BONUS.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

using playtest::DigitFont;
using playtest::Quad;
using playtest::RecordingScreen;

namespace {

// Builds one bonus template around the caller's attributes and particle area. The tests check what
// it fixes: colour FF00FF00, HS_MID, a flight time of 0.75, a text start of (5, -10), an end
// offset of -30, the text key bonus_txt and the trail picture.
std::string templateXml(const std::string& attributes, const std::string& area)
{
    return "<bonus_effect " + attributes +
           "><font fntName=\"digits\" fntColor=\"FF00FF00\" fntHotSpot=\"HS_MID\">"
           "<motion time=\"0.75\" start=\"5 -10\" endoffset=\"0 -30\"/>"
           "<text value=\"bonus_txt\"/></font>"
           "<particles_follow texture=\"trail.png\" area=\"" +
           area + "\" frequency=\"20\"/></bonus_effect>";
}

class BonusEffect : public testing::Test {
protected:
    void SetUp() override
    {
        // 4×4 RGBA pixels, all bytes 255 (64 in total), encoded as PNG. The trail then loads a
        // real picture instead of the default texture.
        std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        const std::vector<uint8_t> png = kevtest::encodePng(4, 4, rgba);
        sandbox.write("trail.png", std::string(png.begin(), png.end()));
        // Mounted after the write, because the folder is listed when it is mounted (as Rig::start
        // notes), so trail.png is found.
        sandbox.manager().mount(std::string());

        // Registers the font under "digits", the name each template's fntName refers to.
        // digits.font is moved-from after this.
        fonts.fonts["digits"] = std::move(digits.font);
        pugi::xml_document sheet;
        // One localization row: key bonus_txt, text "+%d". A loaded effect's text is this
        // translation, not the key.
        sheet.load_string("<Row><Cell><Data>bonus_txt</Data></Cell><Cell><Data>+%d</Data></Cell>"
                          "</Row>");
        strings.build(sheet.first_child());

        // Each loaded effect copies this animation, giving a 6-frame, 20-pixel-wide quad.
        money.setSize(20.0f, 20.0f);
        money.frameCount = 6;
    }

    // Each load also rewrites the flight values every GG_EFFECT_BONUS shares, so they carry over
    // between loads and tests.
    GG_EFFECT_BONUS load(const std::string& xml)
    {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        GG_EFFECT_BONUS effect;
        EXPECT_TRUE(effect.load(doc.first_child(), money, &fonts, &strings));
        return effect;
    }

    RecordingScreen screen;
    kevtest::ResourceSandbox sandbox;
    // Must be declared after screen, because it is built with screen's renderer.
    DigitFont digits{screen.renderer()};
    KCFonts fonts;
    KCLocalization strings;
    KEV::G_ANIMATION money;
};

TEST_F(BonusEffect, TemplateAndSharedFlightValues)
{
    const GG_EFFECT_BONUS effect =
        load(templateXml("speed=\"300\" deflection=\"-40\" endpos=\"900 40\"", "10 6"));
    // flight() is a reference to the shared values; the second load below changes it through the
    // same f.
    GG_EFFECT_BONUS::Flight& f = GG_EFFECT_BONUS::flight();
    EXPECT_FLOAT_EQ(f.speed, 300.0f);
    EXPECT_FLOAT_EQ(f.deflection, -40.0f);
    EXPECT_FLOAT_EQ(f.time, 0.75f);
    EXPECT_FLOAT_EQ(f.endOffset.y, -30.0f);
    EXPECT_FLOAT_EQ(f.endPosition.x, 900.0f);
    EXPECT_EQ(effect.style.font, fonts.find("digits"));
    EXPECT_EQ(effect.style.color, 0xFF00FF00u);
    // HS_MID is read as alignment 4.
    EXPECT_EQ(effect.style.alignment, 4);
    EXPECT_EQ(effect.text, L"+%d");
    // Stays 0 until setValueText is called.
    EXPECT_EQ(effect.textShown, 0);
    EXPECT_FLOAT_EQ(effect.textTransform.position[0], 5.0f);
    EXPECT_FLOAT_EQ(effect.textTransform.position[1], -10.0f);
    EXPECT_EQ(effect.animation.frameCount, 6);
    // The trail has its own picture.
    EXPECT_NE(effect.particles.system.texture, KEV::textures::defaultTexture());

    // A second template changes the values every effect shares; what it
    // leaves out stays.
    load(templateXml("speed=\"120\"", "10 6"));
    EXPECT_FLOAT_EQ(f.speed, 120.0f);
    EXPECT_FLOAT_EQ(f.deflection, -40.0f);
}

TEST_F(BonusEffect, TrailWaitsOffScreen)
{
    // Expected corners of the particle area after load. The area's left and top sit at -500, so
    // the trail waits off screen until a retarget.
    struct Case {
        const char* area;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {"10 6", -500.0f, -500.0f, -490.0f, -494.0f},  // a rectangle: its corner at -500
        {"4", -500.0f, -500.0f, 0.0f, 0.0f},           // a circle: its centre there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // An empty attribute string leaves the shared flight values as the previous load set them.
        const GG_EFFECT_BONUS effect = load(templateXml("", c.area));
        const KEV::KC_PARTICLE_SYSTEM& s = effect.particles.system;
        EXPECT_FLOAT_EQ(s.areaLeft, c.left);
        EXPECT_FLOAT_EQ(s.areaTop, c.top);
        EXPECT_FLOAT_EQ(s.areaRight, c.right);
        EXPECT_FLOAT_EQ(s.areaBottom, c.bottom);
        EXPECT_FALSE(s.active);
    }
}

TEST_F(BonusEffect, CopiesAreIndependent)
{
    // The parent set before copying is kept as a pointer, so both text transforms follow the same
    // counter.
    GG_EFFECT_BONUS tmpl = load(templateXml("", "10 6"));
    KEV::KS_TRANSFORM3_AUTO counter;
    tmpl.textTransform.parent = &counter;
    GG_EFFECT_BONUS copy(tmpl);
    EXPECT_EQ(copy.textTransform.parent, &counter);
    EXPECT_FLOAT_EQ(copy.textTransform.position[1], -10.0f);
    EXPECT_EQ(copy.style.font, tmpl.style.font);
    EXPECT_EQ(copy.text, L"+%d");
    EXPECT_FLOAT_EQ(copy.particles.system.areaLeft, -500.0f);
    // Each copy gets its own animation transform. Moving the copy's transform below must leave the
    // template's at 0.
    EXPECT_NE(copy.animation.transform, tmpl.animation.transform);
    copy.setValueText(3);
    copy.animation.transform->position[0] = 40.0f;
    EXPECT_EQ(tmpl.text, L"+%d");
    EXPECT_EQ(tmpl.textShown, 0);
    EXPECT_FLOAT_EQ(tmpl.animation.transform->position[0], 0.0f);
}

TEST_F(BonusEffect, AmountText)
{
    struct Case {
        const wchar_t* text;
        int amount;
        const wchar_t* shown;
    };
    // Each case is text, amount and expected result. The amount is formatted into the text, %%
    // gives a single percent sign, and text with no directive stays as it is.
    const Case cases[] = {
        {L"+%d", 25, L"+25"},
        {L"%d coins, 100%%", 7, L"7 coins, 100%"},
        {L"%s!", 3, L"!"},  // a text directive formats nothing from a number
        {L"bonus", 5, L"bonus"},
    };
    for (const Case& c : cases) {
        GG_EFFECT_BONUS effect;
        effect.text = c.text;
        effect.setValueText(c.amount);
        EXPECT_EQ(effect.text, c.shown);
        // textShown becomes 1 in every case, even when nothing was formatted in.
        EXPECT_EQ(effect.textShown, 1);
    }
}

TEST_F(BonusEffect, DrawsTheFlightThenOnlyTheText)
{
    GG_EFFECT_BONUS tmpl = load(templateXml("", "10 6"));
    GG_EFFECT_BONUS effect(tmpl);
    // The transform pointer is kept so the test can move the animation while the effect flies.
    KEV::KS_TRANSFORM3_AUTO* const animationAt = effect.animation.transform;
    animationAt->position[0] = 300.0f;
    animationAt->position[1] = 200.0f;
    // With the animation at (300, 200), the 10×6 area is centred on it: left 300 - 5 = 295 and top
    // 200 - 3 = 197. The trail starts and emits its first particle at once.
    effect.retarget();
    const KEV::KC_PARTICLE_SYSTEM& s = effect.particles.system;
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.liveCount, 1u);
    EXPECT_FLOAT_EQ(s.areaLeft, 295.0f);
    EXPECT_FLOAT_EQ(s.areaTop, 197.0f);

    // In flight the trail follows the animation, drawn under it.
    animationAt->position[0] = 320.0f;
    animationAt->position[1] = 210.0f;
    KCRecordingBackend& backend = screen.backend();
    backend.forgetDraws();
    effect.draw();
    screen.renderer().flush();
    // The area follows the new position: left 320 - 5 = 315 and bottom 210 + 3 = 213.
    EXPECT_FLOAT_EQ(s.areaLeft, 315.0f);
    EXPECT_FLOAT_EQ(s.areaBottom, 213.0f);
    ASSERT_EQ(backend.pointDraws.size(), 1u);
    ASSERT_EQ(backend.pointDraws[0].points.size(), 1u);
    // The particle was born where the area stood at the retarget.
    const KCPointVertex& particle = backend.pointDraws[0].points[0];
    EXPECT_GE(particle.x, 295.0f);
    EXPECT_LT(particle.x, 305.0f);
    EXPECT_GE(particle.y, 197.0f);
    EXPECT_LT(particle.y, 203.0f);
    // The single quad is the money animation, centred on (320, 210) and 20 wide like its template.
    std::vector<Quad> quads = playtest::recordedQuads(backend);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].centreX(), 320.0f);
    EXPECT_FLOAT_EQ(quads[0].centreY(), 210.0f);
    EXPECT_FLOAT_EQ(quads[0].width(), 20.0f);

    // Landed: only the amount, in the style's colour, centred on the text
    // transform; the font hangs back where it was.
    KCFont* font = fonts.find("digits");
    KEV::KS_TRANSFORM3_AUTO elsewhere;
    font->transform.parent = &elsewhere;
    font->color = 0xFF0000FFu;
    font->alignment = 0;
    // Setting the amount turns the effect into its landed form: the trail is no longer drawn.
    effect.setValueText(25);
    effect.textTransform.position[0] = 400.0f;
    effect.textTransform.position[1] = 300.0f;
    backend.forgetDraws();
    effect.draw();
    screen.renderer().flush();
    EXPECT_TRUE(backend.pointDraws.empty());
    quads = playtest::recordedQuads(backend);
    ASSERT_EQ(quads.size(), 2u);
    // The two quads span 392 to 408, so they are centred on x = 400, as HS_MID puts them; their
    // top is at 295.
    EXPECT_FLOAT_EQ(quads[0].left, 392.0f);
    EXPECT_FLOAT_EQ(quads[1].right, 408.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 295.0f);
    // u0 scaled by ten and rounded gives 2 then 5, so the quads come in the order of the digits of
    // 25.
    EXPECT_FLOAT_EQ(std::lround(quads[0].u0 * 10.0f), 2.0f);
    EXPECT_FLOAT_EQ(std::lround(quads[1].u0 * 10.0f), 5.0f);
    EXPECT_EQ(quads[0].color, 0xFF00FF00u);
    EXPECT_EQ(font->transform.parent, &elsewhere);
}

} // namespace
