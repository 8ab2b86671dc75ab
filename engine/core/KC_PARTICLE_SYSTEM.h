#pragma once
#include <cstdint>
#include <string>

#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace pugi {
class xml_node;
}
struct KCTexture;

namespace KEV {

// One particle (60 bytes on the original 32-bit layout); the first fifteen
// words double as a system's particle template. Live particles form a
// doubly linked list that the renderer walks for point sprites.
struct KS_PARTICLE {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float size = 0.0f;
    uint32_t color = 0;
    float life = 1.0f;
    float lifetime = 2.0f;
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    uint32_t reserved[3] = {0, 0, 0};
    KS_PARTICLE* next = nullptr;
    KS_PARTICLE* prev = nullptr;
};

// The generator shared by every particle system: seed := seed x 1664525 +
// 1013904223. The main loop seeds it once with 0 at its start.
void particleSeed(uint32_t seed);
// Seeds with 0 unless the generator was seeded before.
void particleSeedOnce();
uint32_t particleSeedValue();
// A fraction in [0, 1).
float particleRandomFraction();
// An integer in [a, b); a itself when the bounds are equal.
int particleRandomInt(int a, int b);

// Emits textured particles from a point, a circle or a rectangle, moves them
// under gravity, fades their colour start -> middle -> end over their life
// and draws them as point sprites.
class KC_PARTICLE_SYSTEM {
public:
    explicit KC_PARTICLE_SYSTEM(KCTexture* texture = nullptr);
    // Copies every setting and the template; the copy starts with no particles.
    KC_PARTICLE_SYSTEM(const KC_PARTICLE_SYSTEM& other);
    KC_PARTICLE_SYSTEM& operator=(const KC_PARTICLE_SYSTEM& other);
    virtual ~KC_PARTICLE_SYSTEM();

    // One frame of the frame time.
    virtual void update();
    // One frame of dt seconds.
    void update(float dt);
    // Reads the description's parameters; nothing (false) when it has no
    // "texture".
    bool loadParameters(const pugi::xml_node& node);
    void draw();
    // The texture and its height, which sizes new particles.
    void setTexture(KCTexture* texture);
    // Starts emitting; a lifetime of 0 emits until deactivated.
    void activate(float systemLifetime = 0.0f);
    void clearParticles();
    // Emits one particle now (the emission rules of a frame, without their
    // checks).
    void emit();

    KS_PARTICLE* firstParticle() const { return m_live; }

    uint32_t liveCount = 0;
    uint32_t maxCount = 8096;
    float gravity[3] = {0.0f, 140.0f, 0.0f};
    float velocity[3] = {0.0f, 150.0f, 0.0f};
    float spreadAngle = 0.0f;
    float startColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float middleColor[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float endColor[4] = {1.0f, 247.0f / 255.0f, 0.0f, 136.0f / 255.0f};
    uint32_t flags = 0x3416;
    KS_PARTICLE particleTemplate;
    KS_TRANSFORM3_AUTO* transform = nullptr;
    float systemLifetime = 0.0f;
    bool active = false;
    float frequency = 1.0f;
    float interval = 1.0f;
    float emissionTimer = 0.0f;
    KCTexture* texture = nullptr;
    float textureHeight = 0.0f;
    // Circle or point: left/top hold the centre, right and bottom are 0.
    float areaLeft = 0.0f;
    float areaTop = 0.0f;
    float areaRight = 0.0f;
    float areaBottom = 0.0f;
    float areaRadius = 0.0f;
    float startSize = 0.0f;
    float endSize = 0.0f;
    float tangential = 0.0f;
    float radial = 0.0f;

protected:
    virtual void onBirth(KS_PARTICLE& particle);
    virtual void onLife(KS_PARTICLE& particle, float dt);

private:
    void copySettings(const KC_PARTICLE_SYSTEM& other);
    void setFrequency(float perSecond);

    KS_PARTICLE* m_live = nullptr;
    KS_PARTICLE* m_dead = nullptr;
};

// The system the game uses: particles are born at the start size and grow
// to the end size with radial and tangential accelerations.
class KC_PARTICLE_SYSTEM_EX : public KC_PARTICLE_SYSTEM {
public:
    explicit KC_PARTICLE_SYSTEM_EX(KCTexture* texture = nullptr);

protected:
    void onBirth(KS_PARTICLE& particle) override;
    void onLife(KS_PARTICLE& particle, float dt) override;
};

// A particle system with its texture held by resource name.
class G_PARTICLES {
public:
    G_PARTICLES();
    // Takes its own texture reference when the source holds one.
    G_PARTICLES(const G_PARTICLES& other);
    G_PARTICLES& operator=(const G_PARTICLES& other);
    virtual ~G_PARTICLES();

    // The parameters, then the attribute "texture" as texture name.
    bool load(const pugi::xml_node& node);
    void acquireTexture();
    void releaseTexture();
    void update() { system.update(); }
    void draw() { system.draw(); }

    std::string textureName;
    KC_PARTICLE_SYSTEM_EX system;
};

} // namespace KEV
