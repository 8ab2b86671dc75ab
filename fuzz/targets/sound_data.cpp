// Sound data from Ogg Vorbis file bytes, as a whole sound and as a stream:
// any bytes must open or give -112, and decoding must stay inside its
// buffers until the stream ends or reports an error. No device is open, so
// nothing is handed to OpenAL but the calls themselves.
//
// Every Ogg page carries a CRC that the decoder checks before it looks at
// the page: a changed byte makes the page vanish, and the Vorbis decoder
// behind it is seldom reached. The mutator below recomputes the CRC of every
// page after each change, save now and then, so that refused pages are
// still tried.
#include "engine/platform/KCSoundData.h"
#include "fuzz/FuzzSupport.h"
#include "support/SoundFixtures.h"

#include <cstdlib>
#include <cstring>
#include <random>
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

// Decodes chunk after chunk until the end or an error, at most `passes`;
// the bytes decoded.
uint64_t drain(KCSoundData& sound, int passes)
{
    uint64_t total = 0;
    for (int i = 0; i < passes; ++i) {
        const int got = sound.fillBuffer(0);
        if (got < 0 || got == 0)
            return total;
        if (static_cast<uint32_t>(got) > sound.chunkSize())
            std::abort();
        total += uint64_t(got);
    }
    return total;
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, not
// reflected, starting from 0, over the page with its checksum field zeroed.
uint32_t oggCrc(const uint8_t* data, size_t size)
{
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Gives every whole page found (at "OggS") its true checksum.
void fixPageChecksums(uint8_t* data, size_t size)
{
    constexpr size_t kFixed = 27;
    size_t at = 0;
    while (at + kFixed <= size) {
        if (std::memcmp(data + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = data[at + 26];
        if (at + kFixed + segments > size)
            return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += data[at + kFixed + i];
        const size_t length = kFixed + segments + body;
        if (at + length > size) {
            ++at;
            continue;
        }
        std::memset(data + at + 22, 0, 4);
        const uint32_t crc = oggCrc(data + at, length);
        for (int i = 0; i < 4; ++i)
            data[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        at += length;
    }
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0)
        fixPageChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    for (bool whole : {true, false}) {
        KCSoundData sound;
        const int opened = sound.open(bytes, 1, whole);
        if (opened != 1 && opened != -112)
            std::abort();
        if (opened == 1) {
            // How much the decoder made of it, whole and streamed.
            const uint64_t decoded = drain(sound, 64);
            if (whole)
                kevfuzz::reached<0>(kevfuzz::magnitude(decoded));
            else
                kevfuzz::reached<1>(kevfuzz::magnitude(decoded));
        }
    }
    return 0;
}
