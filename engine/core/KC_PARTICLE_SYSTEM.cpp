/*
 * Runs 2D point-sprite particle effects. A system holds its settings plus a template particle.
 * emit copies the template, places it in the emission area, turns its velocity by a random spread
 * and pushes it onto a doubly linked live list. update ages, recolours and moves each live
 * particle, and parks expired ones on a dead list that the same call frees. Every system draws
 * from one shared seeded generator, so the order of calls across systems decides each result.
 * KC_PARTICLE_SYSTEM_EX adds growth and radial and tangential acceleration through the onBirth and
 * onLife hooks, and G_PARTICLES holds the texture by name, taking a reference again on copy.
 */
#include "engine/core/KC_PARTICLE_SYSTEM.h"
#include "engine/base/KCRedraw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/RenderCalls.h"
#include "engine/core/XmlValues.h"
#include "engine/base/FrameTime.h"
#include "engine/core/KS_COLORf.h"

namespace KEV {

namespace {

constexpr float kTwoPi = 6.2831855f;
// Emission areas are given relative to the centre of the 1024 x 768 screen.
constexpr float kCentreX = 512.0f;
constexpr float kCentreY = 384.0f;

// The generator state, shared by every system; g_seeded only records whether particleSeed has run.
uint32_t g_seed = 0;
bool g_seeded = false;

// One linear congruential step; the arithmetic wraps modulo 2^32 because the state is unsigned.
uint32_t nextSeed()
{
    g_seed = g_seed * 1664525u + 1013904223u;
    return g_seed;
}

uint32_t packColor(const float rgba[4])
{
    return packColorFloat(KS_COLORf{rgba[0], rgba[1], rgba[2], rgba[3]});
}

// a + (b - a) x f per channel, packed.
uint32_t mixColor(const float a[4], const float b[4], float f)
{
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + (b[i] - a[i]) * f;
    return packColor(out);
}

// A child's hexadecimal ARGB colour into floats red, green, blue, alpha of
// 0..1; unchanged without the child.
void readChildColor(const pugi::xml_node& node, const char* name, float rgba[4])
{
    pugi::xml_node child = node.child(name);
    if (!child)
        return;
    const KEV::KS_COLORf c = colorChannels(parseHexColor(child.text().get()));
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = c.a;
}

// The value stays as it was when the child is missing.
void readChildFloat(const pugi::xml_node& node, const char* name, float& value)
{
    if (pugi::xml_node child = node.child(name))
        value = parseFloatPart(child.text().get());
}

// x, y of a "two floats" text into a vector whose z becomes 0; a short text
// changes nothing.
void readPair(const std::string& text, float xyz[3])
{
    KS_VECTOR2 v{xyz[0], xyz[1]};
    if (splitString(text, ' ').size() < 2)
        return;
    parseVector2(text, v);
    xyz[0] = v.x;
    xyz[1] = v.y;
    xyz[2] = 0.0f;
}

// A float bound as an integer, clamped so that the conversion is defined.
int toBound(float v)
{
    // False only for NaN, which becomes 0.
    if (!(v == v))
        return 0;
    // Converting a float outside the int range to int is undefined, so anything beyond ±1e9,
    // infinities included, is clamped first.
    const float limit = 1.0e9f;
    return static_cast<int>(std::clamp(v, -limit, limit));
}

// Deletes every node from head on and leaves head null, so a second call does nothing.
void freeList(KS_PARTICLE*& head)
{
    while (head) {
        KS_PARTICLE* next = head->next;
        delete head;
        head = next;
    }
}

} // namespace

void particleSeed(uint32_t seed)
{
    g_seed = seed;
    g_seeded = true;
}

// Seeding with 0 still sets g_seeded, so a later call keeps whatever sequence has begun.
void particleSeedOnce()
{
    if (!g_seeded)
        particleSeed(0);
}

// The current state, which moves on with each draw.
uint32_t particleSeedValue()
{
    return g_seed;
}

float particleRandomFraction()
{
    // Keeps only the top 16 bits of the new state and scales them down; each call advances the
    // shared state once.
    return static_cast<float>(nextSeed() >> 16) * 1.5259022e-05f;
}

int particleRandomInt(int a, int b)
{
    // The state advances even when the bounds are equal and r goes unused.
    const uint32_t r = nextSeed() & 0x7FFFFFFFu;
    // Equal bounds leave a one-value range, never a division by zero.
    if (a == b)
        return a;
    // Widened to 64 bits so that b - a cannot overflow; a = 412 and b = 612 give range 200 and a
    // result in 412..611.
    const int64_t range = static_cast<int64_t>(b) - a;
    return static_cast<int>(static_cast<int64_t>(r) % range + a);
}

// ---- KC_PARTICLE_SYSTEM ---------------------------------------------------------

KC_PARTICLE_SYSTEM::KC_PARTICLE_SYSTEM(KCTexture* textureIn)
{
    // The template starts in the default start colour and velocity; setTexture runs last and sets
    // the template size to the texture height.
    particleTemplate.color = packColor(startColor);
    particleTemplate.life = 1.0f;
    particleTemplate.lifetime = 2.0f;
    std::copy(velocity, velocity + 3, particleTemplate.velocity);
    setTexture(textureIn);
}

KC_PARTICLE_SYSTEM::KC_PARTICLE_SYSTEM(const KC_PARTICLE_SYSTEM& other)
{
    // The list heads keep their null defaults, so the new object owns none of the source's
    // particles.
    copySettings(other);
}

KC_PARTICLE_SYSTEM& KC_PARTICLE_SYSTEM::operator=(const KC_PARTICLE_SYSTEM& other)
{
    if (this != &other) {
        // Own particles are freed before the settings are overwritten; the self check keeps
        // self-assignment from dropping them.
        clearParticles();
        copySettings(other);
    }
    return *this;
}

KC_PARTICLE_SYSTEM::~KC_PARTICLE_SYSTEM()
{
    clearParticles();
}

void KC_PARTICLE_SYSTEM::copySettings(const KC_PARTICLE_SYSTEM& o)
{
    // The particles stay with the source: the copy starts with none.
    liveCount = 0;
    maxCount = o.maxCount;
    std::copy(o.gravity, o.gravity + 3, gravity);
    std::copy(o.velocity, o.velocity + 3, velocity);
    spreadAngle = o.spreadAngle;
    std::copy(o.startColor, o.startColor + 4, startColor);
    std::copy(o.middleColor, o.middleColor + 4, middleColor);
    std::copy(o.endColor, o.endColor + 4, endColor);
    flags = o.flags;
    particleTemplate = o.particleTemplate;
    // The template's links are nulled so nothing in the copy points into the source's lists.
    particleTemplate.next = nullptr;
    particleTemplate.prev = nullptr;
    // transform and texture are copied as plain pointers; no texture reference is taken here.
    transform = o.transform;
    systemLifetime = o.systemLifetime;
    active = o.active;
    frequency = o.frequency;
    interval = o.interval;
    emissionTimer = o.emissionTimer;
    texture = o.texture;
    textureHeight = o.textureHeight;
    areaLeft = o.areaLeft;
    areaTop = o.areaTop;
    areaRight = o.areaRight;
    areaBottom = o.areaBottom;
    areaRadius = o.areaRadius;
    startSize = o.startSize;
    endSize = o.endSize;
    tangential = o.tangential;
    radial = o.radial;
}

void KC_PARTICLE_SYSTEM::clearParticles()
{
    freeList(m_live);
    freeList(m_dead);
    liveCount = 0;
}

void KC_PARTICLE_SYSTEM::setTexture(KCTexture* handle)
{
    texture = handle;
    // New particles take this height as their size unless onBirth replaces it.
    textureHeight = textures::textureHeight(handle);
    particleTemplate.size = textureHeight;
}

void KC_PARTICLE_SYSTEM::setFrequency(float perSecond)
{
    // The interval is the seconds between emissions: 20 per second gives 0.05.
    frequency = perSecond;
    // No frequency (or a negative one) never emits, rather than 1 / 0.
    interval = perSecond > 0.0f ? 1.0f / perSecond : std::numeric_limits<float>::infinity();
}

void KC_PARTICLE_SYSTEM::activate(float lifetime)
{
    // A lifetime of 0 skips the countdown in update, so the system emits until active is cleared.
    systemLifetime = lifetime;
    active = true;
}

bool KC_PARTICLE_SYSTEM::loadParameters(const pugi::xml_node& node)
{
    // A missing node or texture attribute leaves every setting as it was.
    if (!node || !node.attribute("texture"))
        return false;
    // The texture is reset to the default; G_PARTICLES::acquireTexture fetches the named one
    // later.
    setTexture(textures::defaultTexture());

    if (pugi::xml_attribute a = node.attribute("multiply")) {
        // The 4 bit of flags follows the attribute and reaches the renderer with the particles.
        if (readFlag(a.value()))
            flags |= 4u;
        else
            flags &= ~4u;
    }
    if (pugi::xml_attribute a = node.attribute("maxCount"))
        maxCount = static_cast<uint32_t>(std::max(0, parseIntPart(a.value())));
    if (pugi::xml_attribute a = node.attribute("spreadAngle"))
        spreadAngle = parseFloatPart(a.value());
    if (pugi::xml_attribute a = node.attribute("frequency"))
        setFrequency(parseFloatPart(a.value()));
    if (pugi::xml_attribute a = node.attribute("gravity"))
        readPair(a.value(), gravity);
    if (pugi::xml_attribute a = node.attribute("area")) {
        const std::vector<std::string> parts = splitString(a.value(), ' ');
        // One number is a circle of that radius around the screen centre; areaRight = 0 is what
        // makes emit pick a circle.
        if (parts.size() == 1) {
            areaLeft = kCentreX;
            areaTop = kCentreY;
            areaRight = 0.0f;
            areaBottom = 0.0f;
            areaRadius = parseFloatPart(parts[0]);
        } else if (parts.size() >= 2) {
            const float w = parseFloatPart(parts[0]);
            const float h = parseFloatPart(parts[1]);
            areaLeft = kCentreX - w * 0.5f;
            areaTop = kCentreY - h * 0.5f;
            areaRight = kCentreX + w * 0.5f;
            areaBottom = kCentreY + h * 0.5f;
            areaRadius = 0.0f;
        }
    }

    // Read into the template, so only particles emitted afterwards get the new lifetime.
    readChildFloat(node, "lifetime", particleTemplate.lifetime);
    if (pugi::xml_node v = node.child("velocity")) {
        readPair(v.text().get(), velocity);
        // The template takes the same velocity, so the z that readPair sets to 0 reaches new
        // particles.
        std::copy(velocity, velocity + 3, particleTemplate.velocity);
    }
    readChildFloat(node, "tangent", tangential);
    readChildFloat(node, "radial", radial);
    readChildFloat(node, "startSize", startSize);
    readChildFloat(node, "endSize", endSize);
    readChildColor(node, "startColor", startColor);
    readChildColor(node, "averColor", middleColor);
    readChildColor(node, "endColor", endColor);
    // Repacked because the start colour may have just changed.
    particleTemplate.color = packColor(startColor);
    return true;
}

void KC_PARTICLE_SYSTEM::update()
{
    update(g_frameDt.load());
}

void KC_PARTICLE_SYSTEM::update(float dt)
{
    // Live particles move; an active system is about to emit.
    if (m_live || active)
        requestRedraw();
    // next is saved first because unlinking rewrites p->next to point into the dead list.
    for (KS_PARTICLE* p = m_live; p;) {
        KS_PARTICLE* next = p->next;
        // A particle is removed on the first update after its life fell below 0, so it is still
        // drawn once with that life.
        if (p->life < 0.0f) {
            // Unlink from the live list, keep for freeing below.
            if (p->prev)
                p->prev->next = p->next;
            else
                m_live = p->next;
            if (p->next)
                p->next->prev = p->prev;
            p->prev = nullptr;
            p->next = m_dead;
            m_dead = p;
            --liveCount;
        } else {
            // A lifetime of 0 is over at once, never dt / 0.
            p->life = p->lifetime > 0.0f ? p->life - dt / p->lifetime : -1.0f;
            const float l = p->life;
            // Above half life the colour runs start to middle, then middle to end: life 0.75 gives
            // f = 0.5 of start to middle, life 0.25 gives f = 0.5 of middle to end.
            p->color = l > 0.5f ? mixColor(startColor, middleColor, (1.0f - l) * 2.0f)
                                : mixColor(middleColor, endColor, 1.0f - l * 2.0f);
            // Gravity changes velocity before the position moves, so this frame's step already
            // uses the new velocity.
            for (int i = 0; i < 3; ++i)
                p->velocity[i] += gravity[i] * dt;
            p->x += p->velocity[0] * dt;
            p->y += p->velocity[1] * dt;
            p->z += p->velocity[2] * dt;
            onLife(*p, dt);
        }
        p = next;
    }

    // The timer runs while inactive or full too, so the first emission after either can come at
    // once.
    emissionTimer += dt;
    // At most one particle per call: with interval 0.05 and dt 0.016, one is emitted every fourth
    // frame, after 0.064 s.
    if (active && liveCount < maxCount && interval <= emissionTimer)
        emit();

    // Dead particles are freed, never reused by emit.
    freeList(m_dead);

    // A systemLifetime of 0 means no limit; when it runs out it returns to 0 and active is
    // cleared, while live particles finish their lives.
    if (systemLifetime != 0.0f) {
        systemLifetime -= dt;
        if (systemLifetime <= 0.0f) {
            active = false;
            systemLifetime = 0.0f;
        }
    }
}

void KC_PARTICLE_SYSTEM::emit()
{
    auto* p = new KS_PARTICLE(particleTemplate);
    p->color = packColor(startColor);
    // areaRight == 0 marks a circle around (areaLeft, areaTop); with radius 0 every particle
    // starts at that point.
    if (areaRight == 0.0f) {
        // Distance and angle are drawn uniformly, so particles gather more densely towards the
        // centre.
        const float distance = particleRandomFraction() * areaRadius;
        const float angle = particleRandomFraction() * kTwoPi;
        p->x = areaLeft + std::cos(angle) * distance;
        p->y = areaTop + std::sin(angle) * distance;
    } else {
        // Integer positions in [left, right) and [top, bottom).
        p->x = static_cast<float>(particleRandomInt(toBound(areaLeft), toBound(areaRight)));
        p->y = static_cast<float>(particleRandomInt(toBound(areaTop), toBound(areaBottom)));
    }
    // Within half the spread either side of the system's velocity.
    const float turn = spreadAngle * 0.5f - particleRandomFraction() * spreadAngle;
    // Only x and y of the system velocity are turned, by turn radians; z stays the template's.
    const float c = std::cos(turn), s = std::sin(turn);
    p->velocity[0] = velocity[0] * c - velocity[1] * s;
    p->velocity[1] = velocity[1] * c + velocity[0] * s;
    // Runs before linking, so the hook sees a particle not yet on the live list.
    onBirth(*p);
    p->prev = nullptr;
    p->next = m_live;
    if (m_live)
        m_live->prev = p;
    m_live = p;
    ++liveCount;
    // Time left past the interval is dropped.
    emissionTimer = 0.0f;
}

void KC_PARTICLE_SYSTEM::onBirth(KS_PARTICLE&) {}

void KC_PARTICLE_SYSTEM::onLife(KS_PARTICLE&, float) {}

void KC_PARTICLE_SYSTEM::draw()
{
    // A null transform draws in identity coordinates.
    render::setWorldTransform(transform);
    render::submitPointSprites(m_live, texture, flags);
}

// ---- KC_PARTICLE_SYSTEM_EX -----------------------------------------------------

KC_PARTICLE_SYSTEM_EX::KC_PARTICLE_SYSTEM_EX(KCTexture* textureIn) : KC_PARTICLE_SYSTEM(textureIn)
{
    startSize = 4.0f;
    endSize = 20.0f;
}

void KC_PARTICLE_SYSTEM_EX::onBirth(KS_PARTICLE& particle)
{
    // Replaces the texture-height size copied from the template.
    particle.size = startSize;
}

void KC_PARTICLE_SYSTEM_EX::onLife(KS_PARTICLE& p, float dt)
{
    if (p.lifetime > 0.0f)
        p.size += (endSize - startSize) * dt / p.lifetime;
    float n[3] = {0.0f, 0.0f, 0.0f};
    // The unit direction of motion; a still particle keeps n at zero and gets neither
    // acceleration.
    const float length = std::sqrt(p.velocity[0] * p.velocity[0] + p.velocity[1] * p.velocity[1] +
                                   p.velocity[2] * p.velocity[2]);
    if (length > 0.0f) {
        for (int i = 0; i < 3; ++i)
            n[i] = p.velocity[i] / length;
    }
    for (int i = 0; i < 3; ++i)
        p.velocity[i] += n[i] * radial * dt;
    // Tangential acceleration pushes sideways along (-ny, nx), a quarter turn from the direction
    // in the xy plane.
    p.velocity[0] += -n[1] * tangential * dt;
    p.velocity[1] += n[0] * tangential * dt;
    p.velocity[2] += n[2] * tangential * dt;
}

// ---- G_PARTICLES -----------------------------------------------------------------

G_PARTICLES::G_PARTICLES() : system(textures::defaultTexture()) {}

// The system's copy constructor copies the texture pointer without a reference.
G_PARTICLES::G_PARTICLES(const G_PARTICLES& other)
    : textureName(other.textureName), system(other.system)
{
    // The copy holds a reference of its own, so that each gives back one.
    textures::addTextureReference(system.texture);
}

G_PARTICLES& G_PARTICLES::operator=(const G_PARTICLES& other)
{
    if (this != &other) {
        // The old reference is given back before the pointer is overwritten.
        releaseTexture();
        textureName = other.textureName;
        system = other.system;
        textures::addTextureReference(system.texture);
    }
    return *this;
}

G_PARTICLES::~G_PARTICLES()
{
    releaseTexture();
}

bool G_PARTICLES::load(const pugi::xml_node& node)
{
    // loadParameters resets the texture to the default, so acquireTexture must run after load for
    // the named texture to show.
    const bool read = system.loadParameters(node);
    if (pugi::xml_attribute a = node.attribute("texture"))
        textureName = a.value();
    return read;
}

void G_PARTICLES::acquireTexture()
{
    // A texture other than the default is kept, so repeated calls take no extra references.
    if (system.texture && system.texture != textures::defaultTexture())
        return;
    KCTexture* handle = textures::acquireTexture(textureName);
    // A name that cannot be acquired falls back to the default texture.
    system.setTexture(handle ? handle : textures::defaultTexture());
}

void G_PARTICLES::releaseTexture()
{
    textures::releaseTexture(system.texture);
    // setTexture also resets the template size to the default texture's height.
    system.setTexture(textures::defaultTexture());
}

} // namespace KEV
