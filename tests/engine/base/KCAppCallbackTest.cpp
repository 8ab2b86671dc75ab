/*
 * Checks invokeCallback: no record gives -108, a record with no function gives 0, and an argument
 * of 0 is replaced by the record's own arg, so 21 doubled is 42.
 */
#include <gtest/gtest.h>

#include "engine/base/KCAppCallback.h"

#include <cstdint>

namespace {
int32_t twice(int32_t x) { return 2 * x; }
} // namespace

TEST(Callbacks, CreateAndInvoke)
{
    EXPECT_EQ(invokeCallback(nullptr, 5), -108);
    auto record = createCallbackRecord(nullptr);
    EXPECT_EQ(invokeCallback(record.get(), 5), 0);

    record = createCallbackRecord(&twice);
    EXPECT_EQ(record->arg, 0);
    EXPECT_EQ(record->name, "");
    record->arg = 21;
    EXPECT_EQ(invokeCallback(record.get(), 5), 10);
    EXPECT_EQ(invokeCallback(record.get(), 0), 42); // 0 means the record's own argument
}
