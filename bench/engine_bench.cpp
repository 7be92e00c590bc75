// Benchmark of drawing a forest of 300 trees through a moving camera.
// Timed per frame and per instance, with the null back end and with a back end that records every corner. The
// recording run first draws one untimed turn of the camera (1024 frames) and labels itself with the polygons and
// corners drawn in it and a checksum of every corner's values, which tell whether a change altered the pictures.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "platform/test/double.h"
#include "tests/engine/shapes.h"

namespace {

constexpr int FOREST = 300;

struct RecordedCorner {
    float sx, sy, depth, red, green, blue;
};

// Storage for one frame's corners, made once; a frame that needs more keeps counting without storing.
constexpr int RECORD_CAPACITY = 1 << 16;
RecordedCorner record[RECORD_CAPACITY];
int64_t recordedCorners;
int64_t polygons;

void RecordShaded(Model* model, Face* face)
{
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* v = clipResult->vertexRefs[i];
        float f = v->light * model->fade;
        ProjectCorner(v);
        RecordedCorner& r = record[recordedCorners++ & (RECORD_CAPACITY - 1)];
        r = RecordedCorner{v->sx, v->sy, v->depth, f * face->colour.red, f * face->colour.green, f * face->colour.blue};
    }
    ++polygons;
}

// The recording back end that also counts the corners and hashes (FNV-1a) the bits of every value recorded.
int64_t corners;
uint32_t checksum;

void HashShaded(Model* model, Face* face)
{
    const int64_t first = recordedCorners;
    RecordShaded(model, face);
    for (int64_t i = first; i < recordedCorners; ++i) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record[i & (RECORD_CAPACITY - 1)]);
        for (size_t b = 0; b < sizeof(RecordedCorner); ++b)
            checksum = (checksum ^ bytes[b]) * 16777619u;
    }
    checksum = (checksum ^ static_cast<uint32_t>(clipResult->cornerCount)) * 16777619u;
    corners += clipResult->cornerCount;
}

void RecordPlain(Model*, Face*) {}
void RecordClear(float, float, float) {}
void RecordEndFrame()
{
    recordedCorners = 0;
}

struct Forest {
    Model* tree = nullptr;
    Instance trees[FOREST] = {};

    Forest()
    {
        InitClipper();
        BuildTrigTables();
        tree = shapes::ModelFromBytes(shapes::TreeBytes());
        PrepareModel(tree);
        SetAmbient(0.35f);
        SetLightDirection(0, -1, 0);
        SetFadeDistance(20);
        // Trees scattered over 400 x 400 units around the origin, as the game's forest is.
        uint32_t seed = 12345;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed / 65536) % 32768);
        };
        for (Instance& t : trees) {
            t.model = tree;
            t.pos = Vec3{static_cast<float>(next() % 400 - 200), 0, static_cast<float>(next() % 400 - 200)};
            t.angle = next() & 1023;
            PlaceInstance(&t);
        }
        LightModel(tree);
    }
    ~Forest()
    {
        FreeModel(tree);
        dbl::RunAtExit();
    }
};

// One frame: the camera rides a wide circle through the forest, turning one step a frame.
int64_t DrawFrame(Forest& forest, int64_t frame, Matrix& view)
{
    int32_t heading = static_cast<int32_t>(frame & 1023);
    float angle = heading * 2 * 3.14159265f / 1024;
    BuildViewMatrix(&view, 60 * std::cos(angle), 0, 60 * std::sin(angle), -std::sin(angle), 0, std::cos(angle));
    int64_t drawn = 0;
    for (Instance& t : forest.trees) {
        // Drawing writes the fade of every instance that passes the sphere test.
        t.model->fade = NAN;
        DrawInstance(&t);
        drawn += std::isnan(t.model->fade) ? 0 : 1;
    }
    renderBackend.endFrame();
    return drawn;
}

// One whole turn (a frame per angle step) with the hashing back end: "polygons, corners, checksum" of all its frames.
void LabelTurn(benchmark::State& state, Forest& forest, Matrix& view)
{
    renderBackend = RenderBackend{RecordPlain, RecordClear, RecordEndFrame, HashShaded};
    polygons = corners = 0;
    checksum = 2166136261u;
    for (int64_t frame = 0; frame < ANGLE_STEPS; ++frame)
        DrawFrame(forest, frame, view);
    char label[96];
    std::snprintf(label, sizeof label, "turn: %lld polygons, %lld corners, checksum %08x",
                  static_cast<long long>(polygons), static_cast<long long>(corners), checksum);
    state.SetLabel(label);
}

void DrawForest(benchmark::State& state, bool recording)
{
    Forest forest;
    Matrix view;
    SetViewMatrix(&view);
    if (recording) {
        LabelTurn(state, forest, view);
        renderBackend = RenderBackend{RecordPlain, RecordClear, RecordEndFrame, RecordShaded};
    } else {
        SelectBackend(BACKEND_NONE);
    }
    int64_t frame = 0, drawn = 0;
    polygons = 0;
    for (auto _ : state)
        drawn += DrawFrame(forest, frame++, view);
    using benchmark::Counter;
    // Reported in seconds: time per frame, per instance of the forest, and per instance that passed the sphere test.
    state.counters["per_frame"] = Counter(static_cast<double>(frame), Counter::kIsRate | Counter::kInvert);
    state.counters["per_instance"] = Counter(static_cast<double>(frame) * FOREST, Counter::kIsRate | Counter::kInvert);
    state.counters["per_drawn_instance"] = Counter(static_cast<double>(drawn), Counter::kIsRate | Counter::kInvert);
    state.counters["drawn_per_frame"] = Counter(static_cast<double>(drawn) / frame);
    if (recording)
        state.counters["polygons_per_frame"] = Counter(static_cast<double>(polygons) / frame);
}

void BM_ForestNullBackend(benchmark::State& state)
{
    DrawForest(state, false);
}
void BM_ForestRecordingBackend(benchmark::State& state)
{
    DrawForest(state, true);
}

BENCHMARK(BM_ForestNullBackend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForestRecordingBackend)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
