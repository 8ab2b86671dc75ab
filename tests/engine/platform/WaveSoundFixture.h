#pragma once
#include "engine/base/FrameTime.h"
#include "engine/base/KCThreads.h"
#include "engine/platform/KCSoundDevice.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace kevtest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
// RMS of a sine of amplitude a.
inline double sineRms(double a) { return a / std::sqrt(2.0); }

// The streaming thread as the frame runs it: started through startThread,
// ended by its record's stop flag and joined.
class StreamThread {
public:
    StreamThread() : m_record(startThread(soundStreamThread, nullptr)) {}
    ~StreamThread() { stop(); }
    int32_t stop()
    {
        if (m_record) {
            m_result = stopThread(m_record);
            forgetThread(m_record);
            m_record = nullptr;
        }
        return m_result;
    }

private:
    KCThreadRecord* m_record;
    int32_t m_result = 0;
};

// A real device on OpenAL Soft's wave-file backend: what plays ends up in a
// WAV file that the test reads back once the device is closed.
class WaveSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_wave = useWaveBackend();
        g_frameDt = 0.01f;
        ASSERT_EQ(startSoundDevice(), 1);
    }
    void TearDown() override
    {
        m_thread.reset();
        stopSoundDevice();
        g_frameDt = 0.0f;
    }

    KCSoundData* add(const std::vector<uint8_t>& ogg, bool whole, int bufferCount = 1)
    {
        return g_soundDevice->addSound(ogg.data(), ogg.size(), bufferCount, whole);
    }
    void startThread() { m_thread = std::make_unique<StreamThread>(); }
    // Ends the streaming thread, closes the device and reads what it wrote.
    WavData finish()
    {
        m_thread.reset();
        stopSoundDevice();
        WavData wav;
        EXPECT_TRUE(readWav(m_wave, wav));
        EXPECT_EQ(wav.rate, kRate);
        EXPECT_EQ(wav.channels, 2);
        return wav;
    }
    // Waits (for real: the wave backend plays in real time) until the sound
    // no longer plays, at most `limit`.
    static bool waitUntilSilent(KCSoundData* sound, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (sound->isPlaying() && Clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return !sound->isPlaying();
    }

    std::filesystem::path m_wave;
    std::unique_ptr<StreamThread> m_thread;
};

} // namespace kevtest
