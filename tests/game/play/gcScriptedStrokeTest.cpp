// Scripted strokes ("fill", "selection") through a real stroke process on a
// 3 x 2 board, and timed text messages, frame by frame at 1/8 s a frame: the
// board's events with the frame they came in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PlayFixtures.h"
#include "engine/core/TextSplit.h"
#include "engine/base/FrameTime.h"
#include "game/play/gcBoardAnimators.h"
#include "game/play/gcBot_Message.h"

using playtest::Board;
using playtest::LevelSpec;
using playtest::Recorder;

namespace {

using Script = std::multimap<int, std::string>;  // frame -> command issued before it
using Log = std::vector<std::string>;

// Routes the game's "gameplay::process::..." commands to one board, as the
// game object and the gameplay do, and keeps every text it was handed.
class GameCommands {
public:
    explicit GameCommands(gcProcess& process) : m_process(process)
    {
        gcSetGameCommandHandler([this](const std::string& text) { onCommand(text); });
    }
    ~GameCommands() { gcSetGameCommandHandler(nullptr); }

    void onCommand(const std::string& text)
    {
        texts.push_back(text);
        std::vector<std::string> words = splitByString(text, "::");
        if (words.size() >= 2 && words[0] == "gameplay" && words[1] == "process")
            m_process.onCommand(std::vector<std::string>(words.begin() + 2, words.end()));
    }

    std::vector<std::string> texts;

private:
    gcProcess& m_process;
};

// Board "#.#" / ".#." with 0.25 s between the cells of an opened stroke.
class ScriptedStrokes : public testing::Test {
protected:
    void SetUp() override
    {
        board.process.setAnimators(gcBoardAnimators());
        LevelSpec spec;
        spec.cols = 3;
        spec.rows = 2;
        spec.picture = "#.#" ".#.";
        ASSERT_TRUE(board.start(spec));
        board.layout.numbers.setFloat("open_delay", 0.25f);
    }

    // Runs `frames` frames of the whole board; the script's commands are
    // given to the process before their frame. Each event is logged as
    // "frame: event".
    Log play(const Script& script, int frames, int first = 1)
    {
        Log log;
        for (int k = first; k < first + frames; ++k) {
            auto [from, to] = script.equal_range(k);
            for (auto it = from; it != to; ++it)
                board.process.onCommand(splitByString(it->second, "::"));
            board.step(0.125f);
            for (const std::string& event : recorder.take())
                log.push_back(std::to_string(k) + ": " + event);
        }
        return log;
    }

    Board board;
    Recorder recorder{board.hub};
};

struct StrokeCase {
    const char* name;
    Script script;
    int frames;
    Log expected;
};

TEST_F(ScriptedStrokes, EventsFrameByFrame)
{
    const StrokeCase cases[] = {
        {"fill row after a delay",
         {{1, "fill::0 0::2 0::1::0.5"}},
         24,
         {"4: 12 0,0 100", "4: 13 0,0 100", "8: 14 1,0 100", "8: 15 1,0 100", "12: 14 2,0 100",
          "12: 15 2,0 100", "17: 18 0,0", "18: 19 1,0", "20: 18 2,0", "20: 21 [0,0 1,0 2,0]"}},
        {"fill from a cell to itself waits the whole time",
         {{1, "fill::1 1::1 1::0.5::0"}},
         10,
         {"1: 12 1,1 100", "1: 13 1,1 100", "6: 18 1,1", "6: 20 [1,1]"}},
        // An end off the run's line is taken at its projection on it.
        {"fill toward an end off the line",
         {{1, "fill::0 0::2 1::0.5::0"}},
         14,
         {"1: 12 0,0 100", "1: 13 0,0 100", "3: 14 1,0 100", "3: 15 1,0 100", "5: 14 2,0 100",
          "5: 15 2,0 100", "8: 18 0,0", "9: 19 1,0", "11: 18 2,0", "11: 21 [0,0 1,0 2,0]"}},
        // Scripted strokes go over blocked cells, with the command's tool.
        {"fill blocked cells with the cross",
         {{1, "is_block::true"}, {1, "fill::2 1::0 1::0.25::0::cross"}},
         10,
         {"1: 12 2,1 101", "1: 13 2,1 101", "2: 14 1,1 101", "2: 15 1,1 101", "3: 14 0,1 101",
          "3: 15 0,1 101", "5: 18 2,1", "6: 19 1,1", "8: 18 0,1", "8: 21 [2,1 1,1 0,1]"}},
        // Finishing it early selects the whole run at once and opens it.
        {"fill ended by effect_end",
         {{1, "fill::0 0::2 0::1::0"}, {3, "effect_end"}},
         8,
         {"1: 12 0,0 100", "1: 13 0,0 100", "3: 14 2,0 100", "3: 15 2,0 100", "4: 18 0,0",
          "5: 19 1,0", "7: 18 2,0", "7: 21 [0,0 1,0 2,0]"}},
        {"selection leaves the run selected",
         {{1, "selection::2 1::0 1::0.5::0::cross"}},
         10,
         {"1: 12 2,1 101", "1: 13 2,1 101", "3: 14 1,1 101", "3: 15 1,1 101", "5: 14 0,1 101",
          "5: 15 0,1 101"}},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSpec spec;
        spec.cols = 3;
        spec.rows = 2;
        spec.picture = "#.#" ".#.";
        ASSERT_TRUE(board.start(spec));
        recorder.take();
        EXPECT_EQ(play(c.script, c.frames), c.expected);
        EXPECT_TRUE(board.process.bots.empty());
    }
}

TEST_F(ScriptedStrokes, SelectionWaitsForTheRelease)
{
    play({{1, "selection::2 1::0 1::0.5::0::cross"}}, 8);
    gcProcess& p = board.process;
    EXPECT_TRUE(p.selecting);
    EXPECT_EQ(p.tool, GEElement::CROSS);
    ASSERT_EQ(p.list(gcProcess::LIST_SELECTION).size(), 3u);
    for (gcElement* cell : p.list(gcProcess::LIST_ALL))
        EXPECT_FALSE(cell->isPending());
    EXPECT_TRUE(p.openSelection(GEElement::CROSS, false));
    EXPECT_EQ(play({}, 5).back(), "5: 21 [2,1 1,1 0,1]");
}

TEST_F(ScriptedStrokes, MessagesReachTheGameOnceInTheirFrame)
{
    GameCommands game(board.process);
    struct Case {
        float delay;
        bool finishFirst;  // message 45 before its first frame
        int sentIn;        // frame of the sending (0: before the first frame)
        int endedIn;
    };
    const Case cases[] = {
        {0.0f, false, 1, 2},
        {0.25f, false, 2, 3},
        {0.25f, true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        game.texts.clear();
        KCBotList list;
        list.add(new gcBot_Message("windows::open::Help", c.delay));
        int sentIn = -1;
        int endedIn = -1;
        if (c.finishFirst) {
            list.sendMessage(KEV::MSG_FINISH);
            if (!game.texts.empty())
                sentIn = 0;
        }
        for (int k = 1; k <= 6 && endedIn < 0; ++k) {
            g_frameDt = 0.125f;
            list.update();
            if (sentIn < 0 && !game.texts.empty())
                sentIn = k;
            if (list.empty())
                endedIn = k;
        }
        EXPECT_EQ(sentIn, c.sentIn);
        EXPECT_EQ(endedIn, c.endedIn);
        EXPECT_EQ(game.texts, (std::vector<std::string>{"windows::open::Help"}));
    }
}

TEST_F(ScriptedStrokes, MessageThatEndsTheBoardsEffects)
{
    // A tutorial-like script in the board's own list: a fill, then a
    // message that ends every board effect, itself included, mid-stroke.
    GameCommands game(board.process);
    board.process.onCommand(splitByString("fill::0 0::2 0::1::0", "::"));
    board.process.bots.add(new gcBot_Message("gameplay::process::effect_end", 0.25f));
    const Log log = play({}, 8);
    EXPECT_TRUE(board.process.bots.empty());
    EXPECT_EQ(game.texts, (std::vector<std::string>{"gameplay::process::effect_end"}));
    EXPECT_EQ(log.back(), "6: 21 [0,0 1,0 2,0]");
}

TEST_F(ScriptedStrokes, FinishedEarlyActsOnceThenEnds)
{
    // Finished while running, or before its delay ran out: it acts once,
    // then only ends.
    struct Case {
        const char* command;
        Log expected;
        int endedIn;
    };
    const Case cases[] = {
        {"fill::0 0::2 0::1::0",
         {"1: 12 0,0 100", "1: 13 0,0 100", "2: 14 2,0 100", "2: 15 2,0 100", "3: 18 0,0",
          "4: 19 1,0", "6: 18 2,0", "6: 21 [0,0 1,0 2,0]"},
         2},
        // Not begun: the end cell is only hovered, nothing opens, and the
        // stroke never begins after its delay.
        {"fill::0 0::2 0::1::0.5", {"2: 14 2,0 100", "2: 15 2,0 100"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        LevelSpec spec;
        spec.cols = 3;
        spec.rows = 2;
        spec.picture = "#.#" ".#.";
        ASSERT_TRUE(board.start(spec));
        recorder.take();
        Log log = play({{1, c.command}}, 1);
        board.process.bots.sendMessage(KEV::MSG_FINISH);
        for (const std::string& event : recorder.take())
            log.push_back("2: " + event);
        int endedIn = 0;
        for (int k = 2; k <= 8; ++k) {
            for (const std::string& line : play({}, 1, k))
                log.push_back(line);
            if (!endedIn && board.process.bots.empty())
                endedIn = k;
        }
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(endedIn, c.endedIn);
    }
}

} // namespace
