// Display-mode decisions every platform shares: the modes offered to the game, and which one a request asks for.
#include "platform/modes.h"

#include <cstddef>

// Every field is flagged, so a listed mode can be matched on any of them; driverExtra is always 0.
PlatDisplayMode PlatListedMode(uint16_t size, uint32_t bitsPerPixel, uint32_t width, uint32_t height,
                               uint32_t frequency)
{
    const uint32_t everyField = PLAT_DM_BITSPERPEL | PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT | PLAT_DM_DISPLAYFREQUENCY;
    return PlatDisplayMode{size, 0, everyField, bitsPerPixel, width, height, frequency};
}

// Keeps the listed modes and, when none has the picture's size, adds one at that size with the
// desktop's depth and frequency; without a desktop mode, nothing is added.
std::vector<PlatDisplayMode> PlatOfferedModes(const std::vector<PlatDisplayMode>& listed,
                                              const PlatDisplayMode* desktop)
{
    std::vector<PlatDisplayMode> offered = listed;
    for (const PlatDisplayMode& mode : listed)
        if (mode.width == PLAT_PICTURE_WIDTH && mode.height == PLAT_PICTURE_HEIGHT)
            return offered;
    if (desktop)
        offered.push_back(PlatListedMode(desktop->size, desktop->bitsPerPixel, PLAT_PICTURE_WIDTH, PLAT_PICTURE_HEIGHT,
                                         desktop->frequency));
    return offered;
}

int PlatEnumOfferedMode(const std::vector<PlatDisplayMode>& offered, int index, PlatDisplayMode* out)
{
    // An index out of range, negative or past the end, returns 0 and leaves *out untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= offered.size())
        return 0;
    *out = offered[static_cast<std::size_t>(index)];
    return 1;
}

// A field not flagged in request.fields matches any value, and the first fit in list order wins;
// the result points into offered.
const PlatDisplayMode* PlatMatchingMode(const std::vector<PlatDisplayMode>& offered, const PlatDisplayMode& request)
{
    for (const PlatDisplayMode& mode : offered) {
        if ((request.fields & PLAT_DM_BITSPERPEL) && request.bitsPerPixel != mode.bitsPerPixel)
            continue;
        if ((request.fields & PLAT_DM_PELSWIDTH) && request.width != mode.width)
            continue;
        if ((request.fields & PLAT_DM_PELSHEIGHT) && request.height != mode.height)
            continue;
        if ((request.fields & PLAT_DM_DISPLAYFREQUENCY) && request.frequency != mode.frequency)
            continue;
        return &mode;
    }
    return nullptr;
}

namespace {

PlatDisplayMode modeInForce;
bool modeSet = false;

}  // namespace

int PlatPutModeInForce(const std::vector<PlatDisplayMode>& offered, const PlatDisplayMode& request)
{
    const PlatDisplayMode* mode = PlatMatchingMode(offered, request);
    // When nothing matches, the mode already in force stays in force.
    if (!mode)
        return 1;
    // The match is copied because the offered list the caller passes may be a temporary that ends
    // with the call.
    modeInForce = *mode;
    modeSet = true;
    return 0;
}

void PlatForgetModeInForce()
{
    modeSet = false;
}

// While a mode is in force, the picture takes its size, for example 640 by 480 in a 1920 by 1080
// window; otherwise it takes the window's own size.
void PlatPictureSize(int windowWidth, int windowHeight, int* pictureWidth, int* pictureHeight)
{
    *pictureWidth = modeSet ? static_cast<int>(modeInForce.width) : windowWidth;
    *pictureHeight = modeSet ? static_cast<int>(modeInForce.height) : windowHeight;
}
