#pragma once
#include <cstdint>
#include <memory>
#include <string>

// A hook or completion callback: the function is called with the argument
// word unless the caller passes a value of its own.
struct KCAppCallback {
    int32_t arg = 0;
    std::string name;
    int32_t (*fn)(int32_t) = nullptr;
};

std::unique_ptr<KCAppCallback> createCallbackRecord(int32_t (*fn)(int32_t));
// -108 for no record, 0 for no function, else the function's result; an
// argument of 0 means "use the record's own argument".
int32_t invokeCallback(const KCAppCallback* record, int32_t argument);
