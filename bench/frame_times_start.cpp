// Start and exit report: runs the real game several times on the current X display and measures the time from exec
// to its first picture and from an F12 press to the end of the process, with the split that the preloaded probe
// (frame_times_probe.cpp) notes, and checks that the data files were written at each exit.
//
//     frame_times_start <game> <probe library> <run folder> [runs] [notes]
// With "notes" every run's notes are listed too, in order, in ms from exec. The game runs in a private copy of the
// run folder. F12 is pressed through the XTEST extension, so the moment of
// the press is known to the microsecond; it is held until the game has ended.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The signature of XTestFakeKeyEvent, which main looks up in libXtst.so.6 with dlopen and dlsym at
// run time.
typedef int (*FakeKeyEvent)(Display*, unsigned int, Bool, unsigned long);

// Every moment kept in Run comes from this clock. Between subtracts the probe's note values from
// these moments, so the notes are taken to be on the same clock.
long long MonotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double Ms(long long ns)
{
    return static_cast<double>(ns) / 1e6;
}

// Takes a copy, so sorting leaves the caller's vector in its order. An empty set gives 0. For
// example, {3, 1, 2, 4} sorts to 1 2 3 4; n is 4 and even, so the result is 0.5 * (2 + 3) = 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The notes of one run, the last moment of each.
struct Run {
    // Set just before fork, so "start" includes the cost of fork and exec.
    long long exec = 0;
    // The moment F12 went down; main's F12 columns are measured from it.
    long long key = 0;
    // Zero while the child has not been reaped within the limit.
    long long exited = 0;
    // Note name to moment; a name that comes again overwrites, so the last moment is kept.
    std::map<std::string, long long> notes;
    std::map<std::string, long long> cpu;  // the process's processor time at each note
    // True only when both data files have an mtime at or after the F12 press.
    bool saved = false;

    // Milliseconds from one moment to another; negative when either is missing.
    double Between(long long from, const char* to) const
    {
        // A zero "from" counts as missing as well, so an unset moment gives -1 rather than a huge
        // duration.
        auto it = notes.find(to);
        return it == notes.end() || from == 0 ? -1.0 : Ms(it->second - from);
    }
    double CpuAt(const char* at) const
    {
        auto it = cpu.find(at);
        return it == cpu.end() ? -1.0 : Ms(it->second);
    }
    // Looks up the starting note first; -1 when either note is absent.
    double Between(const char* from, const char* to) const
    {
        auto it = notes.find(from);
        return it == notes.end() ? -1.0 : Between(it->second, to);
    }
};

// Reads whole note lines from the probe's pipe until the wanted note has come, the pipe closes or the time is up.
bool ReadNotes(int fd, std::string& pending, Run& run, const char* wanted, int timeoutMs)
{
    // One deadline for the whole call, however many reads it takes.
    const long long deadline = MonotonicNs() + static_cast<long long>(timeoutMs) * 1000000LL;
    for (;;) {
        size_t end;
        // Only whole lines are parsed. A partial line stays in pending for the next call, which is
        // why the caller keeps one pending string for the whole run.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // A line is "name moment cpu"; one without a space is dropped.
            size_t space = line.find(' ');
            if (space == std::string::npos)
                continue;
            std::string what = line.substr(0, space);
            char* rest = nullptr;
            // rest points just past the moment, so the cpu field is parsed from there; when that
            // field is absent, strtoll gives 0.
            run.notes[what] = std::strtoll(line.c_str() + space + 1, &rest, 10);
            run.cpu[what] = std::strtoll(rest, nullptr, 10);
            // With a null "wanted" this never returns true; the call simply drains notes until the
            // time is up or the pipe closes.
            if (wanted && what == wanted)
                return true;
        }
        const long long left = deadline - MonotonicNs();
        if (left <= 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        // The +1 rounds the timeout up, so less than 1 ms left still waits instead of polling with
        // 0. A timeout or error loops back to the deadline check.
        if (poll(&p, 1, static_cast<int>(left / 1000000LL) + 1) <= 0)
            continue;
        char buffer[512];
        ssize_t got = read(fd, buffer, sizeof buffer);
        // End of file: every holder of the write end has closed it.
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(got));
    }
}

bool WrittenSince(const char* file, const timespec& since)
{
    struct stat s;
    if (stat(file, &s) != 0)
        return false;
    // The files are unlinked before each run, so existing at all and having an mtime at or after
    // "since" means this exit wrote them. An equal nanosecond counts.
    return s.st_mtim.tv_sec > since.tv_sec || (s.st_mtim.tv_sec == since.tv_sec && s.st_mtim.tv_nsec >= since.tv_nsec);
}

bool RunOnce(const char* game, const char* probe, Display* display, FakeKeyEvent fakeKey, Run& run)
{
    // Removes last run's files so that a stale copy cannot count as saved.
    unlink("highscore.dat");
    unlink("settings.dat");
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    run.exec = MonotonicNs();
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        char fd[16];
        std::snprintf(fd, sizeof fd, "%d", fds[1]);
        // pipe() does not set close-on-exec, so the write end survives exec; its number reaches
        // the probe through VB_PROBE_FD.
        setenv("VB_PROBE_FD", fd, 1);
        setenv("LD_PRELOAD", probe, 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(game, game, static_cast<char*>(nullptr));
        // A failed exec ends the child with 127, which RunOnce reports as a failed run.
        _exit(127);
    }
    // The parent must drop its write end, or the read end would never see end of file.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return false;
    }

    std::string pending;
    // Up to 10 s for the first picture. F12 is pressed even when it never came, so the exit is
    // still measured.
    bool started = ReadNotes(fds[0], pending, run, "first-swap", 10000);
    // Let the title screen run a little before the press.
    if (started)
        ReadNotes(fds[0], pending, run, nullptr, 300);

    const KeyCode f12 = XKeysymToKeycode(display, XK_F12);
    timespec keyWall;
    // Wall time, because file mtimes are wall time; run.key uses the monotonic clock for the
    // durations.
    clock_gettime(CLOCK_REALTIME, &keyWall);
    run.key = MonotonicNs();
    // Only the press is sent here; the release waits until the game has ended or the limit has
    // passed.
    fakeKey(display, f12, True, CurrentTime);
    XSync(display, False);

    int status = 0;
    bool ended = false;
    // The game has 5 s from the press to end.
    const long long deadline = run.key + 5000000000LL;
    while (MonotonicNs() < deadline) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            run.exited = MonotonicNs();
            ended = true;
            break;
        }
        pollfd p = {fds[0], POLLIN, 0};
        // The pipe is kept drained while waiting, so the probe's writes cannot fill it during the
        // exit. At end of file, poll keeps reporting ready, so the short sleep stops a busy loop.
        if (poll(&p, 1, 1) > 0) {
            char buffer[512];
            ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got > 0)
                pending.append(buffer, static_cast<size_t>(got));
            else
                usleep(100);
        }
    }
    fakeKey(display, f12, False, CurrentTime);
    XSync(display, False);
    if (!ended) {
        // A game still running is killed and reaped; ended stays false, so the run fails.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // Collects the notes written just before the process ended.
    ReadNotes(fds[0], pending, run, nullptr, 100);
    close(fds[0]);
    run.saved = WrittenSince("highscore.dat", keyWall) && WrittenSince("settings.dat", keyWall);
    // A run succeeds only when the first swap came, the game ended in time and it exited with
    // status 0.
    return started && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: frame_times_start <game> <probe library> <run folder> [runs] [notes]\n");
        return 2;
    }
    char game[4096];
    char probe[4096];
    // Absolute paths are needed because the process later changes into the temporary folder.
    if (!realpath(argv[1], game) || !realpath(argv[2], probe)) {
        std::fprintf(stderr, "frame_times_start: the game or the probe is missing\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, and then no run is made.
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    const bool listNotes = argc > 5 && std::strcmp(argv[5], "notes") == 0;

    char folder[] = "/tmp/vbstart.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    // Only the *.wfm and *.wav files are copied; the data files are written afresh in the copy.
    std::string copy = std::string("cp '") + argv[3] + "'/*.wfm '" + argv[3] + "'/*.wav " + folder + "/";
    if (std::system(copy.c_str()) != 0 || chdir(folder) != 0)
        return 1;

    Display* display = XOpenDisplay(nullptr);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    FakeKeyEvent fakeKey = xtst ? reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
    if (!display || !fakeKey) {
        std::fprintf(stderr, "frame_times_start: needs an X display with the XTEST extension\n");
        return 1;
    }

    // The order must match the values array built for each run.
    static const char* const columns[] = {"start", "cpu",     "loaded", "sdlinit", "window", "context", "sound", "swap",
                                          "exit",  "f12seen", "saved",  "sndclos", "ctxdel", "quitbeg", "quit"};
    std::printf("%-4s", "run");
    for (const char* column : columns)
        std::printf(" %7s", column);
    std::printf(" %5s\n", "files");
    std::vector<double> start, window, exitTimes, quit;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        Run run;
        bool ok = RunOnce(game, probe, display, fakeKey, run);
        const double toSwap = run.Between(run.exec, "first-swap");
        // -1 when the child was not reaped in time.
        const double toExit = run.exited ? Ms(run.exited - run.key) : -1.0;
        const double values[] = {toSwap,
                                 run.CpuAt("first-swap"),
                                 run.Between(run.exec, "loaded"),
                                 run.Between("sdl-init", "sdl-init-done"),
                                 run.Between("create-window", "create-window-done"),
                                 run.Between("create-context", "create-context-done"),
                                 run.Between("sound-open", "sound-open-done"),
                                 run.Between("create-context-done", "first-swap"),
                                 toExit,
                                 run.Between(run.key, "f12-seen"),
                                 run.Between(run.key, "saved"),
                                 run.Between("sound-close", "sound-close-done"),
                                 run.Between("delete-context", "delete-context-done"),
                                 run.Between(run.key, "sdl-quit"),
                                 run.Between("sdl-quit", "sdl-quit-done")};
        std::printf("%-4d", i + 1);
        for (double value : values)
            std::printf(" %7.1f", value);
        std::printf(" %5s%s\n", run.saved ? "yes" : "NO", ok ? "" : "  (failed)");
        if (listNotes) {
            std::vector<std::pair<long long, std::string>> timeline;
            for (const auto& note : run.notes)
                timeline.emplace_back(note.second, note.first);
            timeline.emplace_back(run.key, "(F12 pressed)");
            timeline.emplace_back(run.exited, "(process ended)");
            // Pairs sort by moment first, so the notes print in time order, with the press and the
            // end placed among them.
            std::sort(timeline.begin(), timeline.end());
            for (const auto& moment : timeline)
                std::printf("     %8.1f  %s\n", Ms(moment.first - run.exec), moment.second.c_str());
        }
        // A failed or unsaved run is still printed but stays out of the medians and counts towards
        // the exit status.
        if (!ok || !run.saved) {
            ++failures;
            continue;
        }
        start.push_back(toSwap);
        window.push_back(run.Between("create-window", "create-window-done"));
        exitTimes.push_back(toExit);
        quit.push_back(run.Between("sdl-quit", "sdl-quit-done"));
    }
    std::printf(
        "median of %zu runs: exec to first swap %.1f ms (SDL_CreateWindow %.1f ms); F12 to exit %.1f ms "
        "(SDL_Quit %.1f ms)\n",
        start.size(), Median(start), Median(window), Median(exitTimes), Median(quit));
    std::printf(
        "columns: ms from exec to the first swap (start), the processor time used by then (cpu), ms from exec "
        "to the libraries loaded (loaded); durations of "
        "SDL_Init, SDL_CreateWindow, SDL_GL_CreateContext and alcOpenDevice; ms from the context to the first "
        "swap (swap); ms from the F12 press to the exit, to F12 seen by the game, to the last data file "
        "renamed (saved) and to SDL_Quit (quitbeg); durations of alcCloseDevice, SDL_GL_DeleteContext and "
        "SDL_Quit; files: both data files written\n");

    XCloseDisplay(display);
    // The temporary folder is removed after all runs; a failed removal gives exit status 1.
    std::string clean = std::string("rm -rf ") + folder;
    if (std::system(clean.c_str()) != 0)
        return 1;
    return failures == 0 ? 0 : 1;
}
