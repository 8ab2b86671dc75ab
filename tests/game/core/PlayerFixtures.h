#pragma once
// A profile with every game field set, and the comparison of those fields:
// shared by the profile's own tests and those of its file; a file too deep
// for any save.
#include <gtest/gtest.h>

#include "game/core/gcPlayer.h"

#include <string>

namespace playerfix {

inline constexpr int64_t T = 1'700'000'000;

inline gcPlayer fullPlayer()
{
    gcPlayer p;
    p.name = L"PlayerOne";
    p.soundVolume = 0.7f;
    p.musicVolume = 0.355f;
    p.passedTutorial = true;
    p.gameCursor = false;
    p.items = {{"life", 5}, {"hint", 2}};
    KCPropertyMap level;
    level.setInt("stars", 2);
    p.setLevelProperties("l1", level);
    p.setPackProperties("p1", level);
    p.statistics.add("money", 250);
    p.statistics.subtract("money", 50);
    p.statistics.setFloat("level_time_min", 42.5f);
    p.inappBought = true;
    p.health.increment = true;
    p.health.count = 3;
    p.health.countdown = 123.5;
    p.health.period = 600;
    // Past 2038: must not wrap to 32 bits.
    p.health.refillQueue = {4'102'444'800, 4'102'445'400};
    return p;
}

inline void expectSameGameFields(const gcPlayer& a, const gcPlayer& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.soundVolume, b.soundVolume);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
    EXPECT_EQ(a.passedTutorial, b.passedTutorial);
    EXPECT_EQ(a.gameCursor, b.gameCursor);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.inappBought, b.inappBought);
    EXPECT_EQ(a.health.increment, b.health.increment);
    EXPECT_EQ(a.health.count, b.health.count);
    EXPECT_EQ(a.health.countdown, b.health.countdown);
    EXPECT_EQ(a.health.period, b.health.period);
    EXPECT_EQ(a.health.refillQueue, b.health.refillQueue);
}

// A "players.xml" of one player, "ann", whose element holds `depth` nested
// elements of the given name: far deeper than any save when depth is large.
inline std::string deepPlayersFile(const std::string& element, size_t depth)
{
    std::string text = R"(<?xml version="1.0"?><Players current="ann"><player name="ann">)";
    text.reserve(text.size() + depth * (2 * element.size() + 5) + 32);
    for (size_t i = 0; i < depth; ++i)
        text += "<" + element + ">";
    for (size_t i = 0; i < depth; ++i)
        text += "</" + element + ">";
    return text + "</player></Players>";
}

} // namespace playerfix
