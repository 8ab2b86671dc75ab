/*
 * Makes and inspects audio for the sound tests. sineWave builds interleaved float samples,
 * encodeOgg packs them into Ogg Vorbis bytes with libvorbis, and oggTone chains the two.
 * writeAlsoftConfig and useWaveBackend point OpenAL Soft at its wave-file output through
 * ALSOFT_CONF. readWav then loads that file, and WavData's rms and heard find where it is loud.
 */
#include "support/SoundFixtures.h"

#include "support/TempDir.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace kevtest {

std::vector<float> sineWave(int channels, int rate, double seconds, double frequency,
                            float amplitude)
{
    // The frame count is rounded: 0.1 s at 44100 Hz gives 4410 frames. Every channel of a frame
    // gets the same value.
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = v;
    }
    return out;
}

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    // Each page is stored as its header followed by its body, the order they take in an Ogg file.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> encodeOgg(int channels, int rate, const std::vector<float>& interleaved)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Encoding uses VBR at quality 0.5; if the library refuses the channel and rate, info is
    // cleared before the throw.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    // The three header packets go in first, and the flush puts them on their own pages ahead of
    // any audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // A trailing partial frame in the input is ignored.
    const size_t frames = interleaved.size() / channels;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // Blocks of 1,024 frames, then an empty write that ends the stream.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * channels + c];
            done += n;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        // Each round drains the finished blocks into packets and the packets into pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    // The loop ends only after the page carrying the end-of-stream flag has been
                    // appended.
                    eos = eos || ogg_page_eos(&page);
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> oggTone(int channels, int rate, double seconds, float amplitude,
                             double frequency)
{
    return encodeOgg(channels, rate, sineWave(channels, rate, seconds, frequency, amplitude));
}

std::filesystem::path writeAlsoftConfig(const std::filesystem::path& folder,
                                        const std::string& drivers,
                                        const std::filesystem::path& waveFile)
{
    const auto config = folder / "alsoft.conf";
    std::ofstream out(config);
    // Routes output to the wave driver as 48 kHz stereo 16-bit samples written to waveFile.
    out << "[general]\n"
        << "drivers = " << drivers << "\n"
        << "channels = stereo\n"
        << "sample-type = int16\n"
        << "frequency = 48000\n"
        << "period_size = 512\n"
        << "periods = 2\n"
        << "hrtf = false\n"
        << "[wave]\n"
        << "file = " << waveFile.string() << "\n";
    out.close();
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    return config;
}

const std::filesystem::path& useWaveBackend()
{
    static TempDir* folder = new TempDir; // lives until the process ends
    // The static initialiser runs once, so the config is written once per process and every call
    // returns the same wave path.
    static const std::filesystem::path wave = [] {
        const auto file = folder->path() / "out.wav";
        writeAlsoftConfig(folder->path(), "wave", file);
        return file;
    }();
    return wave;
}

double WavData::rms(size_t first, size_t count) const
{
    // A WAV with no channels, or a start past the end, measures as 0.
    if (channels == 0 || first >= frames())
        return 0.0;
    // The count is clipped to the frames left: rms(90, 20) on 100 frames uses frames 90 to 99.
    count = std::min(count, frames() - first);
    double sum = 0.0;
    for (size_t i = first * channels; i < (first + count) * channels; ++i)
        sum += double(samples[i]) * samples[i];
    // The mean is taken over all samples of all channels in the range.
    return count ? std::sqrt(sum / double(count * channels)) : 0.0;
}

WavData::Heard WavData::heard(double threshold) const
{
    Heard h;
    // Each window is rate/200 frames, 5 ms; at 48000 Hz that is 240 frames, and at least 1 frame
    // for rates below 200.
    const size_t window = std::max<size_t>(1, size_t(rate) / 200);
    bool any = false;
    size_t quietRun = 0;
    // Only whole windows are measured, so a partial window at the end is ignored.
    for (size_t at = 0; at + window <= frames(); at += window) {
        if (rms(at, window) > threshold) {
            if (!any)
                h.first = at;
            else
                h.longestGap = std::max(h.longestGap, quietRun);
            any = true;
            quietRun = 0;
            // end is one past the last loud window, in frames.
            h.end = at + window;
        } else if (any) {
            quietRun += window;
        }
    }
    return h;
}

namespace {

uint32_t le32(const uint8_t* p)
{
    // Little-endian: p = {01 02 03 04} gives 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool readWav(const std::filesystem::path& file, WavData& out)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // A RIFF header is "RIFF", a 32-bit size, then "WAVE", 12 bytes in all.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    bool isFloat = false;
    // out is reset even when the parse later fails, so nothing from an earlier call remains.
    out = WavData{};
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = le32(chunk + 4);
        const size_t body = at + 8;
        // avail clips a declared chunk size to the bytes actually present in a truncated file.
        const size_t avail = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            const uint16_t tag = le16(chunk + 8);
            out.channels = le16(chunk + 10);
            out.rate = int(le32(chunk + 12));
            // In the fmt body the tag is at offset 0, channels at 2, rate at 4 and bits per sample
            // at 14. Tag 3 means IEEE float.
            bits = le16(chunk + 22);
            isFloat = tag == 3;
            if (tag == 0xFFFE && avail >= 26) // extensible: the sub-format's first word
                isFloat = le16(chunk + 8 + 24) == 3;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const uint8_t* data = chunk + 8;
            // Only 16-bit integers, scaled into [-1, 1), and 32-bit floats are decoded. Any other
            // layout returns false, and so does a data chunk that comes before fmt, because bits
            // is still 0 then.
            if (bits == 16) {
                for (size_t i = 0; i + 2 <= avail; i += 2)
                    out.samples.push_back(int16_t(le16(data + i)) / 32768.0f);
            } else if (bits == 32 && isFloat) {
                for (size_t i = 0; i + 4 <= avail; i += 4) {
                    const uint32_t word = le32(data + i);
                    float f;
                    std::memcpy(&f, &word, 4);
                    out.samples.push_back(f);
                }
            } else {
                return false;
            }
            // The first data chunk ends the parse; it succeeds only if a fmt chunk gave a channel
            // count.
            return out.channels > 0;
        }
        // Chunks are padded to an even length, so a 7-byte chunk is followed by the next one 8
        // bytes after its body starts.
        at = body + size + (size & 1);
    }
    return false;
}

} // namespace kevtest
