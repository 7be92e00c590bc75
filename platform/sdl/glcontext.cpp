// The SDL layer's OpenGL context: the window's device context, desktop or ES 2 contexts, swaps, the picture's
// viewport.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/window.h"

#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/modes.h"
#include "platform/viewport.h"
#include "platform/window.h"

namespace {

// The contexts made as OpenGL ES 2.
std::vector<SDL_GLContext> es2Contexts;

}  // namespace

// Only a window that has its SDL window gets a device context.
PlatDeviceContext* PlatGetDeviceContext(PlatWindow* window)
{
    if (!window || !window->sdl)
        return nullptr;
    return PlatHoldDeviceContext(window);
}

PlatGLContext* PlatCreateGLContext(PlatDeviceContext* dc)
{
    // PlatSetPixelFormat must have run on this device context first; otherwise no context is made.
    if (!PlatPixelFormatSet(dc))
        return nullptr;
    bool es2 = PlatSdlWantsES2();
    PlatSdlAskForContext(es2);
    SDL_GLContext context = SDL_GL_CreateContext(dc->window->sdl);
    // The ES 2 retry is made only after a desktop request fails; a failed ES 2 request is final.
    if (!context && !es2) {
        // A system that offers only OpenGL ES (small boards, some Wayland set-ups) may still give ES 2. The reason
        // reported is desktop OpenGL's.
        const std::string desktopFailure = SDL_GetError();
        // The desktop failure text was saved because this second attempt overwrites SDL's error.
        PlatSdlAskForContext(true);
        context = SDL_GL_CreateContext(dc->window->sdl);
        // Resets the attributes to desktop, so later contexts ask for desktop OpenGL again.
        PlatSdlAskForContext(false);
        if (context)
            es2 = true;
        else
            SDL_SetError("%s", desktopFailure.c_str());
    }
    if (!context) {
        RecordFailure("cannot create the OpenGL context", dc->window->title.c_str(), SDL_GetError());
        return nullptr;
    }
    // The list is what lets PlatContextIsES2 answer, since SDL does not say which kind a context
    // is. PlatDeleteGLContext removes the entry again.
    if (es2)
        es2Contexts.push_back(context);
    // Wait for the vertical refresh where the system offers it; where it does not, the game paces itself.
    SDL_GL_SetSwapInterval(1);
    return static_cast<PlatGLContext*>(context);
}

int PlatMakeCurrent(PlatDeviceContext* dc, PlatGLContext* context)
{
    // With no context, this releases the current one. A missing device context passes no window.
    if (!context)
        return SDL_GL_MakeCurrent(dc ? dc->window->sdl : nullptr, nullptr) == 0 ? 0 : 1;
    if (!dc)
        return 1;
    return SDL_GL_MakeCurrent(dc->window->sdl, static_cast<SDL_GLContext>(context)) == 0 ? 0 : 1;
}

int PlatDeleteGLContext(PlatGLContext* context)
{
    if (!context)
        return 1;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    // This erase does nothing for a desktop context, which was never listed.
    es2Contexts.erase(std::remove(es2Contexts.begin(), es2Contexts.end(), context), es2Contexts.end());
    return 0;
}

void PlatSwapBuffers(PlatDeviceContext* dc)
{
    if (dc && dc->window->sdl)
        SDL_GL_SwapWindow(dc->window->sdl);
}

void PlatGetPictureViewport(PlatDeviceContext* dc, int* x, int* y, int* width, int* height)
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    // Without a window every size stays 0, and PlatFitPicture receives zeros.
    if (dc && dc->window->sdl) {
        SDL_GL_GetDrawableSize(dc->window->sdl, &drawableWidth, &drawableHeight);
        // The picture size comes from the window's own size, not the drawable's. The drawable can
        // have more pixels than the window on high-density displays.
        PlatPictureSize(dc->window->width, dc->window->height, &pictureWidth, &pictureHeight);
    }
    PlatFitPicture(drawableWidth, drawableHeight, pictureWidth, pictureHeight, x, y, width, height);
}

PlatGLProcedure PlatGetGLProcedure(const char* name)
{
    return reinterpret_cast<PlatGLProcedure>(SDL_GL_GetProcAddress(name));
}

int PlatIsGenericRenderer()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return 0;
    // These are compared as prefixes, so a renderer string that begins "llvmpipe" followed by more
    // text still counts as software.
    static const char* const software[] = {"llvmpipe", "softpipe", "Software Rasterizer"};
    for (const char* prefix : software)
        if (std::strncmp(renderer, prefix, std::strlen(prefix)) == 0)
            return 1;
    return 0;
}

int PlatContextIsES2()
{
    const SDL_GLContext current = SDL_GL_GetCurrentContext();
    // With no current context the answer is 0.
    return current && std::find(es2Contexts.begin(), es2Contexts.end(), current) != es2Contexts.end() ? 1 : 0;
}

void PlatSdlAskForContext(bool es2)
{
    if (es2) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        // SDL's own defaults for desktop OpenGL: any version, with the fixed functions.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
}

bool PlatSdlWantsES2()
{
    // Only the exact value "es2" selects ES 2; any other value or none asks for desktop OpenGL.
    const char* wanted = std::getenv("VB_OPENGL");
    return wanted && std::strcmp(wanted, "es2") == 0;
}
