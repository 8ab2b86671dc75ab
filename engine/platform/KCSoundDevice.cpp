/*
 * Opens one OpenAL device and context sized for the game's sources, keeps the sounds added to it,
 * and runs a streaming loop that updates every sound each 10 ms and, where the device allows,
 * pauses its mixing after a second of silence. g_audioLock guards the sound list, the
 * paused-device list and all source work; resumeSoundDevice, called when a sound starts, lifts
 * such a pause. openSoundDeviceAhead may open the device on its own thread; startSoundDevice then
 * joins that thread and takes the device, or opens one itself, and stopSoundDevice joins any
 * opening still running before deleting the device.
 */
#include "engine/platform/KCSoundDevice.h"

#include "engine/base/KCThreads.h"
#include "engine/base/KCMessageBox.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// Recursive because KCSoundData methods lock it and call each other while holding it (play calls
// stop, free calls stop), and updateStreams holds it across every sound's updateStream.
std::recursive_mutex g_audioLock;
KCAudioDevice* g_soundDevice = nullptr;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Set by soundStreamStop and cleared by soundStreamStart; the loop checks it before each pass and
// does not join anything.
std::atomic<bool> g_streamStopRequested{false};

// A monotonic clock, so the quiet timer does not jump with wall-clock changes.
uint64_t steadyMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Silence this long pauses the device's mixing.
constexpr uint64_t kPauseAfterMs = 1000;

// The devices paused for silence (under the audio lock).
std::vector<ALCdevice*> g_pausedDevices;

bool isPaused(ALCdevice* device)
{
    return std::find(g_pausedDevices.begin(), g_pausedDevices.end(), device) != g_pausedDevices.end();
}

} // namespace

void warnNoSoundDevice()
{
    showMessageBox("Warning",
                   "No sound device has been detected. The game will continue without audio.");
}

KCAudioDevice::KCAudioDevice() = default;

KCAudioDevice::~KCAudioDevice()
{
    destroy();
}

int KCAudioDevice::init()
{
    // A second init on an opened device does nothing and reports success.
    if (m_device)
        return 1;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return -1;
    // The mixer sets up a voice, with its filters and buffers, for every
    // source the context may have: the game has at most kMaxSources at
    // once, and no effect sends (it uses no reverb or other effect slot).
    const ALCint attributes[] = {ALC_MONO_SOURCES, KCSoundData::kMaxSources,
                                 ALC_STEREO_SOURCES, KCSoundData::kMaxSources,
                                 ALC_MAX_AUXILIARY_SENDS, 0,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return -1;
    }
    // KCSoundData::open takes the current context, so a sound opened while none is current keeps
    // none and its play() returns false.
    alcMakeContextCurrent(context);
    m_device = device;
    m_context = context;

    const float pos[3] = {1.0f, 1.0f, 1.0f};
    const float vel[3] = {0.0f, 0.0f, 0.0f};
    const float ori[6] = {1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    std::copy(pos, pos + 3, m_listenerPos);
    std::copy(vel, vel + 3, m_listenerVel);
    std::copy(ori, ori + 6, m_listenerOri);
    alListenerfv(AL_POSITION, m_listenerPos);
    alListenerfv(AL_VELOCITY, m_listenerVel);
    alListenerfv(AL_ORIENTATION, m_listenerOri);
    // Only stored; nothing here acts on it.
    m_contextError = alcGetError(device);
    // A device that writes a file keeps silence as time in it: only a
    // device that plays in real time stops mixing while nothing plays.
    const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // A case-sensitive substring match on the device's name.
    const bool writesFile = name && std::string(name).find("Wave File Writer") != std::string::npos;
    m_canPause = !writesFile && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE;
    m_quietSince = 0;
    return 1;
}

void KCAudioDevice::pauseWhenSilent(bool audible)
{
    if (audible) {
        m_quietSince = 0;
        return;
    }
    // m_quietSince of 0 means not quiet; any audible pass resets it. Quiet first seen at 5000 ms:
    // passes before 6000 wait, the first at 6000 or later may pause.
    const uint64_t now = steadyMilliseconds();
    if (m_quietSince == 0)
        m_quietSince = now;
    auto* device = static_cast<ALCdevice*>(m_device);
    if (!m_canPause || !device || isPaused(device) || now - m_quietSince < kPauseAfterMs)
        return;
    // The device is listed as paused only when the extension function was found and called, so
    // resumeSoundDevice has a pause to undo.
    auto pause = reinterpret_cast<void (*)(ALCdevice*)>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    if (pause) {
        pause(device);
        g_pausedDevices.push_back(device);
    }
}

bool KCAudioDevice::paused() const
{
    Lock lock(g_audioLock);
    return isPaused(static_cast<ALCdevice*>(m_device));
}

void resumeSoundDevice(void* alcContext)
{
    Lock lock(g_audioLock);
    // A null context gives a null device, which is never listed, so the call returns at once.
    ALCdevice* device = alcContext ? alcGetContextsDevice(static_cast<ALCcontext*>(alcContext)) : nullptr;
    const auto it = std::find(g_pausedDevices.begin(), g_pausedDevices.end(), device);
    if (it == g_pausedDevices.end())
        return;
    auto resume = reinterpret_cast<void (*)(ALCdevice*)>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    if (resume)
        resume(device);
    g_pausedDevices.erase(it);
}

KCSoundData* KCAudioDevice::addSound(std::vector<uint8_t> bytes, int bufferCount, bool whole)
{
    auto sound = std::make_unique<KCSoundData>();
    // A sound that fails to open is destroyed here and never listed; the caller gets null.
    if (sound->open(std::move(bytes), bufferCount, whole) != 1)
        return nullptr;
    Lock lock(g_audioLock);
    m_sounds.push_back(std::move(sound));
    return m_sounds.back().get();
}

KCSoundData* KCAudioDevice::addSound(const void* bytes, size_t size, int bufferCount, bool whole)
{
    // Null with size 0 goes on as an empty byte vector.
    if (!bytes && size != 0)
        return nullptr;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return addSound(std::vector<uint8_t>(begin, begin + size), bufferCount, whole);
}

int KCAudioDevice::removeSound(KCSoundData* sound)
{
    Lock lock(g_audioLock);
    auto it = std::find_if(m_sounds.begin(), m_sounds.end(),
                           [sound](const auto& s) { return s.get() == sound; });
    if (it == m_sounds.end())
        return -1;
    // Erasing destroys the sound, whose destructor gives back its source and buffers under this
    // same lock; the caller's pointer dangles afterwards.
    m_sounds.erase(it);
    return 1;
}

size_t KCAudioDevice::soundCount() const
{
    Lock lock(g_audioLock);
    return m_sounds.size();
}

void KCAudioDevice::updateStreams()
{
    if (!m_device)
        return;
    Lock lock(g_audioLock);
    bool audible = false;
    for (auto& sound : m_sounds) {
        sound->updateStream();
        // updateStream runs before the flag is read, so every sound still gets its pass once one
        // is audible.
        audible = sound->audible() || audible;
    }
    pauseWhenSilent(audible);
}

void KCAudioDevice::destroy()
{
    Lock lock(g_audioLock);
    // Dropping the device from the paused list keeps a later device at the same address from
    // looking paused.
    g_pausedDevices.erase(std::remove(g_pausedDevices.begin(), g_pausedDevices.end(), static_cast<ALCdevice*>(m_device)),
                          g_pausedDevices.end());
    // The sounds' sources and buffers belong to the context: they go first.
    m_sounds.clear();
    if (m_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
        m_context = nullptr;
    }
    // Closed only after its context is destroyed.
    if (m_device) {
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
        m_device = nullptr;
    }
}

namespace {

// The device being opened ahead, and the result of opening it: both belong
// to the opening thread until it is joined.
struct DeviceAhead {
    std::thread opening;
    std::unique_ptr<KCAudioDevice> device;
    // Written by the opening thread; read only after take has joined it.
    int result = -1;

    // The device, once opened (none when nothing was opened ahead).
    std::unique_ptr<KCAudioDevice> take()
    {
        // Joining makes init's effects and result visible to this thread.
        if (opening.joinable())
            opening.join();
        return std::move(device);
    }
    // A start-up that ended before the device was taken closes it here.
    ~DeviceAhead() { take(); }
};

DeviceAhead g_ahead;

} // namespace

void openSoundDeviceAhead()
{
    // Does nothing while a device runs, an opening is under way, or an opened device waits to be
    // taken.
    if (g_soundDevice || g_ahead.opening.joinable() || g_ahead.device)
        return;
    g_ahead.device = std::make_unique<KCAudioDevice>();
    // The thread gets a raw pointer; the unique_ptr stays in g_ahead, so the device outlives the
    // thread until take.
    g_ahead.opening = std::thread([device = g_ahead.device.get()] { g_ahead.result = device->init(); });
}

int startSoundDevice(bool warn)
{
    int result = -1;
    // When a device already exists, the one opened ahead is destroyed at the end of this statement
    // and the existing one's init is called again.
    if (auto ahead = g_ahead.take(); ahead && !g_soundDevice) {
        g_soundDevice = ahead.release();
        result = g_ahead.result;
    } else {
        if (!g_soundDevice)
            g_soundDevice = new KCAudioDevice;
        result = g_soundDevice->init();
    }
    // Set even when init failed.
    g_soundBank = g_soundDevice;
    if (result != 1 && warn)
        warnNoSoundDevice();
    return result;
}

void stopSoundDevice()
{
    // Joins an opening still running so the thread never outlives its device; a device opened
    // ahead and never taken is destroyed here.
    g_ahead.take();
    g_soundBank = nullptr;
    delete g_soundDevice;
    g_soundDevice = nullptr;
}

int32_t soundStreamThread(void*)
{
    // Either flag ends the loop after the pass in progress.
    while (!g_streamStopRequested.load() && !threadStopRequested()) {
        if (KCAudioDevice* device = g_soundDevice)
            device->updateStreams();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -113;
}

void soundStreamStart()
{
    g_streamStopRequested = false;
}

void soundStreamStop()
{
    g_streamStopRequested = true;
}
