// A person plays the tutorial: the real entry, headless, from a copy of the
// generated install folder, driven only by the mouse. The lessons draw their
// strokes before the player makes them, show what a mistake is, put the
// trophy over their panel, and the last one leads into the game, whose pause
// menu has the help pages on how to play.
#include "PlaythroughRig.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/kit/KCPack.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "game/screens/gcWindow_Help.h"
#include "game/screens/gcWindow_TutorialStep.h"

using namespace playtest;

namespace {

using Cell = std::pair<int, int>;

gcWindow_TutorialStep* currentStep() { return gcTutorialController::instance().currentStep(); }

bool isStep(const char* name)
{
    gcWindow_TutorialStep* step = currentStep();
    return step && step->getName() == name;
}

// The step now current, shown and settled.
gcWindow_TutorialStep* settledStep(Player& p, const char* name)
{
    return isStep(name) && p.settled(name) ? currentStep() : nullptr;
}

const gcElement* cellOf(Player& p, int column, int row)
{
    return p.game()->gameplay.process.cellAt(column, row);
}

bool closedAndIdle(Player& p, int column, int row)
{
    const gcElement* cell = cellOf(p, column, row);
    return cell && !cell->opened && !cell->isPending();
}

// The wrong-move sign of the current step: each time it is shown and runs
// from its start colour to its end colour counts as one blink. The sign
// speaks of a stroke on the board: while none of the cells the step's
// mistakes are made on stands open, it must not show.
struct BlinkWatch {
    std::string step;         // the step whose sign is watched
    std::vector<Cell> cells;  // where its mistakes are made
    int blinks = 0;
    bool atStart = false;
    int signWithoutMistake = 0;  // frames the sign showed over no mistake

    void look(Player& p)
    {
        gcWindow_TutorialStep* current = currentStep();
        if (!current || current->getName() != step)
            return;
        auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(current->hintElement);
        if (!image || !image->visible || !image->animation.vertices)
            return;
        const bool mistakeStands = std::any_of(cells.begin(), cells.end(), [&p](const Cell& c) {
            const gcElement* cell = cellOf(p, c.first, c.second);
            return cell && cell->opened;
        });
        if (!mistakeStands)
            ++signWithoutMistake;
        // White (start) and red (end) differ most in the green channel.
        const int green = int((image->animation.vertices[0].color >> 8) & 0xFF);
        if (green > 0xF0)
            atStart = true;
        else if (green < 0x60 && atStart) {
            atStart = false;
            ++blinks;
        }
    }
};

// Every text the game has: none may promise a control it does not offer.
std::vector<std::string> textsNaming(Player& p, const std::string& word)
{
    std::vector<std::string> found;
    for (const auto& record : p.state().localization.records()) {
        std::string lower = record->text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find(word) != std::string::npos)
            found.push_back(record->key);
    }
    return found;
}

// From the title to the card of the tutorial's lesson `index`.
void openLesson(Player& p, int index)
{
    fromTheTitleToThePacks(p);
    p.then("to the tutorial", [&p] {
        p.click(p.widget("Sidebar", 8));
        return true;
    });
    p.then("tutorial list", [&p] {
        if (!p.settled("Tutorial"))
            return false;
        p.click(p.card("Tutorial", 0));
        return true;
    });
    p.then("lessons", [&p, index] {
        if (!p.settled("Levels"))
            return false;
        p.idle(10);
        p.input([&p, index] { p.click(p.card("Levels", index)); });
        return true;
    });
}

// Strokes the running level's closed filled runs, one a call, while `going`
// holds; true once the level has ended.
bool strokeOn(Player& p)
{
    gcGameplay& play = p.game()->gameplay;
    if (play.ended)
        return true;
    if (!play.isRunning() || play.isPaused())
        return false;
    std::deque<Player::Run> runs = closedRuns(p);
    if (!runs.empty())
        p.stroke(runs.front());
    return false;
}

// Clicks the finish window's "next" once it is up and uncovered.
bool nextFromTheFinish(Player& p)
{
    if (!p.settled("Tutorial_Finish") || p.windows().shownWindows().front()->getName() != "Tutorial_Finish")
        return false;
    p.click(p.widget("Tutorial_Finish", 1));
    return true;
}

// The sum of red, green and blue of one pixel.
int brightness(const kevtest::Frame& frame, int x, int y)
{
    const uint32_t argb = frame.argb(x, y);
    return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

// How many pixels of the box around (x, y), `half` on each side, differ
// clearly between two frames.
int changedAround(const kevtest::Frame& a, const kevtest::Frame& b, float x, float y, int half)
{
    int changed = 0;
    for (int py = int(y) - half; py <= int(y) + half; ++py)
        for (int px = int(x) - half; px <= int(x) + half; ++px)
            changed += std::abs(brightness(a, px, py) - brightness(b, px, py)) > 60;
    return changed;
}

// Where the house lesson's sign writes "A mistake!", between its panel and
// the board.
const struct Box {
    int left, top, right, bottom;
} kMistakeWords{345, 158, 820, 188};

// How many pixels of the box are plainly red, as the sign's words are.
int reddish(const kevtest::Frame& frame, Box box)
{
    int count = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const uint32_t argb = frame.argb(x, y);
            const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
            count += r > 150 && r > g + 70 && r > b + 70;
        }
    return count;
}

// A mistake of the lesson's, shown on the board as any level shows one: the
// cell open on its cross, the error panel's mark, the board taking no press.
struct MistakeWatch {
    int column, row;
    std::string shot;  // taken while the mistake shows
    int markedFrames = 0;
    bool onBlockedBoard = true;

    void look(Player& p)
    {
        const gcElement* cell = cellOf(p, column, row);
        const gcBoardView::ErrorPanel& panel = p.game()->boardView.errors;
        if (!cell->opened || cell->correct || panel.marks.size() != 1 || panel.marksCount != 1)
            return;
        onBlockedBoard = onBlockedBoard && cellOf(p, 2, 3)->blocked;
        if (++markedFrames == 6)
            p.shoot(shot);
    }
};

class PlaythroughTutorial : public Playthrough {
protected:
    // Plays the script to its end; true when it ran whole. The shots are
    // kept under the prefix.
    bool playWhole(Player& p, const std::string& prefix)
    {
        EXPECT_EQ(run(p), 100500);
        EXPECT_EQ(p.failure, "");
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        for (auto& [name, shot] : p.shots)
            kevtest::saveFrame(shot, prefix + name);
        return p.failure.empty();
    }
};

TEST_F(PlaythroughTutorial, FirstLessonsDrawTheirStrokeFirstAndTheTrophyStandsOverThePanel)
{
    Player p;
    // Lesson 1: the stroke drawn for the player before the player's own.
    size_t demoLength = 0;
    bool demoOnBlockedBoard = true;
    bool demoOver = false;
    std::set<Cell> sparkled;  // cells the solved picture sparkled on
    BlinkWatch early{"Tutorial_plus_2", {{0, 0}}};
    BlinkWatch blink{"Tutorial_heart_2", {{1, 3}, {2, 3}, {3, 3}}};
    bool earlyMistakeTakenBack = false, strokeTakenBack = false;
    int trophyPlace = -1, panelPlace = -1;
    std::vector<std::string> undoTexts;
    p.watch = [&] {
        if (!p.game() || !p.game()->gameplay.isRunning())
            return;
        const gcProcess& process = p.game()->gameplay.process;
        if (isStep("Tutorial_plus_1") && !demoOver) {
            const gcElementList& stroke = process.list(gcProcess::LIST_SELECTION);
            bool onTheRow = !stroke.empty() && process.selecting;
            for (size_t i = 0; i < stroke.size(); ++i)
                onTheRow = onTheRow && stroke[i]->row == 2 && stroke[i]->column == int(i);
            if (onTheRow) {
                demoLength = std::max(demoLength, stroke.size());
                demoOnBlockedBoard = demoOnBlockedBoard && stroke.front()->blocked;
            }
            if (demoLength == 5 && stroke.empty() && !cellOf(p, 0, 2)->blocked)
                demoOver = true;
        }
        if (isStep("Tutorial_plus_3"))
            for (const gcElement* cell : process.list(gcProcess::LIST_ALL))
                if (cell->selection.playing)
                    sparkled.insert({cell->column, cell->row});
        early.look(p);
        blink.look(p);
    };
    openLesson(p, 0);
    p.then("the first step draws its stroke", [&] {
        if (!settledStep(p, "Tutorial_plus_1"))
            return false;
        undoTexts = textsNaming(p, "undo");
        // A press while the stroke is drawn opens nothing.
        if (demoLength >= 2) {
            p.click(p.cell(2, 0));
            return true;
        }
        return false;
    });
    p.then("the drawn stroke goes", [&] {
        if (!demoOver)
            return false;
        EXPECT_FALSE(cellOf(p, 2, 0)->opened);
        p.stroke({2, 0, 4});
        return true;
    });
    p.then("a mistake in the second step", [&] {
        if (!settledStep(p, "Tutorial_plus_2"))
            return false;
        p.click(p.cell(0, 0));
        return true;
    });
    p.then("is taken back with a blink", [&] {
        if (early.blinks < 1 || !closedAndIdle(p, 0, 0))
            return false;
        earlyMistakeTakenBack = true;
        return true;
    });
    p.then("lesson 1 solved", [&] { return strokeOn(p); });
    p.then("the solved picture sparkles", [&] {
        gcWindow_TutorialStep* step = settledStep(p, "Tutorial_plus_3");
        if (!step || sparkled.size() < 9)
            return false;
        p.shoot("sparkle");
        p.click(p.widget("Tutorial_plus_3", 3));
        return true;
    });
    p.then("to lesson 2", [&] { return nextFromTheFinish(p); });
    p.then("lesson 2's full rows", [&] {
        if (settledStep(p, "Tutorial_heart_2"))
            return true;
        if (isStep("Tutorial_heart_1"))
            strokeOn(p);
        return false;
    });
    p.then("a stroke before the hint", [&] {
        p.stroke({3, 1, 3});
        return true;
    });
    p.then("is taken back with the hint's sign", [&] {
        if (blink.blinks < 1 || !closedAndIdle(p, 1, 3) || !closedAndIdle(p, 3, 3))
            return false;
        strokeTakenBack = true;
        p.shoot("wrong move");
        const KEV::KS_TRANSFORM3_AUTO at = p.game()->controls.hintButton()->buttonSprite.transform->getAbsolute();
        p.click({at.position[0], at.position[1]});
        return true;
    });
    p.then("the trophy over the panel", [&] {
        if (!p.settled("Trophy_Get") || !p.settled("Tutorial_heart_3"))
            return false;
        const std::vector<KCWindow*>& shown = p.windows().shownWindows();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i]->getName() == "Trophy_Get")
                trophyPlace = int(i);
            if (shown[i]->getName() == "Tutorial_heart_3")
                panelPlace = int(i);
        }
        p.shoot("trophy");
        p.click(p.widget("Trophy_Get", 1));
        return true;
    });
    p.then("the panel uncovered", [&] {
        if (p.windows().findShown("Trophy_Get") || !settledStep(p, "Tutorial_heart_3"))
            return false;
        p.idle(5);
        p.input([&] { p.shoot("panel"); });
        return true;
    });
    p.then("lesson 2 solved", [&] { return strokeOn(p); });
    p.then("its result", [&] {
        if (!p.settled("Tutorial_Finish"))
            return false;
        onAppQuit(0);
        return true;
    });
    if (!playWhole(p, "tutorial_first_"))
        return;

    // No text promises an undo button: the game has none.
    EXPECT_TRUE(undoTexts.empty()) << undoTexts.front();
    // The first stroke is drawn along the middle row on a board that takes
    // no press meanwhile, and is dropped before the player draws it.
    EXPECT_EQ(demoLength, 5u);
    EXPECT_TRUE(demoOnBlockedBoard);
    // A mistake is taken back with its sign from the first lesson on.
    EXPECT_TRUE(earlyMistakeTakenBack);
    EXPECT_EQ(early.blinks, 1);
    EXPECT_EQ(early.signWithoutMistake, 0);
    // Every cell of the solved plus sparkles.
    EXPECT_EQ(sparkled.size(), 9u);
    // A stroke where the hint is asked for is taken back, and the sign by
    // the hint button blinks.
    EXPECT_TRUE(strokeTakenBack);
    EXPECT_EQ(blink.blinks, 1);
    EXPECT_EQ(blink.signWithoutMistake, 0);
    // The trophy stands in front of the panel, and the panel is dimmed
    // under the trophy's shade.
    ASSERT_GE(trophyPlace, 0);
    ASSERT_GE(panelPlace, 0);
    EXPECT_LT(trophyPlace, panelPlace);
    ASSERT_TRUE(p.shots.count("trophy") && p.shots.count("panel"));
    EXPECT_LT(brightness(p.shots["trophy"], 170, 50) * 10, brightness(p.shots["panel"], 170, 50) * 8);
}

TEST_F(PlaythroughTutorial, LastLessonsShowAMistakeAndLeadIntoTheGameWhoseOptionsOpenTheHelp)
{
    {
        const fs::path folder = install.userData.path() / "KevGames" / "Nonogram";
        fs::create_directories(folder);
        std::ofstream(folder / "players.xml") << kHalfwayThroughTheTutorial;
    }
    Player p;
    BlinkWatch blink{"Tutorial_house_2", {{0, 3}, {0, 4}}};
    MistakeWatch shown{0, 3, "mistake"}, own{0, 4, "own mistake"};
    bool crossesDrawn = false, mistakeShown = false, mistakesTakenBack = false;
    bool fadeSeen = false, lastStepSeen = false, resultSeen = false;
    std::string firstLevel, startedLevel, tutorialAfter = "(not read)";
    gcWindow_Help* help = nullptr;
    size_t helpPages = 0;
    bool menuUnderHelp = false;
    std::string houseText;
    float slotX = 0.0f, slotY = 0.0f;
    Point demoCell{}, ownCell{};
    p.watch = [&] {
        blink.look(p);
        if (isStep("Tutorial_house_2") && p.game()->gameplay.isRunning()) {
            shown.look(p);
            own.look(p);
        }
        fadeSeen = fadeSeen || p.windows().findShown("Fade_Transition");
        // The last lesson's result, once its last step is up.
        lastStepSeen = lastStepSeen || isStep("Tutorial_mushroom_2");
        resultSeen = resultSeen || (lastStepSeen && p.windows().findShown("Tutorial_Finish"));
    };
    // The mistake is gone from the board and from the error panel, and the
    // board takes presses again.
    auto takenBack = [&p](int column, int row) {
        return closedAndIdle(p, column, row) && p.game()->boardView.errors.marksCount == 0 &&
               p.game()->boardView.errors.marks.empty() && !cellOf(p, 2, 3)->blocked;
    };
    openLesson(p, 2);
    p.then("crosses are drawn on the top row", [&] {
        if (!settledStep(p, "Tutorial_house_1"))
            return false;
        // Every empty cell of the row, and its filled one left closed.
        for (int column : {0, 1, 3, 4}) {
            const gcElement* cell = cellOf(p, column, 0);
            if (!cell->opened || !cell->correct || cell->type != GEElement::CROSS)
                return false;
        }
        if (!closedAndIdle(p, 2, 0) || cellOf(p, 2, 3)->blocked)
            return false;
        crossesDrawn = true;
        p.click(p.widget("Tutorial_house_1", 3));
        return true;
    });
    p.then("a mistake is shown", [&] {
        if (!settledStep(p, "Tutorial_house_2") || blink.blinks < 1 || !takenBack(0, 3))
            return false;
        mistakeShown = shown.markedFrames > 0;
        p.game()->boardView.errors.slotPosition(0, slotX, slotY);
        demoCell = p.cell(0, 3);
        ownCell = p.cell(0, 4);
        houseText = labelText(p, "Tutorial_house_2", 2);
        p.shoot("taken back");
        // The player's own mistake: an empty cell of the bottom row.
        p.click(p.cell(0, 4));
        return true;
    });
    p.then("it is shown and taken back with a blink", [&] {
        if (blink.blinks < 2 || !takenBack(0, 4))
            return false;
        // Once more: each mistake is shown alike.
        own.markedFrames = 0;
        own.shot = "own mistake again";
        p.click(p.cell(0, 4));
        return true;
    });
    p.then("each is taken back with a blink", [&] {
        if (blink.blinks < 3 || own.markedFrames == 0 || !takenBack(0, 4))
            return false;
        mistakesTakenBack = true;
        return true;
    });
    p.then("lesson 3 solved", [&] {
        if (!strokeOn(p))
            return false;
        p.shoot("solved");
        return true;
    });
    p.then("to lesson 4", [&] { return nextFromTheFinish(p); });
    p.then("lesson 4 solved", [&] {
        if (!isStep("Tutorial_mushroom_1"))
            return false;
        return strokeOn(p);
    });
    p.then("the tutorial's trophy, then its last step", [&] {
        if (p.settled("Trophy_Get")) {
            p.click(p.widget("Trophy_Get", 1));
            return false;
        }
        if (!settledStep(p, "Tutorial_mushroom_2"))
            return false;
        const KCPack& main = p.state().packs.groups.at(KCPack::KIND_MAIN).front();
        firstLevel = main.firstLevel()->properties.getString("path");
        p.shoot("last step");
        p.click(p.widget("Tutorial_mushroom_2", 4));
        return true;
    });
    p.then("the game's first picture", [&] {
        if (!p.settled("GP_Start") || p.windows().findShown("Fade_Transition"))
            return false;
        startedLevel = p.game()->gameplay.levelName;
        tutorialAfter = gcTutorialController::instance().tutorialName();
        p.shoot("first picture");
        p.click(p.widget("GP_Start", 1));
        return true;
    });
    p.then("pause", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.isRunning() || play.isPaused() || p.windows().findShown("GP_Start"))
            return false;
        p.click(pauseButton(p));
        return true;
    });
    // The help is where the options open it: the pause menu has no button
    // of its own for it.
    clickOnceSettled(p, "options", "GP_Menu", 4);
    clickOnceSettled(p, "how to play", "Options", 5);
    p.then("the help pages", [&] {
        if (!p.settled("Help"))
            return false;
        help = dynamic_cast<gcWindow_Help*>(p.windows().findShown("Help"));
        helpPages = p.pagesOf("Help") ? p.pagesOf("Help")->items.size() : 0;
        menuUnderHelp = p.windows().findShown("GP_Menu") != nullptr;
        p.idle(10);
        p.input([&] { p.shoot("help"); });
        p.input([&] { p.click(p.widget("Help", 13)); });
        return true;
    });
    p.then("back in the options", [&] {
        if (p.windows().findShown("Help") || !p.settled("Options"))
            return false;
        p.click(p.widget("Options", 4));
        return true;
    });
    p.then("back in the menu", [&] {
        if (p.windows().findShown("Options") || !p.settled("GP_Menu"))
            return false;
        p.click(p.widget("GP_Menu", 1));
        return true;
    });
    p.then("playing", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.isRunning() || play.isPaused() || p.windows().findShown("GP_Menu"))
            return false;
        onAppQuit(0);
        return true;
    });
    if (!playWhole(p, "tutorial_last_"))
        return;

    // Crosses are drawn for the player on every cell of the top row that
    // stays empty.
    EXPECT_TRUE(crossesDrawn);
    // A mistake is made for the player to see as any level shows it (the
    // cell open on its cross, a mark on the error panel, the board taking no
    // press meanwhile), then taken back, with its sign blinking; each of the
    // player's own is shown and taken back alike.
    EXPECT_TRUE(mistakeShown);
    EXPECT_TRUE(shown.onBlockedBoard);
    EXPECT_TRUE(mistakesTakenBack);
    EXPECT_TRUE(own.onBlockedBoard);
    EXPECT_EQ(blink.blinks, 3);
    // Its sign, "A mistake!", goes with each mistake: it does not stay to
    // call the player's right moves wrong.
    EXPECT_EQ(blink.signWithoutMistake, 0);
    // On the screen: the cell and the error panel's first slot change while
    // the mistake shows, and are as before once it is taken back.
    for (const char* name : {"mistake", "own mistake", "own mistake again"})
        ASSERT_TRUE(p.shots.count(name)) << name;
    ASSERT_TRUE(p.shots.count("taken back"));
    const struct {
        const char* shot;
        Point at;
    } mistakes[] = {{"mistake", demoCell}, {"own mistake", ownCell}, {"own mistake again", ownCell}};
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.shot);
        const Point at = m.at;
        EXPECT_GT(changedAround(p.shots[m.shot], p.shots["taken back"], at.x, at.y, 10), 20);
        EXPECT_GT(changedAround(p.shots[m.shot], p.shots["taken back"], slotX, slotY, 10), 20);
        EXPECT_GT(reddish(p.shots[m.shot], kMistakeWords), 100);
    }
    EXPECT_EQ(reddish(p.shots["taken back"], kMistakeWords), 0);
    ASSERT_TRUE(p.shots.count("solved"));
    EXPECT_EQ(reddish(p.shots["solved"], kMistakeWords), 0);
    EXPECT_EQ(houseText.find("undo"), std::string::npos) << houseText;
    // The last step leads through the fade into the first picture of the
    // first main pack: no lesson result, no tutorial left running.
    EXPECT_TRUE(lastStepSeen);
    EXPECT_TRUE(fadeSeen);
    EXPECT_FALSE(resultSeen);
    EXPECT_FALSE(firstLevel.empty());
    EXPECT_EQ(startedLevel, firstLevel);
    EXPECT_EQ(tutorialAfter, "");
    // The options over the pause menu open the paged help, the menu still
    // under it.
    EXPECT_NE(help, nullptr);
    EXPECT_EQ(helpPages, 2u);
    EXPECT_TRUE(menuUnderHelp);
}

} // namespace
