// vbpictures: draws the data set through the game's engine and OpenGL back end and writes its PNG pictures (the
// forest, both bikes, the glyph font), with --icon the application icon at one size, or with --measure how brightly
// the two enemies and a tree's foliage show at the game's default light.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "game/setup.h"
#include "game/world.h"
#include "platform/glcontext.h"
#include "platform/system.h"
#include "platform/window.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

const char* kClassName = "vbpictures";

long IgnoreMessage(PlatWindow*, const PlatMessage*)
{
    return 0;
}

PlatDeviceContext* deviceContext;

bool OpenContext()
{
    if (PlatStartSystem() != 0)
        return false;
    if (PlatRegisterWindowClass(PlatModuleInstance(), kClassName, IgnoreMessage) != 0)
        return false;
    PlatWindow* window = PlatCreateWindow(PlatModuleInstance(), kClassName, kClassName, 640, 480);
    if (!window)
        return false;
    deviceContext = PlatGetDeviceContext(window);
    if (!deviceContext)
        return false;
    const PlatPixelFormat request = {1, 24, 32, 0};
    const int format = PlatChoosePixelFormat(deviceContext, &request);
    if (format == 0 || PlatSetPixelFormat(deviceContext, format) != 0)
        return false;
    PlatGLContext* context = PlatCreateGLContext(deviceContext);
    if (!context || PlatMakeCurrent(deviceContext, context) != 0)
        return false;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    return true;
}

void BeginPicture()
{
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    glViewport(x, y, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool SavePicture(const std::string& path)
{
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
int Random(int range)
{
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed / 65536) % 32768) % range;
}

// The second enemy's model: the bike with red and blue exchanged, as the game loads it.
Model* LoadSecondBike(const std::string& runDir)
{
    Model* bike = LoadModel((runDir + "/bike.wfm").c_str());
    for (int32_t f = 0; bike && f < bike->faceCount; ++f) {
        Colour& c = bike->faces[f].colour;
        const float red = c.red;
        c.red = c.blue;
        c.blue = red;
    }
    return bike;
}

// The forest picture, or with closeUp a near view of both bikes (one from the side, one from behind).
bool DrawForest(const std::string& runDir, const std::string& path, bool closeUp)
{
    Model* tree = LoadModel((runDir + "/tree1.wfm").c_str());
    Model* bike = LoadModel((runDir + "/bike.wfm").c_str());
    Model* bike2 = LoadSecondBike(runDir);
    Model* shot = LoadModel((runDir + "/project.wfm").c_str());
    if (!tree || !bike || !bike2 || !shot)
        return false;
    for (Model* m : {tree, bike, bike2, shot})
        PrepareModel(m);

    // Trees scattered over the ground ahead, none on the rider's own lane.
    std::vector<Instance> trees;
    while (trees.size() < 150) {
        const float x = static_cast<float>(Random(120) - 60);
        const float z = static_cast<float>(Random(110) + 4);
        if (x > -4 && x < 6 && z < 40)
            continue;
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
    if (closeUp)
        bullet.pos = {0, 0.8f, 6};
    for (Instance* i : {&enemy1, &enemy2, &bullet})
        PlaceInstance(i);

    SetLightDirection(0, -1, 0);
    SetAmbient(0.5f);
    for (Model* m : {bike, bike2, shot})
        LightModel(m);
    SetAmbient(0.1f);
    LightModel(tree);
    SetFadeDistance(20);

    Matrix view;
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    SetViewMatrix(&view);
    BeginPicture();
    if (!closeUp) {
        for (Instance& t : trees)
            DrawInstance(&t);
    }
    for (Instance* i : {&enemy1, &enemy2, &bullet})
        DrawInstance(i);
    const bool saved = SavePicture(path);
    for (Model* m : {tree, bike, bike2, shot})
        FreeModel(m);
    return saved;
}

void Centred(const char* text, float y, float depth, float r, float g, float b)
{
    DrawText(text, glyphs, -0.5f * TextWidth(text, glyphs), y, depth, r, g, b);
}

bool DrawGlyphs(const std::string& runDir, const std::string& path)
{
    if (LoadGlyphs((runDir + "/alphabet.wfm").c_str(), glyphs) != MAX_GLYPHS)
        return false;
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

// The icon: the bike in a three-quarter view from the front and a little above, framed in a square with a
// transparent background. It is drawn SAMPLES times larger, in tiles that fit the window, and averaged down, so its
// edges come out smooth; the depth buffer tells the bike from the background.
constexpr int ICON_SAMPLES = 8;
constexpr int ICON_TILE = 256;

bool DrawIcon(const std::string& runDir, int size, const std::string& path)
{
    Model* bike = LoadModel((runDir + "/bike.wfm").c_str());
    if (!bike)
        return false;
    PrepareModel(bike);
    Instance rider{};
    rider.model = bike;
    rider.pos = {0, 0, 6};
    rider.angle = 640;
    PlaceInstance(&rider);
    SetLightDirection(-0.5f, -1, 0.6f);
    SetAmbient(0.35f);
    LightModel(bike);
    SetFadeDistance(1000);

    // The camera looks straight ahead from above the ground; the square around the bike's picture, shifted off
    // the centre of the view, shows it from above without turning the camera.
    Matrix view;
    BuildViewMatrix(&view, 0, 1.6f, 0, 0, 0, 1);
    SetViewMatrix(&view);
    SelectBackend(BACKEND_NONE);
    DrawInstance(&rider);
    SelectBackend(BACKEND_OPENGL);
    float left = 1, right = 0, bottom = 1, top = 0;
    for (int32_t i = 0; i < bike->vertexCount; ++i) {
        Vertex* v = &bike->vertices[i];
        ProjectCorner(v);
        left = std::min(left, v->sx);
        right = std::max(right, v->sx);
        bottom = std::min(bottom, v->sy);
        top = std::max(top, v->sy);
    }
    // The game's picture is 4:3, so a screen unit across is 4/3 of one upwards: a square is 3/4 as wide as high.
    const float margin = 1.1f;
    const float height = margin * std::max(top - bottom, (right - left) * 4 / 3);
    const float width = height * 3 / 4;
    const float centreX = (left + right) / 2;
    const float centreY = (bottom + top) / 2;

    const int large = size * ICON_SAMPLES;
    std::vector<unsigned char> colours(static_cast<size_t>(large) * large * 3);
    std::vector<float> depths(static_cast<size_t>(large) * large);
    std::vector<unsigned char> tileColours(ICON_TILE * ICON_TILE * 3);
    std::vector<float> tileDepths(ICON_TILE * ICON_TILE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    for (int ty = 0; ty < large; ty += ICON_TILE) {
        for (int tx = 0; tx < large; tx += ICON_TILE) {
            const int tw = std::min(ICON_TILE, large - tx);
            const int th = std::min(ICON_TILE, large - ty);
            glViewport(0, 0, tw, th);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            const double x0 = centreX - width / 2.0;
            const double y0 = centreY - height / 2.0;
            glOrtho(x0 + width * tx / large, x0 + width * (tx + tw) / large, y0 + height * ty / large,
                    y0 + height * (ty + th) / large, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawInstance(&rider);
            // The back end gathers polygons; they must reach OpenGL before this tile is read and the next one set up.
            FlushPolygons();
            glFinish();
            glReadPixels(0, 0, tw, th, GL_RGB, GL_UNSIGNED_BYTE, tileColours.data());
            glReadPixels(0, 0, tw, th, GL_DEPTH_COMPONENT, GL_FLOAT, tileDepths.data());
            for (int r = 0; r < th; ++r) {
                const size_t to = static_cast<size_t>(ty + r) * large + tx;
                std::copy_n(tileColours.begin() + r * tw * 3, tw * 3, colours.begin() + to * 3);
                std::copy_n(tileDepths.begin() + r * tw, tw, depths.begin() + to);
            }
        }
    }
    FreeModel(bike);
    // A picture without the bike in it is no icon.
    if (std::all_of(depths.begin(), depths.end(), [](float depth) { return depth >= 1.0f; }))
        return false;

    // Each pixel: the mean colour of the samples the bike covers, and the share it covers as the alpha.
    std::vector<unsigned char> icon(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < ICON_SAMPLES; ++sy) {
                for (int sx = 0; sx < ICON_SAMPLES; ++sx) {
                    const size_t at = static_cast<size_t>(y * ICON_SAMPLES + sy) * large + x * ICON_SAMPLES + sx;
                    if (depths[at] >= 1.0f)
                        continue;
                    ++covered;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += colours[at * 3 + c];
                }
            }
            // OpenGL's rows run bottom-up, PNG's top-down.
            unsigned char* out = &icon[(static_cast<size_t>(size - 1 - y) * size + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = covered ? static_cast<unsigned char>((sum[c] + covered / 2) / covered) : 0;
            out[3] = static_cast<unsigned char>((covered * 255 + ICON_SAMPLES * ICON_SAMPLES / 2) /
                                                (ICON_SAMPLES * ICON_SAMPLES));
        }
    }
    return stbi_write_png(path.c_str(), size, size, 4, icon.data(), size * 4) != 0;
}

// The enemies at the game's default light (ambient 0.1, fade distance 20, light from straight above), each drawn
// alone at 10 and 20 units ahead, from behind and from the side, beside a tree's foliage drawn the same way. A pixel
// is covered when the model's depth reaches it, lit when its Rec. 709 luma is at least LIT_LUMA: brighter than all
// but a few in a hundred of the foliage's pixels, so a lit pixel stands out against the forest.
constexpr float DEFAULT_AMBIENT = 0.1f;
constexpr float DEFAULT_FADE = 20.0f;
constexpr double LIT_LUMA = 0.3;

double Luma(double red, double green, double blue)
{
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

// The luma of a model's face colours, each face weighing as much as its area.
double AreaWeightedLuma(const Model* model)
{
    double sum = 0, total = 0;
    for (int32_t f = 0; f < model->faceCount; ++f) {
        const Face& face = model->faces[f];
        const Vec3 a = face.vertexRefs[0]->pos;
        double area = 0;
        for (int32_t i = 1; i + 1 < face.cornerCount; ++i) {
            const Vec3 b = face.vertexRefs[i]->pos;
            const Vec3 c = face.vertexRefs[i + 1]->pos;
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
            area += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]) / 2;
        }
        sum += area * Luma(face.colour.red, face.colour.green, face.colour.blue);
        total += area;
    }
    return total > 0 ? sum / total : 0;
}

// The back end's own routine for shaded faces; while foliageOnly is set the tree's bark is left out.
void (*drawShaded)(Model*, Face*);
bool foliageOnly;

void DrawFoliage(Model* model, Face* face)
{
    if (foliageOnly && face->colour.red > face->colour.green)
        return;
    drawShaded(model, face);
}

struct Shown {
    int covered = 0;
    int lit = 0;
    double meanLuma = 0;  // over the covered pixels, 0 to 1
};

Shown MeasureInstance(Instance* instance)
{
    BeginPicture();
    DrawInstance(instance);
    FlushPolygons();
    glFinish();
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    std::vector<unsigned char> colours(static_cast<size_t>(width) * height * 3);
    std::vector<float> depths(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, colours.data());
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    Shown shown;
    for (size_t i = 0; i < depths.size(); ++i) {
        if (depths[i] >= 1.0f)
            continue;
        const double luma = Luma(colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]) / 255;
        ++shown.covered;
        if (luma >= LIT_LUMA)
            ++shown.lit;
        shown.meanLuma += luma;
    }
    if (shown.covered > 0)
        shown.meanLuma /= shown.covered;
    return shown;
}

// Prints the table; fails when either enemy shows darker than the foliage in the same place.
bool MeasureEnemies(const std::string& runDir)
{
    treeModel = LoadModel((runDir + "/tree1.wfm").c_str());
    shotModel = LoadModel((runDir + "/project.wfm").c_str());
    bikeModel = LoadModel((runDir + "/bike.wfm").c_str());
    bikeModel2 = LoadSecondBike(runDir);
    if (!treeModel || !shotModel || !bikeModel || !bikeModel2) {
        std::fprintf(stderr, "vbpictures: cannot load the models of %s\n", runDir.c_str());
        return false;
    }
    for (Model* m : {treeModel, shotModel, bikeModel, bikeModel2})
        PrepareModel(m);
    std::printf("data set %s\n", runDir.c_str());
    std::printf("area-weighted luma of the face colours: enemy 1 %.3f, enemy 2 (red and blue exchanged) %.3f\n",
                AreaWeightedLuma(bikeModel), AreaWeightedLuma(bikeModel2));

    // The game's light, as a game starts with the default settings.
    SetLightDirection(0, -1, 0);
    ambientLevel = DEFAULT_AMBIENT;
    fadeDistance = DEFAULT_FADE;
    SetFadeDistance(fadeDistance);
    Matrix view;
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    SetViewMatrix(&view);
    drawShaded = renderBackend.shadedPolygon;
    renderBackend.shadedPolygon = DrawFoliage;

    std::printf("%-7s %8s  %-8s %8s %6s %10s\n", "view", "distance", "model", "covered", "lit", "mean luma");
    const struct {
        const char* name;
        int32_t angle;
    } views[] = {{"behind", 0}, {"side", 256}};
    const struct {
        const char* name;
        Model* model;
        bool foliage;
    } subjects[] = {{"enemy 1", bikeModel, false}, {"enemy 2", bikeModel2, false}, {"foliage", treeModel, true}};
    bool ok = true;
    for (const auto& v : views) {
        for (float distance : {10.0f, 20.0f}) {
            Shown shown[3];
            for (int s = 0; s < 3; ++s) {
                Instance instance{};
                instance.model = subjects[s].model;
                instance.pos = {0, 0, distance};
                instance.angle = subjects[s].foliage ? 0 : v.angle;
                PlaceInstance(&instance);
                RelightModels();
                foliageOnly = subjects[s].foliage;
                shown[s] = MeasureInstance(&instance);
                std::printf("%-7s %8.0f  %-8s %8d %6d %10.3f\n", v.name, distance, subjects[s].name, shown[s].covered,
                            shown[s].lit, shown[s].meanLuma);
            }
            for (int s = 0; s < 2; ++s) {
                if (shown[s].meanLuma < shown[2].meanLuma) {
                    std::printf("%s is darker than the foliage\n", subjects[s].name);
                    ok = false;
                }
            }
        }
    }
    renderBackend.shadedPolygon = drawShaded;
    for (Model** m : {&treeModel, &shotModel, &bikeModel, &bikeModel2}) {
        FreeModel(*m);
        *m = nullptr;
    }
    return ok;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: vbpictures <data folder> <picture folder>\n"
                 "       vbpictures --icon <size> <data folder> <file.png>\n"
                 "       vbpictures --measure <data folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool icon = argc == 5 && std::string(argv[1]) == "--icon";
    const bool measure = argc == 3 && std::string(argv[1]) == "--measure";
    int iconSize = 0;
    if (icon) {
        char* end = nullptr;
        const long size = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || size < 16 || size > 1024)
            return Usage();
        iconSize = static_cast<int>(size);
    } else if (argc != 3) {
        return Usage();
    }
    if (!OpenContext()) {
        std::fprintf(stderr, "vbpictures: no OpenGL window\n");
        return 1;
    }
    SelectBackend(BACKEND_OPENGL);
    InitClipper();
    BuildTrigTables();
    if (icon) {
        if (!DrawIcon(argv[3], iconSize, argv[4])) {
            std::fprintf(stderr, "vbpictures: the icon failed\n");
            return 1;
        }
        return 0;
    }
    if (measure)
        return MeasureEnemies(argv[2]) ? 0 : 1;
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
