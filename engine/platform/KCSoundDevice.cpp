#include "engine/platform/KCSoundDevice.h"

#include "engine/base/KCThreads.h"
#include "engine/base/KCMessageBox.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

std::recursive_mutex g_audioLock;
KCAudioDevice* g_soundDevice = nullptr;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::atomic<bool> g_streamStopRequested{false};

void warnNoSoundDevice()
{
    showMessageBox("Warning",
                   "No sound device has been detected. The game will continue without audio.");
}

} // namespace

KCAudioDevice::KCAudioDevice() = default;

KCAudioDevice::~KCAudioDevice()
{
    destroy();
}

int KCAudioDevice::init()
{
    if (m_device)
        return 1;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return -1;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return -1;
    }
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
    m_contextError = alcGetError(device);
    return 1;
}

KCSoundData* KCAudioDevice::addSound(std::vector<uint8_t> bytes, int bufferCount, bool whole)
{
    auto sound = std::make_unique<KCSoundData>();
    if (sound->open(std::move(bytes), bufferCount, whole) != 1)
        return nullptr;
    Lock lock(g_audioLock);
    m_sounds.push_back(std::move(sound));
    return m_sounds.back().get();
}

KCSoundData* KCAudioDevice::addSound(const void* bytes, size_t size, int bufferCount, bool whole)
{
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
    for (auto& sound : m_sounds)
        sound->updateStream();
}

void KCAudioDevice::destroy()
{
    Lock lock(g_audioLock);
    // The sounds' sources and buffers belong to the context: they go first.
    m_sounds.clear();
    if (m_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
        m_device = nullptr;
    }
}

int startSoundDevice()
{
    if (!g_soundDevice)
        g_soundDevice = new KCAudioDevice;
    g_soundBank = g_soundDevice;
    const int result = g_soundDevice->init();
    if (result != 1)
        warnNoSoundDevice();
    return result;
}

void stopSoundDevice()
{
    g_soundBank = nullptr;
    delete g_soundDevice;
    g_soundDevice = nullptr;
}

int32_t soundStreamThread(void*)
{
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
