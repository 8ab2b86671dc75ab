#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KCResourceManager;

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

} // namespace kevfuzz

// Defines the target's LLVMFuzzerInitialize with its seed list.
#define KEV_FUZZ_SEEDS(makeSeeds)                                                        \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                  \
    {                                                                                   \
        kevfuzz::initialize(makeSeeds());                                               \
        return 0;                                                                       \
    }
