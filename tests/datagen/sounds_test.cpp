// The seven sound effects as the game reads them: format, length, level, offset, clean ends and a seamless loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sound/wave.h"
#include "tests/datagen/support.h"

namespace {

struct Wave {
    WaveFile file = {};
    int result;
    explicit Wave(const char* name) : result(ReadWaveFile(DataPath(name).c_str(), &file)) {}
    ~Wave()
    {
        if (result == 0)
            FreeWaveFile(&file);
    }
    int At(uint32_t i) const
    {
        return file.data[i] - 128;
    }
};

struct Effect {
    const char* file;
    double minSeconds, maxSeconds;
    bool loops;
};

const Effect kEffects[] = {
    {"1.wav", 0.8, 1.2, false},   // crash
    {"2.wav", 0.05, 0.3, false},  // fire
    {"3.wav", 0.05, 0.5, false},  // shot hits a tree
    {"4.wav", 0.6, 1.0, false},   // shot hits an enemy
    {"5.wav", 0.8, 1.2, false},   // zone begins
    {"6.wav", 1.2, 1.8, false},   // game over
    {"7.wav", 0.1, 2.0, true},    // engine
};

TEST(Sounds, AreEightBitMonoPcmAt11025HzOfTheirLength)
{
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.file);
        Wave w(e.file);
        ASSERT_EQ(w.result, 0);
        EXPECT_EQ(w.file.formatTag, 1);
        EXPECT_EQ(w.file.channels, 1);
        EXPECT_EQ(w.file.fileRate, 11025u);
        EXPECT_EQ(w.file.bytesPerSecond, 11025u);
        EXPECT_EQ(w.file.blockAlign, 1);
        EXPECT_EQ(w.file.bitsPerSample, 8);
        EXPECT_EQ(w.file.bytesInFile, w.file.dataBytes);
        const double seconds = w.file.dataBytes / 11025.0;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
    }
}

// Levels: no sample at either rail, no offset from the centre value 128, one-shots of like loudness (mean
// square level) and the engine quieter, since it plays all the time.
TEST(Sounds, StayOffTheRailsWithBalancedLevelsAndNoOffset)
{
    double quietest = 1e9, loudest = 0;
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.file);
        Wave w(e.file);
        ASSERT_EQ(w.result, 0);
        ASSERT_GT(w.file.bytesInFile, 0u);
        int peak = 0;
        double sum = 0, squares = 0;
        for (uint32_t i = 0; i < w.file.bytesInFile; ++i) {
            EXPECT_GT(w.file.data[i], 0) << "sample " << i;
            EXPECT_LT(w.file.data[i], 255) << "sample " << i;
            peak = std::max(peak, std::abs(w.At(i)));
            sum += w.At(i);
            squares += w.At(i) * w.At(i);
        }
        EXPECT_LE(peak, 120);
        EXPECT_LT(std::fabs(sum / w.file.bytesInFile), 0.75);
        const double level = std::sqrt(squares / w.file.bytesInFile);
        if (e.loops) {
            EXPECT_GE(level, 10);
            EXPECT_LE(level, 30);
        } else {
            quietest = std::min(quietest, level);
            loudest = std::max(loudest, level);
        }
    }
    EXPECT_GE(quietest, 18);
    EXPECT_LE(loudest, 2 * quietest);
}

// A one-shot rises from silence and dies away to silence, so that neither end clicks.
TEST(Sounds, OneShotsStartAndEndInSilence)
{
    for (const Effect& e : kEffects) {
        if (e.loops)
            continue;
        SCOPED_TRACE(e.file);
        Wave w(e.file);
        ASSERT_EQ(w.result, 0);
        const uint32_t n = w.file.bytesInFile;
        ASSERT_GT(n, 100u);
        EXPECT_LE(std::abs(w.At(0)), 1);
        EXPECT_LE(std::abs(w.At(n - 1)), 1);
        for (uint32_t i = n - 20; i < n; ++i)
            EXPECT_LE(std::abs(w.At(i)), 4) << "sample " << i;
    }
}

// The engine loops: the step from its last sample back to its first is no larger than its ordinary steps.
TEST(Sounds, EngineLoopHasNoSeam)
{
    Wave w("7.wav");
    ASSERT_EQ(w.result, 0);
    const uint32_t n = w.file.bytesInFile;
    ASSERT_GT(n, 2u);
    double typical = 0;
    int largest = 0;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const int step = std::abs(w.At(i + 1) - w.At(i));
        typical += step;
        largest = std::max(largest, step);
    }
    typical /= n - 1;
    const int seam = std::abs(w.At(0) - w.At(n - 1));
    EXPECT_LE(seam, 2 * typical + 1);
    EXPECT_LE(seam, largest);
}

}  // namespace
