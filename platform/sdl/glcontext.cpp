// The SDL layer's OpenGL context: the window's device context, contexts, buffer swaps and the picture's viewport.
#include <GL/gl.h>

#include <cstring>

#include "platform/sdl/window.h"

#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/modes.h"
#include "platform/viewport.h"
#include "platform/window.h"

PlatDeviceContext* PlatGetDeviceContext(PlatWindow* window)
{
    if (!window || !window->sdl)
        return nullptr;
    return PlatHoldDeviceContext(window);
}

PlatGLContext* PlatCreateGLContext(PlatDeviceContext* dc)
{
    if (!PlatPixelFormatSet(dc))
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(dc->window->sdl);
    if (!context) {
        RecordFailure("cannot create the OpenGL context", dc->window->title.c_str(), SDL_GetError());
        return nullptr;
    }
    // Wait for the vertical refresh where the system offers it; where it does not, the game paces itself.
    SDL_GL_SetSwapInterval(1);
    return static_cast<PlatGLContext*>(context);
}

int PlatMakeCurrent(PlatDeviceContext* dc, PlatGLContext* context)
{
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
    if (dc && dc->window->sdl) {
        SDL_GL_GetDrawableSize(dc->window->sdl, &drawableWidth, &drawableHeight);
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
    static const char* const software[] = {"llvmpipe", "softpipe", "Software Rasterizer"};
    for (const char* prefix : software)
        if (std::strncmp(renderer, prefix, std::strlen(prefix)) == 0)
            return 1;
    return 0;
}
