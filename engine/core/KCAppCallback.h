#pragma once
#include <cstdint>
#include <string>

// A hook or completion callback: the function is called with the argument
// word unless the caller passes a value of its own.
struct KCAppCallback {
    int32_t arg = 0;
    std::string name;
    int32_t (*fn)(int32_t) = nullptr;
};
