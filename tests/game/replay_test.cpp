// Plays the recorded demo (make_demo --replay writes it) from its seed and compares the world-state dump, frame for
// frame, with the expected dump. VB_UPDATE_REPLAY=1 rewrites the expected dump instead (look at the difference before
// committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/frame.h"
#include "session.h"
#include "shell/demo_format.h"

namespace {

const std::string DEMO_FILE = std::string(VB_REPLAY_DIR) + "/replay.demo";
const std::string EXPECTED_FILE = std::string(VB_REPLAY_DIR) + "/replay_expected.txt";
const int DUMP_EVERY = 50;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Replay, RecordedGamesPlayBackFrameForFrame)
{
    DemoRecording recorded;
    std::string error;
    ASSERT_EQ(ParseDemo(ReadText(DEMO_FILE), &recorded, &error), 0) << DEMO_FILE << ": " << error;
    const std::vector<InputFrame> frames = DemoFrames(recorded);
    ASSERT_GT(frames.size(), 2000u);

    // The games start from the best score and the light the demo carries, as a playback does.
    runMode.startFromFiles = 0;
    runMode.start = recorded.start;
    std::string dump;
    SessionEvents events;
    {
        Session session(recorded.seed);
        session.DumpEvery(DUMP_EVERY);
        for (const InputFrame& f : frames)
            session.Frame(f);
        dump = session.dump();
        events = session.events();
    }
    runMode = ORDINARY_RUN;

    // The recording goes through every kind of event: two games, both enemies shot, zone changes (one paying the
    // hard game's bonus), crashes to the end of the first game, and Escape out of the second.
    EXPECT_EQ(events.newGames, 2);
    EXPECT_GE(events.enemiesShot[1], 2);
    EXPECT_GE(events.enemiesShot[2], 2);
    EXPECT_EQ(events.zoneStarts, 2);
    EXPECT_GE(events.crashes, 4);
    EXPECT_EQ(events.gamesOver, 1);
    EXPECT_EQ(events.escapes, 1);
    EXPECT_TRUE(Contains(dump, "zone 2: 30 trees"));
    EXPECT_TRUE(Contains(dump, "zone 11: 165 trees"));
    EXPECT_TRUE(Contains(dump, "ambient=0.200000003 fade=30")) << "F11 was pressed once";

    if (const char* update = std::getenv("VB_UPDATE_REPLAY"); update && std::string(update) == "1") {
        std::ofstream out(EXPECTED_FILE);
        out << dump;
        ASSERT_TRUE(static_cast<bool>(out)) << "cannot write " << EXPECTED_FILE;
        GTEST_SKIP() << "rewrote " << EXPECTED_FILE;
    }

    ASSERT_TRUE(std::ifstream(EXPECTED_FILE).good()) << EXPECTED_FILE << " is missing: run with VB_UPDATE_REPLAY=1";
    const std::vector<std::string> expected = Lines(ReadText(EXPECTED_FILE));
    const std::vector<std::string> actual = Lines(dump);
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1 << " of " << EXPECTED_FILE;
    }
    ASSERT_EQ(actual.size(), expected.size());
}

}  // namespace
