// vbpictures: draws the data set through the game's engine and OpenGL back end and writes two PNG pictures,
// the forest with both enemy bikes and the whole glyph font.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "platform/sdl/system.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

const char* kClassName = "vbpictures";

long IgnoreMessage(PlatWindow*, const PlatMessage*) { return 0; }

PlatDeviceContext* deviceContext;

bool OpenContext() {
    if (PlatSdlInit() != 0) return false;
    if (PlatRegisterWindowClass(PlatSdlModuleInstance(), kClassName, IgnoreMessage) != 0) return false;
    PlatWindow* window = PlatCreateWindow(PlatSdlModuleInstance(), kClassName, kClassName, 640, 480);
    if (!window) return false;
    deviceContext = PlatGetDeviceContext(window);
    if (!deviceContext) return false;
    const PlatPixelFormat request = {1, 24, 32, 0};
    const int format = PlatChoosePixelFormat(deviceContext, &request);
    if (format == 0 || PlatSetPixelFormat(deviceContext, format) != 0) return false;
    PlatGLContext* context = PlatCreateGLContext(deviceContext);
    if (!context || PlatMakeCurrent(deviceContext, context) != 0) return false;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    return true;
}

void BeginPicture() {
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    glViewport(x, y, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool SavePicture(const std::string& path) {
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    FlushPolygons();
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up, PNG's top-down.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int r = 0; r < height; ++r) {
        std::copy(pixels.begin() + r * row, pixels.begin() + (r + 1) * row, flipped.begin() + (height - 1 - r) * row);
    }
    return stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) != 0;
}

// A small deterministic generator for placing trees.
uint32_t seed = 12345;
int Random(int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed / 65536) % 32768) % range;
}

// The forest picture, or with closeUp a near view of both bikes (one from the side, one from behind).
bool DrawForest(const std::string& runDir, const std::string& path, bool closeUp) {
    Model* tree = LoadModel((runDir + "/tree1.wfm").c_str());
    Model* bike = LoadModel((runDir + "/bike.wfm").c_str());
    Model* bike2 = LoadModel((runDir + "/bike.wfm").c_str());
    Model* shot = LoadModel((runDir + "/project.wfm").c_str());
    if (!tree || !bike || !bike2 || !shot) return false;
    for (int32_t f = 0; f < bike2->faceCount; ++f) {
        Colour& c = bike2->faces[f].colour;
        const float red = c.red;
        c.red = c.blue;
        c.blue = red;
    }
    for (Model* m : {tree, bike, bike2, shot}) PrepareModel(m);

    // Trees scattered over the ground ahead, none on the rider's own lane.
    std::vector<Instance> trees;
    while (trees.size() < 150) {
        const float x = static_cast<float>(Random(120) - 60);
        const float z = static_cast<float>(Random(110) + 4);
        if (x > -4 && x < 6 && z < 40) continue;
        Instance t{};
        t.model = tree;
        t.pos = {x, 0, z};
        PlaceInstance(&t);
        trees.push_back(t);
    }
    Instance enemy1{};
    enemy1.model = bike;
    enemy1.pos = {-1.5f, 0, 9};
    enemy1.angle = 40;
    if (closeUp) {
        enemy1.pos = {-1.6f, 0, 5};
        enemy1.angle = -256;
    }
    Instance enemy2{};
    enemy2.model = bike2;
    enemy2.pos = {3.5f, 0, 13};
    enemy2.angle = 256;
    if (closeUp) {
        enemy2.pos = {1.8f, 0, 5.5f};
        enemy2.angle = 0;
    }
    Instance bullet{};
    bullet.model = shot;
    bullet.pos = {0.6f, 0, 8};
    if (closeUp) bullet.pos = {0, 0.8f, 6};
    for (Instance* i : {&enemy1, &enemy2, &bullet}) PlaceInstance(i);

    SetLightDirection(0, -1, 0);
    SetAmbient(0.5f);
    for (Model* m : {bike, bike2, shot}) LightModel(m);
    SetAmbient(0.1f);
    LightModel(tree);
    SetFadeDistance(20);

    Matrix view;
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    SetViewMatrix(&view);
    BeginPicture();
    if (!closeUp) {
        for (Instance& t : trees) DrawInstance(&t);
    }
    for (Instance* i : {&enemy1, &enemy2, &bullet}) DrawInstance(i);
    const bool saved = SavePicture(path);
    for (Model* m : {tree, bike, bike2, shot}) FreeModel(m);
    return saved;
}

void Centred(const char* text, float y, float depth, float r, float g, float b) {
    DrawText(text, glyphs, -0.5f * TextWidth(text, glyphs), y, depth, r, g, b);
}

bool DrawGlyphs(const std::string& runDir, const std::string& path) {
    if (LoadGlyphs((runDir + "/alphabet.wfm").c_str(), glyphs) != MAX_GLYPHS) return false;
    BeginPicture();
    Centred("Vollenbrak 3d", -3.9f, 4.4f, 1.0f, 0.75f, 0.2f);
    const char* rows[] = {"0123456789", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz"};
    float y = -5.3f;
    for (const char* row : rows) {
        for (int i = 0; row[i] != '\0'; ++i) {
            const char one[2] = {row[i], '\0'};
            DrawText(one, glyphs, -6.5f + 1.0f * i + 0.5f - 0.5f * TextWidth(one, glyphs), y, 9.0f, 1, 1, 1);
        }
        y += 1.9f;
    }
    Centred("Accelerate to Play Easy", 4.4f, 9.0f, 0.3f, 0.9f, 1.0f);
    Centred("Fire to Play Hard", 5.6f, 9.0f, 0.3f, 0.9f, 1.0f);
    // The in-game display at its own depth and colour.
    DrawText("3 lives", glyphs, -10, -10, 10, 0.5f, 0.5f, 0.5f);
    DrawText("Zone 10", glyphs, 10 - TextWidth("Zone 10", glyphs), -10, 10, 0.5f, 0.5f, 0.5f);
    Centred("High score 24680", 9, 10, 0.5f, 0.5f, 0.5f);
    const bool saved = SavePicture(path);
    for (Instance& g : glyphs) {
        FreeModel(g.model);
        g.model = nullptr;
    }
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vbpictures <data folder> <picture folder>\n");
        return 2;
    }
    if (!OpenContext()) {
        std::fprintf(stderr, "vbpictures: no OpenGL window\n");
        return 1;
    }
    SelectBackend(BACKEND_OPENGL);
    InitClipper();
    BuildTrigTables();
    const std::string runDir = argv[1];
    const std::string outDir = argv[2];
    if (!DrawForest(runDir, outDir + "/forest.png", false) || !DrawForest(runDir, outDir + "/bikes.png", true)) {
        std::fprintf(stderr, "vbpictures: the forest picture failed\n");
        return 1;
    }
    if (!DrawGlyphs(runDir, outDir + "/glyphs.png")) {
        std::fprintf(stderr, "vbpictures: the glyph picture failed\n");
        return 1;
    }
    return 0;
}
