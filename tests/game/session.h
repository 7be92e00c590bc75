// A whole game session in-process: the real data set, the real screen routines, the double's devices and fake clock,
// one input snapshot per frame; demos played as input frames, and a text dump of the world state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/demo_format.h"

// One frame of input: the keys down (key codes), the mouse's horizontal motion and its button bits (bit i: button i).
struct InputFrame {
    std::vector<int> keys;
    int32_t lX = 0;
    int buttons = 0;

    bool operator==(const InputFrame& other) const
    {
        return keys == other.keys && lX == other.lX && buttons == other.buttons;
    }
};

// A demo's passes as input frames, one for each pass.
std::vector<InputFrame> DemoFrames(const DemoRecording& demo);

// The counts of the events that a session went through, as the world state shows them from frame to frame.
struct SessionEvents {
    int newGames = 0;
    int crashes = 0;
    int enemiesShot[3] = {0, 0, 0};
    int zoneStarts = 0;  // zone starts after the first of each game
    int gamesOver = 0;
    int escapes = 0;
};

class Session {
public:
    // Starts the subsystems over a private copy of the data set, seeds the random source and shows the title screen.
    explicit Session(uint32_t seed);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One pass of the frame loop with this input held. Returns false once the quit message has been posted.
    bool Frame(const InputFrame& input);

    int frameNumber() const
    {
        return frames_;
    }
    const SessionEvents& events() const
    {
        return events_;
    }
    // The event lines and the periodic state lines so far.
    const std::string& dump() const
    {
        return dump_;
    }
    // Adds a state line to the dump every `every` frames (0: never).
    void DumpEvery(int every)
    {
        dumpEvery_ = every;
    }

private:
    void NoteEvents();
    void DumpState();

    std::string folder_;
    std::string dump_;
    SessionEvents events_;
    int frames_ = 0;
    int dumpEvery_ = 0;

    // The state of the previous frame that the events are read from.
    void (*lastScreen_)() = nullptr;
    int32_t lastZone_ = 0;
    int32_t lastLives_ = 0;
    bool lastCrashing_ = false;
    bool lastLive_[3] = {false, false, false};
};

// The name of a screen routine.
const char* ScreenName(void (*routine)());

// Runs frames with the input that policy gives until done() holds after a frame, or until maxFrames have run; each
// frame's input is appended to record when one is given. Returns whether done() came to hold.
bool RunUntil(Session& session, std::vector<InputFrame>* record, const std::function<InputFrame()>& policy,
              const std::function<bool()>& done, int maxFrames);
