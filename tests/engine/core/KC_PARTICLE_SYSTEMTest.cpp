/*
 * Exercises the particle system through its public fields and calls. A shared pseudo-random
 * generator feeds emission, and each update ages, moves, grows and recolours the particles on a
 * singly linked live list. Draw sends the live particles as one point-sprite batch. Settings come
 * from an XML element that must carry a texture attribute, and copies take the settings but never
 * the particles. The G_PARTICLES wrapper counts texture references across acquire, release, copy
 * and delete.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawableTestSupport.h"
#include "engine/core/KC_PARTICLE_SYSTEM.h"

using KEV::G_PARTICLES;
using KEV::KC_PARTICLE_SYSTEM_EX;
using KEV::KS_PARTICLE;

namespace {

// Counts particles by following next links, so it checks the list itself and not only liveCount.
int liveListLength(const KEV::KC_PARTICLE_SYSTEM& s)
{
    int n = 0;
    for (const KS_PARTICLE* p = s.firstParticle(); p; p = p->next)
        ++n;
    return n;
}

// A system that emits at once, from the screen centre, with no motion.
KC_PARTICLE_SYSTEM_EX stillSystem()
{
    // areaLeft and areaTop put the emission point at (512, 384), and zeroing the y velocities and
    // gravity keeps positions fixed unless a test adds motion.
    KC_PARTICLE_SYSTEM_EX s;
    s.areaLeft = 512.0f;
    s.areaTop = 384.0f;
    s.velocity[1] = 0.0f;
    s.particleTemplate.velocity[1] = 0.0f;
    s.gravity[1] = 0.0f;
    return s;
}

} // namespace

TEST(ParticleRandom, SharedGeneratorAndItsRanges)
{
    // After a seed of 0 the first step gives 0 x 1664525 + 1013904223, so the state is checked
    // directly, and the fraction scales its upper 16 bits into [0, 1).
    KEV::particleSeed(0);
    EXPECT_FLOAT_EQ(KEV::particleRandomFraction(), static_cast<float>(1013904223u >> 16) * 1.5259022e-05f);
    EXPECT_EQ(KEV::particleSeedValue(), 1013904223u);
    const uint32_t next = 1013904223u * 1664525u + 1013904223u;
    // An integer in [lo, hi) comes from the next state's low 31 bits modulo the width, plus lo;
    // equal bounds return lo rather than taking a modulo by zero.
    EXPECT_EQ(KEV::particleRandomInt(10, 20), static_cast<int>((next & 0x7FFFFFFF) % 10 + 10));
    EXPECT_EQ(KEV::particleRandomInt(7, 7), 7);  // equal bounds: the bound itself
    for (int i = 0; i < 200; ++i) {
        const float f = KEV::particleRandomFraction();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        const int v = KEV::particleRandomInt(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
    // Seeds only when not seeded yet, so the state left by the calls above stays nonzero.
    KEV::particleSeedOnce();  // already seeded: left alone
    EXPECT_NE(KEV::particleSeedValue(), 0u);
}

TEST(KC_PARTICLE_SYSTEM, DefaultsOfTheGameSystem)
{
    KC_PARTICLE_SYSTEM_EX s;
    EXPECT_EQ(s.maxCount, 8096u);
    EXPECT_EQ(s.flags, 0x3416u);
    EXPECT_FLOAT_EQ(s.startSize, 4.0f);
    EXPECT_FLOAT_EQ(s.endSize, 20.0f);
    EXPECT_FLOAT_EQ(s.particleTemplate.lifetime, 2.0f);
    EXPECT_FLOAT_EQ(s.particleTemplate.velocity[1], 150.0f);
    EXPECT_EQ(s.particleTemplate.color, 0xFFFFFFFFu);
    EXPECT_FALSE(s.active);
}

TEST(KC_PARTICLE_SYSTEM, EmitsAtMostOnePerFrameAtItsFrequency)
{
    struct Case {
        const char* frequency;
        float dt;
        int frames;
        uint32_t expected;
    };
    // At 0.5 per second the interval is 2 s, so eight frames of 0.5 s give 2; at 1000 per second
    // only one particle comes per update; frequency 0 emits none instead of dividing by it.
    const Case cases[] = {
        {"0.5", 0.5f, 8, 2},    // one every 2 s
        {"1000", 0.1f, 5, 5},   // faster than the frames: one per frame
        {"0", 1.0f, 5, 0},      // never, rather than 1 / 0
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        std::string text = std::string("<P texture=\"p.png\" frequency=\"") + c.frequency + "\"/>";
        KC_PARTICLE_SYSTEM_EX s;
        ASSERT_TRUE(s.loadParameters(drawtest::parse(doc, text.c_str())));
        // A long lifetime keeps every emitted particle alive, so the count equals the number
        // emitted.
        s.particleTemplate.lifetime = 100.0f;
        s.activate();
        for (int i = 0; i < c.frames; ++i)
            s.update(c.dt);
        EXPECT_EQ(s.liveCount, c.expected) << c.frequency;
        EXPECT_EQ(liveListLength(s), static_cast<int>(c.expected));
    }
}

TEST(KC_PARTICLE_SYSTEM, SystemLifetimeStopsTheEmissionAndParticlesFadeOut)
{
    KC_PARTICLE_SYSTEM_EX s = stillSystem();
    s.frequency = 10.0f;
    s.interval = 0.1f;
    s.particleTemplate.lifetime = 0.5f;
    // The 0.95 s system lifetime runs out during the tenth 0.1 s update: the system turns inactive
    // and its lifetime is clamped at 0, while particles already out live on their 0.5 s and are
    // all gone, with an empty list, ten updates later.
    s.activate(0.95f);
    for (int i = 0; i < 10; ++i)
        s.update(0.1f);
    EXPECT_FALSE(s.active);
    EXPECT_FLOAT_EQ(s.systemLifetime, 0.0f);
    EXPECT_GT(s.liveCount, 0u);
    for (int i = 0; i < 10; ++i)
        s.update(0.1f);
    EXPECT_EQ(s.liveCount, 0u);
    EXPECT_EQ(s.firstParticle(), nullptr);
}

TEST(KC_PARTICLE_SYSTEM, ColourRunsThroughTheMiddleToTheEnd)
{
    KC_PARTICLE_SYSTEM_EX s = stillSystem();
    s.emit();
    KS_PARTICLE* p = s.firstParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->color, 0xFFFFFFFFu);
    s.update(0.5f);
    s.update(0.5f);  // life 0.5 after 1 s of 2
    // life is the remaining fraction of the 2 s lifetime, from 1 at birth down to 0, and at 0.5
    // the colour is the middle colour.
    EXPECT_FLOAT_EQ(p->life, 0.5f);
    EXPECT_EQ(p->color, 0xFF00FF00u);
    s.update(0.5f);
    s.update(0.5f);  // life 0
    EXPECT_EQ(p->color, 0x88FFF700u);
    s.update(0.5f);  // below 0 now
    s.update(0.5f);  // and gone
    // A particle is removed one update after its life drops below zero, not on the update that
    // crosses it.
    EXPECT_EQ(s.liveCount, 0u);
}

TEST(KC_PARTICLE_SYSTEM, LifetimeZeroEndsTheParticleWithoutDividingByZero)
{
    KC_PARTICLE_SYSTEM_EX s = stillSystem();
    // Zero lifetime would make the life fraction a division by zero; the checks show life and size
    // stay finite and the particle goes on the next update.
    s.particleTemplate.lifetime = 0.0f;
    s.emit();
    s.update(0.1f);
    KS_PARTICLE* p = s.firstParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::isfinite(p->life));
    EXPECT_TRUE(std::isfinite(p->size));
    s.update(0.1f);
    EXPECT_EQ(s.liveCount, 0u);
}

TEST(KC_PARTICLE_SYSTEM, EmissionAreas)
{
    struct Case {
        const char* area;
        float minX, maxX, minY, maxY;
    };
    // One number is a circle radius around the centre; two are a rectangle of integer offsets
    // whose upper end is excluded, so 100 50 spans x 462 to 561 and y 359 to 408; the tolerance
    // absorbs float rounding.
    const Case cases[] = {
        {"0", 512, 512, 384, 384},        // a point at the screen centre
        {"10", 502, 522, 374, 394},       // a circle of radius 10
        {"0 0", 512, 512, 384, 384},      // a rectangle with equal bounds
        {"1 0", 511, 511, 384, 384},      // [511, 512) and the one row
        {"100 50", 462, 561, 359, 408},   // integers within the rectangle
    };
    // A fixed seed makes the 50 emissions per case repeatable.
    KEV::particleSeed(12345);
    for (const Case& c : cases) {
        pugi::xml_document doc;
        std::string text = std::string("<P texture=\"p.png\" area=\"") + c.area + "\"/>";
        KC_PARTICLE_SYSTEM_EX s;
        ASSERT_TRUE(s.loadParameters(drawtest::parse(doc, text.c_str())));
        for (int i = 0; i < 50; ++i)
            s.emit();
        for (const KS_PARTICLE* p = s.firstParticle(); p; p = p->next) {
            EXPECT_GE(p->x, c.minX - 1e-3f) << c.area;
            EXPECT_LE(p->x, c.maxX + 1e-3f) << c.area;
            EXPECT_GE(p->y, c.minY - 1e-3f) << c.area;
            EXPECT_LE(p->y, c.maxY + 1e-3f) << c.area;
        }
    }
}

TEST(KC_PARTICLE_SYSTEM, SpreadKeepsDirectionsWithinHalfTheAngle)
{
    KC_PARTICLE_SYSTEM_EX s;
    // Directions stay within half the spread on each side of +y, and the speed stays the
    // template's 150.
    s.spreadAngle = 1.0f;  // radians
    for (int i = 0; i < 100; ++i)
        s.emit();
    for (const KS_PARTICLE* p = s.firstParticle(); p; p = p->next) {
        const float angle = std::atan2(p->velocity[0], p->velocity[1]);  // from +y
        EXPECT_LE(std::fabs(angle), 0.5f + 1e-4f);
        EXPECT_NEAR(std::hypot(p->velocity[0], p->velocity[1]), 150.0f, 1e-2f);
    }
}

TEST(KC_PARTICLE_SYSTEM, LifeStepGrowsAndAccelerates)
{
    KC_PARTICLE_SYSTEM_EX s = stillSystem();
    s.velocity[0] = 10.0f;
    s.particleTemplate.velocity[0] = 10.0f;
    s.radial = 10.0f;
    s.emit();
    KS_PARTICLE* p = s.firstParticle();
    EXPECT_FLOAT_EQ(p->size, 4.0f);  // the start size at birth
    // One second is half the 2 s lifetime, so size is 4 + (20 - 4) x 0.5 = 12; the position uses
    // the old velocity, 512 + 10 x 1 = 522, and the radial 10 then raises x velocity to 20.
    s.update(1.0f);
    EXPECT_FLOAT_EQ(p->size, 12.0f);  // half-way to 20 after half the lifetime
    EXPECT_FLOAT_EQ(p->velocity[0], 20.0f);
    EXPECT_FLOAT_EQ(p->x, 522.0f);  // moved before it accelerated

    s.radial = 0.0f;
    s.tangential = 5.0f;
    // Tangential 5 for 0.5 s adds 2.5 to the y velocity while x stays 20.
    s.update(0.5f);
    EXPECT_FLOAT_EQ(p->velocity[0], 20.0f);
    EXPECT_FLOAT_EQ(p->velocity[1], 2.5f);  // turned towards +y
}

TEST(KC_PARTICLE_SYSTEM, LoadReadsTheDescriptionOnlyWithATexture)
{
    pugi::xml_document doc;
    KC_PARTICLE_SYSTEM_EX s;
    // Without a texture attribute the load fails and every setting keeps its default.
    EXPECT_FALSE(s.loadParameters(drawtest::parse(doc, R"(<P maxCount="5"><lifetime>9</lifetime></P>)")));
    EXPECT_EQ(s.maxCount, 8096u);
    EXPECT_FLOAT_EQ(s.particleTemplate.lifetime, 2.0f);

    ASSERT_TRUE(s.loadParameters(drawtest::parse(doc, R"(<P texture="spark.png" multiply="no"
        maxCount="5" spreadAngle="0.5" frequency="4" gravity="1 2">
        <lifetime>3</lifetime><velocity>5 6</velocity><tangent>7</tangent><radial>8</radial>
        <startSize>9</startSize><endSize>10</endSize>
        <startColor>FF0000FF</startColor><averColor>80FF0000</averColor><endColor>0000FF00</endColor>
    </P>)")));
    // multiply="no" clears bit 4 of the default 0x3416, and multiply="1" sets it again.
    EXPECT_EQ(s.flags, 0x3412u);
    EXPECT_EQ(s.maxCount, 5u);
    EXPECT_FLOAT_EQ(s.spreadAngle, 0.5f);
    // A frequency of 4 per second gives a 0.25 s interval.
    EXPECT_FLOAT_EQ(s.interval, 0.25f);
    EXPECT_FLOAT_EQ(s.gravity[1], 2.0f);
    EXPECT_FLOAT_EQ(s.particleTemplate.lifetime, 3.0f);
    EXPECT_FLOAT_EQ(s.velocity[0], 5.0f);
    EXPECT_FLOAT_EQ(s.tangential, 7.0f);
    EXPECT_FLOAT_EQ(s.radial, 8.0f);
    EXPECT_FLOAT_EQ(s.startSize, 9.0f);
    EXPECT_FLOAT_EQ(s.endSize, 10.0f);
    // Colour text reads as hex alpha, red, green, blue into 0 to 1 floats stored as red, green,
    // blue, alpha: FF0000FF gives blue 1 and alpha 1, 80FF0000 red 1 and alpha 128/255, and
    // 0000FF00 green 1 and alpha 0.
    EXPECT_FLOAT_EQ(s.startColor[2], 1.0f);  // blue
    EXPECT_FLOAT_EQ(s.startColor[3], 1.0f);  // alpha
    EXPECT_FLOAT_EQ(s.middleColor[0], 1.0f);
    EXPECT_NEAR(s.middleColor[3], 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.endColor[1], 1.0f);
    EXPECT_FLOAT_EQ(s.endColor[3], 0.0f);
    ASSERT_TRUE(s.loadParameters(drawtest::parse(doc, R"(<P texture="x" multiply="1"/>)")));
    EXPECT_EQ(s.flags & 4u, 4u);
}

TEST(KC_PARTICLE_SYSTEM, CopyTakesTheSettingsButNoParticles)
{
    KC_PARTICLE_SYSTEM_EX s = stillSystem();
    s.maxCount = 3;
    s.emit();
    s.emit();
    // Copy construction takes the settings, maxCount 3 included, but starts empty; once activated,
    // one 2 s update emits one particle.
    KC_PARTICLE_SYSTEM_EX copy(s);
    EXPECT_EQ(copy.maxCount, 3u);
    EXPECT_EQ(copy.liveCount, 0u);
    EXPECT_EQ(copy.firstParticle(), nullptr);
    copy.activate();
    copy.update(2.0f);
    EXPECT_EQ(copy.liveCount, 1u);
    // Assignment drops the copy's own particle and takes none from s, while self-assignment leaves
    // the two particles of s in place.
    copy = s;
    EXPECT_EQ(copy.liveCount, 0u);
    KC_PARTICLE_SYSTEM_EX& self = s;
    s = self;
    EXPECT_EQ(s.liveCount, 2u);
}

TEST(KC_PARTICLE_SYSTEM, DrawsTheLiveParticlesAsPointSprites)
{
    drawtest::RecordingRenderer r;
    KEV::KS_TRANSFORM3_AUTO place;
    place.position[0] = 10.0f;
    KC_PARTICLE_SYSTEM_EX s = stillSystem();
    // Draw offsets each point by the transform, so x becomes 512 + 10.
    s.transform = &place;
    s.draw();
    EXPECT_TRUE(r.pointDraws().empty());  // none alive
    s.emit();
    s.emit();
    s.draw();
    // Both live particles go out in a single point draw, each with its current size.
    ASSERT_EQ(r.pointDraws().size(), 1u);
    const auto& points = r.pointDraws()[0].points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 522.0f);
    EXPECT_FLOAT_EQ(points[0].y, 384.0f);
    EXPECT_FLOAT_EQ(points[0].size, 4.0f);
}

TEST(G_PARTICLES, TextureReferencesAcrossAcquireReleaseAndCopy)
{
    drawtest::RecordingRenderer r;
    kevtest::ResourceSandbox sandbox;
    // The sandbox holds an 8 x 16 PNG and is mounted at the root, so spark.png resolves.
    sandbox.write("spark.png", drawtest::makePng(8, 16));
    sandbox.manager().mount("");

    pugi::xml_document doc;
    auto* p = new G_PARTICLES;
    // Loading records the name but keeps the renderer's default texture until acquireTexture is
    // called.
    ASSERT_TRUE(p->load(drawtest::parse(doc, R"(<P texture="spark.png"/>)")));
    EXPECT_EQ(p->textureName, "spark.png");
    EXPECT_EQ(p->system.texture, r.renderer->defaultTexture());
    p->acquireTexture();
    EXPECT_EQ(drawtest::refs("spark.png"), 1);
    EXPECT_FLOAT_EQ(p->system.textureHeight, 16.0f);
    p->acquireTexture();  // already held: no second reference
    EXPECT_EQ(drawtest::refs("spark.png"), 1);

    // Copy construction and assignment each take their own reference to the held texture.
    auto* copy = new G_PARTICLES(*p);
    EXPECT_EQ(drawtest::refs("spark.png"), 2);
    G_PARTICLES assigned;
    assigned = *copy;
    EXPECT_EQ(drawtest::refs("spark.png"), 3);
    G_PARTICLES& itself = assigned;
    assigned = itself; // self-assignment takes no second reference
    EXPECT_EQ(drawtest::refs("spark.png"), 3);

    // Deleting a holder gives its reference back; releaseTexture does the same and restores the
    // default texture, after which deleting that holder changes no count.
    delete p;
    EXPECT_EQ(drawtest::refs("spark.png"), 2);
    copy->releaseTexture();
    EXPECT_EQ(copy->system.texture, r.renderer->defaultTexture());
    EXPECT_EQ(drawtest::refs("spark.png"), 1);
    delete copy;
    assigned.releaseTexture();
    EXPECT_EQ(drawtest::refs("spark.png"), 0);

    G_PARTICLES missing;
    missing.textureName = "nothing.png";
    // A name that does not resolve leaves the default texture in place.
    missing.acquireTexture();
    EXPECT_EQ(missing.system.texture, r.renderer->defaultTexture());
}
