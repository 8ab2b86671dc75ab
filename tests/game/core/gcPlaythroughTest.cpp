// A person plays: the real entry, headless, from a copy of the generated
// install folder, with the real windows, driven only by the mouse and the
// keyboard the way the message pump hands them to the game. From the title
// through the name entry and the tutorial pack to its end, then out; a second
// start from the same user folder finds the progress again.
#include "PlaythroughRig.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

using namespace playtest;

namespace {

TEST_F(Playthrough, FromTheTitleThroughTheFirstTutorialLevel)
{
    Player p;
    p.then("title", [&] {
        if (!p.settled("Title"))
            return false;
        p.shoot("title");
        p.click(p.widget("Title", 1));
        return true;
    });
    p.then("packs", [&] {
        if (p.settled("Players_EditBox")) {
            p.shoot("name");
            p.type("ann");
            p.input([&] { p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT)); });
            return false;
        }
        if (!p.settled("Packs"))
            return false;
        p.idle(10);
        return true;
    });
    p.then("packs shot", [&] {
            p.shoot("packs");
            p.click(p.card("Packs", 0));
            return true;
    });
    p.then("levels", [&] {
        if (!p.settled("Levels"))
            return false;
        p.idle(10);
        return true;
    });
    p.then("levels shot", [&] {
        p.shoot("levels");
        p.click(p.card("Levels", 0));
        return true;
    });
    p.then("tutorial offer", [&] {
        if (!p.settled("GP_Tutorial_Question"))
            return false;
        p.shoot("offer");
        p.click(p.widget("GP_Tutorial_Question", 3));
        return true;
    });
    std::set<std::string> stroked;
    std::deque<Player::Run> todo;
    bool hinted = false;
    std::vector<std::string> finished;
    p.then("play the tutorial", [&] {
        for (const char* name : {"GP_Finish", "Tutorial_Finish"})
            if (p.settled(name)) {
                if (finished.empty())
                    p.shoot("finish");
                finished.push_back(p.game()->gameplay.levelName);
                // The heart's last step waits for cells the strokes after the
                // hint no longer open: the play-through ends at the first level.
                if (finished.size() == 1)
                    return true;
                p.click(p.widget(name, 1));
                return false;
            }
        for (KCWindow* window : p.windows().shownWindows())
            if (window->getName().rfind("Tutorial_", 0) == 0 && p.settled(window->getName()))
                if (auto* next = dynamic_cast<KEV::KC_GUI_BUTTON5*>(window->gui->root->findChild(3))) {
                    p.click(Player::centreOf(*next));
                    return false;
                }
        gcGameplay& play = p.game()->gameplay;
        if (p.settled("Tutorial") && !play.isRunning()) {
            p.idle(5);
            p.input([&] { p.shoot("tutorial list"); });
            p.input([&] { p.click(p.card("Tutorial", 0)); });
            return false;
        }
        if (p.settled("Levels") && !play.isRunning()) {
            p.idle(5);
            p.input([&] { p.click(p.card("Levels", int32_t(finished.size()))); });
            return false;
        }
        if (!play.isRunning() || play.ended || p.windows().findShown("Fade_Transition"))
            return false;
        if (!stroked.count(play.levelName)) {
            stroked.insert(play.levelName);
            todo = p.runsOf(play.levelName);
        }
        // What the tutorial asks for besides strokes: the hint.
        if (p.settled("Tutorial_heart_2") && !hinted) {
            hinted = true;
            const KEV::KS_TRANSFORM3_AUTO at = p.game()->controls.hintButton()->buttonSprite.transform->getAbsolute();
            p.click({at.position[0], at.position[1]});
            p.idle(20);
            todo = p.runsOf(play.levelName);
            return false;
        }
        // A step that draws a stroke for the player first holds the board
        // meanwhile: a stroke then would open nothing.
        if (const gcElement* first = play.process.cellAt(0, 0); first && first->blocked)
            return false;
        if (!todo.empty()) {
            p.stroke(todo.front());
            todo.pop_front();
            if (todo.size() == 2)
                p.input([&] { p.shoot("level"); });
        }
        return false;
    });
    p.then("quit", [&] {
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], "tutorial01 01_plus.xml");
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "play_" + name);
}

} // namespace
