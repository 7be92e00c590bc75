// Start and exit probe: preloaded into the real game, it notes when the game passes the SDL calls that shape its
// start-up and its exit, so that frame_times_start can split the time from exec to the first picture and from F12
// to the end of the process.
//
// Each note is one line "<what> <CLOCK_MONOTONIC ns> <processor time of the process, ns>" written to the descriptor
// named by VB_PROBE_FD.
// The calls are found by name in the libraries loaded after this one, so the probe needs no SDL header.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int probeFd = -1;

void Note(const char* what)
{
    if (probeFd < 0)
        return;
    timespec now, cpu;
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    char line[96];
    int length = std::snprintf(line, sizeof line, "%s %lld %lld\n", what,
                               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                               static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    if (length > 0 && write(probeFd, line, static_cast<size_t>(length)) < 0)
        probeFd = -1;
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void ExitRoutinesDone()
{
    Note("exit-routines-done");
}

__attribute__((constructor)) void Loaded()
{
    const char* fd = std::getenv("VB_PROBE_FD");
    probeFd = fd ? std::atoi(fd) : -1;
    Note("loaded");
    // Registered before the game's own, so it runs after all of them.
    std::atexit(ExitRoutinesDone);
}

__attribute__((destructor)) void Unloaded()
{
    Note("unloaded");
}

constexpr int SCANCODE_F12 = 69;

}  // namespace

extern "C" {

int SDL_Init(uint32_t flags)
{
    static auto next = Next<int (*)(uint32_t)>("SDL_Init");
    Note("sdl-init");
    int result = next(flags);
    Note("sdl-init-done");
    return result;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags)
{
    static auto next = Next<void* (*)(const char*, int, int, int, int, uint32_t)>("SDL_CreateWindow");
    Note("create-window");
    void* window = next(title, x, y, w, h, flags);
    Note("create-window-done");
    return window;
}

void* SDL_GL_CreateContext(void* window)
{
    static auto next = Next<void* (*)(void*)>("SDL_GL_CreateContext");
    Note("create-context");
    void* context = next(window);
    Note("create-context-done");
    return context;
}

void SDL_GL_SwapWindow(void* window)
{
    static auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    static bool first = true;
    next(window);
    if (first) {
        first = false;
        Note("first-swap");
    }
}

const uint8_t* SDL_GetKeyboardState(int* count)
{
    static auto next = Next<const uint8_t* (*)(int*)>("SDL_GetKeyboardState");
    static bool seen = false;
    const uint8_t* state = next(count);
    if (!seen && state && state[SCANCODE_F12]) {
        seen = true;
        Note("f12-seen");
    }
    return state;
}

void SDL_GL_DeleteContext(void* context)
{
    static auto next = Next<void (*)(void*)>("SDL_GL_DeleteContext");
    Note("delete-context");
    next(context);
    Note("delete-context-done");
}

void* alcOpenDevice(const char* name)
{
    static auto next = Next<void* (*)(const char*)>("alcOpenDevice");
    Note("sound-open");
    void* result = next(name);
    Note("sound-open-done");
    return result;
}

void alcDestroyContext(void* context)
{
    static auto next = Next<void (*)(void*)>("alcDestroyContext");
    Note("sound-context-destroy");
    next(context);
    Note("sound-context-destroy-done");
}

char alcCloseDevice(void* device)
{
    static auto next = Next<char (*)(void*)>("alcCloseDevice");
    Note("sound-close");
    char result = next(device);
    Note("sound-close-done");
    return result;
}

int rename(const char* from, const char* to)
{
    static auto next = Next<int (*)(const char*, const char*)>("rename");
    int result = next(from, to);
    Note("saved");
    return result;
}

void SDL_Quit()
{
    static auto next = Next<void (*)()>("SDL_Quit");
    Note("sdl-quit");
    next();
    Note("sdl-quit-done");
}
}
