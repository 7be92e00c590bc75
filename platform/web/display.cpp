// The web layer's display: one mode, the screen's own size, which the page's full screen shows; any mode the game
// puts in force is drawn in its proportions on the canvas.
#include <emscripten.h>

#include "platform/modes.h"

namespace {

constexpr uint16_t MODE_RECORD_SIZE = 156;
constexpr uint32_t SCREEN_BITS = 24;
constexpr uint32_t SCREEN_REFRESH = 60;

}  // namespace

int PlatListSystemModes(std::vector<PlatDisplayMode>* listed, PlatDisplayMode* desktop)
{
    // The screen in its own pixels; a browser tells neither its other modes nor its refresh rate.
    int width = EM_ASM_INT({ return Math.round(screen.width * (window.devicePixelRatio || 1)); });
    int height = EM_ASM_INT({ return Math.round(screen.height * (window.devicePixelRatio || 1)); });
    if (width <= 0 || height <= 0)
        return 0;
    *desktop = PlatListedMode(MODE_RECORD_SIZE, SCREEN_BITS, static_cast<uint32_t>(width),
                              static_cast<uint32_t>(height), SCREEN_REFRESH);
    listed->push_back(*desktop);
    return 1;
}
