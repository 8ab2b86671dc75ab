#include "engine/base/KCMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// On the C library the game ships with, the allocator is really asked: a
// build that lost the call keeps every page loading freed.
TEST(KCMemory, TheAllocatorIsAskedToGiveFreedPagesBack)
{
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 4096; ++i)
        blocks.push_back(std::make_unique<char[]>(1024));
    blocks.clear();
#if defined(__GLIBC__)
    EXPECT_TRUE(KCMemory::returnFreedMemory());
#else
    EXPECT_FALSE(KCMemory::returnFreedMemory());
#endif
    // The heap stays usable after it.
    blocks.push_back(std::make_unique<char[]>(1 << 20));
    EXPECT_NE(blocks.back(), nullptr);
}
