// The display-mode operations of the real platforms, over the modes each one lists: the same on every system.
#include "platform/display.h"
#include "platform/modes.h"

namespace {

std::vector<PlatDisplayMode> OfferedModes()
{
    std::vector<PlatDisplayMode> listed;
    PlatDisplayMode desktop;
    if (!PlatListSystemModes(&listed, &desktop))
        return PlatOfferedModes(listed, nullptr);
    return PlatOfferedModes(listed, &desktop);
}

}  // namespace

int PlatEnumDisplayMode(int index, PlatDisplayMode* out)
{
    return PlatEnumOfferedMode(OfferedModes(), index, out);
}

int PlatChangeDisplayMode(const PlatDisplayMode* request)
{
    // The mode is realised by the full-screen window: the picture keeps the mode's proportions and is drawn at the
    // display's own resolution, so the display itself is never switched.
    return PlatPutModeInForce(OfferedModes(), *request);
}

void PlatRestoreDisplayMode()
{
    PlatForgetModeInForce();
}
