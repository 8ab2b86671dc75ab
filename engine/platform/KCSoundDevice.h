#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/KCSoundBank.h"
#include "engine/platform/KCSoundData.h"

// Guards the list of live sounds and every creation, start, stop and deletion
// of sources and buffers. Recursive: a refill re-enters it through play and
// stop.
extern std::recursive_mutex g_audioLock;

// The OpenAL device and context, and the list of live sounds.
class KCAudioDevice : public KCSoundBank {
public:
    KCAudioDevice();
    ~KCAudioDevice() override;
    KCAudioDevice(const KCAudioDevice&) = delete;
    KCAudioDevice& operator=(const KCAudioDevice&) = delete;

    // Opens the default device: 1, or -1 when no device opens.
    int init();
    int open() { return init(); }
    bool isOpen() const { return m_device != nullptr; }

    // Opens a sound from its Ogg bytes and keeps it in the live list; none
    // when the bytes are unreadable.
    KCSoundData* addSound(std::vector<uint8_t> bytes, int bufferCount, bool whole) override;
    KCSoundData* addSound(const void* bytes, size_t size, int bufferCount, bool whole);
    // Frees and deletes the sound: 1, or -1 when it is not in the list.
    int removeSound(KCSoundData* sound) override;
    // Releases the context and device and forgets the live list.
    void destroy();

    // One pass of the streaming thread: every live sound, in list order.
    void updateStreams();
    // The device's mixing stops while nothing plays for a while (a mixer
    // that mixes silence costs as much as one that mixes sound), and starts
    // again before a sound plays. Under the audio lock.
    void pauseWhenSilent(bool audible);
    bool paused() const;
    size_t soundCount() const;

private:
    void* m_device = nullptr;
    void* m_context = nullptr;
    float m_listenerPos[3] = {0, 0, 0};
    float m_listenerVel[3] = {0, 0, 0};
    float m_listenerOri[6] = {0, 0, 0, 0, 0, 0};
    int m_contextError = 0;
    bool m_canPause = false;
    // When the sounds went quiet (steady milliseconds), 0 while one plays.
    uint64_t m_quietSince = 0;
    std::vector<std::unique_ptr<KCSoundData>> m_sounds;
};

using KCSoundDevice = KCAudioDevice;

// The one sound device (null when none was created).
extern KCAudioDevice* g_soundDevice;

// Engine start-up, first step: opens a device on a thread of its own, so
// that the audio system's start overlaps the window's and the graphics
// driver's. Nothing else touches OpenAL until startSoundDevice.
void openSoundDeviceAhead();
// Engine start-up: creates g_soundDevice (or takes the one opened ahead,
// once it is open), installs it as g_soundBank and opens it. When no device
// opens the "Warning" message is shown (unless `warn` is false: the caller
// shows it later with warnNoSoundDevice) and the game goes on silent.
// Returns the result of opening.
int startSoundDevice(bool warn = true);
// The "Warning" message that no sound device opened.
void warnNoSoundDevice();
// Engine tear-down (after the streaming thread has ended): closes OpenAL and
// deletes g_soundDevice (g_soundBank with it).
void stopSoundDevice();

// The streaming thread. Every 10 ms it refills the streamed sounds of
// g_soundDevice, until it is asked to end; it is then joined, never killed.
// The frame runs it as
//     record = startThread(soundStreamThread, nullptr);
// and ends it at tear-down, before the device goes, with stopThread(record)
// (the record's stop flag ends the loop). A thread not started through
// startThread ends with soundStreamStop() and is joined by its owner;
// soundStreamStart() re-arms the body after that. Returns -113 once stopped.
int32_t soundStreamThread(void* argument);
void soundStreamStart();
void soundStreamStop();
// Before a sound of the context plays: its device mixes again if it was
// paused for silence. Under the audio lock.
void resumeSoundDevice(void* alcContext);
