#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kevtest {

// Interleaved samples in -1..1 of a sine tone.
std::vector<float> sineWave(int channels, int rate, double seconds, double frequency,
                            float amplitude);

// Encodes interleaved samples in -1..1 as an Ogg Vorbis file with
// libvorbisenc.
std::vector<uint8_t> encodeOgg(int channels, int rate, const std::vector<float>& interleaved);

// A sine tone encoded as Ogg Vorbis.
std::vector<uint8_t> oggTone(int channels, int rate, double seconds, float amplitude,
                             double frequency = 440.0);

// Writes an OpenAL Soft config into `folder` that selects `drivers` (for
// example "wave" or "null") at 48 kHz, 16-bit stereo, the wave backend
// writing to `waveFile`, and points ALSOFT_CONF at it. OpenAL Soft reads its
// config once per process, before it opens the first device.
std::filesystem::path writeAlsoftConfig(const std::filesystem::path& folder,
                                        const std::string& drivers,
                                        const std::filesystem::path& waveFile);

// The wave backend of this process: the first call writes the config into a
// folder that lives as long as the process and returns the file the backend
// writes (rewritten each time a device opens, complete once it is closed).
const std::filesystem::path& useWaveBackend();

// A WAV file read back: samples interleaved, scaled to -1..1.
struct WavData {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0.0; }
    // Root mean square over every channel of frames [first, first + count).
    double rms(size_t first, size_t count) const;
    // The frames whose 5 ms window is louder than `threshold` (RMS): the
    // first and one past the last such window, and the longest run of quiet
    // windows between them (all in frames). Nothing heard: first == end.
    struct Heard {
        size_t first = 0;
        size_t end = 0;
        size_t longestGap = 0;
        double seconds(int sampleRate) const { return sampleRate ? double(end - first) / sampleRate : 0.0; }
    };
    Heard heard(double threshold = 0.01) const;
};

// Reads a 16-bit PCM or 32-bit float WAV file (plain or extensible header).
bool readWav(const std::filesystem::path& file, WavData& out);

} // namespace kevtest
