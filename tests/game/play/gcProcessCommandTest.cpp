/*
 * Sends "::"-separated commands to a started process whose animator builders are replaced by
 * probes, then checks which builders were called, with what arguments, and what happened to the
 * cells. Each probe counts itself in g_calls while it is alive and logs every non-tick message, so
 * tests can see when the process sends an end message and deletes the probes. SetUp resets the
 * record, installs the builders before start and adds a 6-frame glow template afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixtures.h"
#include "engine/core/KC_BASE.h"
#include "engine/core/TextSplit.h"

using playtest::Board;
using playtest::LevelSpec;

namespace {

// What the registered builders were asked for, and what their animators
// were told.
struct Calls {
    std::vector<std::string> built;
    std::vector<std::string> messages;
    // Counts probes that have been constructed and not yet deleted.
    int alive = 0;
};
Calls g_calls;

class ProbeBot : public KEV::KC_BASE {
public:
    explicit ProbeBot(std::string label) : m_label(std::move(label)) { ++g_calls.alive; }
    ~ProbeBot() override { --g_calls.alive; }
    int32_t onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void*) override
    {
        // Tick messages are skipped so only the other messages are logged.
        if (message != KEV::MSG_TICK)
            g_calls.messages.push_back(m_label + " " + std::to_string(message));
        return 0;
    }

private:
    std::string m_label;
};

std::string cellsText(const gcElementList& cells)
{
    std::string out;
    for (const gcElement* cell : cells)
        out += (out.empty() ? "" : " ") + playtest::cellText(cell);
    return out;
}

std::string num(float v)
{
    // Trims the six decimals of to_string: 0.5f gives "0.5", 2.0f gives "2." and then "2", and 0
    // gives "0".
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

KEV::KC_BASE* buildEffect(int shape, const gcElementList& cells, const KEV::G_ANIMATION& tmpl,
                          float n1, float n2, float n3)
{
    // Records the shape, the cells in list order, the template's frame count and the three
    // numbers, for example "effect 0 [0,0 2,0 1,1] 6 2 0.5 0".
    std::string label = "effect " + std::to_string(shape) + " [" + cellsText(cells) + "] " +
                        std::to_string(tmpl.frameCount) + " " + num(n1) + " " + num(n2) + " " +
                        num(n3);
    g_calls.built.push_back(label);
    return new ProbeBot("effect");
}

KEV::KC_BASE* buildStroke(const char* kind, gcProcess&, int colA, int rowA, int colB, int rowB,
                          float duration, float delay, GEElement::Type tool)
{
    g_calls.built.push_back(std::string(kind) + " " + std::to_string(colA) + "," +
                            std::to_string(rowA) + " " + std::to_string(colB) + "," +
                            std::to_string(rowB) + " " + num(duration) + " " + num(delay) + " " +
                            std::to_string(int(tool)));
    return new ProbeBot(kind);
}

class ProcessCommands : public testing::Test {
protected:
    void SetUp() override
    {
        g_calls = Calls();
        gcProcessAnimators a;
        a.effect = &buildEffect;
        a.fill = [](gcProcess& p, int ca, int ra, int cb, int rb, float d, float dl,
                    GEElement::Type t) { return buildStroke("fill", p, ca, ra, cb, rb, d, dl, t); };
        a.selection = [](gcProcess& p, int ca, int ra, int cb, int rb, float d, float dl,
                         GEElement::Type t) {
            return buildStroke("selection", p, ca, ra, cb, rb, d, dl, t);
        };
        board.process.setAnimators(a);

        LevelSpec spec;
        spec.cols = 3;
        spec.rows = 2;
        spec.picture = "#.#" ".#.";
        ASSERT_TRUE(board.start(spec));
        KEV::G_ANIMATION glow;
        glow.frameCount = 6;
        // Commands look up templates by name, and "glow" gives every effect built here a frame
        // count of 6.
        board.layout.animations["glow"] = glow;
    }

    void run(const std::string& text) { board.process.onCommand(splitByString(text, "::")); }

    Board board;
};

} // namespace

TEST_F(ProcessCommands, BonusAndBlocking)
{
    gcProcess& p = board.process;
    run("make_bonus::1 1");
    // Out-of-range places and a missing argument are ignored, so only (1, 1) becomes a bonus.
    run("make_bonus::7 7");
    run("make_bonus");
    EXPECT_TRUE(board.cell(1, 1)->bonus);
    EXPECT_FALSE(board.cell(0, 0)->bonus);

    // Places are separated by '|'; 9 9 lies outside the 3 by 2 grid and is skipped.
    run("block::0 0|2 1|9 9::true");
    EXPECT_TRUE(board.cell(0, 0)->blocked);
    EXPECT_TRUE(board.cell(2, 1)->blocked);
    EXPECT_FALSE(board.cell(1, 0)->blocked);
    run("block::0 0::false");
    EXPECT_FALSE(board.cell(0, 0)->blocked);
    // With no flag, the cell stays unblocked.
    run("block::0 0");
    EXPECT_FALSE(board.cell(0, 0)->blocked);

    run("is_block::true");
    for (gcElement* cell : p.list(gcProcess::LIST_ALL))
        EXPECT_TRUE(cell->blocked);
    run("is_block::0");
    for (gcElement* cell : p.list(gcProcess::LIST_ALL))
        EXPECT_FALSE(cell->blocked);
    // No animation name was given, so no effect was built.
    EXPECT_TRUE(g_calls.built.empty());

    run("is_block::1::glow");
    run("block::1 0|0 1::true::glow");
    // An unknown template name builds nothing, which leaves two effects and two bots.
    run("block::1 0::true::missing");
    EXPECT_EQ(g_calls.built, (std::vector<std::string>{
                                 "effect 2 [0,0 1,0 2,0 0,1 1,1 2,1] 6 1 0 0",
                                 "effect 2 [1,0 0,1] 6 1 0 0",
                             }));
    EXPECT_EQ(p.bots.size(), 2u);
}

TEST_F(ProcessCommands, EffectsAndTheirEnd)
{
    gcProcess& p = board.process;
    // Row 1 from (0, 1) to (2, 1) becomes the selection that "selected" uses below.
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 1, false));
    ASSERT_TRUE(p.extendSelection(GEElement::FILL, 2, 1, false));
    run("effect_start::line::filled::2::0.5::glow");
    // The place 5 5 is off the board and is dropped from the cell list.
    run("effect_start::random::cell::0 0|2 1|5 5::4::0.1::3::glow");
    run("effect_start::cell::selected::1::2::3::glow");
    // Unknown shape and set names come out as shape 1 over all cells, as the expected list below
    // shows.
    run("effect_start::other::other::1::2::3::glow");
    run("effect_start::line::all::1::2");        // no animation name
    run("effect_start::line::all::1::2::none");  // no such template
    // The last three commands lack either a template that exists or enough arguments, so nothing
    // is built for them.
    run("effect_start::cell::cell");
    EXPECT_EQ(g_calls.built, (std::vector<std::string>{
                                 "effect 0 [0,0 2,0 1,1] 6 2 0.5 0",
                                 "effect 1 [0,0 2,1] 6 4 0.1 3",
                                 "effect 2 [0,1 1,1 2,1] 6 1 2 3",
                                 "effect 1 [0,0 1,0 2,0 0,1 1,1 2,1] 6 1 2 3",
                             }));
    ASSERT_EQ(g_calls.alive, 4);

    // Ending sends one message to each of the 4 effects, then deletes them all and empties the bot
    // list.
    run("effect_end");
    EXPECT_EQ(g_calls.messages.size(), 4u);
    for (const std::string& m : g_calls.messages)
        EXPECT_EQ(m, "effect 45");
    EXPECT_EQ(g_calls.alive, 0);
    EXPECT_TRUE(p.bots.empty());
}

TEST_F(ProcessCommands, ScriptedStrokes)
{
    run("fill::0 0::4 0::1::0.5");
    // A trailing "cross" changes the recorded tool value from 100 to 101.
    run("fill::0 0::0 1::2::0::cross");
    run("selection::2 1::0 1::1.5::0.25::cross::extra");
    // Without a delay, the command builds nothing.
    run("selection::2 1::0 1::1.5");
    EXPECT_EQ(g_calls.built, (std::vector<std::string>{
                                 "fill 0,0 4,0 1 0.5 100",
                                 "fill 0,0 0,1 2 0 101",
                                 "selection 2,1 0,1 1.5 0.25 100",
                             }));
    // The board's clear deletes the animators with the cells.
    board.process.clear();
    EXPECT_EQ(g_calls.alive, 0);
}

TEST_F(ProcessCommands, UnknownOrEmptyCommandsDoNothing)
{
    gcProcessAnimators none;
    // With no builders installed, no bot is made, yet is_block still blocks the cells.
    board.process.setAnimators(none);
    run("nonsense::1::2");
    board.process.onCommand({});
    run("fill::0 0::1 0::1::0");
    run("effect_start::line::all::1::2::glow");
    run("is_block::true::glow");
    EXPECT_TRUE(board.process.bots.empty());
    EXPECT_TRUE(board.cell(0, 0)->blocked);
}
