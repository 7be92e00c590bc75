// The picture on a screen that is wider than 4:3 and offers no 640 x 480 mode: pillar-boxed at full height.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"

namespace {

TEST(WideScreen, PictureIsCentredAtFullHeight)
{
    ASSERT_EQ(PlatStartSystem(), 0);
    // The screen's own mode, then the 640 x 480 mode the layer adds at the screen's depth.
    PlatDisplayMode mode;
    ASSERT_EQ(PlatEnumDisplayMode(0, &mode), 1);
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.height, 600u);
    ASSERT_EQ(PlatEnumDisplayMode(1, &mode), 1);
    EXPECT_EQ(mode.width, 640u);
    EXPECT_EQ(mode.height, 480u);
    EXPECT_EQ(mode.bitsPerPixel, 24u);

    appInstance = PlatModuleInstance();
    showCommand = PLAT_SW_SHOWNORMAL;
    ASSERT_EQ(InitDisplay(640, 480), 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 112);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
}

}  // namespace
