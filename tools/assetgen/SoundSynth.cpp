/*
 * Synthesises the game's sound effects and two music loops in code and encodes each one as a mono
 * Ogg Vorbis file. Track is a buffer of float samples in which voices mix by adding. add sums an
 * oscillator given as a frequency over time, a waveform over phase and a gain envelope, and noise
 * sums filtered noise. makeSounds builds each sound on a Track, scales it to a peak, passes it to
 * writeOgg and returns the file names.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace assetgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float noteHz(int midi)
{
    // Equal-tempered pitch with note 69 at 440 Hz, each semitone a factor of 2^(1/12), so note 72
    // is about 523.3 Hz and note 60 about 261.6 Hz.
    return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

// A deterministic noise source, so every build makes the same files.
struct Noise {
    uint32_t state = 0x12345678u;
    float next()
    {
        // A linear congruential step that wraps modulo 2^32; the top 24 bits then map to [-1, 1).
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }
};

class Track {
public:
    explicit Track(float seconds) : m_samples(size_t(seconds * float(kSampleRate)), 0.0f) {}

    // Adds a voice from `start` for `length` seconds: `wave` gives the sample
    // at a phase in cycles, `envelope` the gain at a time in seconds.
    void add(float start, float length, const std::function<float(float t)>& freq,
             const std::function<float(double phase)>& wave,
             const std::function<float(float t)>& envelope, float gain)
    {
        // A negative start is clamped to 0, and samples past the track's end are dropped, so
        // voices that run long are cut.
        const size_t first = size_t(std::max(0.0f, start) * float(kSampleRate));
        const size_t count = size_t(length * float(kSampleRate));
        // Phase counts cycles and grows by freq / rate per sample, so a gliding frequency changes
        // pitch without a jump in the wave; t restarts at 0 for each voice.
        double phase = 0.0;
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            m_samples[first + i] += wave(phase) * envelope(t) * gain;
            phase += double(freq(t)) / double(kSampleRate);
        }
    }

    void noise(float start, float length, float gain, float decay, float smoothing)
    {
        // Each call starts a fresh Noise, so every burst replays the same sequence.
        Noise n;
        float low = 0.0f;
        const size_t first = size_t(start * float(kSampleRate));
        const size_t count = size_t(length * float(kSampleRate));
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            // One-pole low-pass: low moves a `smoothing` share of the way toward each new value,
            // so 1 passes raw noise and 0.05 gives a dull rush; the burst fades as exp(-t *
            // decay).
            low += (n.next() - low) * smoothing;
            m_samples[first + i] += low * gain * std::exp(-t * decay);
        }
    }

    // Scales the whole track so its loudest sample is `peak`.
    std::vector<float> normalised(float peak) const
    {
        float top = 0.0f;
        for (float s : m_samples)
            top = std::max(top, std::fabs(s));
        std::vector<float> out = m_samples;
        // A silent track comes back unchanged; a loudest sample of 2.0 with peak 0.5 scales every
        // sample by 0.25.
        if (top > 0.0f)
            for (float& s : out)
                s *= peak / top;
        return out;
    }

    std::vector<float>& samples() { return m_samples; }

private:
    std::vector<float> m_samples;
};

float sine(double phase)
{
    // Reducing the phase to its fraction first keeps precision as the phase grows over a long
    // voice.
    return float(std::sin(kTwoPi * double(float(phase - std::floor(phase)))));
}

float triangle(double phase)
{
    const float p = float(phase - std::floor(phase));
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

// A soft bell: a sine with a quieter octave and a touch of the fifth above it.
float bell(double phase)
{
    return sine(phase) + 0.35f * sine(phase * 2.0) + 0.12f * sine(phase * 3.0);
}

// A mellow buzz for the wrong move: a few odd harmonics only.
float buzz(double phase)
{
    return sine(phase) + 0.4f * sine(phase * 3.0) + 0.2f * sine(phase * 5.0);
}

std::function<float(float)> constant(float hz)
{
    return [hz](float) { return hz; };
}

std::function<float(float)> decay(float rate, float attack = 0.004f)
{
    return [=](float t) {
        // Gain rises linearly over `attack` (4 ms by default) while the exponential already runs;
        // rate 5 leaves e^-5, under 1 %, after one second.
        const float a = t < attack ? t / attack : 1.0f;
        return a * std::exp(-t * rate);
    };
}

// Attack, hold at full, then release to silence at `length`.
std::function<float(float)> pad(float length, float attack, float release)
{
    return [=](float t) {
        if (t < attack)
            return t / attack;
        if (t > length - release)
            return std::max(0.0f, (length - t) / release);
        return 1.0f;
    };
}

void chime(Track& track, float start, int midi, float length, float gain)
{
    // A rate of 5 / length leaves about 0.7 % of the gain at the end of length, whatever length
    // is.
    track.add(start, length, constant(noteHz(midi)), bell, decay(5.0f / length), gain);
}

std::vector<float> clickSound(float hz, float length, float rate, float noiseGain)
{
    Track t(length);
    // A sine plus a quieter partial at 2.01 times its frequency that dies 1.6 times faster, then a
    // 12 ms noise tick fading at 300 per second.
    t.add(0.0f, length, constant(hz), sine, decay(rate, 0.001f), 1.0f);
    t.add(0.0f, length, constant(hz * 2.01f), sine, decay(rate * 1.6f, 0.001f), 0.3f);
    t.noise(0.0f, 0.012f, noiseGain, 300.0f, 0.5f);
    return t.normalised(0.55f);
}

std::vector<float> arpeggio(const std::vector<int>& notes, float step, float tail, float peak)
{
    // Note i starts at step * i and lasts tail + step * (n - i), so all notes end together with
    // the track; levelwin's four notes 0.11 apart with tail 1.2 make 1.64 s.
    Track t(step * float(notes.size()) + tail);
    for (size_t i = 0; i < notes.size(); ++i)
        chime(t, step * float(i), notes[i], tail + step * float(notes.size() - i), 0.5f);
    return t.normalised(peak);
}

// A calm loop of four bars per chord line: a soft pad under a slow
// arpeggio and a bass note on each bar. The loop ends where it began, so the
// playlist can start it again without a jump.
std::vector<float> musicLoop(const std::vector<std::vector<int>>& chords, float bpm,
                             const std::vector<int>& pattern)
{
    // At 84 bpm a beat is about 0.714 s and a bar about 2.857 s, so eight chords last about 22.9
    // s.
    const float beat = 60.0f / bpm;
    const float bar = beat * 4.0f;
    Track t(bar * float(chords.size()));
    for (size_t c = 0; c < chords.size(); ++c) {
        const float start = bar * float(c);
        const std::vector<int>& chord = chords[c];
        for (int note : chord)
            t.add(start, bar, constant(noteHz(note)), triangle, pad(bar, 0.35f, 0.45f), 0.10f);
        // Each chord holds one bar as triangle pads over a sine bass an octave below its first
        // note; chords must not be empty.
        t.add(start, bar, constant(noteHz(chord[0] - 12)), sine, pad(bar, 0.05f, 0.3f), 0.22f);
        for (size_t s = 0; s < 8; ++s) {
            const int pick = pattern[s % pattern.size()];
            // Eight half-beat steps fill the bar: a pick indexes the chord modulo its size, picks
            // of 3 or more go up an octave, and the whole figure sounds an octave above the chord,
            // so in {60, 64, 67} pick 3 plays 84.
            const int note = chord[size_t(pick) % chord.size()] + (pick >= 3 ? 12 : 0);
            // Lasting 1.6 beats, each note rings into the next bar; in the last bar the track's
            // end cuts it.
            t.add(start + beat * 0.5f * float(s), beat * 1.6f, constant(noteHz(note + 12)), bell,
                  decay(3.2f, 0.01f), 0.13f);
        }
    }
    return t.normalised(0.45f);
}

} // namespace

void writeOgg(const std::string& path, const std::vector<float>& samples)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number keeps the output the same from build to build.
    ogg_stream_init(&os, 0x4B45560A);

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    auto writePage = [&](const ogg_page& og) {
        std::fwrite(og.header, 1, size_t(og.header_len), file.get());
        std::fwrite(og.body, 1, size_t(og.body_len), file.get());
    };

    ogg_packet header, comment, code;
    // The three header packets come first, and flushing puts them on pages of their own so that
    // audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0)
        writePage(og);

    const size_t chunk = 4096;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(chunk, samples.size() - done);
        // Writing 0 samples tells the encoder the input has ended, so it finishes and marks its
        // last page as the end of the stream; empty input gets here at once and yields headers
        // only.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buffer[0], samples.data() + done, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        // Each ready block is analysed and passed through bitrate management; its packets go into
        // the stream, which gives out only full pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
        // Without this, input that has ended but produced no end-of-stream page would keep the
        // loop running.
        if (n == 0 && !eos) {
            // Everything is analysed; flush what is left.
            while (ogg_stream_flush(&os, &og) != 0)
                writePage(og);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (std::ferror(file.get()))
        throw std::runtime_error("write error on " + path);
}

std::vector<std::string> makeSounds(const std::string& folder)
{
    std::vector<std::pair<std::string, std::vector<float>>> sounds;

    sounds.emplace_back("btnclick", clickSound(1250.0f, 0.06f, 70.0f, 0.2f));
    sounds.emplace_back("click", clickSound(950.0f, 0.05f, 90.0f, 0.15f));
    sounds.emplace_back("control", clickSound(720.0f, 0.07f, 60.0f, 0.1f));
    sounds.emplace_back("fulltileclick", clickSound(540.0f, 0.10f, 45.0f, 0.35f));
    sounds.emplace_back("emptytileclick", clickSound(880.0f, 0.07f, 65.0f, 0.12f));

    {
        Track t(0.32f);
        // Two buzzes 7 Hz apart both slide down 60 Hz per second, 19.2 Hz over 0.32 s, so they
        // beat seven times a second throughout.
        t.add(0.0f, 0.32f, [](float s) { return 190.0f - 60.0f * s; }, buzz, decay(9.0f, 0.005f),
              1.0f);
        t.add(0.0f, 0.32f, [](float s) { return 197.0f - 60.0f * s; }, buzz, decay(9.0f, 0.005f),
              0.8f);
        sounds.emplace_back("errorclick", t.normalised(0.5f));
    }
    // C major arpeggio rising to the octave, then a held chord.
    {
        std::vector<float> s = arpeggio({72, 76, 79, 84}, 0.11f, 1.2f, 0.6f);
        sounds.emplace_back("levelwin", s);
    }
    {
        Track t(1.5f);
        const int notes[] = {67, 65, 62, 59};
        // Four falling notes 0.22 s apart; the last one, starting at 0.66 s, would run to 1.56 s
        // and is cut at the track's 1.5 s end.
        for (int i = 0; i < 4; ++i)
            t.add(0.22f * float(i), 0.9f, constant(noteHz(notes[i])), triangle, decay(3.0f, 0.01f),
                  0.5f);
        sounds.emplace_back("levelloose", t.normalised(0.5f));
    }
    {
        Track t(0.7f);
        // A dull noise swell under two chimes that come in at 0.12 s and 0.20 s.
        t.noise(0.0f, 0.5f, 0.25f, 6.0f, 0.05f);
        chime(t, 0.12f, 79, 0.55f, 0.5f);
        chime(t, 0.20f, 84, 0.5f, 0.4f);
        sounds.emplace_back("levelshow", t.normalised(0.45f));
    }
    sounds.emplace_back("hint", arpeggio({84, 88, 91, 96}, 0.05f, 0.4f, 0.45f));
    {
        Track t(0.6f);
        chime(t, 0.0f, 84, 0.6f, 0.6f);
        chime(t, 0.0f, 91, 0.5f, 0.25f);
        sounds.emplace_back("star_one", t.normalised(0.55f));
    }
    // The second and third finish stars ring a step higher each, so that a
    // three-star result climbs.
    {
        Track t(0.6f);
        chime(t, 0.0f, 88, 0.6f, 0.6f);
        chime(t, 0.0f, 95, 0.5f, 0.25f);
        sounds.emplace_back("star_two", t.normalised(0.55f));
    }
    {
        Track t(0.8f);
        chime(t, 0.0f, 91, 0.8f, 0.6f);
        chime(t, 0.0f, 96, 0.7f, 0.3f);
        chime(t, 0.06f, 103, 0.5f, 0.15f);
        sounds.emplace_back("star_three", t.normalised(0.55f));
    }
    {
        Track t(0.4f);
        chime(t, 0.0f, 83, 0.12f, 0.5f);
        chime(t, 0.08f, 88, 0.32f, 0.5f);
        sounds.emplace_back("coin", t.normalised(0.5f));
    }
    sounds.emplace_back("buyclick", arpeggio({79, 88}, 0.07f, 0.35f, 0.5f));
    {
        Track t(1.2f);
        for (int n : {72, 76, 79, 84})
            chime(t, 0.0f, n, 1.2f, 0.35f);
        t.noise(0.0f, 0.3f, 0.1f, 12.0f, 0.3f);
        sounds.emplace_back("success_purchase_open", t.normalised(0.5f));
    }

    // Two calm tracks for the music playlist.
    sounds.emplace_back("music01", musicLoop({{60, 64, 67}, {57, 60, 64}, {53, 57, 60, 64},
                                              {55, 59, 62}, {60, 64, 67}, {57, 60, 64},
                                              {53, 57, 60}, {55, 59, 62, 65}},
                                             84.0f, {0, 1, 2, 3, 2, 1, 2, 1}));
    sounds.emplace_back("music02", musicLoop({{57, 60, 64}, {53, 57, 60}, {48, 52, 55},
                                              {55, 59, 62}, {57, 60, 64}, {53, 57, 60, 64},
                                              {50, 53, 57}, {52, 56, 59}},
                                             76.0f, {0, 2, 1, 3, 1, 2, 0, 2}));

    std::vector<std::string> names;
    // Files are written in list order; a throw leaves the earlier files in place and skips the
    // rest. Names come back with ".ogg" but without the folder.
    for (const auto& [name, samples] : sounds) {
        writeOgg(folder + "/" + name + ".ogg", samples);
        names.push_back(name + ".ogg");
    }
    return names;
}

} // namespace assetgen
