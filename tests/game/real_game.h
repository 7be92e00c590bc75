// The game on the real SDL layer for the frame-time report and the pictures: start-up as the entry point does it,
// the scripted rider's keys added to each keyboard read, and the moments at which each game frame reads the clock.
//
// Programs that use this are linked with the tick count and the device-state read wrapped
// (-Wl,--wrap=_Z16PlatGetTickCountv -Wl,--wrap=_Z18PlatGetDeviceStateP15PlatInputDevicejPv).
#pragma once

#include <chrono>
#include <cstdint>

typedef std::chrono::steady_clock Clock;

// Keys (0x80) that every keyboard read reports down in addition to the real keyboard.
extern uint8_t scriptedKeys[256];

// Set measuring, clear ticksThisFrame before a game frame: its first tick read (the frame's start) and its second
// (the end of its work, where the pacing spin begins) are noted.
extern bool measuring;
extern int ticksThisFrame;
extern uint32_t frameStartTick;
extern Clock::time_point frameStart;
extern Clock::time_point workEnd;
// The latest tick read: after a game frame, the moment its pacing wait ended.
extern Clock::time_point lastTickRead;
// The processor time of the whole process (the renderer's threads included) at the same two reads, in milliseconds:
// the work's cost, whatever else the machine is doing.
extern double frameStartCpu;
extern double workEndCpu;
// The processor time that the whole process has used so far, in milliseconds.
double ProcessCpuMilliseconds();

// When not 0, the tick count the game reads is not the clock's: each read returns the previous one plus tickStep, so
// a tickStep of 33 or more ends every game frame's pacing spin at once and the game runs as fast as it can draw.
extern uint32_t tickStep;

// The game's start-up up to its first title frame: SDL, input, clipper, angle tables, data set from the working
// folder, display, clear colour, sound. Returns 0 on success.
int StartRealGame();
// Takes the window system's next message, as each pass of the frame loop does.
void TakeOneMessage();
