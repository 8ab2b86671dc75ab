#include "engine/core/AppFrame.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const int32_t result = kevMain(argc, argv);
    if (result == -108) {
        // No application has registered its entry with the engine yet.
        std::puts("The engine is built, but no game is registered with it yet: the game does not start yet.");
        return 0;
    }
    return result;
}
