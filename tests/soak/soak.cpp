// The soak: game after game of random input through the real screen routines and the platform double, with the
// world's invariants and every drawn polygon checked after each frame.
//
//   soak [frames] [seed]        defaults: 20000 frames, seed 1
//
// The input switches every few hundred frames between three riders: random keys, buttons and mouse motion (with
// the odd Escape, F11 and F12), the autopilot hunting the enemies through the zones, and the autopilot riding into
// trees until the game is over. F12 ends the session; a new one starts, as a new run of the program would. The
// first broken invariant stops the soak with its frame, the state and the exit code 1; the same frame count and
// seed replay it exactly. At the end it prints what it played and the frames per second it reached.
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "game/crash.h"
#include "game/enemy.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/test/double.h"
#include "platform/test/double_sound.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "tests/game/autopilot.h"
#include "tests/game/session.h"

namespace {

uint32_t soakSeed;
long frameNumber;

[[noreturn]] void Broken(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Broken(const char* format, ...)
{
    std::fprintf(stderr, "soak: invariant broken at frame %ld (seed %u): ", frameNumber, soakSeed);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n  screen %s, zone %d, trees %d, zoneClear %d, crashTimer %d, high score %d\n",
                 ScreenName(screenRoutine), zone, treeCount, zoneClear, crashTimer, highScore);
    if (player) {
        const Bike& p = *player;
        std::fprintf(stderr, "  player pos %.9g,%.9g,%.9g dir %.9g,%.9g,%.9g speed %.9g heading %d lives %d score %d\n",
                     p.pos.x, p.pos.y, p.pos.z, p.dir.x, p.dir.y, p.dir.z, p.speed, p.heading, p.lives, p.score);
    }
    std::exit(1);
}

#define EXPECT(condition) ((condition) ? static_cast<void>(0) : Broken("%s (line %d)", #condition, __LINE__))

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---- Drawing: every polygon the clipper hands the back end lies inside the view and projects onto the screen.

long polygonsDrawn;

void CheckPolygon(Model* model, Face* face)
{
    EXPECT(clipResult->cornerCount >= 0 && clipResult->cornerCount <= MAX_CLIP_VERTICES);
    if (clipResult->cornerCount == 0)
        return;
    ++polygonsDrawn;
    // Cut corners carry the rounding of the face's own size.
    float size = 1;
    for (int32_t i = 0; i < face->cornerCount; ++i) {
        const Vec3& e = face->vertexRefs[i]->eye;
        size = std::fmax(size, std::fmax(std::fabs(e.x), std::fmax(std::fabs(e.y), std::fabs(e.z))));
    }
    const float slack = 1e-5f * size;
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* corner = clipResult->vertexRefs[i];
        EXPECT(Finite(corner->eye));
        EXPECT(corner->eye.z >= 0.5f - slack);
        EXPECT(std::fabs(corner->eye.x) <= corner->eye.z + slack && std::fabs(corner->eye.y) <= corner->eye.z + slack);
        EXPECT(corner->light >= 0 && corner->light <= 1);
        ProjectCorner(corner);
        const float onScreen = slack / corner->eye.z + 1e-6f;
        EXPECT(corner->sx >= -onScreen && corner->sx <= 1 + onScreen);
        EXPECT(corner->sy >= -onScreen && corner->sy <= 1 + onScreen);
        EXPECT(corner->depth > 0 && corner->depth <= 1.000001f / (0.5f - slack));
    }
    // The fade only darkens; an instance whose centre is behind the viewer may even get a negative one.
    EXPECT(model->fade <= 1);
}

void IgnoreColour(float, float, float) {}
void IgnoreFrameEnd() {}

void InstallCheckingBackend()
{
    renderBackend.plainPolygon = CheckPolygon;
    renderBackend.shadedPolygon = CheckPolygon;
    renderBackend.clearColour = IgnoreColour;
    renderBackend.endFrame = IgnoreFrameEnd;
}

// ---- Input: three riders taking turns.

class Rider {
public:
    explicit Rider(uint32_t seed) : random_(seed) {}

    InputFrame Next()
    {
        if (--segmentLeft_ <= 0) {
            const int pick = Below(100);
            mode_ = pick < 35 ? NOISE : pick < 75 ? HUNT : RAM;
            // Hunting runs long at times, to play through the zones up to the full forest.
            segmentLeft_ = 100 + Below(mode_ == HUNT ? 30000 : 2500);
        }
        if (mode_ == NOISE)
            return Noise();
        if (screenRoutine == TitleScreen)
            return Below(8) == 0 ? StartTrigger() : Idle();
        InputFrame f = mode_ == HUNT ? pilot_.Hunt() : pilot_.RamTree();
        if (Below(400) == 0)
            f.keys.push_back(DIK_F11);
        return f;
    }

private:
    enum Mode { NOISE, HUNT, RAM };

    int Below(int n)
    {
        return static_cast<int>(random_() % static_cast<uint32_t>(n));
    }

    InputFrame StartTrigger()
    {
        switch (Below(4)) {
            case 0:
                return ButtonsDown(1);
            case 1:
                return ButtonsDown(2);
            case 2:
                return KeysDown({DIK_9});
            default:
                return KeysDown({DIK_SPACE});
        }
    }

    // Controls held for a while and let go, now and then another key, the mouse moved by small and large amounts.
    InputFrame Noise()
    {
        for (bool& held : controls_)
            if (Below(10) == 0)
                held = !held;
        while (Below(10) == 0)
            buttons_ ^= 1 << Below(4);
        InputFrame f;
        const int codes[] = {DIK_9, DIK_SPACE, DIK_0, DIK_1};
        for (int i = 0; i < 4; ++i)
            if (controls_[i])
                f.keys.push_back(codes[i]);
        if (Below(1500) == 0)
            f.keys.push_back(DIK_ESCAPE);
        if (Below(150) == 0)
            f.keys.push_back(DIK_F11);
        if (Below(40000) == 0)
            f.keys.push_back(DIK_F12);
        if (Below(50) == 0)
            f.keys.push_back(Below(256));
        f.buttons = buttons_;
        f.lX = Below(20) == 0 ? Below(4001) - 2000 : Below(41) - 20;
        return f;
    }

    std::mt19937 random_;
    Autopilot pilot_;
    Mode mode_ = NOISE;
    int segmentLeft_ = 0;
    bool controls_[4] = {false, false, false, false};
    int buttons_ = 0;
};

// ---- The world's invariants, checked after every frame against the frame before.

struct Totals {
    long frames = 0;
    long sessions = 0;
    long f11Steps = 0;
    int highestZone = 0;
    int32_t bestScore = 0;
};

class Checker {
public:
    // Called when a session has started: a new process, nothing carried over.
    void NewSession()
    {
        before_ = Snapshot{};
    }

    void BeforeFrame(const InputFrame& input)
    {
        ran_ = screenRoutine;
        input_ = input;
        before_ = Take();
    }

    void AfterFrame(Totals* totals)
    {
        CheckAlways();
        if (ran_ == NewGame || ran_ == GameFrame)
            CheckGame();
        if (ran_ == NewGame)
            CheckNewGame();
        if (ran_ == GameFrame)
            CheckGameStep();
        CheckForest();
        if (ambientLevel != before_.ambient)
            ++totals->f11Steps;
        if (zone > totals->highestZone && (ran_ == NewGame || ran_ == GameFrame))
            totals->highestZone = zone;
        if (highScore > totals->bestScore)
            totals->bestScore = highScore;
    }

private:
    struct Snapshot {
        int32_t score = 0, lives = 0, heading = 0, zone = 0, highScore = 0;
        BikeRoutine update = nullptr;
        float ambient = 0;
    };

    Snapshot Take() const
    {
        Snapshot s;
        if (player) {
            s.score = player->score;
            s.lives = player->lives;
            s.heading = player->heading;
            s.update = player->update;
        }
        s.zone = zone;
        s.highScore = highScore;
        s.ambient = ambientLevel;
        return s;
    }

    static bool Near(float value, const float* choices, int count)
    {
        for (int i = 0; i < count; ++i)
            if (std::fabs(value - choices[i]) < 1e-5f * (1 + choices[i]))
                return true;
        return false;
    }

    static bool Within(float value, float low, float high, float step)
    {
        return value >= low - std::fabs(step) * 1.001f && value <= high + std::fabs(step) * 1.001f;
    }

    void CheckAlways() const
    {
        EXPECT(screenRoutine == TitleScreen || screenRoutine == NewGame || screenRoutine == GameFrame);
        EXPECT(treeCount >= 0 && treeCount <= MAX_TREES);
        EXPECT(highScore >= before_.highScore && highScore >= 0);
        // F11 steps the light settings through four pairs from the defaults, and the fade depth follows.
        const float ambients[] = {0.1f, 0.2f, 0.3f, 0.4f};
        const float fades[] = {20.0f, 30.0f, 40.0f, 50.0f};
        EXPECT(Near(ambientLevel, ambients, 4) && Near(fadeDistance, fades, 4));
        EXPECT(std::fabs((fadeDistance - 20.0f) - (ambientLevel - 0.1f) * 100.0f) < 1e-3f);
        EXPECT(std::memcmp(&fadeDepth, &fadeDistance, sizeof fadeDepth) == 0);
        // The title animation stays within its bounds, give or take the step that turns it.
        EXPECT(Within(titleAnimation.titleDepth, 3.3f, 10.0f, titleAnimation.titleDepthStep));
        EXPECT(Within(titleAnimation.promptDepth, 5.6f, 10.0f, titleAnimation.promptDepthStep));
        EXPECT(Within(titleAnimation.creditDepth, 3.9f, 10.0f, titleAnimation.creditDepthStep));
        EXPECT(Within(titleAnimation.glowA, 0.0f, 1.0f, titleAnimation.glowAStep));
        EXPECT(Within(titleAnimation.glowB, 0.1f, 0.9f, titleAnimation.glowBStep));
        EXPECT(Within(titleAnimation.glowC, 0.0f, 1.0f, titleAnimation.glowCStep));
        // The engine note runs exactly while a game does.
        if (const PlatSoundBuffer* engine = soundSlots[SOUND_ENGINE].buffer) {
            EXPECT(engine->playing == (screenRoutine == GameFrame));
            EXPECT(!engine->playing || engine->looping);
            if (enginePitch != 0)
                EXPECT(static_cast<int32_t>(engine->frequency) == enginePitch);
        }
        EXPECT(enginePitch == 0 || (enginePitch >= 11025 && enginePitch <= 12025));
    }

    void CheckGame() const
    {
        EXPECT(player == &bikes[0] && bikeCount == 3);
        EXPECT(zone >= 1);
        EXPECT(treeCount == (zone >= 20 ? MAX_TREES : zone * 15));
        char label[32];
        std::snprintf(label, sizeof label, "Zone %d", zone);
        EXPECT(std::strcmp(zoneLabel, label) == 0);
        EXPECT(zoneLabelWidth == TextWidth(zoneLabel, glyphs));

        const Bike& p = *player;
        const bool over = screenRoutine == TitleScreen && p.lives == 0;
        EXPECT(p.lives >= (over ? 0 : 1) && p.lives <= 3);
        EXPECT(p.score >= 0);
        EXPECT(Finite(p.pos) && p.pos.y == 0);
        EXPECT(Finite(p.dir) && p.dir.y == 0);
        // The facing is the unit vector of the heading, as the angle tables give it.
        const int32_t a = p.heading & (ANGLE_STEPS - 1);
        EXPECT(std::fabs(p.dir.x + sinTable[a]) < 1e-6f && std::fabs(p.dir.z - cosTable[a]) < 1e-6f);
        EXPECT(std::isfinite(p.speed) && p.speed >= 0 && p.speed < 7.0f);

        const bool crashing = p.update == CrashUpdate;
        EXPECT(crashing || p.update == PlayerKeyboard || p.update == PlayerMouse);
        EXPECT(p.inControl == 0 || p.inControl == 1);
        if (crashing) {
            EXPECT(p.inControl == 0 && crashTimer >= 0 && crashTimer <= 29);
            EXPECT(p.savedUpdate == PlayerKeyboard || p.savedUpdate == PlayerMouse);
        } else if (before_.update != CrashUpdate || ran_ == NewGame) {
            EXPECT(p.inControl == 1);
        }

        // One shot at most: the player's own instance.
        EXPECT(p.instance.model == nullptr || p.instance.model == shotModel);
        EXPECT(p.shotTimer >= -1 && p.shotTimer <= 30);
        if (p.instance.model) {
            EXPECT(Finite(p.instance.pos) && p.instance.pos.y == 0);
            EXPECT(std::hypot(p.instance.pos.x - p.pos.x, p.instance.pos.z - p.pos.z) < 320.0);
        }

        // The enemies: their own bodies, their hit box measured from the bike, speeds of the bands.
        float box[3] = {0, 0, 0};
        for (int32_t i = 0; i < bikeModel->vertexCount; ++i) {
            const Vec3& v = bikeModel->vertices[i].pos;
            box[0] = std::fmax(box[0], std::fabs(v.x));
            box[1] = std::fmax(box[1], std::fabs(v.y));
            box[2] = std::fmax(box[2], std::fabs(v.z));
        }
        bool anyEnemy = false;
        for (int slot = 1; slot <= 2; ++slot) {
            const Bike& e = bikes[slot];
            EXPECT(e.update == EnemyUpdate);
            EXPECT(e.pos.x == box[0] && e.pos.y == box[1] && e.pos.z == box[2]);
            if (e.instance.model == nullptr)
                continue;
            anyEnemy = true;
            EXPECT(e.instance.model == (slot == 1 ? bikeModel : bikeModel2));
            EXPECT(Finite(e.instance.pos) && e.instance.pos.y == 0);
            EXPECT(Finite(e.dir) && e.dir.y == 0);
            EXPECT(std::hypot(e.dir.x, e.dir.z) <= 7.1001);
            EXPECT(std::hypot(e.instance.pos.x - p.pos.x, e.instance.pos.z - p.pos.z) > 0);
        }
        EXPECT(zoneClear == 0 || zoneClear == 1);
        if (zoneClear == 1)
            EXPECT(!anyEnemy && p.instance.model == nullptr);
    }

    void CheckNewGame() const
    {
        const Bike& p = *player;
        EXPECT(screenRoutine == GameFrame);
        EXPECT(p.lives == 3 && p.score == 0 && p.speed == 0 && p.heading == 0);
        EXPECT(p.pos.x == 0 && p.pos.z == 0 && p.dir.x == 0 && p.dir.z == 1);
        EXPECT(zone == 1 || zone == 10);
        EXPECT(bikes[1].instance.model && bikes[2].instance.model && zoneClear == 0);
    }

    void CheckGameStep() const
    {
        const Bike& p = *player;
        // Lives go only at the end of a crash, one at a time; the heading turns by the frame's steer alone.
        if (before_.update == CrashUpdate && p.update != CrashUpdate)
            EXPECT(p.lives == before_.lives - 1);
        else
            EXPECT(p.lives == before_.lives);
        // The heading wraps past the 32-bit limits: the turn is the difference in two's complement.
        const int32_t turn =
            static_cast<int32_t>(static_cast<uint32_t>(p.heading) - static_cast<uint32_t>(before_.heading));
        EXPECT(std::abs(turn) <= 6 + std::abs(input_.lX) / 4 + 1);
        if (p.update == CrashUpdate && before_.update == CrashUpdate)
            EXPECT(p.heading == before_.heading);

        if (p.lives == 0) {
            // The game is over: the score turned into whole points, and the best score kept.
            EXPECT(screenRoutine == TitleScreen);
            EXPECT(p.score == before_.score >> 5);
            EXPECT(highScore == std::max(before_.highScore, p.score));
            return;
        }
        // Distance, hits and the zone bonus only add to the score.
        EXPECT(p.score >= before_.score && p.score - before_.score <= 7 + 2 * 4800 + zoneBonus);
        EXPECT(highScore == before_.highScore);
        EXPECT(zone == before_.zone || zone == before_.zone + 1);
        if (zone != before_.zone)
            EXPECT(bikes[1].instance.model && bikes[2].instance.model && zoneClear == 0);
    }

    // The forest: 300 trees on the ground at whole-number places. Once a tree in use has come into the 400 by 400
    // tile round the player it stays there; a tree that has not yet come in is pulled towards the player.
    void CheckForest()
    {
        if (ran_ == NewGame)
            for (bool& in : inTile_)
                in = false;
        if (!player || treeModel == nullptr || trees[0].model == nullptr)
            return;
        const Vec3 p = player->pos;
        // Besides the wrap's 200, the player moves this frame by its speed, a strike and a crash's push back.
        const float reach = 200.0f + 7.0f + 7.0f + 14.0f;
        for (int i = 0; i < MAX_TREES; ++i) {
            const Instance& t = trees[i];
            EXPECT(t.model == treeModel && t.angle == 0);
            EXPECT(Finite(t.pos) && t.pos.y == 0);
            EXPECT(t.pos.x == std::trunc(t.pos.x) && t.pos.z == std::trunc(t.pos.z));
            if (i >= treeCount) {
                inTile_[i] = false;
                lastAway_[i] = INFINITY;
                continue;
            }
            const float away = std::fmax(std::fabs(p.x - t.pos.x), std::fabs(p.z - t.pos.z));
            if (inTile_[i])
                EXPECT(away <= reach);
            else if (ran_ == GameFrame && lastAway_[i] > reach)
                EXPECT(away < lastAway_[i]);
            inTile_[i] = away <= reach;
            lastAway_[i] = away;
        }
    }

    void (*ran_)() = nullptr;
    InputFrame input_;
    Snapshot before_;
    bool inTile_[MAX_TREES] = {};
    float lastAway_[MAX_TREES] = {};
};

}  // namespace

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? std::atol(argv[1]) : 20000;
    soakSeed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: %s [frames] [seed]\n", argv[0]);
        return 2;
    }

    Rider rider(soakSeed);
    Checker checker;
    Totals totals;
    SessionEvents events;
    const auto began = std::chrono::steady_clock::now();
    const std::clock_t cpuBegan = std::clock();
    while (totals.frames < frames) {
        // Each session is a run of the program: its own copy of the data set, no best score, the default settings.
        auto session = std::make_unique<Session>(soakSeed + static_cast<uint32_t>(totals.sessions));
        ++totals.sessions;
        InstallCheckingBackend();
        checker.NewSession();
        bool running = true;
        while (running && totals.frames < frames) {
            frameNumber = ++totals.frames;
            const InputFrame input = rider.Next();
            checker.BeforeFrame(input);
            running = session->Frame(input);
            dbl::calls.clear();
            checker.AfterFrame(&totals);
        }
        const SessionEvents& e = session->events();
        events.newGames += e.newGames;
        events.crashes += e.crashes;
        events.enemiesShot[1] += e.enemiesShot[1];
        events.enemiesShot[2] += e.enemiesShot[2];
        events.zoneStarts += e.zoneStarts;
        events.gamesOver += e.gamesOver;
        events.escapes += e.escapes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double cpuSeconds = double(std::clock() - cpuBegan) / CLOCKS_PER_SEC;

    // On a shared machine the processor time tells the speed better than the time on the clock.
    std::printf("soak: %ld frames, seed %u: %.1f s, %.0f frames per second; %.1f s of processor time, %.0f per s\n",
                totals.frames, soakSeed, seconds, totals.frames / seconds, cpuSeconds, totals.frames / cpuSeconds);
    std::printf("  %ld sessions, %d games, %d games over, %d left with Escape, %d crashes\n", totals.sessions,
                events.newGames, events.gamesOver, events.escapes, events.crashes);
    std::printf("  enemies shot %d + %d, %d later zones started, highest zone %d, best score %d\n",
                events.enemiesShot[1], events.enemiesShot[2], events.zoneStarts, totals.highestZone, totals.bestScore);
    std::printf("  %ld F11 steps, %ld polygons checked\n", totals.f11Steps, polygonsDrawn);
    std::printf("all invariants held\n");
    return 0;
}
