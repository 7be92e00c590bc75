// The display decisions every platform shares, through the double: the modes offered, the mode a request puts in
// force, and the picture's rectangle in the drawable.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/glcontext.h"
#include "platform/test/double.h"
#include "platform/test/double_shell.h"
#include "platform/window.h"

// Mode records compared and printed field by field.
bool operator==(const PlatDisplayMode& a, const PlatDisplayMode& b)
{
    // Every field takes part, record size and driverExtra included, so an offered mode must also
    // carry the right record size: the added mode below copies the desktop's size, fields, depth
    // and refresh but has driverExtra 0 where the desktop has 12.
    return a.size == b.size && a.driverExtra == b.driverExtra && a.fields == b.fields &&
           a.bitsPerPixel == b.bitsPerPixel && a.width == b.width && a.height == b.height && a.frequency == b.frequency;
}

std::ostream& operator<<(std::ostream& out, const PlatDisplayMode& m)
{
    // Fields print in hex so a failed comparison shows which mask bits differ; std::dec is put
    // back so the numbers after it print in decimal.
    return out << m.bitsPerPixel << " bits " << m.width << "x" << m.height << "@" << m.frequency << " fields "
               << std::hex << m.fields << std::dec << " size " << m.size << " extra " << m.driverExtra;
}

namespace {

using Modes = std::vector<PlatDisplayMode>;

// Asks from index 0 upward until PlatEnumDisplayMode returns zero, so the result is every offered
// mode in order; the one record is refilled on each call and copied into the list.
Modes Enumerate()
{
    Modes offered;
    PlatDisplayMode mode;
    for (int index = 0; PlatEnumDisplayMode(index, &mode); ++index)
        offered.push_back(mode);
    return offered;
}

// Only the bits set in fields are meant to be compared; the other values, such as the 8s in the
// cases below, are decoys that must not affect the match.
PlatDisplayMode Request(uint32_t fields, uint32_t bits, uint32_t width, uint32_t height, uint32_t frequency)
{
    PlatDisplayMode request = dbl::Mode(bits, width, height, frequency);
    request.fields = fields;
    return request;
}

// Both doubles are reset before anything is set, so no mode in force and no modeChanged count
// carries over from an earlier case; with a null desktop, desktopKnown is false and the desktop
// record is left as the reset made it.
void ResetDisplay(const Modes& listed, const PlatDisplayMode* desktop)
{
    dbl::ResetCore();
    dbl::ResetShellDouble();
    dbl::shell.modes = listed;
    dbl::shell.desktopKnown = desktop != nullptr;
    if (desktop)
        dbl::shell.desktop = *desktop;
}

// The window procedure: takes no action on any message and answers 0.
long IgnoreMessage(PlatWindow*, const PlatMessage*)
{
    return 0;
}

// The class is registered on every call, and each window is created from it by the name "display".
PlatWindow* MakeWindow(int width, int height)
{
    PlatRegisterWindowClass(nullptr, "display", IgnoreMessage);
    return PlatCreateWindow(nullptr, "display", "display", width, height);
}

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// The drawable size is written into the double first because PlatGetPictureViewport reads it
// there; every output starts at -1, so one the call leaves unwritten shows up as -1 instead of a
// plausible value.
Rect Viewport(PlatWindow* window, int drawableWidth, int drawableHeight)
{
    dbl::shell.drawable[0] = drawableWidth;
    dbl::shell.drawable[1] = drawableHeight;
    Rect r{-1, -1, -1, -1};
    PlatGetPictureViewport(PlatGetDeviceContext(window), &r.x, &r.y, &r.width, &r.height);
    return r;
}

TEST(OfferedModes, TheSystemsModesAndAModeOfThePicturesSizeAddedOnce)
{
    // Record size 148, driverExtra 12, depth 24, 1920 x 1080 at 75 Hz; the picture's own size is
    // 640 x 480.
    const PlatDisplayMode desktop = {148, 12, 0x5c0000, 24, 1920, 1080, 75};
    const PlatDisplayMode added = {148, 0, 0x5c0000, 24, 640, 480, 75};
    struct {
        const char* name;
        Modes listed;
        bool desktopKnown;
        Modes offered;
    } const cases[] = {
        {"listed at the picture's size: offered as listed",
         {dbl::Mode(32, 1024, 768, 60), dbl::Mode(16, 640, 480, 60)},
         true,
         {dbl::Mode(32, 1024, 768, 60), dbl::Mode(16, 640, 480, 60)}},
        {"the picture's size at another depth counts too",
         {dbl::Mode(8, 640, 480, 70)},
         true,
         {dbl::Mode(8, 640, 480, 70)}},
        {"missing: added last, at the desktop's depth and refresh, in the desktop's record size",
         {dbl::Mode(32, 1024, 768, 60), dbl::Mode(32, 640, 400, 70), dbl::Mode(32, 720, 480, 60)},
         true,
         {dbl::Mode(32, 1024, 768, 60), dbl::Mode(32, 640, 400, 70), dbl::Mode(32, 720, 480, 60), added}},
        {"nothing listed: only the added mode", {}, true, {added}},
        {"the desktop's mode unknown: nothing added",
         {dbl::Mode(32, 1024, 768, 60)},
         false,
         {dbl::Mode(32, 1024, 768, 60)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDisplay(c.listed, c.desktopKnown ? &desktop : nullptr);
        // In the third case no 640 x 480 mode is listed, so a single one is appended after the
        // listed modes, with the desktop's depth 24 and refresh 75.
        EXPECT_EQ(Enumerate(), c.offered);
        // Asking again offers the very same list.
        EXPECT_EQ(Enumerate(), c.offered);
        PlatDisplayMode untouched = dbl::Mode(1, 2, 3, 4);
        // A negative index is refused with 0 and leaves the caller's record as it was.
        EXPECT_EQ(PlatEnumDisplayMode(-1, &untouched), 0);
        EXPECT_EQ(untouched, dbl::Mode(1, 2, 3, 4));
    }
}

TEST(ModeRequests, TheFirstOfferedModeThatAgreesInEveryFieldNamedIsPutInForce)
{
    const uint32_t bits = PLAT_DM_BITSPERPEL;
    const uint32_t size = PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT;
    const uint32_t rate = PLAT_DM_DISPLAYFREQUENCY;
    const Modes listed = {dbl::Mode(16, 640, 480, 60), dbl::Mode(16, 640, 480, 72), dbl::Mode(32, 1280, 1024, 85),
                          dbl::Mode(32, 1920, 1080, 60)};
    const PlatDisplayMode desktop = dbl::Mode(24, 1920, 1080, 60);
    struct {
        const char* name;
        PlatDisplayMode request;
        int result;
        // Worked numbers for a 3840 x 1024 drawable: 640 x 480 gives 1024 * 640 / 480 = 1365; 1280
        // x 1024 gives 1280; 1920 x 1080 gives 1024 * 1920 / 1080 = 1820. A refused request leaves
        // no mode in force, so the window's 640 x 480 applies and the width is 1365.
        int pictureWidth;  // the picture's proportions afterwards, seen in a drawable of 3840 x 1024
    } const cases[] = {
        {"exact match", Request(bits | size | rate, 16, 640, 480, 72), 0, 1365},
        {"the refresh rate not named: the first of the size", Request(bits | size, 16, 640, 480, 99), 0, 1365},
        {"the depth alone", Request(bits, 32, 8, 8, 8), 0, 1280},
        {"the width alone", Request(PLAT_DM_PELSWIDTH, 8, 1920, 8, 8), 0, 1820},
        {"no field named: the first mode", Request(0, 8, 8, 8, 8), 0, 1365},
        {"a named field agrees with no mode: refused, nothing in force", Request(bits | size, 24, 1280, 1024, 85), -2,
         1365},
        {"a refresh rate no mode has", Request(size | rate, 16, 640, 480, 75), -2, 1365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDisplay(listed, &desktop);
        PlatWindow* window = MakeWindow(640, 480);
        EXPECT_EQ(PlatChangeDisplayMode(&c.request), c.result);
        // modeChanged counts the double's mode changes: exactly one on success and none on
        // refusal.
        EXPECT_EQ(dbl::shell.modeChanged, c.result == 0 ? 1 : 0);
        EXPECT_EQ(Viewport(window, 3840, 1024).width, c.pictureWidth);
    }
}

TEST(ModeRequests, TheModeInForceShapesEveryWindowUntilTheDesktopsModeIsBack)
{
    ResetDisplay({dbl::Mode(32, 1280, 1024, 60)}, nullptr);
    PlatWindow* before = MakeWindow(1600, 900);
    EXPECT_EQ(Viewport(before, 1600, 900), (Rect{0, 0, 1600, 900}));  // no mode in force: the window's own size
    PlatDisplayMode request = dbl::Mode(32, 1280, 1024, 60);
    ASSERT_EQ(PlatChangeDisplayMode(&request), 0);
    // With 1280 x 1024 in force, a 1600 x 900 drawable holds a picture 900 * 1280 / 1024 = 1125
    // wide, centred at (1600 - 1125) / 2 = 237.5, rounded down to 237.
    EXPECT_EQ(Viewport(before, 1600, 900), (Rect{237, 0, 1125, 900}));
    PlatWindow* during = MakeWindow(1600, 900);
    // A window created after the change gets the same shape, so the mode in force applies to every
    // window.
    EXPECT_EQ(Viewport(during, 1600, 900), (Rect{237, 0, 1125, 900}));
    PlatRestoreDisplayMode();
    // Once the desktop's mode is restored, both windows fall back to their own 1600 x 900.
    EXPECT_EQ(Viewport(before, 1600, 900), (Rect{0, 0, 1600, 900}));
    EXPECT_EQ(Viewport(during, 1600, 900), (Rect{0, 0, 1600, 900}));
}

TEST(PictureViewport, ThePictureFitsTheDrawableCentred)
{
    struct {
        const char* name;
        int drawableWidth, drawableHeight;
        Rect viewport;
    } const cases[] = {
        {"the picture's own size", 640, 480, {0, 0, 640, 480}},
        {"a larger 4:3 drawable", 1600, 1200, {0, 0, 1600, 1200}},
        {"wide: bars left and right", 1024, 600, {112, 0, 800, 600}},
        {"tall: bars above and below", 600, 1000, {0, 275, 600, 450}},
        {"odd and wide: sizes rounded down", 1025, 601, {112, 0, 801, 601}},
        {"odd and tall: sizes rounded down", 641, 1001, {0, 260, 641, 480}},
        {"an 8K screen", 7680, 4320, {960, 0, 5760, 4320}},
        {"one pixel", 1, 1, {0, 0, 1, 0}},
        {"no width", 0, 600, {0, 0, 0, 0}},
        {"no height", 800, 0, {0, 0, 0, 0}},
        {"no drawable at all (minimised)", 0, 0, {0, 0, 0, 0}},
    };
    // The mode is listed but never put in force, so the picture size comes from the 640 x 480
    // window.
    ResetDisplay({dbl::Mode(16, 640, 480, 60)}, nullptr);
    PlatWindow* window = MakeWindow(640, 480);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Viewport(window, c.drawableWidth, c.drawableHeight), c.viewport);
    }
}

TEST(PictureViewport, APictureOfNoSizeGivesAnEmptyRectangle)
{
    // A display may list a mode with no size; put in force, it leaves nothing to fit.
    const Modes noSize = {dbl::Mode(16, 0, 0, 60), dbl::Mode(16, 640, 0, 60), dbl::Mode(16, 0, 480, 60)};
    for (const PlatDisplayMode& listed : noSize) {
        SCOPED_TRACE(testing::PrintToString(listed));
        ResetDisplay({listed}, nullptr);
        PlatWindow* window = MakeWindow(640, 480);
        ASSERT_EQ(PlatChangeDisplayMode(&listed), 0);
        // A width or height of zero in either place empties the whole rectangle, not only that one
        // side.
        EXPECT_EQ(Viewport(window, 1024, 768), (Rect{0, 0, 0, 0}));
    }
}

TEST(PictureViewport, NoDeviceContextGivesAnEmptyRectangle)
{
    ResetDisplay({dbl::Mode(16, 640, 480, 60)}, nullptr);
    Rect r{-1, -1, -1, -1};
    // Even with a null device context, all four outputs are written.
    PlatGetPictureViewport(nullptr, &r.x, &r.y, &r.width, &r.height);
    EXPECT_EQ(r, (Rect{0, 0, 0, 0}));
}

}  // namespace
