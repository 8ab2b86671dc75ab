#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct OggVorbis_File;

// The Ogg bytes the decoder reads through the memory callbacks below.
struct KCOggMemory {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// Decoder callbacks over a KCOggMemory. Reads never go past the data: a
// position at or beyond the end reads nothing.
size_t oggMemoryRead(void* ptr, size_t size, size_t count, void* source);
int oggMemorySeek(void* source, int64_t offset, int origin);
long oggMemoryTell(void* source);

// One Ogg Vorbis sound decoded from its file bytes in memory and played
// through an OpenAL source: either from one buffer holding the whole sound,
// or streamed in chunks through two buffers that the streaming thread refills.
// Until it plays, a sound holds only its file bytes: a whole sound is decoded
// into its buffer on its first play, a stream has a decoder only while it
// plays. Source, buffer and decoder work happens under g_audioLock.
class KCSoundData {
public:
    static constexpr uint32_t kStreamChunk = 48000;
    static constexpr int kMaxSources = 16;
    static constexpr int kFormatMono16 = 0x1101;
    static constexpr int kFormatStereo16 = 0x1103;

    KCSoundData();
    ~KCSoundData();
    KCSoundData(const KCSoundData&) = delete;
    KCSoundData& operator=(const KCSoundData&) = delete;

    // 1, or -112 when the bytes are no readable Ogg Vorbis stream.
    int open(std::vector<uint8_t> bytes, int bufferCount, bool whole);
    // True only when the sound was already playing; false otherwise (also
    // after starting it, and when no source was free or no context exists).
    bool play();
    void stop();
    // One pass of the streaming thread over this sound.
    void updateStream();
    // The sound plays, or waits for its start: the device must go on mixing.
    bool audible() const;
    // Bytes decoded into the buffer, 0 at the end of the stream, or a
    // negative decoder error.
    int fillBuffer(uint32_t buffer);
    void resumeIfStopped();
    // True while the source plays.
    bool getState();
    void free();

    // Gain of the source; kept and given to every source the sound gets.
    void setGain(float gain);
    float gain() const { return m_gain.load(); }
    void setLooped(bool looped) { m_looped = looped; }
    bool looped() const { return m_looped.load(); }
    void setStartDelay(float seconds) { m_startDelay = seconds; }
    float startDelay() const { return m_startDelay.load(); }

    bool isPlaying() const { return m_playing.load(); }
    bool hasSource() const { return m_source.load() != 0; }
    bool whole() const { return m_whole; }
    // True while a decoder is open over the file bytes.
    bool holdsDecoder() const;
    bool hasContext() const { return m_context != nullptr; }
    int format() const { return m_format; }
    int rate() const { return m_rate; }
    int bufferCount() const { return m_bufferCount; }
    uint32_t chunkSize() const { return m_chunkSize; }
    // Play time of a streamed sound, as the streaming thread counts it.
    float elapsed() const;
    // Length of the decoded sound in seconds (0 when it is not open).
    double totalTime() const;
    // The file bytes the sound decodes from; they live as long as the sound.
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    // Number of OpenAL sources that exist (at most kMaxSources).
    static int liveSources();

private:
    void rewind();
    // The decoder over the file bytes, at their start, with its PCM buffer;
    // false when the bytes are no readable stream.
    bool openDecoder();
    void closeDecoder();
    // A whole sound is decoded into its buffer on its first play.
    void decodeWholeOnce();
    void deleteBuffers();
    bool checkError();
    int sourceState() const;
    int refillAndQueue(uint32_t buffer);

    uint32_t m_chunkSize = 0;
    OggVorbis_File* m_vorbis = nullptr;
    int m_bufferCount = 1;
    std::vector<char> m_pcm;
    float m_elapsed = 0.0f;
    std::vector<uint8_t> m_bytes;
    KCOggMemory m_memory;
    int m_format = kFormatStereo16;
    int m_rate = 0;
    std::atomic<uint32_t> m_source{0};
    uint32_t m_buffers[2] = {0, 0};
    bool m_whole = false;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_looped{false};
    std::atomic<float> m_startDelay{0.0f};
    void* m_context = nullptr;
    std::atomic<float> m_gain{1.0f};
    // A non-looped stream whose last chunk is queued: it stops once the
    // source has played everything.
    bool m_draining = false;
    // The whole sound's buffer holds its samples.
    bool m_decoded = false;
    double m_totalTime = 0.0;
};
