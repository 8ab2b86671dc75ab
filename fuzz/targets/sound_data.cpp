// Sound data from Ogg Vorbis file bytes, as a whole sound and as a stream:
// any bytes must open or give -112, and decoding must stay inside its
// buffers until the stream ends or reports an error. No device is open, so
// nothing is handed to OpenAL but the calls themselves.
#include "engine/platform/KCSoundData.h"
#include "fuzz/FuzzSupport.h"
#include "support/SoundFixtures.h"

#include <cstdlib>
#include <string>

namespace {

std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

kevfuzz::Seeds seeds()
{
    return {
        text(kevtest::oggTone(1, 22050, 0.05, 0.5f)),
        text(kevtest::oggTone(2, 48000, 0.3, 0.5f)),
        text(kevtest::oggTone(2, 8000, 0.01, 0.1f, 100.0)),
    };
}

// Decodes chunk after chunk until the end or an error, at most `passes`.
void drain(KCSoundData& sound, int passes)
{
    for (int i = 0; i < passes; ++i) {
        const int got = sound.fillBuffer(0);
        if (got < 0 || got == 0)
            return;
        if (static_cast<uint32_t>(got) > sound.chunkSize())
            std::abort();
    }
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    for (bool whole : {true, false}) {
        KCSoundData sound;
        const int opened = sound.open(bytes, 1, whole);
        if (opened != 1 && opened != -112)
            std::abort();
        if (opened == 1)
            drain(sound, 64);
    }
    return 0;
}
