#pragma once
#include "game/core/gcHealth.h"

#include <cstdint>

// Puts a wall clock that stands still until the test moves it in place of
// the real one for the hearts, and restores the real one afterwards.
class FakeWallClock {
public:
    explicit FakeWallClock(int64_t start) : m_now(start)
    {
        gcHealth::setClock([this] { return m_now; });
    }
    ~FakeWallClock() { gcHealth::setClock({}); }
    FakeWallClock(const FakeWallClock&) = delete;
    FakeWallClock& operator=(const FakeWallClock&) = delete;

    int64_t now() const { return m_now; }
    void set(int64_t seconds) { m_now = seconds; }
    void advance(int64_t seconds) { m_now += seconds; }

private:
    int64_t m_now;
};
