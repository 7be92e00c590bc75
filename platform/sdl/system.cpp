// The SDL layer's start-up and its small system services: exit routines, ticks, shared libraries, message box.
#include "platform/sdl/system.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system.h"
#include "platform/window.h"

int PlatSdlInit()
{
    static bool started = false;
    if (started)
        return 0;
    // The game minimises its own window when it loses the focus; SDL must not do it behind its back.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    // Registered before anything that uses SDL, so it runs after all of their release routines.
    if (std::atexit(SDL_Quit) != 0) {
        SDL_Quit();
        return 1;
    }
    started = true;
    return 0;
}

// The program's one module; the handle only has to be distinct from none.
struct PlatInstance {
    int unused;
};

PlatInstance* PlatSdlModuleInstance()
{
    static PlatInstance module;
    return &module;
}

int PlatAtExit(void (*routine)())
{
    return std::atexit(routine) == 0 ? 0 : 1;
}

uint32_t PlatGetTickCount()
{
    return static_cast<uint32_t>(SDL_GetTicks());
}

PlatLibrary* PlatLoadLibrary(const char* name)
{
    std::string file = std::string("lib") + name + ".so";
    return static_cast<PlatLibrary*>(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void PlatFreeLibrary(PlatLibrary* library)
{
    if (library)
        dlclose(library);
}

void PlatMessageBox(const char* text, const char* caption)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
}

int PlatReplaceFile(const char* from, const char* to)
{
    // A rename replaces the file of the new name in one step.
    return std::rename(from, to) == 0 ? 0 : 1;
}
