// Whole scripted games through the real screen routines, the data set and the double: the four ways to start, zone
// changes with and without the bonus, crashes to the end of a game, and Escape in the middle of a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "autopilot.h"
#include "engine/light.h"
#include "game/crash.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/test/double_sound.h"
#include "session.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "tests/support/case_name.h"

namespace {

struct StartCase {
    const char* name;
    InputFrame trigger;
    BikeRoutine scheme;
    int32_t firstZone;
    int32_t firstTrees;
    int32_t bonus;  // 1/32 points, paid when the second zone starts
};

class ScriptedGame : public ::testing::TestWithParam<StartCase> {};

TEST_P(ScriptedGame, StartsAndReachesItsSecondZone)
{
    const StartCase& c = GetParam();
    Session session(1234);
    Autopilot pilot;

    ASSERT_FALSE(RunUntil(
        session, nullptr, Idle, [] { return screenRoutine != TitleScreen; }, 30));
    session.Frame(c.trigger);
    ASSERT_EQ(screenRoutine, NewGame);
    session.Frame(Idle());  // the set-up pass

    ASSERT_EQ(screenRoutine, GameFrame);
    ASSERT_EQ(player, &bikes[0]);
    EXPECT_EQ(bikes[0].update, c.scheme);
    EXPECT_EQ(zone, c.firstZone);
    EXPECT_EQ(treeCount, c.firstTrees);
    EXPECT_STREQ(zoneLabel, ("Zone " + std::to_string(c.firstZone)).c_str());
    EXPECT_EQ(bikes[0].lives, 3);
    EXPECT_EQ(bikes[0].score, 0);
    EXPECT_EQ(bikes[1].instance.pos.x, 10.0f);
    EXPECT_EQ(bikes[1].instance.pos.z, 70.0f);
    EXPECT_EQ(bikes[2].instance.pos.x, -10.0f);
    EXPECT_EQ(bikes[2].instance.pos.z, 70.0f);
    EXPECT_GT(bikes[1].pos.x, 0.0f) << "the hit box is measured";
    EXPECT_TRUE(soundSlots[SOUND_ENGINE].buffer->playing);
    EXPECT_TRUE(soundSlots[SOUND_ENGINE].buffer->looping);

    // Hunt both enemies down; the bike coasts and the next zone starts.
    int32_t scoreBefore = 0;
    auto hunt = [&] {
        scoreBefore = bikes[0].score;
        return pilot.Hunt();
    };
    ASSERT_TRUE(RunUntil(
        session, nullptr, hunt, [&] { return zone != c.firstZone; }, 6000))
        << session.dump();
    EXPECT_GE(session.events().enemiesShot[1], 1);
    EXPECT_GE(session.events().enemiesShot[2], 1);
    EXPECT_EQ(zone, c.firstZone + 1);
    EXPECT_EQ(treeCount, c.firstTrees + 15);
    // The zone starts once the bike has slowed below 0.2, so the frame scores no distance: only the bonus.
    EXPECT_EQ(bikes[0].score - scoreBefore, c.bonus);
    EXPECT_EQ(zoneClear, 0);
    // Both enemies are back, 70 ahead of the player and 10 to either side along x.
    const Bike& p = bikes[0];
    for (int slot = 1; slot <= 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(bikes[slot].instance.model);
        const float aside = slot == 1 ? 10.0f : -10.0f;
        EXPECT_EQ(bikes[slot].instance.pos.x, p.pos.x + 70.0f * p.dir.x + aside);
        EXPECT_EQ(bikes[slot].instance.pos.z, p.pos.z + 70.0f * p.dir.z);
    }
    EXPECT_EQ(bikes[0].update, c.scheme);
}

INSTANTIATE_TEST_SUITE_P(Starts, ScriptedGame,
                         ::testing::Values(StartCase{"MouseEasy", ButtonsDown(1), PlayerMouse, 1, 15, 0},
                                           StartCase{"MouseHard", ButtonsDown(2), PlayerMouse, 10, 150, 96000},
                                           StartCase{"KeyboardEasy", KeysDown({DIK_9}), PlayerKeyboard, 1, 15, 0},
                                           StartCase{"KeyboardHard", KeysDown({DIK_SPACE}), PlayerKeyboard, 10, 150,
                                                     96000}),
                         CaseName<StartCase>);

TEST(ScriptedGameEnd, ThreeCrashesEndTheGameAndRaiseTheHighScore)
{
    Session session(99);
    Autopilot pilot;
    session.Frame(KeysDown({DIK_9}));
    session.Frame(Idle());
    ASSERT_EQ(screenRoutine, GameFrame);

    // Score some points first, then ride into trees.
    ASSERT_TRUE(RunUntil(
        session, nullptr, [&] { return pilot.Hunt(); },
        [&] { return session.events().enemiesShot[1] + session.events().enemiesShot[2] >= 1; }, 4000));
    for (int crash = 1; crash <= 3; ++crash) {
        SCOPED_TRACE(crash);
        ASSERT_TRUE(RunUntil(
            session, nullptr, [&] { return pilot.RamTree(); }, [&] { return session.events().crashes == crash; }, 3000))
            << session.dump();
        // The crash frame already flickers once; 29 more flicker frames, then the crash ends.
        EXPECT_EQ(crashTimer, 29);
        EXPECT_EQ(bikes[0].inControl, 0);
        RunUntil(
            session, nullptr, Idle, [] { return false; }, 29);
        EXPECT_EQ(bikes[0].update, CrashUpdate);
        session.Frame(Idle());
        EXPECT_EQ(bikes[0].lives, 3 - crash);
        EXPECT_EQ(bikes[0].speed, 0.0f);
        if (crash < 3) {
            EXPECT_EQ(bikes[0].update, PlayerKeyboard);
            EXPECT_EQ(screenRoutine, GameFrame);
        }
    }
    EXPECT_EQ(screenRoutine, TitleScreen);
    EXPECT_EQ(session.events().gamesOver, 1);
    EXPECT_GE(bikes[0].score, 150) << "whole points: at least one enemy";
    EXPECT_EQ(highScore, bikes[0].score);
    EXPECT_FALSE(soundSlots[SOUND_ENGINE].buffer->playing);
    EXPECT_EQ(soundSlots[SOUND_GAME_OVER].buffer->plays, 1);

    // The title shows the new best score; a lower game later does not lower it.
    const int32_t best = highScore;
    session.Frame(KeysDown({DIK_9}));
    session.Frame(Idle());
    ASSERT_TRUE(RunUntil(
        session, nullptr, [&] { return pilot.RamTree(); }, [&] { return session.events().gamesOver == 2; }, 6000));
    EXPECT_LT(bikes[0].score, best);
    EXPECT_EQ(highScore, best);
}

TEST(ScriptedGameEnd, EscapeDuringACrashLeavesTheBestScoreAlone)
{
    Session session(5);
    Autopilot pilot;
    session.Frame(KeysDown({DIK_SPACE}));
    session.Frame(Idle());
    ASSERT_TRUE(RunUntil(
        session, nullptr, [&] { return pilot.RamTree(); }, [&] { return session.events().crashes == 1; }, 3000));
    RunUntil(
        session, nullptr, Idle, [] { return false; }, 5);
    session.Frame(KeysDown({DIK_ESCAPE}));
    EXPECT_EQ(screenRoutine, TitleScreen);
    EXPECT_EQ(highScore, 0);
    EXPECT_GT(bikes[0].score, 0) << "still in 1/32 points: not turned into points";
    EXPECT_FALSE(soundSlots[SOUND_ENGINE].buffer->playing);

    // The next game takes its controls from the title screen and starts with the forest lit normally.
    session.Frame(ButtonsDown(1));
    session.Frame(Idle());
    EXPECT_EQ(screenRoutine, GameFrame);
    EXPECT_EQ(bikes[0].update, PlayerMouse);
    EXPECT_EQ(bikes[0].lives, 3);
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(ambient, ambientLevel) << "the flicker level is gone";
    session.Frame(Idle());
    EXPECT_EQ(bikes[0].update, PlayerMouse);
    EXPECT_EQ(bikes[0].inControl, 1);
}

TEST(ScriptedGameEnd, F12QuitsFromTheTitleAndFromAGame)
{
    {
        Session session(1);
        EXPECT_TRUE(session.Frame(Idle()));
        EXPECT_FALSE(session.Frame(KeysDown({DIK_F12})));
    }
    {
        Session session(1);
        session.Frame(KeysDown({DIK_9}));
        session.Frame(Idle());
        EXPECT_TRUE(session.Frame(KeysDown({DIK_9})));
        EXPECT_FALSE(session.Frame(KeysDown({DIK_F12})));
        EXPECT_EQ(screenRoutine, GameFrame);
    }
}

}  // namespace
