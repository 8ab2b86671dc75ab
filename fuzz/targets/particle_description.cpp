// Particle descriptions: any parameters must load, and a second of emission
// and movement under them must never divide by zero, overflow an integer
// conversion or leak a particle.
#include "engine/core/KC_PARTICLE_SYSTEM.h"
#include "fuzz/FuzzSupport.h"

#include <pugixml.hpp>

namespace {

kevfuzz::Seeds seeds()
{
    return {
        R"(<P texture="spark.png" multiply="1" maxCount="50" spreadAngle="0.5" frequency="30" gravity="0 -10"
            area="40 20"><lifetime>1.5</lifetime><velocity>0 100</velocity><tangent>3</tangent>
            <radial>-2</radial><startSize>2</startSize><endSize>8</endSize><startColor>FFFFFFFF</startColor>
            <averColor>80FF8000</averColor><endColor>00FF0000</endColor></P>)",
        R"(<P texture="x" area="0 0" frequency="1000"><lifetime>0</lifetime></P>)",
        R"(<P texture="x" area="1e30 -1e30" frequency="-1" maxCount="-5"/>)",
        R"(<P texture="x" area="5"><velocity>0 0</velocity></P>)",
    };
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return 0;
    KEV::G_PARTICLES particles;
    particles.load(doc.document_element());
    // Keep the run short whatever the description asks for.
    if (particles.system.maxCount > 500)
        particles.system.maxCount = 500;
    particles.system.activate(0.5f);
    for (int i = 0; i < 30; ++i)
        particles.system.update(1.0f / 30.0f);
    particles.system.emit();
    KEV::G_PARTICLES copy(particles);
    copy.system.update(0.1f);
    return 0;
}
