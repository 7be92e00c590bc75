// Demos at run time, their files: the checksum of the data set, opening a demo before start-up, writing a recording
// at the end, and the line that reports a run.
#include "shell/demo.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/frame.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/failure.h"
#include "shell/dataset.h"
#include "shell/sha256.h"

// The one demo state of the process: OpenDemo resets and fills it before start-up, the pass
// routines update it, and CloseDemo and DemoLine read it at the end.
Demo demo;

namespace {

// Copies the file's bytes in binary mode; false when it cannot be opened or the stream goes bad
// while copying, and then text is left as it was.
bool ReadWholeFile(const char* path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return false;
    *text = bytes.str();
    return true;
}

}  // namespace

// Only the model files are hashed, not the sounds, read from the working folder and fed as one
// stream; the first unreadable file returns 1 before Sha256End, so hex is not written.
int DataChecksum(char hex[65])
{
    Sha256 hash;
    Sha256Begin(&hash);
    for (const char* name : MODEL_FILES) {
        std::string bytes;
        if (!ReadWholeFile(name, &bytes))
            return 1;
        Sha256Add(&hash, bytes.data(), bytes.size());
    }
    Sha256End(&hash, hex);
    return 0;
}

int OpenDemo(int mode, const char* path)
{
    // Starts every field from its default, so counters and runs from an earlier demo never carry
    // over.
    demo = Demo{};
    demo.mode = mode;
    demo.path = path;
    if (mode == DEMO_RECORD) {
        // Find out now, before anything starts, whether the demo can be written; a file made only to find out goes.
        std::FILE* existing = std::fopen(path, "rb");
        if (existing)
            std::fclose(existing);
        // Append mode creates a missing file but leaves an existing one's bytes as they are;
        // CloseDemo rewrites it with "wb" only at the end.
        std::FILE* file = std::fopen(path, "ab");
        if (!file) {
            RecordFailure("cannot record a demo", path, std::strerror(errno));
            return 1;
        }
        std::fclose(file);
        if (!existing)
            std::remove(path);
        // The checksum goes into the recording itself, so the written file names the data set that
        // a later playback must match.
        if (DataChecksum(demo.recording.data) != 0) {
            RecordFailure("cannot record a demo", path, "the data set cannot be read");
            return 1;
        }
        HookDemoInput();
        return 0;
    }
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        RecordFailure("cannot play demo", path, std::strerror(errno));
        return 1;
    }
    std::string error;
    if (ParseDemo(text, &demo.recording, &error) != 0) {
        RecordFailure("cannot play demo", path, error.c_str());
        return 1;
    }
    char data[65];
    if (DataChecksum(data) != 0 || std::strcmp(data, demo.recording.data) != 0) {
        RecordFailure("cannot play demo", path, "line 3: recorded with another data set");
        return 1;
    }
    HookDemoInput();
    return 0;
}

int CloseDemo()
{
    // Unhooked for every mode, a playback's included; only a recording goes on to write.
    inputReadHook = nullptr;
    if (demo.mode != DEMO_RECORD)
        return 0;
    // Taken only now, after LoadGameData may have drawn the seed from the clock and read the start
    // from the files.
    demo.recording.seed = runMode.seed;
    demo.recording.start = runMode.start;
    const std::string text = FormatDemo(demo.recording);
    std::FILE* file = std::fopen(demo.path.c_str(), "wb");
    if (!file) {
        RecordFailure("cannot write the demo", demo.path.c_str(), std::strerror(errno));
        return 1;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close runs even after a short write, and its failure counts too.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        RecordFailure("cannot write the demo", demo.path.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

std::string DemoLine()
{
    const Bike& rider = bikes[0];
    // A lost game has turned the score into whole points; a running or abandoned one still counts 1/32 points.
    const int32_t points = rider.lives == 0 ? rider.score : rider.score >> 5;
    const double seconds = (demo.endTicks - demo.startTicks) / 1000.0;
    // Ticks are milliseconds: 600 passes over 12000 ticks give 12 s and 50 per second; no elapsed
    // time reports a rate of 0.
    const double rate = seconds > 0 ? demo.passes / seconds : 0.0;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s: %" PRIu32 " passes, %" PRIu32 " game frames in %.3f s, %.1f frames/s; score %" PRId32
                  " zone %" PRId32 " lives %" PRId32 " trees %" PRId32 " highscore %" PRId32,
                  demo.mode == DEMO_RECORD ? "record" : "timedemo", demo.passes, demo.gameFrames, seconds, rate, points,
                  zone, rider.lives, treeCount, highScore);
    return line;
}
