// The level play's side of the game's packs, over the packs of the
// generated install folder.
#include <gtest/gtest.h>

#include "GameRig.h"
#include "game/core/gcPlayLinks.h"

using namespace gametest;

namespace {

gcChosenLevel chosen(gcPacksLink& link, KCPack& pack, size_t level)
{
    gcChosenLevel made;
    made.pack = link.link(&pack);
    made.level = &pack.level(level)->properties;
    made.tutorial = pack.kind == KCPack::KIND_TUTORIAL;
    return made;
}

} // namespace

TEST(GamePlayLinks, WhatFollowsIsFoundFromTheChosenLevelNotFromThePackListsSelection)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    KCPacks& packs = rig.state().packs;
    KCPacks::Group& main = packs.findGroup(KCPack::KIND_MAIN);
    ASSERT_GE(main.size(), 2u);
    KCPack& first = main.front();
    KCPack& last = main.back();
    ASSERT_GE(first.levelCount(), 2u);
    gcPacksLink link(packs);
    // The selection stands somewhere else all the while.
    packs.selectLevel("tutorial01.01_plus");

    // Inside a pack: its next level, and no pack yet.
    EXPECT_EQ(link.nextLevel(chosen(link, first, 0)), &first.level(1)->properties);
    // The last level of a pack: no level, the next pack of the group.
    const gcChosenLevel end = chosen(link, first, first.levelCount() - 1);
    EXPECT_EQ(link.nextLevel(end), nullptr);
    gcIPack* after = link.nextPack(end);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(&after->properties(), &main[1].properties);
    // The last pack of the group has none after it.
    EXPECT_EQ(link.nextPack(chosen(link, last, last.levelCount() - 1)), nullptr);
    // Nothing chosen, nothing follows.
    EXPECT_EQ(link.nextLevel(gcChosenLevel()), nullptr);
    EXPECT_EQ(link.nextPack(gcChosenLevel()), nullptr);
}
