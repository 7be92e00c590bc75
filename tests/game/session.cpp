// Whole game sessions in-process over the double, demos as input frames and the world-state dump.
#include "session.h"

#include "autopilot.h"
#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/matrix.h"
#include "game/crash.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/random.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/data.h"
#include "shell/dataset.h"
#include "sound/sound.h"
#include "tests/support/world_state.h"
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tests/support/temp_folder.h"

namespace {

// Files the game may write into the session folder; the destructor removes them with the data-set
// copies so that the folder is empty when it is removed.
const char* const WRITTEN_FILES[] = {"highscore.dat", "settings.dat"};

// Returns false when either end cannot be opened or the write fails; the session ignores the
// result, so a missing copy only shows when the data is loaded.
bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    if (!in || !out)
        return false;
    out << in.rdbuf();
    return static_cast<bool>(out);
}

std::string Here()
{
    std::error_code error;
    std::string here = std::filesystem::current_path(error).string();
    // Falls back to "." when the working folder cannot be read, so going back later leaves the
    // working folder where it is.
    return error ? std::string(".") : here;
}

// Makes folder the working folder. Returns true when it is.
bool GoTo(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf cuts anything past 511 characters and still ends the buffer with a terminator, so the
// returned string is at most 511 characters.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

const char* ScreenName(void (*routine)())
{
    // Compares routine addresses, so any routine other than these three, or a null one, is named
    // "none".
    if (routine == TitleScreen)
        return "title";
    if (routine == NewGame)
        return "newgame";
    if (routine == GameFrame)
        return "game";
    return "none";
}

std::vector<InputFrame> DemoFrames(const DemoRecording& demo)
{
    std::vector<InputFrame> frames;
    for (const DemoRun& run : demo.runs) {
        InputFrame f;
        // Key k is bit k % 8 of byte k / 8: key 10 is bit 2 of byte 1.
        for (int key = 0; key < 256; ++key)
            if ((run.input.keys[key / 8] >> (key % 8)) & 1)
                f.keys.push_back(key);
        f.lX = run.input.lX;
        f.buttons = run.input.buttons;
        // Each run becomes count copies of the same frame; a run with count 0 adds nothing.
        frames.insert(frames.end(), run.count, f);
    }
    return frames;
}

Session::Session(uint32_t seed)
{
    dbl::ResetCore();
    dbl::tickStep = 1;
    dbl::ResetShellDouble();
    dbl::ResetInputDouble();
    dbl::ResetSoundDouble();
    directInput = nullptr;
    keyboardDevice = nullptr;
    mouseDevice = nullptr;

    // A private copy of the data set, without any best score or settings left by someone's game.
    folder_ = MakeTemporaryFolder("vbsession");
    for (const std::string& name : DataSetFiles())
        CopyFile(std::string(VB_DATA_DIR) + "/" + name, folder_ + "/" + name);

    ClearGameWorld();
    SetViewMatrix(nullptr);

    // Data and sounds are loaded from the working folder, so the session moves into its private
    // copy and returns to the folder it started in; if the move fails, nothing is loaded and no
    // error is reported.
    const std::string back = Here();
    InitInput(nullptr);
    InitClipper();
    BuildTrigTables();
    if (GoTo(folder_)) {
        LoadGameData();
        InitSound(nullptr);
        LoadSounds();
        if (!GoTo(back))
            std::perror("chdir");
    }
    SelectBackend(BACKEND_NONE);
    SeedRandom(seed);
    // Frame calls screenRoutine, so it must be set before the first frame.
    screenRoutine = TitleScreen;
}

Session::~Session()
{
    const std::string back = Here();
    if (GoTo(folder_)) {
        // Saving runs inside the private folder, so a session's best score or settings never reach
        // the shared data folder.
        SaveGameData();
        FreeGameModels();
        if (!GoTo(back))
            std::perror("chdir");
    }
    dbl::RunAtExit();
    dbl::ResetInputDouble();
    dbl::ResetSoundDouble();
    for (const std::string& name : DataSetFiles())
        std::remove((folder_ + "/" + name).c_str());
    for (const char* name : WRITTEN_FILES)
        std::remove((folder_ + "/" + name).c_str());
    std::error_code ignored;
    // Removes the folder only when it is empty; any error is ignored.
    std::filesystem::remove(folder_, ignored);
}

bool Session::Frame(const InputFrame& input)
{
    // Held keys are cleared on every pass, so a key is down only on frames that list it; key &
    // 0xFF keeps the index within the 256 entries.
    dbl::heldKeys.fill(0);
    for (int key : input.keys)
        dbl::heldKeys[key & 0xFF] = 0x80;
    // Button bit i becomes 0x80 on the i-th button: buttons 5 (bits 0 and 2) holds the first and
    // third.
    dbl::heldMouse = dbl::Mouse(input.lX, 0, input.buttons & 1 ? 0x80 : 0, input.buttons & 2 ? 0x80 : 0,
                                input.buttons & 4 ? 0x80 : 0, input.buttons & 8 ? 0x80 : 0);
    // The routine that runs this pass is kept because it may replace screenRoutine; NoteEvents
    // uses it to tell which screen caused the change.
    lastScreen_ = screenRoutine;
    screenRoutine();
    ++frames_;
    NoteEvents();
    // With dumpEvery_ 50, state lines follow frames 50, 100, 150 and so on.
    if (dumpEvery_ > 0 && frames_ % dumpEvery_ == 0)
        DumpState();
    // The double's posted messages are not cleared here, so once a quit has been posted every
    // later Frame also returns false.
    for (const PlatMessage& m : dbl::shell.messages)
        if (m.kind == PLAT_MSG_QUIT)
            return false;
    return true;
}

void Session::NoteEvents()
{
    const int f = frames_;
    // A pass that ran NewGame counts as one new game.
    if (lastScreen_ == NewGame) {
        ++events_.newGames;
        dump_ += Format("%6d new game: zone %d, %d trees, %s\n", f, zone, treeCount,
                        bikes[0].update == PlayerMouse ? "mouse" : "keyboard");
    }
    if (lastScreen_ == GameFrame) {
        // A crash is counted only on the frame the player's update first becomes CrashUpdate;
        // lastCrashing_ stops it being counted again on the frames after.
        if (player->update == CrashUpdate && !lastCrashing_) {
            ++events_.crashes;
            dump_ += Format("%6d crash at %.9g,%.9g speed %.9g\n", f, player->pos.x, player->pos.z, player->speed);
        }
        for (int slot = 1; slot <= 2; ++slot) {
            // An enemy counts as shot when its model was set after the previous frame and is null
            // after this one.
            if (lastLive_[slot] && !bikes[slot].instance.model) {
                ++events_.enemiesShot[slot];
                dump_ += Format("%6d enemy %d shot, score %d\n", f, slot, player->score);
            }
        }
        // lastZone_ is updated on every pass, the NewGame pass included, so a game's first zone is
        // not counted as a zone start.
        if (zone != lastZone_) {
            ++events_.zoneStarts;
            dump_ += Format("%6d zone %d: %d trees, score %d\n", f, zone, treeCount, player->score);
        }
        if (player->lives != lastLives_)
            dump_ += Format("%6d lives %d\n", f, player->lives);
        // A game frame that hands over to the title screen ends the game: with no lives left it is
        // game over, otherwise an escape.
        if (screenRoutine == TitleScreen) {
            if (player->lives == 0) {
                ++events_.gamesOver;
                dump_ += Format("%6d game over: %d points, high score %d\n", f, player->score, highScore);
            } else {
                ++events_.escapes;
                dump_ += Format("%6d escape to the title\n", f);
            }
        }
    }
    lastZone_ = zone;
    // Between games player can be null; lives are then recorded as 0 and crashing as false.
    lastLives_ = player ? player->lives : 0;
    lastCrashing_ = player && player->update == CrashUpdate;
    for (int slot = 1; slot <= 2; ++slot)
        lastLive_[slot] = bikes[slot].instance.model != nullptr;
}

void Session::DumpState()
{
    // Floats are printed with %.9g, enough digits to tell any two floats apart, so dumps compare
    // exactly.
    dump_ += Format("%6d %s zone=%d trees=%d clear=%d crashTimer=%d high=%d ambient=%.9g fade=%.9g\n", frames_,
                    ScreenName(screenRoutine), zone, treeCount, zoneClear, crashTimer, highScore, ambientLevel,
                    fadeDistance);
    // With no player, the line above is the whole state.
    if (!player)
        return;
    const Bike& p = *player;
    dump_ += Format("       player pos=%.9g,%.9g,%.9g dir=%.9g,%.9g,%.9g speed=%.9g heading=%d\n", p.pos.x, p.pos.y,
                    p.pos.z, p.dir.x, p.dir.y, p.dir.z, p.speed, p.heading);
    dump_ += Format("       lives=%d score=%d inControl=%d shot=%s,%.9g,%.9g,%.9g shotTimer=%d\n", p.lives, p.score,
                    p.inControl, p.instance.model ? "flying" : "none", p.instance.pos.x, p.instance.pos.y,
                    p.instance.pos.z, p.shotTimer);
    for (int slot = 1; slot <= 2; ++slot) {
        const Bike& e = bikes[slot];
        dump_ += Format("       enemy%d %s pos=%.9g,%.9g,%.9g dir=%.9g,%.9g,%.9g angle=%d\n", slot,
                        e.instance.model ? "live" : "dead", e.instance.pos.x, e.instance.pos.y, e.instance.pos.z,
                        e.dir.x, e.dir.y, e.dir.z, e.instance.angle);
    }
}

bool RunUntil(Session& session, std::vector<InputFrame>* record, const std::function<InputFrame()>& policy,
              const std::function<bool()>& done, int maxFrames)
{
    // Each frame's input is recorded before it runs, so the record holds every frame that ran, the
    // one on which done() held included; a maxFrames of 0 or less runs nothing and returns false.
    for (int i = 0; i < maxFrames; ++i) {
        const InputFrame input = policy();
        if (record)
            record->push_back(input);
        session.Frame(input);
        if (done())
            return true;
    }
    return false;
}
