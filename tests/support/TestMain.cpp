#include <gtest/gtest.h>

#include <cstdlib>

// LeakSanitizer's exit scan follows the dynamic thread-local blocks it saw
// handed out; with the GL driver's libraries loaded at run time it can meet
// a block record glibc has reused and crash the scan itself after every test
// passed (seen depending only on the environment's size). The blocks it then
// skips belong to the driver, not to code under test. A caller's
// ASAN_OPTIONS still wins, key by key.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Every test executable runs headless with the same environment, whether it
// is started by CTest or by hand; a value already set by the caller wins.
int main(int argc, char** argv)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's software rasteriser renders on the calling thread: its worker
    // threads, still alive at exit, can crash LeakSanitizer's exit scan.
    ::setenv("LP_NUM_THREADS", "0", 0);
    // Mesa's shader cache writes from a thread of its own, which has the
    // same effect once a test compiles a second shader program.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ::setenv("KEV_TEST_OUTPUT", KEV_TEST_OUTPUT_DIR, 0);
    ::setenv("KEV_SOURCE_DIR", KEV_SOURCE_DIR_PATH, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
