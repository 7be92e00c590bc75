// Display-mode decisions every platform shares: the modes offered to the game, and which one a request asks for.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

// The size the game draws at. A display without any mode of this size is offered one anyway, realised by scaling.
constexpr uint32_t PLAT_PICTURE_WIDTH = 640;
constexpr uint32_t PLAT_PICTURE_HEIGHT = 480;

// A mode as the system lists it: a record of the given size in bytes, every field set.
PlatDisplayMode PlatListedMode(uint16_t size, uint32_t bitsPerPixel, uint32_t width, uint32_t height,
                               uint32_t frequency);
// The modes offered to the game: the display's own modes as the system lists them and, when none of them has the
// picture's size, one of that size at the depth and refresh rate of the desktop's mode. Without the desktop's mode
// (none) nothing is added.
std::vector<PlatDisplayMode> PlatOfferedModes(const std::vector<PlatDisplayMode>& listed,
                                              const PlatDisplayMode* desktop);
// PlatEnumDisplayMode over offered modes: fills the mode of the given index, returns 1, or 0 past the last one.
int PlatEnumOfferedMode(const std::vector<PlatDisplayMode>& offered, int index, PlatDisplayMode* out);
// The first offered mode that agrees with a request in every field its mask names; none when no mode does.
const PlatDisplayMode* PlatMatchingMode(const std::vector<PlatDisplayMode>& offered, const PlatDisplayMode& request);

// The mode in force: the one the last accepted request put in force, until the desktop's mode is restored. A
// platform realises it by drawing the picture in its proportions at the display's own resolution, in every window.
// Puts the offered mode that matches a request in force. Returns 0 when one does, 1 (nothing changes) otherwise.
int PlatPutModeInForce(const std::vector<PlatDisplayMode>& offered, const PlatDisplayMode& request);
// Forgets the mode in force (the desktop's own mode is back).
void PlatForgetModeInForce();
// The picture's proportions in a window asked for at the given size: the mode in force's size, or the window's own
// while no mode is in force.
void PlatPictureSize(int windowWidth, int windowHeight, int* pictureWidth, int* pictureHeight);

// What a real platform supplies for the display-mode operations that platform/display_modes.cpp implements for it:
// the display's own modes as the system lists them now, in its order, and its desktop mode. Returns 1 when the
// desktop's mode is known, 0 when it is not (desktop is then left alone).
int PlatListSystemModes(std::vector<PlatDisplayMode>* listed, PlatDisplayMode* desktop);
