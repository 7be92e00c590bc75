// Golden picture of the OpenGL back ends: a small scene drawn through the real platform layer, by the OpenGL 1.x back
// end in a desktop context and by the ES 2 one in an OpenGL ES 2 context. Placed models, one cut by the near plane,
// and a line of text are compared with one committed picture; VB_UPDATE_GOLDEN=1 rewrites it from OpenGL 1.x.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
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

// The back buffer (what a double-buffered context reads) inside the picture's viewport, top row first. Read as
// RGBA, the one form that OpenGL ES 2 always reads.
Picture ReadPicture(int x, int y, int width, int height)
{
    Picture p;
    p.width = width;
    p.height = height;
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int c = 0; c < 3; ++c)
                p.rgb[((height - 1 - row) * static_cast<size_t>(width) + column) * 3 + c] =
                    rows[(row * static_cast<size_t>(width) + column) * 4 + c];
    return p;
}

// The back end under test, and the kind of context the SDL layer is asked for (VB_OPENGL=es2 for ES 2).
struct BackendCase {
    const char* name;
    int backend;
    bool es2;
};
void PrintTo(const BackendCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoldenPicture : public testing::TestWithParam<BackendCase> {
protected:
    PlatDeviceContext* deviceContext = nullptr;
    void SetUp() override
    {
        if (GetParam().es2)
            setenv("VB_OPENGL", "es2", 1);
        else
            unsetenv("VB_OPENGL");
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
        ASSERT_EQ(PlatContextIsES2(), GetParam().es2 ? 1 : 0);
        SetPresentTarget(deviceContext);
        ASSERT_EQ(SelectBackend(GetParam().backend), 0);
        renderBackend.startContext();
        PlatGetPictureViewport(deviceContext, &vx, &vy, &vw, &vh);
        renderBackend.viewport(vx, vy, vw, vh);

        InitClipper();
        BuildTrigTables();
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
        unsetenv("VB_OPENGL");
    }

    PlatWindow* window = nullptr;
    PlatGLContext* context = nullptr;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    Model* tree = nullptr;
    Model* box = nullptr;
    Model* wall = nullptr;
};

TEST_P(GoldenPicture, ForestBoxesAndText)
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
    // The OpenGL 1.x polygons batched into vertex arrays (the default) and sent one by one draw the very same pixels.
    if (GetParam().backend == BACKEND_OPENGL) {
        SetPolygonBatching(0);
        Picture immediate = drawScene();
        SetPolygonBatching(1);
        EXPECT_TRUE(immediate.rgb == actual.rgb) << "the batched and the immediate polygons draw different pictures";
    }

    // Presenting the frame leaves the next one cleared to the clear colour, by the time anything reads it.
    renderBackend.endFrame();
    FlushPolygons();
    Picture cleared = ReadPicture(vx, vy, vw, vh);
    EXPECT_EQ(cleared.rgb[0], 0);
    EXPECT_EQ(cleared.rgb[2], 26);
    EXPECT_EQ(cleared.rgb[cleared.rgb.size() / 2 + 2], 26);

    std::string golden = std::string(VB_GOLDEN_DIR) + "/engine_scene.png";
    std::string actualPath = std::string(VB_ACTUAL_DIR) + "/engine_scene_" + GetParam().name + ".png.actual";
    const char* update = std::getenv("VB_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1" && GetParam().backend == BACKEND_OPENGL) {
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
    long notEqual = 0;
    int largest = 0;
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
        if (worst > 0)
            ++notEqual;
        largest = std::max(largest, worst);
    }
    stbi_image_free(expected);
    double meanDifference = total / (w * h * 3.0);
    std::printf("%s: %ld of %d pixels differ from the golden picture, by %d channel steps at most\n", GetParam().name,
                notEqual, w * h, largest);
    bool same = differing <= w * h / 500 && meanDifference < 1.0;
    if (!same)
        stbi_write_png(actualPath.c_str(), actual.width, actual.height, 3, actual.rgb.data(), actual.width * 3);
    EXPECT_TRUE(same) << differing << " pixels differ clearly, mean difference " << meanDifference << "; see "
                      << actualPath;
}

const BackendCase backendCases[] = {
    {"opengl", BACKEND_OPENGL, false},
    {"opengl_es2", BACKEND_OPENGL_ES2, true},
};
INSTANTIATE_TEST_SUITE_P(Backends, GoldenPicture, testing::ValuesIn(backendCases),
                         [](const testing::TestParamInfo<BackendCase>& info) { return std::string(info.param.name); });

}  // namespace
