/*
 * Tests the player manager's name lookup, selection and removal against a delegate that records
 * every notification. SetUp registers the delegate first and then adds three players, "Anna",
 * "anna" and "Bob", keeping the pointers the manager returns. Each test compares results to those
 * pointers, so identity counts and equal contents are not enough. Selecting notifies the delegate,
 * even when the same player is picked twice, and removing the current player clears the selection
 * without notifying it.
 */
#include "engine/kit/KCPlayerManager.h"

#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : KIPlayerManagerDelegate {
    // Checking current() here proves the manager switches players before it tells the delegate.
    void onPlayerChanged(KCPlayerManager* manager, KCPlayer* player) override
    {
        EXPECT_EQ(manager->current(), player);
        changes.push_back(player);
    }
    void createDefaultPlayer(KCPlayerManager*) override { ++defaults; }
    std::vector<KCPlayer*> changes;
    int defaults = 0;
};

// The manager takes ownership, and the returned pointer is the stored player that later lookups
// must match.
KCPlayer* addNamed(KCPlayerManager& m, const wchar_t* name)
{
    auto p = std::make_unique<KCPlayer>();
    p->name = name;
    return m.add(std::move(p));
}

class KCPlayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setDelegate(&delegate);
        // "Anna" and "anna" differ only in case, so lookups must tell them apart.
        anna = addNamed(manager, L"Anna");
        anna2 = addNamed(manager, L"anna");
        bob = addNamed(manager, L"Bob");
    }
    KCPlayerManager manager;
    RecordingDelegate delegate;
    KCPlayer* anna = nullptr;
    KCPlayer* anna2 = nullptr;
    KCPlayer* bob = nullptr;
};

TEST_F(KCPlayerManagerTest, NamesAreComparedExactly)
{
    EXPECT_EQ(manager.find(L"Anna"), anna);
    EXPECT_EQ(manager.find(L"anna"), anna2);
    EXPECT_EQ(manager.find(L"ANNA"), nullptr);
    EXPECT_EQ(manager.find(L"Ann"), nullptr);
    EXPECT_EQ(manager.find(L"Bob "), nullptr);
    EXPECT_EQ(manager.names(), (std::vector<std::wstring>{L"Anna", L"anna", L"Bob"}));
}

TEST_F(KCPlayerManagerTest, SelectingTellsTheDelegateEachTime)
{
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_TRUE(manager.setCurrentByName(L"anna"));
    EXPECT_TRUE(manager.setCurrentByName(L"anna"));  // again: told again
    EXPECT_FALSE(manager.setCurrentByName(L"nobody"));
    EXPECT_EQ(manager.current(), anna2);
    EXPECT_EQ(delegate.changes, (std::vector<KCPlayer*>{anna2, anna2}));

    // By another object of the same name: the stored player becomes current.
    KCPlayer lookalike;
    lookalike.name = L"Bob";
    // The lookalike is never stored, so what becomes current is the stored Bob.
    EXPECT_TRUE(manager.setCurrent(&lookalike));
    EXPECT_EQ(manager.current(), bob);
    lookalike.name = L"bob";
    EXPECT_FALSE(manager.setCurrent(&lookalike));
    EXPECT_FALSE(manager.setCurrent(nullptr));
    EXPECT_EQ(manager.current(), bob);
    // There are three changes in all: "anna" twice and then Bob, and the failed calls add none.
    EXPECT_EQ(delegate.changes.size(), 3u);
}

TEST_F(KCPlayerManagerTest, SelectingWithoutDelegate)
{
    manager.setDelegate(nullptr);
    EXPECT_TRUE(manager.setCurrentByName(L"Bob"));
    EXPECT_EQ(manager.current(), bob);
}

TEST_F(KCPlayerManagerTest, RemovingTheCurrentPlayerLeavesNoneAndTellsNobody)
{
    manager.setCurrentByName(L"Anna");
    delegate.changes.clear();
    EXPECT_FALSE(manager.remove(L"ANNA"));
    EXPECT_TRUE(manager.remove(L"Anna"));
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_TRUE(delegate.changes.empty());
    EXPECT_EQ(manager.names(), (std::vector<std::wstring>{L"anna", L"Bob"}));

    manager.setCurrentByName(L"Bob");
    EXPECT_TRUE(manager.remove(L"anna"));
    // Removing a player who is not current leaves the selection as it was.
    EXPECT_EQ(manager.current(), bob);
    manager.clear();
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_TRUE(manager.names().empty());
}

TEST_F(KCPlayerManagerTest, RemoveTakesOnlyTheFirstOfTwoEqualNames)
{
    // This second Bob comes after the first, so remove takes the older one and find then returns
    // this one.
    KCPlayer* second = addNamed(manager, L"Bob");
    EXPECT_TRUE(manager.remove(L"Bob"));
    EXPECT_EQ(manager.find(L"Bob"), second);
}

} // namespace
