#include "engine/platform/KCSoundData.h"

#include "engine/base/FrameTime.h"
#include "engine/platform/KCSoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Sources that exist right now; changed only under g_audioLock.
int g_liveSources = 0;

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

size_t oggMemoryRead(void* ptr, size_t size, size_t count, void* source)
{
    auto* mem = static_cast<KCOggMemory*>(source);
    if (!mem || !ptr || mem->pos >= mem->size)
        return 0;
    size_t wanted = 0;
    if (__builtin_mul_overflow(size, count, &wanted))
        wanted = SIZE_MAX;
    const size_t n = std::min(wanted, mem->size - mem->pos);
    std::memcpy(ptr, mem->data + mem->pos, n);
    mem->pos += n;
    return n;
}

int oggMemorySeek(void* source, int64_t offset, int origin)
{
    auto* mem = static_cast<KCOggMemory*>(source);
    if (!mem)
        return -1;
    int64_t base = 0;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(mem->pos); break;
    case SEEK_END: base = static_cast<int64_t>(mem->size); break;
    default: return -1;
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return -1;
    // A position past the end is allowed; reads from there give nothing.
    mem->pos = static_cast<size_t>(target);
    return 0;
}

long oggMemoryTell(void* source)
{
    auto* mem = static_cast<KCOggMemory*>(source);
    if (!mem)
        return -1;
    return static_cast<long>(std::min<size_t>(mem->pos, LONG_MAX));
}

KCSoundData::KCSoundData() = default;

KCSoundData::~KCSoundData()
{
    free();
}

int KCSoundData::liveSources()
{
    Lock lock(g_audioLock);
    return g_liveSources;
}

int KCSoundData::open(std::vector<uint8_t> bytes, int bufferCount, bool whole)
{
    free();
    m_bytes = std::move(bytes);
    m_bufferCount = bufferCount;
    m_whole = whole;
    if (!openDecoder())
        return -112;
    const vorbis_info* info = ov_info(m_vorbis, -1);
    m_format = (info && info->channels == 1) ? kFormatMono16 : kFormatStereo16;
    m_rate = info ? static_cast<int>(info->rate) : 0;
    m_totalTime = std::max(ov_time_total(m_vorbis, -1), 0.0);

    if (whole) {
        // Four bytes per frame, as for stereo; a length the int byte count
        // of a fill cannot hold is no sound this game can have.
        const ogg_int64_t frames = std::max<ogg_int64_t>(ov_pcm_total(m_vorbis, -1), 0);
        if (frames > INT_MAX / 4) {
            free();
            return -112;
        }
        m_chunkSize = static_cast<uint32_t>(frames * 4);
    } else {
        m_chunkSize = kStreamChunk;
    }
    // Until it plays, a sound costs only its file bytes: most of a game's
    // sounds wait a long time for their first play or never get one, and
    // a decoder holds far more than a short sound's file.
    closeDecoder();

    Lock lock(g_audioLock);
    m_context = alcGetCurrentContext();
    if (whole && m_context) {
        alGenBuffers(2, m_buffers);
        if (checkError())
            m_buffers[0] = m_buffers[1] = 0;
    }
    return 1;
}

bool KCSoundData::openDecoder()
{
    closeDecoder();
    m_memory = KCOggMemory{m_bytes.data(), m_bytes.size(), 0};
    const ov_callbacks callbacks{oggMemoryRead, oggMemorySeek, nullptr, oggMemoryTell};
    m_vorbis = new OggVorbis_File;
    if (ov_open_callbacks(&m_memory, m_vorbis, nullptr, 0, callbacks) != 0) {
        // A failed open has already cleared the decoder.
        delete m_vorbis;
        m_vorbis = nullptr;
        return false;
    }
    m_pcm.assign(m_chunkSize, 0);
    return true;
}

void KCSoundData::closeDecoder()
{
    if (m_vorbis) {
        ov_clear(m_vorbis);
        delete m_vorbis;
        m_vorbis = nullptr;
    }
    m_pcm.clear();
    m_pcm.shrink_to_fit();
}

void KCSoundData::decodeWholeOnce()
{
    if (m_decoded || !m_buffers[0])
        return;
    m_decoded = true;
    if (openDecoder())
        fillBuffer(m_buffers[0]);
    // The buffer keeps the samples; the decoder and its copy go.
    closeDecoder();
}

float KCSoundData::elapsed() const
{
    Lock lock(g_audioLock);
    return m_elapsed;
}

bool KCSoundData::holdsDecoder() const
{
    Lock lock(g_audioLock);
    return m_vorbis != nullptr;
}

double KCSoundData::totalTime() const
{
    return m_totalTime;
}

bool KCSoundData::checkError()
{
    return alGetError() != AL_NO_ERROR;
}

int KCSoundData::sourceState() const
{
    ALint state = AL_STOPPED;
    if (m_source)
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state;
}

void KCSoundData::rewind()
{
    if (m_vorbis)
        ov_pcm_seek(m_vorbis, 0);
}

int KCSoundData::fillBuffer(uint32_t buffer)
{
    if (!m_vorbis)
        return 0;
    size_t filled = 0;
    while (filled < m_chunkSize) {
        int section = 0;
        const int want = static_cast<int>(std::min<size_t>(m_chunkSize - filled, INT_MAX));
        const long got = ov_read(m_vorbis, m_pcm.data() + filled, want, 0, 2, 1, &section);
        if (got < 0)
            return static_cast<int>(got);
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    alBufferData(buffer, m_format, m_pcm.data(), static_cast<ALsizei>(filled), m_rate);
    alGetError();
    return static_cast<int>(filled);
}

// Refills a buffer of a streamed sound and queues it. At the end of a looped
// stream the buffer is filled from the start at once, so the loop has no gap.
// Returns the bytes queued (0 at the end of a stream that does not loop) or a
// negative decoder error.
int KCSoundData::refillAndQueue(uint32_t buffer)
{
    int n = fillBuffer(buffer);
    if (n == 0) {
        rewind();
        if (m_looped)
            n = fillBuffer(buffer);
    }
    if (n > 0) {
        ALuint id = buffer;
        alSourceQueueBuffers(m_source, 1, &id);
    }
    return n;
}

bool KCSoundData::play()
{
    if (!m_context)
        return false;
    Lock lock(g_audioLock);
    if (m_playing)
        return true;
    if (!m_source && g_liveSources < kMaxSources) {
        ALuint id = 0;
        alGetError();
        alGenSources(1, &id);
        if (!checkError() && id != 0) {
            m_source = id;
            ++g_liveSources;
        }
    }
    if (!m_source)
        return false;

    m_playing = true;
    m_draining = false;
    const ALuint src = m_source;
    alSourcef(src, AL_GAIN, m_gain);
    if (m_whole) {
        decodeWholeOnce();
        alSourcei(src, AL_BUFFER, static_cast<ALint>(m_buffers[0]));
    } else {
        // A stream decodes only while it plays.
        if (!openDecoder()) {
            stop();
            return false;
        }
        alGenBuffers(2, m_buffers);
        if (checkError()) {
            m_buffers[0] = m_buffers[1] = 0;
            stop();
            return false;
        }
        // Both buffers hold sound before the source sees them.
        for (uint32_t buffer : m_buffers) {
            const int n = refillAndQueue(buffer);
            if (n < 0) {
                stop();
                return false;
            }
            if (n == 0) {
                m_draining = true;
                break;
            }
        }
    }
    resumeSoundDevice(m_context);
    alSourcePlay(src);
    if (checkError())
        stop();
    return false;
}

void KCSoundData::deleteBuffers()
{
    if (m_buffers[0] || m_buffers[1]) {
        alDeleteBuffers(2, m_buffers);
        alGetError();
    }
    m_buffers[0] = m_buffers[1] = 0;
}

void KCSoundData::stop()
{
    if (!m_context || !m_source)
        return;
    Lock lock(g_audioLock);
    if (!m_source)
        return;
    const ALuint src = m_source;
    alSourceStop(src);
    alDeleteSources(1, &src);
    alGetError();
    m_source = 0;
    --g_liveSources;
    if (!m_whole) {
        deleteBuffers();
        // The next play opens the stream again at its start.
        closeDecoder();
    }
    m_playing = false;
    m_draining = false;
}

void KCSoundData::resumeIfStopped()
{
    if (!m_playing || m_elapsed == 0.0f || !m_source)
        return;
    if (sourceState() != AL_PLAYING) {
        alSourcePlay(m_source);
        if (checkError())
            stop();
    }
}

void KCSoundData::updateStream()
{
    Lock lock(g_audioLock);
    const float delay = m_startDelay;
    if (delay > 0.0f) {
        const float left = delay - g_frameDt.load();
        if (left <= 0.0f) {
            m_startDelay = 0.0f;
            play();
        } else {
            m_startDelay = left;
        }
        return;
    }
    if (!m_context || !m_source || !m_playing)
        return;

    if (m_whole) {
        if (sourceState() == AL_PLAYING)
            return;
        stop();
        if (m_looped)
            play();
        return;
    }

    // The last chunk of a stream that does not loop is queued: stop once
    // the source has played it out.
    if (m_draining) {
        if (sourceState() != AL_PLAYING)
            stop();
        return;
    }
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (processed < 1)
        return;
    // Every processed buffer is refilled: after a starved source stopped,
    // restarting it must not replay a stale chunk.
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (checkError())
            break;
        const int n = refillAndQueue(buffer);
        if (n < 0) {
            stop();
            return;
        }
        if (n == 0) {
            m_draining = true;
            if (sourceState() != AL_PLAYING)
                stop();
            return;
        }
    }
    m_elapsed += g_frameDt.load();
    resumeIfStopped();
}

bool KCSoundData::audible() const
{
    return m_startDelay.load() > 0.0f || (m_context && m_source && m_playing);
}

bool KCSoundData::getState()
{
    Lock lock(g_audioLock);
    return m_source && sourceState() == AL_PLAYING;
}

void KCSoundData::setGain(float gain)
{
    Lock lock(g_audioLock);
    m_gain = gain;
    if (m_source)
        alSourcef(m_source, AL_GAIN, gain);
}

void KCSoundData::free()
{
    Lock lock(g_audioLock);
    // A sound that goes away gives its source back first.
    stop();
    closeDecoder();
    if (m_whole && m_context)
        deleteBuffers();
    m_decoded = false;
    m_totalTime = 0.0;
}
