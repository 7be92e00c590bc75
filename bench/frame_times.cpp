// Frame-time report: game frames of a scripted game on the real SDL layer and the OpenGL back end, in a chosen zone
// (zone z has 15 z trees, at most 300; zone 20 by default), with the work of each frame (up to its pacing wait), its
// processor time, the frame period and the processor use of the whole process measured.
// With "title" it measures the title screen instead: its passes per second, the period of its glow pulse and the
// processor use of the process while the player looks at it; it fails when the passes come faster than 60 a second,
// the pulse repeats faster than every 0.35 s, or the process uses more than 10% of a core at a load of 2 or less.
//
// Run it in a copy of the run folder, under an X server:
//     xvfb-run -a -s "-screen 0 640x480x24 -noreset" frame_times [frames] [zone] [batched|immediate|alternate]
//     xvfb-run -a -s "-screen 0 640x480x24 -noreset" frame_times title [seconds]
// The back end sends the polygons batched (the default) or immediately; "alternate" switches between the two from
// frame to frame and reports each side by side, so both meet the same scenes and the same load on the machine.
// The first tick read of a game frame is its start, the second one the end of its work (the pacing wait begins
// there); the keyboard read gets the scripted rider's keys added (real_game.h). The buffer swap is timed on its own
// and the polygons handed to the back end are counted, to tell the renderer's share from the game's. The load
// average at the start and the end tells how busy the machine was.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/clip.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/random.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/glcontext.h"
#include "shell/app.h"
#include "shell/data.h"
#include "tests/game/autopilot.h"
#include "tests/game/real_game.h"

namespace {

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Polygons and their corners sent this frame, and the wall time of this frame's buffer swap.
long polygons = 0;
long corners = 0;
double swapMs = 0;
void (*drawShaded)(Model*, Face*) = nullptr;

// The load averages over 1, 5 and 15 minutes, as the system reports them.
std::string LoadAverage()
{
    double load[3] = {-1, -1, -1};
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = -1;
        std::fclose(file);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void CountShaded(Model* model, Face* face)
{
    if (clipResult->cornerCount > 0) {
        ++polygons;
        corners += clipResult->cornerCount;
    }
    drawShaded(model, face);
}

// The title screen, untouched, for some seconds: the passes, the turns of its first glow value at the top of its
// range (one pulse from one to the next), and the processor use.
int TitleReport(double seconds)
{
    ResetTitleAnimation();
    screenRoutine = TitleScreen;
    std::vector<double> passStarts, tops;
    float lastStep = titleAnimation.glowAStep;
    const std::string loadAtStart = LoadAverage();
    const Clock::time_point runStart = Clock::now();
    const double runStartCpu = ProcessCpuMilliseconds();
    double runWall = 0;
    while ((runWall = Milliseconds(Clock::now() - runStart)) < seconds * 1000.0 && screenRoutine == TitleScreen) {
        passStarts.push_back(runWall);
        TitleScreen();
        TakeOneMessage();
        if (lastStep > 0.0f && titleAnimation.glowAStep < 0.0f)
            tops.push_back(Milliseconds(Clock::now() - runStart));
        lastStep = titleAnimation.glowAStep;
    }
    const double runCpu = ProcessCpuMilliseconds() - runStartCpu;
    const std::string loadAtEnd = LoadAverage();
    if (screenRoutine != TitleScreen || passStarts.size() < 3 || tops.size() < 3) {
        std::fprintf(stderr, "the title screen did not run long enough to be measured\n");
        return 1;
    }
    std::vector<double> passes, pulses;
    for (size_t i = 1; i < passStarts.size(); ++i)
        passes.push_back(passStarts[i] - passStarts[i - 1]);
    for (size_t i = 1; i < tops.size(); ++i)
        pulses.push_back(tops[i] - tops[i - 1]);
    const double rate = 1000.0 * static_cast<double>(passes.size()) / (passStarts.back() - passStarts.front());
    const double cpu = 100.0 * runCpu / runWall;
    const double shortestPulse = Percentile(pulses, 0) / 1000.0;
    std::printf("title screen for %.1f s: %zu passes\n", runWall / 1000.0, passStarts.size());
    std::printf("load average at the start %s, at the end %s\n", loadAtStart.c_str(), loadAtEnd.c_str());
    std::printf("processor use of the process on the title: %.1f%% of one core (%.0f ms in %.0f ms)\n", cpu, runCpu,
                runWall);
    std::printf("passes per second %.2f; pass period: median %.3f ms, shortest %.3f ms, longest %.3f ms\n", rate,
                Percentile(passes, 50), Percentile(passes, 0), Percentile(passes, 100));
    std::printf("glow pulse period: median %.3f s, shortest %.3f s (%zu pulses)\n", Percentile(pulses, 50) / 1000.0,
                shortestPulse, pulses.size());
    // The processor use counts against the title only on a machine with a core or more to spare: on an overloaded
    // one the same passes cost more, in caches and switches.
    const bool quiet = std::atof(loadAtStart.c_str()) <= 2.0;
    const bool fast = rate > 60.0, flickers = shortestPulse<0.35, busy = cpu> 10.0;
    if (fast)
        std::printf("FAILED: more than 60 passes a second\n");
    if (flickers)
        std::printf("FAILED: a glow pulse shorter than 0.35 s\n");
    if (busy)
        std::printf("%s: more than 10%% of a core\n", quiet ? "FAILED" : "not counted at this load");
    return fast || flickers || (busy && quiet) ? 1 : 0;
}

}  // namespace

extern "C" {
void __real__Z15PlatSwapBuffersP17PlatDeviceContext(PlatDeviceContext* dc);

void __wrap__Z15PlatSwapBuffersP17PlatDeviceContext(PlatDeviceContext* dc)
{
    const Clock::time_point start = Clock::now();
    __real__Z15PlatSwapBuffersP17PlatDeviceContext(dc);
    swapMs = Milliseconds(Clock::now() - start);
}
}

int main(int argc, char** argv)
{
    const bool title = argc > 1 && std::strcmp(argv[1], "title") == 0;
    const double seconds = title && argc > 2 ? std::atof(argv[2]) : 10.0;
    const int frames = title ? 2 : argc > 1 ? std::atoi(argv[1]) : 1500;
    const int startZone = !title && argc > 2 ? std::atoi(argv[2]) : 20;
    if (frames < 2 || startZone < 1 || !(seconds > 0.0))
        return 2;
    const std::string way = !title && argc > 3 ? argv[3] : "batched";
    if (way != "batched" && way != "immediate" && way != "alternate")
        return 2;

    if (StartRealGame() != 0) {
        std::fprintf(stderr, "the game did not start: run in a copy of the run folder, under X\n");
        return 1;
    }
    if (title) {
        const int result = TitleReport(seconds);
        SaveGameData();
        return result;
    }

    drawShaded = renderBackend.shadedPolygon;
    renderBackend.shadedPolygon = CountShaded;

    // A keyboard game from the chosen zone: 15 trees per zone, all 300 from zone 20 on.
    SeedRandom(20);
    SelectControls(0);
    SetStartZone(startZone - 1, 0);
    NewGame();
    const int32_t startTrees = treeCount;

    Autopilot pilot;
    std::vector<double> work, workCpu, period, starts, tickPeriod, swaps, polygonCounts, cornerCounts, waitEnds, pacing;
    std::vector<uint32_t> startTicks;
    // How late each sleep of the pacing wait woke, in ms.
    std::vector<double> wakes;
    // The processor time of the work, the wall time of the swap and the polygons of the frames drawn each way
    // (index 1: batched).
    std::vector<double> wayCpu[2], waySwaps[2], wayPolygons[2];
    int crashes = 0, zones = 0;
    int32_t lastZone = zone;
    const std::string loadAtStart = LoadAverage();
    const Clock::time_point runStart = Clock::now();
    const double runStartCpu = ProcessCpuMilliseconds();
    measuring = true;
    for (int i = 0; i < frames && screenRoutine == GameFrame; ++i) {
        const InputFrame input = pilot.Hunt();
        std::memset(scriptedKeys, 0, sizeof scriptedKeys);
        for (int key : input.keys)
            scriptedKeys[key & 0xFF] = 0x80;
        const bool wasCrashing = player->inControl == 0;

        const bool batched = way == "batched" || (way == "alternate" && i % 2 == 0);
        SetPolygonBatching(batched ? 1 : 0);

        ticksThisFrame = 0;
        polygons = corners = 0;
        const int32_t sleepsBefore = wakeLateness.next;
        GameFrame();
        if (wakeLateness.next != sleepsBefore)
            wakes.push_back(wakeLateness.recent[sleepsBefore] / 1000.0);
        waitEnds.push_back(Milliseconds(lastTickRead.time_since_epoch()));
        TakeOneMessage();
        wayCpu[batched].push_back(workEndCpu - frameStartCpu);
        waySwaps[batched].push_back(swapMs);
        wayPolygons[batched].push_back(static_cast<double>(polygons));

        work.push_back(Milliseconds(workEnd - frameStart));
        workCpu.push_back(workEndCpu - frameStartCpu);
        starts.push_back(Milliseconds(frameStart.time_since_epoch()));
        startTicks.push_back(frameStartTick);
        swaps.push_back(swapMs);
        polygonCounts.push_back(static_cast<double>(polygons));
        cornerCounts.push_back(static_cast<double>(corners));
        if (!wasCrashing && player->inControl == 0)
            ++crashes;
        if (zone != lastZone)
            ++zones;
        lastZone = zone;
    }
    measuring = false;
    const double runWall = Milliseconds(Clock::now() - runStart);
    const double runCpu = ProcessCpuMilliseconds() - runStartCpu;
    const std::string loadAtEnd = LoadAverage();
    for (size_t i = 1; i < starts.size(); ++i) {
        period.push_back(starts[i] - starts[i - 1]);
        tickPeriod.push_back(static_cast<double>(startTicks[i] - startTicks[i - 1]));
        pacing.push_back(waitEnds[i] - waitEnds[i - 1]);
    }

    // The game paces itself on a millisecond count, so a frame that begins just after the count steps lasts a
    // hair under 33 ms on a finer clock: the window allows for that grain.
    // Between two frame starts lie the message taken and the scripted rider's choice, whose time varies; between the
    // ends of two pacing waits lies only what the game does.
    size_t inWindow = 0, ticksInWindow = 0, pacedInWindow = 0;
    for (double p : period)
        if (p >= 32.9 && p <= 34.0)
            ++inWindow;
    for (double p : pacing)
        if (p >= 32.9 && p <= 34.0)
            ++pacedInWindow;
    for (double p : tickPeriod)
        if (p >= 33.0 && p <= 34.0)
            ++ticksInWindow;
    std::printf("frames %zu, zone %d, trees %d (at the end %d), crashes %d, zone starts %d; polygons sent %s\n",
                work.size(), startZone, startTrees, treeCount, crashes, zones,
                way == "alternate" ? "batched and immediately, frame by frame" : way.c_str());
    std::printf("load average at the start %s, at the end %s\n", loadAtStart.c_str(), loadAtEnd.c_str());
    std::printf("processor use of the process while the game ran: %.1f%% of one core (%.0f ms in %.0f ms)\n",
                100.0 * runCpu / runWall, runCpu, runWall);
    std::printf("work per frame (before the pacing wait): median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
                Percentile(work, 50), Percentile(work, 99), Percentile(work, 100));
    std::printf("processor time of that work (all threads): median %.3f ms, 99th percentile %.3f ms\n",
                Percentile(workCpu, 50), Percentile(workCpu, 99));
    std::printf("of that work, the buffer swap (the renderer filling the polygons and presenting): median %.3f ms\n",
                Percentile(swaps, 50));
    std::printf("polygons drawn per frame: median %.0f, max %.0f; corners per frame: median %.0f\n",
                Percentile(polygonCounts, 50), Percentile(polygonCounts, 100), Percentile(cornerCounts, 50));
    std::printf("frame period: median %.3f ms, 0.1th percentile %.3f ms, 99.9th percentile %.3f ms\n",
                Percentile(period, 50), Percentile(period, 0.1), Percentile(period, 99.9));
    std::printf(
        "frame periods within 33-34 ms: %zu of %zu (%.2f%%) on the fine clock (from 32.9 ms), %zu (%.2f%%) "
        "on the game's millisecond count\n",
        inWindow, period.size(), 100.0 * static_cast<double>(inWindow) / static_cast<double>(period.size()),
        ticksInWindow, 100.0 * static_cast<double>(ticksInWindow) / static_cast<double>(period.size()));
    std::printf(
        "from the end of one pacing wait to the end of the next: median %.3f ms, 0.1th percentile %.3f ms, "
        "99.9th percentile %.3f ms; %zu (%.2f%%) within 33-34 ms (from 32.9 ms)\n",
        Percentile(pacing, 50), Percentile(pacing, 0.1), Percentile(pacing, 99.9), pacedInWindow,
        100.0 * static_cast<double>(pacedInWindow) / static_cast<double>(pacing.size()));

    if (!wakes.empty())
        std::printf(
            "the pacing wait's sleeps (%zu) woke late by: median %.3f ms, 99th percentile %.3f ms, 99.5th "
            "percentile %.3f ms, max %.3f ms (it learns lateness up to 4 ms)\n",
            wakes.size(), Percentile(wakes, 50), Percentile(wakes, 99), Percentile(wakes, 99.5),
            Percentile(wakes, 100));
    std::printf(
        "the beat: %.2f%% of the periods within 33-34 ms (goal: 99.5%% at a load of 2 or less) with %.1f%% "
        "of a core (goal: at most 20%%), at a load of %s\n",
        100.0 * static_cast<double>(inWindow) / static_cast<double>(period.size()), 100.0 * runCpu / runWall,
        loadAtStart.substr(0, loadAtStart.find(' ')).c_str());

    if (way == "alternate" && !wayCpu[0].empty() && !wayCpu[1].empty()) {
        const double batchedCpu = Percentile(wayCpu[1], 50), immediateCpu = Percentile(wayCpu[0], 50);
        std::printf(
            "processor time of the work, median: batched %.3f ms (%zu frames), immediate %.3f ms (%zu frames); "
            "batched / immediate %.3f\n",
            batchedCpu, wayCpu[1].size(), immediateCpu, wayCpu[0].size(), batchedCpu / immediateCpu);
        std::printf(
            "buffer swap, median: batched %.3f ms, immediate %.3f ms; "
            "polygons per frame, median: batched %.0f, immediate %.0f\n",
            Percentile(waySwaps[1], 50), Percentile(waySwaps[0], 50), Percentile(wayPolygons[1], 50),
            Percentile(wayPolygons[0], 50));
    }

    SaveGameData();
    FreeGameModels();
    return 0;
}
