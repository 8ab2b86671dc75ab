#include "engine/base/FrameTime.h"
#include "engine/base/KCThreads.h"
#include "engine/base/KCMessageBox.h"
#include "engine/platform/KCSoundDevice.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"
#include "WaveSoundFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace kevtest;

TEST(OggMemoryTest, ReadsAndSeeksStayInsideTheData)
{
    const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    KCOggMemory mem{data, sizeof data, 0};
    uint8_t out[16];
    std::memset(out, 0xAA, sizeof out);

    EXPECT_EQ(oggMemoryRead(out, 1, 4, &mem), 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(oggMemoryTell(&mem), 4);
    // More than is left: only what is left, nothing past it.
    EXPECT_EQ(oggMemoryRead(out, 2, 8, &mem), 6u);
    EXPECT_EQ(out[5], 9);
    EXPECT_EQ(out[6], 0xAA);
    EXPECT_EQ(oggMemoryRead(out, 1, 4, &mem), 0u);

    struct Case {
        int64_t start;
        int64_t offset;
        int origin;
        int result;
        long pos;
        size_t readable;
    };
    const Case cases[] = {
        {5, 0, SEEK_END, 0, 10, 0},  // from the end by 0: the size
        {5, -3, SEEK_END, 0, 7, 3},
        {5, 2, SEEK_SET, 0, 2, 8},
        {5, 2, SEEK_CUR, 0, 7, 3},
        {5, 100, SEEK_SET, 0, 100, 0}, // past the end: reads give nothing
        {5, 1, SEEK_END, 0, 11, 0},
        {5, -11, SEEK_END, -1, 5, 5},  // before the start: refused
        {5, 0, 7, -1, 5, 5},           // no such origin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " origin " << c.origin);
        mem.pos = size_t(c.start);
        EXPECT_EQ(oggMemorySeek(&mem, c.offset, c.origin), c.result);
        EXPECT_EQ(oggMemoryTell(&mem), c.pos);
        EXPECT_EQ(oggMemoryRead(out, 1, sizeof out, &mem), c.readable);
    }
    // A product of size and count that overflows is still bounded.
    mem.pos = 8;
    EXPECT_EQ(oggMemoryRead(out, SIZE_MAX, 2, &mem), 2u);
}

TEST_F(WaveSoundTest, OpenReadsFormatRateAndChunkSize)
{
    const auto mono = kevtest::oggTone(1, 22050, 0.1, 0.5f);
    const auto stereo = kevtest::oggTone(2, kRate, 0.1, 0.5f);

    KCSoundData* m = add(mono, true, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->format(), KCSoundData::kFormatMono16);
    EXPECT_EQ(m->rate(), 22050);
    EXPECT_EQ(m->chunkSize(), 2205u * 4); // whole: every frame, 4 bytes each
    EXPECT_EQ(m->bufferCount(), 3);
    EXPECT_TRUE(m->whole());
    EXPECT_TRUE(m->hasContext());

    KCSoundData* s = add(stereo, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format(), KCSoundData::kFormatStereo16);
    EXPECT_EQ(s->rate(), kRate);
    EXPECT_EQ(s->chunkSize(), 48000u);
    EXPECT_FALSE(s->whole());
    EXPECT_NEAR(s->totalTime(), 0.1, 0.001);
    EXPECT_EQ(g_soundDevice->soundCount(), 2u);

    // Bytes that are no Ogg Vorbis stream: -112, and the device adds nothing.
    KCSoundData bad;
    EXPECT_EQ(bad.open(std::vector<uint8_t>(200, 7), 1, true), -112);
    std::vector<uint8_t> cut(stereo.begin(), stereo.begin() + 30);
    EXPECT_EQ(add(cut, true), nullptr);
    EXPECT_EQ(add({}, false), nullptr);
    EXPECT_EQ(g_soundDevice->soundCount(), 2u);

    EXPECT_EQ(g_soundDevice->removeSound(m), 1);
    EXPECT_EQ(g_soundDevice->removeSound(m), -1);
    EXPECT_EQ(g_soundDevice->removeSound(&bad), -1);
    EXPECT_EQ(g_soundDevice->soundCount(), 1u);
}

TEST_F(WaveSoundTest, WholeSoundIsHeardWithItsLengthAndLevelThenFreesItsSource)
{
    KCSoundData* sound = add(kevtest::oggTone(2, kRate, 0.25, 0.5f), true);
    ASSERT_NE(sound, nullptr);
    startThread();
    EXPECT_FALSE(sound->play()); // false after starting
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->play()); // already playing
    EXPECT_EQ(KCSoundData::liveSources(), 1);

    ASSERT_TRUE(waitUntilSilent(sound, 2000ms));
    // The thread saw the end of the sound that does not loop: source freed.
    EXPECT_FALSE(sound->hasSource());
    EXPECT_EQ(KCSoundData::liveSources(), 0);

    const auto wav = finish();
    const auto heard = wav.heard();
    EXPECT_NEAR(heard.seconds(kRate), 0.25, 0.02);
    EXPECT_EQ(heard.longestGap, 0u);
    EXPECT_NEAR(wav.rms(heard.first + 480, kRate / 10), sineRms(0.5), 0.03);
}

TEST_F(WaveSoundTest, StreamedSoundIsHeardFromItsStartToItsEndWithoutGaps)
{
    // 0.7 s: about three chunks of 48,000 bytes. The first tenth of a second
    // is louder, so losing the start shows.
    auto samples = kevtest::sineWave(2, kRate, 0.7, 440.0, 0.3f);
    for (size_t i = 0; i < size_t(kRate / 10) * 2; ++i)
        samples[i] *= 2.5f;
    KCSoundData* sound = add(kevtest::encodeOgg(2, kRate, samples), false);
    ASSERT_NE(sound, nullptr);
    startThread();
    sound->play();
    EXPECT_TRUE(sound->isPlaying());

    ASSERT_TRUE(waitUntilSilent(sound, 3000ms));
    EXPECT_GT(sound->elapsed(), 0.0f);
    EXPECT_FALSE(sound->hasSource());
    EXPECT_EQ(KCSoundData::liveSources(), 0);

    const auto wav = finish();
    const auto heard = wav.heard();
    EXPECT_NEAR(heard.seconds(kRate), 0.7, 0.02);
    EXPECT_EQ(heard.longestGap, 0u);
    EXPECT_NEAR(wav.rms(heard.first + 240, kRate / 20), sineRms(0.75), 0.05);
    EXPECT_NEAR(wav.rms(heard.first + kRate / 5, kRate / 2), sineRms(0.3), 0.03);
}

// A sound holds only its file bytes until it plays: a whole sound is decoded
// into its buffer on its first play and keeps no decoder, a stream has one
// only while it plays. Every play, the first as the later ones, is heard
// whole from its start.
TEST_F(WaveSoundTest, SoundsDecodeOnlyWhilePlayedAndEveryPlayIsHeardTheSame)
{
    // 0.3 s whose first tenth is louder: a play that lost its start shows.
    auto samples = kevtest::sineWave(2, kRate, 0.3, 440.0, 0.3f);
    for (size_t i = 0; i < size_t(kRate / 10) * 2; ++i)
        samples[i] *= 2.5f;
    const auto ogg = kevtest::encodeOgg(2, kRate, samples);
    KCSoundData* whole = add(ogg, true);
    KCSoundData* streamed = add(ogg, false);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(streamed, nullptr);
    EXPECT_FALSE(whole->holdsDecoder());
    EXPECT_FALSE(streamed->holdsDecoder());
    EXPECT_NEAR(streamed->totalTime(), 0.3, 0.001);
    startThread();
    for (KCSoundData* sound : {whole, whole, streamed, streamed}) {
        sound->play();
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_EQ(sound->holdsDecoder(), sound == streamed);
        ASSERT_TRUE(waitUntilSilent(sound, 2000ms));
        EXPECT_FALSE(sound->holdsDecoder());
        std::this_thread::sleep_for(100ms);
    }

    const auto wav = finish();
    // The plays, told apart by the silence between them (5 ms windows).
    constexpr size_t kWindow = kRate / 200;
    std::vector<std::pair<size_t, size_t>> plays;
    for (size_t at = 0; at + kWindow <= wav.frames(); at += kWindow) {
        if (wav.rms(at, kWindow) < 0.01)
            continue;
        if (plays.empty() || at > plays.back().second)
            plays.emplace_back(at, at + kWindow);
        else
            plays.back().second = at + kWindow;
    }
    ASSERT_EQ(plays.size(), 4u);
    for (const auto& [first, end] : plays) {
        EXPECT_NEAR(double(end - first) / kRate, 0.3, 0.02);
        EXPECT_NEAR(wav.rms(first + 240, kRate / 20), sineRms(0.75), 0.05);
        EXPECT_NEAR(wav.rms(first + kRate / 8, kRate / 8), sineRms(0.3), 0.03);
    }
}

TEST_F(WaveSoundTest, LoopedStreamRewindsAndKeepsPlayingWithoutAGap)
{
    KCSoundData* sound = add(kevtest::oggTone(2, kRate, 0.35, 0.4f), false);
    ASSERT_NE(sound, nullptr);
    sound->setLooped(true);
    startThread();
    const auto started = Clock::now();
    sound->play();
    std::this_thread::sleep_for(1100ms);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->getState());
    sound->stop();
    const double played = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(KCSoundData::liveSources(), 0);

    const auto wav = finish();
    const auto heard = wav.heard();
    // Three rewinds, and not one 5 ms window of silence at any of them.
    EXPECT_NEAR(heard.seconds(kRate), played, 0.06);
    EXPECT_GT(heard.seconds(kRate), 3 * 0.35);
    EXPECT_EQ(heard.longestGap, 0u);
    EXPECT_NEAR(wav.rms(heard.first, heard.end - heard.first), sineRms(0.4), 0.03);
}

TEST_F(WaveSoundTest, LoopedWholeSoundStartsAgain)
{
    KCSoundData* sound = add(kevtest::oggTone(2, kRate, 0.15, 0.4f), true);
    ASSERT_NE(sound, nullptr);
    sound->setLooped(true);
    startThread();
    sound->play();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(sound->isPlaying());
    sound->stop();

    const auto heard = finish().heard();
    EXPECT_GT(heard.seconds(kRate), 0.4);
}

TEST_F(WaveSoundTest, SeventeenthSimultaneousSoundIsRefusedUntilASourceIsFree)
{
    const auto ogg = kevtest::oggTone(2, kRate, 0.5, 0.05f);
    std::vector<KCSoundData*> sounds;
    for (int i = 0; i < 17; ++i) {
        sounds.push_back(add(ogg, i % 2 == 0));
        ASSERT_NE(sounds.back(), nullptr);
    }
    for (KCSoundData* s : sounds)
        EXPECT_FALSE(s->play());
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(sounds[i]->isPlaying()) << i;
    EXPECT_FALSE(sounds[16]->isPlaying());
    EXPECT_FALSE(sounds[16]->hasSource());
    EXPECT_EQ(KCSoundData::liveSources(), 16);

    sounds[3]->stop();
    EXPECT_EQ(KCSoundData::liveSources(), 15);
    sounds[16]->play();
    EXPECT_TRUE(sounds[16]->isPlaying());
    EXPECT_EQ(KCSoundData::liveSources(), 16);

    // A sound that goes away gives its source back.
    EXPECT_EQ(g_soundDevice->removeSound(sounds[0]), 1);
    EXPECT_EQ(KCSoundData::liveSources(), 15);
}

TEST_F(WaveSoundTest, StartDelayPlaysOnThePassThatUsesItUp)
{
    KCSoundData* sound = add(kevtest::oggTone(2, kRate, 0.2, 0.1f), false);
    ASSERT_NE(sound, nullptr);
    sound->setStartDelay(0.5f);
    g_frameDt = 0.125f;
    for (int pass = 1; pass <= 3; ++pass) {
        g_soundDevice->updateStreams();
        EXPECT_FALSE(sound->isPlaying()) << pass;
    }
    EXPECT_FLOAT_EQ(sound->startDelay(), 0.125f);
    g_soundDevice->updateStreams();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->startDelay(), 0.0f);
    sound->stop();
}

TEST_F(WaveSoundTest, GainFollowsTheSourceAndSurvivesTheThreadFreeingIt)
{
    KCSoundData* sound = add(kevtest::oggTone(2, kRate, 0.3, 0.5f), false);
    ASSERT_NE(sound, nullptr);
    sound->setGain(0.5f);
    startThread();
    sound->play();
    // While the thread ends the stream and deletes its source, the main
    // thread keeps setting the gain.
    const auto end = Clock::now() + 600ms;
    for (float g = 0.5f; Clock::now() < end; g = g == 0.5f ? 0.49f : 0.5f)
        sound->setGain(g);
    EXPECT_FALSE(sound->hasSource());
    sound->setGain(0.5f);

    const auto wav = finish();
    const auto heard = wav.heard();
    EXPECT_NEAR(heard.seconds(kRate), 0.3, 0.02);
    EXPECT_NEAR(wav.rms(heard.first + 480, kRate / 5), sineRms(0.25), 0.02);
}

namespace {

// Runs `body` in a fresh process whose OpenAL Soft reads the config written
// there (it reads one config per process): exit code 0 when it held.
void runInOwnProcess(const std::function<bool()>& body)
{
    std::fflush(stderr);
    std::exit(body() ? 0 : 1);
}

// A check inside the child process: says what failed on standard error.
bool check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "check failed: %s\n", what);
    return ok;
}

bool playsAndStopsSilently(bool deviceOpens)
{
    g_frameDt = 0.01f;
    const auto ogg = kevtest::oggTone(2, kRate, 0.2, 0.5f);
    KCSoundData* whole = g_soundDevice->addSound(ogg.data(), ogg.size(), 1, true);
    KCSoundData* streamed = g_soundDevice->addSound(ogg.data(), ogg.size(), 1, false);
    bool ok = check(whole && streamed, "sounds are created");
    if (!ok)
        return false;
    ok &= check(whole->hasContext() == deviceOpens, "context as the device");
    whole->play();
    streamed->setLooped(true);
    streamed->play();
    ok &= check(whole->isPlaying() == deviceOpens, "whole plays only with a device");
    ok &= check(streamed->isPlaying() == deviceOpens, "stream plays only with a device");
    {
        StreamThread thread;
        std::this_thread::sleep_for(50ms);
        ok &= check(thread.stop() == -113, "the engine thread ends with -113");
    }
    // A thread of its own ends through the module's flag.
    soundStreamStart();
    int32_t result = 0;
    std::thread plain([&result] { result = soundStreamThread(nullptr); });
    std::this_thread::sleep_for(30ms);
    soundStreamStop();
    plain.join();
    soundStreamStart();
    ok &= check(result == -113, "the plain thread ends with -113");
    streamed->stop();
    whole->stop();
    ok &= check(KCSoundData::liveSources() == 0, "no source left");
    ok &= check(g_soundDevice->removeSound(streamed) == 1, "remove");
    stopSoundDevice();
    return ok;
}

} // namespace

TEST(SilentSoundTest, NullBackendPlaysIntoNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runInOwnProcess([] {
                    kevtest::TempDir dir;
                    kevtest::writeAlsoftConfig(dir.path(), "null", dir / "unused.wav");
                    return check(startSoundDevice() == 1, "the null device opens") &&
                           playsAndStopsSilently(true);
                }),
                testing::ExitedWithCode(0), "");
}

// After a second with nothing playing, a device that plays in real time
// stops mixing silence; the next sound starts it again and plays out (a
// source on a device that stayed paused never would).
// A device that writes a file records silence as time, and never pauses:
// the wave backend's tests hear every sound where it was played.
TEST(SilentSoundTest, ASilentDeviceStopsMixingAndTheNextSoundPlaysOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runInOwnProcess([] {
                    kevtest::TempDir dir;
                    kevtest::writeAlsoftConfig(dir.path(), "null", dir / "unused.wav");
                    if (!check(startSoundDevice() == 1, "the null device opens"))
                        return false;
                    g_frameDt = 0.01f;
                    const auto ogg = kevtest::oggTone(2, kRate, 0.25, 0.5f);
                    KCSoundData* sound = g_soundDevice->addSound(ogg.data(), ogg.size(), 1, true);
                    bool ok = check(sound != nullptr, "the sound is created");
                    StreamThread thread;
                    ok &= check(!g_soundDevice->paused(), "a new device mixes");
                    const auto until = Clock::now() + 3000ms;
                    while (!g_soundDevice->paused() && Clock::now() < until)
                        std::this_thread::sleep_for(20ms);
                    ok &= check(g_soundDevice->paused(), "a second of silence pauses the mixing");
                    if (sound) {
                        sound->play();
                        ok &= check(!g_soundDevice->paused(), "a sound to play resumes it");
                        const auto end = Clock::now() + 2000ms;
                        while (sound->isPlaying() && Clock::now() < end)
                            std::this_thread::sleep_for(5ms);
                        ok &= check(!sound->isPlaying() && !sound->hasSource(), "the sound played out");
                    }
                    thread.stop();
                    stopSoundDevice();
                    return ok;
                }),
                testing::ExitedWithCode(0), "");
}

TEST(SilentSoundTest, NoDeviceWarnsOnceAndTheGameGoesOnSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runInOwnProcess([] {
                    kevtest::TempDir dir;
                    // The wave backend cannot create its file: no device opens.
                    kevtest::writeAlsoftConfig(dir.path(), "wave", dir / "missing" / "out.wav");
                    std::vector<std::string> boxes;
                    setMessageBoxSink([&boxes](const std::string& caption, const std::string& text) {
                        boxes.push_back(caption + "|" + text);
                    });
                    const bool ok =
                        check(startSoundDevice() == -1, "no device opens") &&
                        check(boxes == std::vector<std::string>{
                                           "Warning|No sound device has been detected. The "
                                           "game will continue without audio."},
                              "one Warning box") &&
                        check(g_soundDevice != nullptr, "the device object stays") &&
                        playsAndStopsSilently(false);
                    setMessageBoxSink(nullptr);
                    return ok;
                }),
                testing::ExitedWithCode(0), "");
}
