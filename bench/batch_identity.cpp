// One path of the batched-polygon identity check: a scripted game among 300 trees on the real SDL layer and OpenGL,
// drawn either with each frame's polygons batched into vertex arrays or with immediate calls. It writes the pictures
// of fixed frames (taken from the back buffer just before each swap) and a trace of the world state after every
// frame; batch_identity.sh plays the game once each way and requires both to match to the bit.
//
// Run it in a copy of the run folder, under an X server:
//     batch_identity <batched|immediate> <output folder> [frames]
// The game runs on a stepped tick count (real_game.h), so it goes as fast as it can draw.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/random.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "platform/glcontext.h"
#include "shell/app.h"
#include "shell/data.h"
#include "shell/display.h"
#include "tests/game/autopilot.h"
#include "tests/game/real_game.h"

namespace {

constexpr int PICTURE_EVERY = 25;

std::string folder;
int frame = -1;
// OpenGL calls of the current frame that start polygons: immediate polygons and batches.
long begins = 0;
long multiDraws = 0;
bool pictureFailed = false;

bool PictureFrame(int n)
{
    return n == 1 || (n > 0 && n % PICTURE_EVERY == 0);
}

// The back buffer inside the picture's viewport as a binary PPM, bottom row first as OpenGL reads it.
void WritePicture()
{
    int x = 0, y = 0, width = 0, height = 0;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04d.ppm", frame);
    FILE* file = std::fopen((folder + name).c_str(), "wb");
    if (file == nullptr || width == 0) {
        pictureFailed = true;
        if (file != nullptr)
            std::fclose(file);
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    if (std::fwrite(pixels.data(), 1, pixels.size(), file) != pixels.size())
        pictureFailed = true;
    std::fclose(file);
}

PFNGLMULTIDRAWARRAYSPROC realMultiDrawArrays;

void APIENTRY CountedMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawcount)
{
    ++multiDraws;
    realMultiDrawArrays(mode, first, count, drawcount);
}

}  // namespace

extern "C" {
void __real__Z15PlatSwapBuffersP17PlatDeviceContext(PlatDeviceContext* dc);
void __real_glBegin(GLenum mode);
PlatGLProcedure __real__Z18PlatGetGLProcedurePKc(const char* name);

void __wrap__Z15PlatSwapBuffersP17PlatDeviceContext(PlatDeviceContext* dc)
{
    if (PictureFrame(frame))
        WritePicture();
    __real__Z15PlatSwapBuffersP17PlatDeviceContext(dc);
}

void __wrap_glBegin(GLenum mode)
{
    ++begins;
    __real_glBegin(mode);
}

// The back end draws its batches with the procedure the platform gives it: it is given one that counts them.
PlatGLProcedure __wrap__Z18PlatGetGLProcedurePKc(const char* name)
{
    PlatGLProcedure procedure = __real__Z18PlatGetGLProcedurePKc(name);
    if (procedure == nullptr || std::strcmp(name, "glMultiDrawArrays") != 0)
        return procedure;
    realMultiDrawArrays = reinterpret_cast<PFNGLMULTIDRAWARRAYSPROC>(procedure);
    return reinterpret_cast<PlatGLProcedure>(CountedMultiDrawArrays);
}
}

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "batched") != 0 && std::strcmp(argv[1], "immediate") != 0)) {
        std::fprintf(stderr, "usage: %s <batched|immediate> <output folder> [frames]\n", argv[0]);
        return 2;
    }
    const bool batched = std::strcmp(argv[1], "batched") == 0;
    folder = argv[2];
    const int frames = argc > 3 ? std::atoi(argv[3]) : 400;

    tickStep = 40;
    if (StartRealGame() != 0) {
        std::fprintf(stderr, "the game did not start: run in a copy of the run folder, under X\n");
        return 1;
    }
    SetPolygonBatching(batched ? 1 : 0);

    // A keyboard game from zone 20: all 300 trees in use.
    SeedRandom(20);
    SelectControls(0);
    SetStartZone(19, 0);
    NewGame();
    if (treeCount != 300)
        return 1;

    FILE* trace = std::fopen((folder + "/trace.txt").c_str(), "w");
    if (trace == nullptr)
        return 1;
    Autopilot pilot;
    long framesWithBegins = 0, framesWithBatches = 0, pictures = 0;
    for (frame = 0; frame < frames && screenRoutine == GameFrame; ++frame) {
        const InputFrame input = pilot.Hunt();
        std::memset(scriptedKeys, 0, sizeof scriptedKeys);
        for (int key : input.keys)
            scriptedKeys[key & 0xFF] = 0x80;
        begins = multiDraws = 0;
        GameFrame();
        TakeOneMessage();
        framesWithBegins += begins > 0 ? 1 : 0;
        framesWithBatches += multiDraws > 0 ? 1 : 0;
        pictures += PictureFrame(frame) ? 1 : 0;
        std::fprintf(trace, "%d pos %a %a heading %d speed %a score %d lives %d zone %d enemies %d %d\n", frame,
                     player->pos.x, player->pos.z, player->heading, player->speed, player->score, player->lives, zone,
                     bikes[1].instance.model != nullptr, bikes[2].instance.model != nullptr);
    }
    std::fclose(trace);
    const int played = frame;
    SaveGameData();
    FreeGameModels();

    std::printf("%s: %d game frames, %ld pictures; frames with immediate polygons %ld, with batches %ld\n", argv[1],
                played, pictures, framesWithBegins, framesWithBatches);
    if (played != frames) {
        std::fprintf(stderr, "the game left its game frames after %d frames\n", played);
        return 1;
    }
    if (pictureFailed) {
        std::fprintf(stderr, "a picture could not be written\n");
        return 1;
    }
    // Each way draws its own way: every frame in batches and none immediately, or the other way round.
    const bool drawnAsAsked = batched ? framesWithBegins == 0 && framesWithBatches == played
                                      : framesWithBatches == 0 && framesWithBegins == played;
    if (!drawnAsAsked) {
        std::fprintf(stderr, "the frames were not drawn the way asked\n");
        return 1;
    }
    return 0;
}
