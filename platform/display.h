// Platform contract, display modes: listing the primary display's modes, requesting one, restoring the desktop's.
#pragma once

#include <cstdint>

// Display modes of the primary display.
enum PlatDisplayFields {
    PLAT_DM_BITSPERPEL = 0x40000,
    PLAT_DM_PELSWIDTH = 0x80000,
    PLAT_DM_PELSHEIGHT = 0x100000,
    PLAT_DM_DISPLAYFREQUENCY = 0x400000
};

struct PlatDisplayMode {
    uint16_t size;         // size of the record the caller claims (156 for a full record)
    uint16_t driverExtra;  // driver-private bytes following the record
    uint32_t fields;       // which of the fields below a request sets (PlatDisplayFields)
    uint32_t bitsPerPixel;
    uint32_t width;
    uint32_t height;
    uint32_t frequency;
};

// Fills the mode of the given index. Returns 1 when the mode exists, 0 past the last one.
int PlatEnumDisplayMode(int index, PlatDisplayMode* out);
// Requests a full-screen mode for this process (not written to the system's settings). Only the fields named in
// mode->fields are requested. Returns 0 when the mode is accepted and set.
int PlatChangeDisplayMode(const PlatDisplayMode* mode);
// Gives the display back the desktop's own mode.
void PlatRestoreDisplayMode();
