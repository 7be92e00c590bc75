// The web layer's drawing context: the canvas's WebGL context, its buffer presented each time the page yields to the
// browser, and the picture's rectangle in it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/modes.h"
#include "platform/viewport.h"
#include "platform/web/web.h"

namespace {

// Gives the browser its turn at once, without the timer's delay: the browser presents the canvas drawn since the
// last turn, then runs the page's events. The page counts the frames presented and notes when the first one was (in
// milliseconds from the navigation), for its tests and figures.
// clang-format off
EM_ASYNC_JS(void, WebPresent, (), {
    Module.vbFrames = (Module.vbFrames || 0) + 1;
    if (Module.vbFrames === 1)
        Module.vbFirstFrame = performance.now();
    if (!Module.vbTurn) {
        const channel = new MessageChannel();
        const waiting = [];
        channel.port1.onmessage = () => waiting.shift()();
        Module.vbTurn = () => new Promise((resume) => {
            waiting.push(resume);
            channel.port2.postMessage(0);
        });
    }
    await Module.vbTurn();
});
// clang-format on

// Keeps the canvas's drawing buffer at its size on the page, in the screen's own pixels.
void FitCanvas()
{
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size(WEB_CANVAS, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    double ratio = emscripten_get_device_pixel_ratio();
    int width = static_cast<int>(cssWidth * ratio + 0.5);
    int height = static_cast<int>(cssHeight * ratio + 0.5);
    int currentWidth = 0;
    int currentHeight = 0;
    emscripten_get_canvas_element_size(WEB_CANVAS, &currentWidth, &currentHeight);
    if (width > 0 && height > 0 && (width != currentWidth || height != currentHeight))
        emscripten_set_canvas_element_size(WEB_CANVAS, width, height);
}

// A context's handle is the browser's number for it.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE HandleOf(PlatGLContext* context)
{
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
}

}  // namespace

PlatDeviceContext* PlatGetDeviceContext(PlatWindow* window)
{
    if (!window || window->otherTab)
        return nullptr;
    return PlatHoldDeviceContext(window);
}

PlatGLContext* PlatCreateGLContext(PlatDeviceContext* dc)
{
    if (!PlatPixelFormatSet(dc))
        return nullptr;
    FitCanvas();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(WEB_CANVAS, &attributes);
    if (context <= 0) {
        RecordFailure("cannot create the OpenGL context", "WebGL", "the browser offers no WebGL on this canvas");
        return nullptr;
    }
    return reinterpret_cast<PlatGLContext*>(static_cast<intptr_t>(context));
}

int PlatMakeCurrent(PlatDeviceContext* dc, PlatGLContext* context)
{
    if (!context)
        return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS ? 0 : 1;
    if (!dc)
        return 1;
    return emscripten_webgl_make_context_current(HandleOf(context)) == EMSCRIPTEN_RESULT_SUCCESS ? 0 : 1;
}

int PlatDeleteGLContext(PlatGLContext* context)
{
    if (!context)
        return 1;
    return emscripten_webgl_destroy_context(HandleOf(context)) == EMSCRIPTEN_RESULT_SUCCESS ? 0 : 1;
}

void PlatSwapBuffers(PlatDeviceContext* dc)
{
    if (dc && !dc->window->otherTab)
        WebPresent();
}

void PlatGetPictureViewport(PlatDeviceContext* dc, int* x, int* y, int* width, int* height)
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (dc && !dc->window->otherTab) {
        FitCanvas();
        emscripten_get_canvas_element_size(WEB_CANVAS, &drawableWidth, &drawableHeight);
        PlatPictureSize(dc->window->width, dc->window->height, &pictureWidth, &pictureHeight);
    }
    PlatFitPicture(drawableWidth, drawableHeight, pictureWidth, pictureHeight, x, y, width, height);
}

PlatGLProcedure PlatGetGLProcedure(const char* name)
{
    return reinterpret_cast<PlatGLProcedure>(emscripten_webgl_get_proc_address(name));
}

int PlatIsGenericRenderer()
{
    // A page cannot tell a software renderer reliably, and it has no 3dfx card to suggest drivers for.
    return 0;
}

int PlatContextIsES2()
{
    // WebGL 1 is OpenGL ES 2.
    return 1;
}
