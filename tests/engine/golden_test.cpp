// Golden picture of the OpenGL back end: a small scene drawn through the real platform layer.
// Placed models, one cut by the near plane, and a line of text are compared with a committed picture;
// VB_UPDATE_GOLDEN=1 rewrites the picture instead.
#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "platform/glcontext.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/engine/shapes.h"

namespace {

const char* const CLASS_NAME = "Vollenbrak 3d engine picture";

long PictureWindowProc(PlatWindow* window, const PlatMessage* message)
{
    return PlatDefaultWindowProc(window, message);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
};

// The back buffer inside the picture's viewport, top row first.
Picture ReadPicture(int x, int y, int width, int height)
{
    Picture p;
    p.width = width;
    p.height = height;
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    p.rgb.resize(rows.size());
    size_t stride = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row)
        std::copy(rows.begin() + row * stride, rows.begin() + (row + 1) * stride,
                  p.rgb.begin() + (height - 1 - row) * stride);
    return p;
}

class GoldenPicture : public testing::Test {
protected:
    PlatDeviceContext* deviceContext = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(PlatStartSystem(), 0);
        ASSERT_EQ(PlatRegisterWindowClass(PlatModuleInstance(), CLASS_NAME, PictureWindowProc), 0);
        window = PlatCreateWindow(PlatModuleInstance(), CLASS_NAME, CLASS_NAME, 640, 480);
        ASSERT_NE(window, nullptr);
        deviceContext = PlatGetDeviceContext(window);
        ASSERT_NE(deviceContext, nullptr);
        PlatPixelFormat request{1, 16, 32, 0};
        int format = PlatChoosePixelFormat(deviceContext, &request);
        ASSERT_EQ(PlatSetPixelFormat(deviceContext, format), 0);
        context = PlatCreateGLContext(deviceContext);
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(PlatMakeCurrent(deviceContext, context), 0);
        SetPresentTarget(deviceContext);

        // The screen projection the back end draws for: 0..1 across and up, depth -1..1, nearer wins.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        PlatGetPictureViewport(deviceContext, &vx, &vy, &vw, &vh);
        glViewport(vx, vy, vw, vh);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);

        InitClipper();
        BuildTrigTables();
        ASSERT_EQ(SelectBackend(BACKEND_OPENGL), 0);
    }
    void TearDown() override
    {
        FreeModel(tree);
        FreeModel(box);
        FreeModel(wall);
        for (Instance& g : glyphs)
            FreeModel(g.model);
        SetPresentTarget(nullptr);
        PlatMakeCurrent(nullptr, nullptr);
        PlatDeleteGLContext(context);
    }

    PlatWindow* window = nullptr;
    PlatGLContext* context = nullptr;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    Model* tree = nullptr;
    Model* box = nullptr;
    Model* wall = nullptr;
};

TEST_F(GoldenPicture, ForestBoxesAndText)
{
    tree = shapes::ModelFromBytes(shapes::TreeBytes());
    box = shapes::ModelFromBytes(shapes::BoxBytes());
    wall = shapes::ModelFromBytes(shapes::BoxBytes(0.3f, 1.2f, 10));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(wall, nullptr);
    PrepareModel(tree);
    PrepareModel(box);
    PrepareModel(wall);
    std::string fontPath = testing::TempDir() + "engine_picture_alphabet.wfm";
    {
        std::string font = shapes::SegmentFontBytes();
        FILE* file = std::fopen(fontPath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(font.data(), 1, font.size(), file);
        std::fclose(file);
    }
    ASSERT_EQ(LoadGlyphs(fontPath.c_str(), glyphs), MAX_GLYPHS);
    std::remove(fontPath.c_str());

    SetAmbient(0.35f);
    SetLightDirection(0.4f, -1, 0.6f);
    SetFadeDistance(20);
    Matrix view;
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    SetViewMatrix(&view);

    struct Placed {
        Model* model;
        Vec3 pos;
        int32_t angle;
    } scene[] = {
        {wall, {3.5f, -1, 4}, 0},      // from behind the viewer into the distance: cut by the near plane
        {tree, {-4.5f, -1.5f, 7}, 0},  // near, full brightness
        {tree, {0, -2, 16}, 40},       // ahead, barely faded
        {tree, {-5, -2, 28}, 0},       // fading with distance
        {tree, {6, -2, 45}, 0},        // far, dark
        {box, {0.2f, 1.4f, 8}, 150},   // a turned box above the horizon
        {tree, {30, -2, -5}, 0},       // behind the viewer: rejected whole
    };

    renderBackend.clearColour(0, 0, 0.1f);
    // The scene drawn into the cleared back buffer and read back.
    auto drawScene = [&]() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (Placed& p : scene) {
            Instance instance{};
            instance.model = p.model;
            instance.pos = p.pos;
            instance.angle = p.angle;
            PlaceInstance(&instance);
            LightModel(p.model);
            DrawInstance(&instance);
        }
        const char* text = "HELLO 2026:";
        DrawText(text, glyphs, -TextWidth(text, glyphs) / 2, -4.5f, 5, 1, 0.85f, 0.2f);
        FlushPolygons();
        glFinish();
        return ReadPicture(vx, vy, vw, vh);
    };
    Picture actual = drawScene();
    ASSERT_EQ(actual.width, 640);
    ASSERT_EQ(actual.height, 480);
    // The polygons batched into vertex arrays (the default) and sent one by one draw the very same pixels.
    SetPolygonBatching(0);
    Picture immediate = drawScene();
    SetPolygonBatching(1);
    EXPECT_TRUE(immediate.rgb == actual.rgb) << "the batched and the immediate polygons draw different pictures";

    // Presenting the frame leaves the next one cleared to the clear colour.
    renderBackend.endFrame();
    Picture cleared = ReadPicture(vx, vy, vw, vh);
    EXPECT_EQ(cleared.rgb[0], 0);
    EXPECT_EQ(cleared.rgb[2], 26);
    EXPECT_EQ(cleared.rgb[cleared.rgb.size() / 2 + 2], 26);

    std::string golden = std::string(VB_GOLDEN_DIR) + "/engine_scene.png";
    std::string actualPath = std::string(VB_ACTUAL_DIR) + "/engine_scene.png.actual";
    const char* update = std::getenv("VB_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_NE(stbi_write_png(golden.c_str(), actual.width, actual.height, 3, actual.rgb.data(), actual.width * 3),
                  0);
        return;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* expected = stbi_load(golden.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(expected, nullptr) << "missing " << golden << " (run with VB_UPDATE_GOLDEN=1 to make it)";
    ASSERT_EQ(w, actual.width);
    ASSERT_EQ(h, actual.height);
    // Small differences between renderer versions are tolerated: a few channel steps anywhere, larger ones only
    // on a handful of edge pixels.
    long differing = 0;
    double total = 0;
    for (int i = 0; i < w * h; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(expected[i * 3 + c]) - int(actual.rgb[i * 3 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 24)
            ++differing;
    }
    stbi_image_free(expected);
    double meanDifference = total / (w * h * 3.0);
    bool same = differing <= w * h / 500 && meanDifference < 1.0;
    if (!same)
        stbi_write_png(actualPath.c_str(), actual.width, actual.height, 3, actual.rgb.data(), actual.width * 3);
    EXPECT_TRUE(same) << differing << " pixels differ clearly, mean difference " << meanDifference << "; see "
                      << actualPath;
}

}  // namespace
