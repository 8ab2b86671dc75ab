#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class KCResourceManager;
namespace pugi {
class xml_document;
}

namespace kevfuzz {

using Seeds = std::vector<std::string>;

// Called once before fuzzing. When the environment variable
// KEV_FUZZ_SEED_DIR names a folder, writes the seeds there (one file each)
// and ends the process: fuzz/run.sh builds each target's corpus this way.
void initialize(const Seeds& seeds);

// A throw-away install folder with its resources folder entered and a
// resource manager installed as g_resourceManager; made on first use and
// kept for the whole run.
KCResourceManager& manager();

// Writes bytes to a file below the resources folder (made once per path).
void writeResource(const std::string& relative, const uint8_t* data, size_t size);

// A file's whole content (empty when it cannot be read).
std::string fileText(const std::filesystem::path& path);

// The number of elements in a document.
size_t elementCount(pugi::xml_document& document);

// Tells libFuzzer how far an input got inside a library that is not
// instrumented (the decoders come from the system): each step of each
// measure is a function of its own, so reaching a new step is new coverage
// and the input is kept. Steps above the last count as the last.
constexpr unsigned kSteps = 24;
template <unsigned Measure, unsigned N>
__attribute__((noinline)) void reachedStep()
{
    asm volatile("" ::: "memory");
}
template <unsigned Measure, unsigned... N>
void reachStep(unsigned step, std::integer_sequence<unsigned, N...>)
{
    static void (*const steps[])() = {&reachedStep<Measure, N>...};
    steps[step < kSteps ? step : kSteps - 1]();
}
template <unsigned Measure>
void reached(unsigned step)
{
    reachStep<Measure>(step, std::make_integer_sequence<unsigned, kSteps>());
}
// The step of an amount: 0 for none, then one more for each doubling.
inline unsigned magnitude(uint64_t amount)
{
    unsigned step = 0;
    for (; amount; amount >>= 1)
        ++step;
    return step;
}

} // namespace kevfuzz

// Defines the target's LLVMFuzzerInitialize with its seed list.
#define KEV_FUZZ_SEEDS(makeSeeds)                                                        \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                  \
    {                                                                                   \
        kevfuzz::initialize(makeSeeds());                                               \
        return 0;                                                                       \
    }

// The same, and then `setUp` once before the first input: heavy set-up there
// does not count against the first input's time limit.
#define KEV_FUZZ_SEEDS_AND_SET_UP(makeSeeds, setUp)                                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                  \
    {                                                                                   \
        kevfuzz::initialize(makeSeeds());                                               \
        setUp();                                                                        \
        return 0;                                                                       \
    }
