// The seven sound effects, synthesised: impacts and explosion from filtered noise, tunes from harmonic tones,
// and an engine note built only from whole periods of its loop so that it repeats without a seam.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/detmath.h"
#include "shell/dataset.h"
#include "tools/datagen/dataset.h"

namespace {

using Signal = std::vector<double>;

constexpr double kTwoPi = 2.0 * M_PI;

// A small xorshift generator with a fixed seed: the same noise on every run.
struct Noise {
    uint32_t state;
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

int Samples(double seconds)
{
    return static_cast<int>(std::lround(seconds * kSampleRate));
}
double Time(int n)
{
    return static_cast<double>(n) / kSampleRate;
}

// One-pole low-pass coefficient for a cut-off frequency.
double LowPass(double hz)
{
    return 1.0 - DetExp(-kTwoPi * hz / kSampleRate);
}

// Shapes a one-shot: a short rise, a smooth fall to silence at the end, no offset, a given peak (0..1). A drive
// above 0 rounds off the loudest moments first (a soft saturation), so that a short bang sounds as loud as a tune.
std::vector<uint8_t> Finish(Signal s, double rise, double fall, double peak, double drive = 0)
{
    const int n = static_cast<int>(s.size());
    if (drive > 0) {
        double loudest = 1e-12;
        for (double v : s)
            loudest = std::max(loudest, std::fabs(v));
        for (double& v : s)
            v = DetTanh(drive * v / loudest);
    }
    Signal envelope(n, 1.0);
    const int up = std::max(1, Samples(rise));
    const int down = std::max(1, Samples(fall));
    for (int i = 0; i < n; ++i) {
        if (i < up)
            envelope[i] *= 0.5 - 0.5 * DetCos(M_PI * i / up);
        if (i >= n - down)
            envelope[i] *= 0.5 - 0.5 * DetCos(M_PI * (n - 1 - i) / down);
    }
    // Remove the mean in proportion to the envelope, so that the ends stay at silence.
    double sum = 0, weight = 0;
    for (int i = 0; i < n; ++i) {
        sum += s[i] * envelope[i];
        weight += envelope[i] * envelope[i];
    }
    double top = 1e-12;
    for (int i = 0; i < n; ++i) {
        s[i] = (s[i] - sum / weight) * envelope[i];
        top = std::max(top, std::fabs(s[i]));
    }
    std::vector<uint8_t> out(n);
    for (int i = 0; i < n; ++i) {
        const long v = std::lround(128.0 + 127.0 * peak * s[i] / top);
        out[i] = static_cast<uint8_t>(std::min(254L, std::max(2L, v)));
    }
    return out;
}

std::vector<uint8_t> Crash()
{
    const int n = Samples(1.0);
    Signal s(n);
    Noise noise{0x1F2E3D4Cu};
    double phase = 0, low = 0, lower = 0;
    const double partials[4][3] = {{317, 0.30, 0.25}, {541, 0.22, 0.18}, {863, 0.16, 0.12}, {1297, 0.10, 0.08}};
    for (int i = 0; i < n; ++i) {
        const double t = Time(i);
        phase += kTwoPi * (34 + 75 * DetExp(-t / 0.12)) / kSampleRate;
        double v = 0.9 * DetExp(-t / 0.30) * DetSin(phase);
        const double a = LowPass(250 + 3800 * DetExp(-t / 0.10));
        low += a * (noise.Next() - low);
        lower += a * (low - lower);
        v += 1.6 * DetExp(-t / 0.22) * lower;
        for (const auto& p : partials)
            v += p[1] * DetExp(-t / p[2]) * DetSin(kTwoPi * p[0] * t);
        s[i] = v;
    }
    return Finish(s, 0.003, 0.08, 0.92, 2.5);
}

std::vector<uint8_t> Fire()
{
    const int n = Samples(0.25);
    Signal s(n);
    Noise noise{0x5A5A1234u};
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = Time(i);
        phase += kTwoPi * (180 + 1500 * DetExp(-t / 0.05)) / kSampleRate;
        const double tone = DetSin(phase) + 0.35 * DetSin(3 * phase);
        s[i] = DetExp(-t / 0.09) * (tone + 0.15 * noise.Next());
    }
    return Finish(s, 0.002, 0.03, 0.70);
}

std::vector<uint8_t> ShotHitsTree()
{
    const int n = Samples(0.30);
    Signal s(n);
    Noise noise{0x0BADCAFEu};
    double phase = 0, previous = 0;
    for (int i = 0; i < n; ++i) {
        const double t = Time(i);
        const double white = noise.Next();
        double v = 0.8 * DetExp(-t / 0.012) * (white - previous);  // the crack: bright, very short
        previous = white;
        phase += kTwoPi * (85 + 70 * DetExp(-t / 0.04)) / kSampleRate;
        v += DetExp(-t / 0.07) * DetSin(phase);  // the thud of the trunk
        v += 0.3 * DetExp(-t / 0.035) * (DetSin(kTwoPi * 480 * t) + DetSin(kTwoPi * 730 * t));
        s[i] = v;
    }
    return Finish(s, 0.001, 0.04, 0.85, 1.5);
}

std::vector<uint8_t> Explosion()
{
    const int n = Samples(0.8);
    Signal s(n);
    Noise noise{0xDEADBEEFu};
    Noise sparks{0x13579BDFu};
    double low = 0, lower = 0, phase = 0, crackle = 0;
    for (int i = 0; i < n; ++i) {
        const double t = Time(i);
        const double a = LowPass(200 + 3000 * DetExp(-t / 0.12));
        low += a * (noise.Next() - low);
        lower += a * (low - lower);
        double v = 1.8 * DetExp(-t / 0.28) * lower;
        phase += kTwoPi * (30 + 20 * DetExp(-t / 0.2)) / kSampleRate;
        v += 0.6 * DetExp(-t / 0.35) * DetSin(phase);
        // Crackle: sparse sharp pops, fewer as the blast dies away.
        if ((sparks.Next() + 1) / 2 < 0.004 * DetExp(-t / 0.3))
            crackle = 0.5 * sparks.Next();
        crackle *= 0.9;
        v += crackle;
        s[i] = v;
    }
    return Finish(s, 0.004, 0.10, 0.92, 2.5);
}

struct Note {
    double hz;
    double start;
    double length;
};

// A tune of notes with a harmonic timbre (amplitude of harmonic k given by the weight function), each note with
// its own short rise and fall; the last note decays and may bend in pitch.
Signal Tune(const std::vector<Note>& notes, double seconds, double (*weight)(int), double lastBend)
{
    const int n = Samples(seconds);
    Signal s(n, 0.0);
    for (size_t k = 0; k < notes.size(); ++k) {
        const Note& note = notes[k];
        const bool last = k + 1 == notes.size();
        const int first = Samples(note.start);
        const int count = Samples(note.length);
        double phase = 0;
        for (int i = 0; i < count && first + i < n; ++i) {
            const double t = Time(i);
            double env = std::min(1.0, t / 0.008) * std::min(1.0, (note.length - t) / 0.03);
            double hz = note.hz;
            if (last) {
                env *= DetExp(-t / (note.length * 0.6));
                hz *= DetPow(2.0, lastBend * t / note.length / 12) * (1 + 0.006 * DetSin(kTwoPi * 5.5 * t));
            }
            phase += kTwoPi * hz / kSampleRate;
            double v = 0;
            for (int h = 1; h * hz < 4800; ++h)
                v += weight(h) * DetSin(h * phase);
            s[first + i] += env * v;
        }
    }
    return s;
}

double Brass(int h)
{
    return 1.0 / h;
}
double Soft(int h)
{
    return h % 2 ? 1.0 / (h * h) : 0.0;
}

std::vector<uint8_t> ZoneFanfare()
{
    const std::vector<Note> notes = {
        {523.25, 0.00, 0.11}, {659.26, 0.11, 0.11}, {783.99, 0.22, 0.11}, {1046.50, 0.33, 0.66}};
    return Finish(Tune(notes, 1.0, Brass, 0), 0.002, 0.03, 0.72);
}

std::vector<uint8_t> GameOver()
{
    const std::vector<Note> notes = {
        {392.00, 0.00, 0.30}, {329.63, 0.30, 0.30}, {261.63, 0.60, 0.30}, {196.00, 0.90, 0.60}};
    return Finish(Tune(notes, 1.5, Soft, -1.0), 0.002, 0.05, 0.45);
}

// The engine loop: 0.4 s, every component a whole number of periods of it (harmonics of 27.5 Hz, an amplitude
// wobble of 2.5 Hz), so the last sample leads into the first exactly as any sample leads into the next.
std::vector<uint8_t> Engine()
{
    const int n = Samples(0.4);
    const double base = 27.5;  // two firings per turn of a twin: strong harmonics of 55 Hz, weak odd ones
    Signal s(n, 0.0);
    Noise noise{0x2468ACE1u};
    for (int k = 1; k * base < 1000; ++k) {
        const double amplitude = (k % 2 ? 0.35 : 1.0) / DetPow(k, 0.8);
        const double phase = M_PI * noise.Next();
        for (int i = 0; i < n; ++i)
            s[i] += amplitude * DetSin(kTwoPi * k * base * Time(i) + phase);
    }
    double top = 1e-12;
    for (int i = 0; i < n; ++i) {
        s[i] *= 1 + 0.08 * DetSin(kTwoPi * 2.5 * Time(i));
        top = std::max(top, std::fabs(s[i]));
    }
    std::vector<uint8_t> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(std::lround(128.0 + 127.0 * 0.5 * s[i] / top));
    return out;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<Sound> MakeSounds()
{
    // By slot, each under its slot's file name.
    const std::vector<uint8_t> effects[SOUND_FILE_COUNT] = {Crash(),       Fire(),     ShotHitsTree(), Explosion(),
                                                            ZoneFanfare(), GameOver(), Engine()};
    std::vector<Sound> sounds;
    for (int slot = 0; slot < SOUND_FILE_COUNT; ++slot)
        sounds.push_back({SOUND_FILES[slot], effects[slot]});
    return sounds;
}

bool WriteWave(const std::string& path, const std::vector<uint8_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size());
    const uint32_t pad = dataBytes % 2;  // chunks are padded to an even length
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLe(out, 4 + 8 + 16 + 8 + dataBytes + pad, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);            // PCM
    PutLe(out, 1, 2);            // mono
    PutLe(out, kSampleRate, 4);  // samples per second
    PutLe(out, kSampleRate, 4);  // bytes per second
    PutLe(out, 1, 2);            // block alignment
    PutLe(out, 8, 2);            // bits per sample
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    out.insert(out.end(), samples.begin(), samples.end());
    if (pad)
        out.push_back(128);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}
