// The screen shows the game as it is, on a real X display without a window
// manager: at every step of a play through the title, the options (opened
// from the title, from the tutorial screen's side bar and from the pause
// menu), a level (a click on a cell, the fill/cross button, a loss with a
// bought second chance), the dialogs over menus and a tutorial step, the
// picture at rest is read back, the whole window is exposed, as a window
// that went away over it exposes it, and once the game has drawn it again
// the picture must be the same, pixel for pixel. A look that changed
// without asking for a frame shows up as the pixels that differ. Where the
// pointer stands on a check box the hover frame is read from the picture.
#include "OnDisplayRig.h"

#include "engine/core/KCAppSettings.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "game/play/gcControl_CheckMode.h"
#include "support/PrivateXServer.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

using namespace playtest;

namespace {

// A profile past the tutorial, with money for a second chance, the castle's
// twenty by twenty pictures bought, the system's pointer (nothing of the
// game's is drawn at the pointer).
const char* const kProfile = R"(<?xml version="1.0" encoding="utf-8"?>
<Players current="ann">
	<player name="ann" sound_volume="0.5" music_volume="0.5" passed_tutorial="true" game_cursor="false" inapp_bought="false">
		<playeritems>
			<item name="error" count="3"/>
			<item name="life" count="5"/>
		</playeritems>
		<levels>
			<level name="pack01.01_table"><param key="is_open" value="1"/></level>
			<level name="tutorial01.01_plus"><param key="is_open" value="1"/></level>
			<level name="tutorial01.02_heart"><param key="is_open" value="1"/></level>
			<level name="tutorial01.03_house"><param key="is_open" value="1"/></level>
			<level name="pack12.01_tower"><param key="is_open" value="1"/></level>
		</levels>
		<packs>
			<pack name="pack12"><param key="is_lock" value="0"/></pack>
		</packs>
		<health increment="false" count="5" countdown="0" time_refill_heart="900"/>
		<statistic>
			<param key="money" value="500"/>
			<param key="money_max" value="500"/>
		</statistic>
	</player>
</Players>
)";

// Slots after the last input before the picture counts as at rest, and
// slots in a row that draw nothing and owe no frame. An idle slot lets a
// tenth of a second of the game's time go by: at rest is long past the
// widgets' own re-checks of the pointer (a tenth of a second), and comes
// between the hearts bar's ticks (once a second).
constexpr int kSettle = 6;
constexpr int kStill = 4;
bool still()
{
    return g_quietSlots >= kStill;
}

// The area left out of a comparison, black in the picture.
void blank(Shot& shot, Area area)
{
    for (int y = std::max(0, area.top); y < std::min(shot.height, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(shot.width, area.right); ++x)
            shot.rgb[size_t(y) * size_t(shot.width) + size_t(x)] = 0;
}

// The loop's wait for input while nothing is to be drawn, at most 20 ms of
// real time: the game's time goes on as after the whole wait, and the run
// takes a fraction of the time.
bool shortWait(uint64_t microseconds)
{
    return KCMainWindow::waitForEvent(std::min<uint64_t>(microseconds, 20000));
}

// The hearts bar's countdown: its text changes once a second, and its area
// may differ between two pictures when it did.
struct Countdown {
    std::string text;
    Area area{0, 0, 0, 0};
    static Countdown read(Player& p)
    {
        KCWindow* bar = p.windows().findShown("Heart");
        auto* label = bar && bar->gui ? dynamic_cast<KEV::KC_GUI_WLABEL*>(bar->gui->root->findChild(2)) : nullptr;
        if (!label)
            return {};
        const Point at = Player::centreOf(*label);
        return {wideToUtf8(label->text()), {int(at.x) - 60, int(at.y) - 16, int(at.x) + 60, int(at.y) + 16}};
    }
};

using Where = std::function<Point()>;

class ScreenAtRest : public OnTheDisplay {
protected:
    // The step ends once the game has drawn nothing for a while (and `ready`
    // holds): the picture then, and the picture once the whole window has
    // been exposed and drawn again, are the same. The picture before goes to
    // `shown`, the one after to `whole`.
    // Where an animation runs on (a tutorial step's pulsing guide), `moving`
    // gives its area: the picture is read once the input has settled, frames
    // or not, and compared outside that area.
    // A step that may never come to rest (`mayMove`: something the walk led
    // to keeps moving) is let go after a while, compared or not.
    void atRest(const std::string& step, std::function<bool()> ready = nullptr, Shot* shown = nullptr,
                Shot* whole = nullptr, std::function<Area()> moving = nullptr, bool mayMove = false)
    {
        struct State {
            bool exposed = false;
            int slots = 0, frames = 0;
            Shot before;
            Countdown countdown;
        };
        auto state = std::make_shared<State>();
        DisplayScreen& screen = *m_screen;
        Player& p = *m_player;
        p.then(step, [&p, &screen, step, ready, shown, whole, moving, mayMove, state] {
            State& s = *state;
            ++s.slots;
            if (!s.exposed) {
                if (mayMove && s.slots > 400) {
                    std::fprintf(stderr, "[at rest] %s: never at rest\n", step.c_str());
                    return true;
                }
                if (s.slots < kSettle || (moving ? s.slots < 10 * kSettle : !still()) || (ready && !ready()))
                    return false;
                s.before = screen.game();
                s.countdown = Countdown::read(p);
                s.frames = g_wholeFrames;
                screen.expose();
                s.exposed = true;
                s.slots = 0;
                return false;
            }
            if (g_wholeFrames == s.frames) {
                if (s.slots < 300)
                    return false;
                check(false, step + ": the exposed window was not drawn again");
                return true;
            }
            if (s.slots < 3 || (moving ? s.slots < kSettle : g_quietSlots < 2))
                return false;
            Shot after = screen.game();
            const Countdown countdown = Countdown::read(p);
            if (moving)
                for (Shot* shot : {&s.before, &after})
                    blank(*shot, moving());
            const Difference d = differ(s.before, after, {0, 0, kGameWidth, kGameHeight}, 0,
                                        countdown.text != s.countdown.text ? countdown.area : Area{0, 0, 0, 0});
            std::fprintf(stderr, "[at rest] %s: %s\n", step.c_str(), d.told().c_str());
            check(d.pixels == 0, step + ": " + d.told() + " differ once the window is drawn whole again");
            if (const char* folder = std::getenv("KEV_AT_REST_SHOTS"); folder && d.pixels != 0) {
                const std::string name = std::string(folder) + "/" + std::to_string(++s_saved);
                savePicture(s.before, name + "-shown.ppm");
                savePicture(after, name + "-whole.ppm");
                std::fprintf(stderr, "[at rest]   pictures %s-*.ppm\n", name.c_str());
            }
            if (shown)
                *shown = s.before;
            if (whole)
                *whole = after;
            return true;
        });
    }

    // The pointer to a place (found when the step runs), then the step at rest.
    void moveThenRest(const std::string& step, Where where, bool glide = false, Shot* shown = nullptr)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        p.then(step + " (move)", [&p, &screen, where, glide] {
            screen.moveTo(p, where(), glide);
            return true;
        });
        atRest(step, nullptr, shown);
    }
    void clickThenRest(const std::string& step, Where where, std::function<bool()> ready = nullptr)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        p.then(step + " (click)", [&p, &screen, where] {
            screen.click(p, where());
            return true;
        });
        atRest(step, ready);
    }
    // Once the window has settled, a click on its widget.
    void clickWidget(const std::string& window, int32_t id)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        p.then("click " + window + " " + std::to_string(id), [&p, &screen, window, id] {
            if (!p.settled(window) || !still())
                return false;
            screen.click(p, p.widget(window, id));
            return true;
        });
    }
    // Once the window has settled, a click on its card.
    void clickCard(const std::string& window, int index)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        p.then("card " + std::to_string(index) + " of " + window, [&p, &screen, window, index] {
            if (!p.settled(window) || !still())
                return false;
            screen.click(p, p.card(window, index));
            return true;
        });
    }
    void waitFor(const std::string& step, std::function<bool()> done) { m_player->then(step, std::move(done)); }

    // The options as opened from somewhere: the pointer jumps and glides
    // onto and off both check boxes, the game-cursor box is clicked and the
    // pointer jumps away; the options are then cancelled.
    void throughTheOptions(const std::string& from)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        atRest("Options " + from + ", over the button that opened them", [&p] { return p.settled("Options"); });
        // The boxes' look without the pointer.
        auto normal = std::make_shared<Shot>();
        const Where title = [&p] { return p.widget("Options", 92); };
        p.then("Options " + from + " (to the title)", [&p, &screen, title] {
            screen.moveTo(p, title());
            return true;
        });
        atRest("Options " + from + ", the pointer on their title", nullptr, nullptr, normal.get());
        for (const int32_t id : {8, 7})
            for (const bool glide : {false, true}) {
                const std::string box = id == 8 ? "Game cursor" : "Full screen";
                const std::string step = "Options " + from + ", the pointer " + (glide ? "glides" : "jumps");
                auto shown = std::make_shared<Shot>();
                const Where onto = [&p, id] { return p.widget("Options", id); };
                moveThenRest(step + " onto the " + box + " box", onto, glide, shown.get());
                hoverFrameRead(step + " onto the " + box + " box", id, shown, normal, true);
                moveThenRest(step + " off the " + box + " box", title, glide, shown.get());
                hoverFrameRead(step + " off the " + box + " box", id, shown, normal, false);
            }
        clickThenRest("Options " + from + ", a click on Game cursor", [&p] { return p.widget("Options", 8); });
        moveThenRest("Options " + from + ", the pointer jumps away from Game cursor", title);
        clickWidget("Options", 4);
        waitFor("Options " + from + " cancelled", [&p] { return !p.windows().findShown("Options") && still(); });
    }

    // The hover frame of a box of the options as the picture shows it.
    void hoverFrameRead(const std::string& step, int32_t id, std::shared_ptr<Shot> shown, std::shared_ptr<Shot> normal,
                        bool wanted)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        p.then(step + " (hover frame)", [&p, &screen, step, id, shown, normal, wanted] {
            KCWindow* options = p.windows().findShown("Options");
            KEV::KC_GUI_OBJECT* box = options && options->gui ? options->gui->root->findChild(id) : nullptr;
            if (!box) {
                p.fail("no box " + std::to_string(id) + " in the options");
                return true;
            }
            const bool frame = showsHoverFrame(*shown, *normal, *box, screen.pointer());
            check(frame == wanted, step + ": the picture shows " + (frame ? "a" : "no") + " hover frame on the box");
            return true;
        });
    }

    // The title, its buttons under the pointer, and the options from it.
    void atTheTitle()
    {
        Player& p = *m_player;
        atRest("the title, the pointer off its buttons",
               [&p] { return p.settled("Title") && p.settled("Title_Top"); });
        const Where off = [] { return Point{4.0f, 4.0f}; };
        const Where play = [&p] { return p.widget("Title", 1); };
        const Where options = [&p] { return p.widget("Title", 2); };
        moveThenRest("the title, the pointer jumps onto Play", play);
        moveThenRest("the title, the pointer jumps off Play", off);
        moveThenRest("the title, the pointer glides onto Options", options, true);
        moveThenRest("the title, the pointer glides off Options", off, true);
        moveThenRest("the title, the pointer jumps onto Options", options);
        clickWidget("Title", 2);
        throughTheOptions("from the title");
    }

    // Into the level a card of the level list starts: past the tutorial
    // offer and the banner, until the board takes the player's moves.
    // `atStart` sees where the banner's Start button is before it is clicked.
    void intoTheLevel(const std::string& what, std::function<void(Point)> atStart = nullptr)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        waitFor(what, [&p, &screen, atStart] {
            if (p.settled("GP_Tutorial_Question") && still()) {
                screen.click(p, p.widget("GP_Tutorial_Question", 4));
                p.idle(20);
                return false;
            }
            if (p.settled("GP_Start") && still()) {
                const Point start = p.widget("GP_Start", 1);
                if (atStart)
                    atStart(start);
                screen.click(p, start);
                p.idle(20);
                return false;
            }
            gcGameplay& play = p.game()->gameplay;
            return play.isRunning() && !play.isPaused() && !p.windows().findShown("GP_Start");
        });
    }

    // The lesson of the tutorial's list at `index`, from the tutorial screen.
    void toTheLesson(int index)
    {
        clickCard("Tutorial", 0);
        clickCard("Levels", index);
    }

    // A level of the first pack: a click that fills a cell, the pointer
    // moving in it, the fill/cross button, a click that crosses, a loss with
    // a click on the board under the loss box and a bought second chance,
    // the options from the pause menu and the leave dialog over it.
    void inALevel()
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        clickWidget("Title", 1);
        clickCard("Packs", 0);
        clickCard("Levels", 0);
        intoTheLevel("the level");

        const Where off = [&p] {
            const gcBoardLayout& board = p.game()->gameplay.layout;
            return Point{board.originX - 40.0f, float(kGameHeight) - 20.0f};
        };
        auto filled = std::make_shared<Point>();
        auto crossed = std::make_shared<std::deque<Point>>();
        p.then("the level's cells", [&p, filled, crossed] {
            gcGameplay& play = p.game()->gameplay;
            const std::deque<Player::Run> runs = closedRuns(p);
            if (runs.empty()) {
                p.fail("no filled cell");
                return true;
            }
            *filled = p.cell(runs.front().from, runs.front().row);
            for (const Player::Run& run : boardRuns(play.process, play.layout, GEElement::CROSS))
                for (int c = run.from; c <= run.to; ++c)
                    crossed->push_back(p.cell(c, run.row));
            if (crossed->size() < 8)
                p.fail("too few empty cells");
            return true;
        });
        moveThenRest("a level, the pointer off the board", off);
        moveThenRest("a level, the pointer jumps onto a cell", [filled] { return *filled; });
        // Moves inside one cell change nothing on the board: nothing is drawn.
        auto frames = std::make_shared<int>(0);
        p.then("a level, the pointer moves inside the cell", [&p, &screen, filled, frames] {
            *frames = g_wholeFrames;
            for (const Point step : {Point{2, 1}, Point{-2, 2}, Point{1, -2}, Point{-1, -1}})
                screen.moveTo(p, {filled->x + step.x, filled->y + step.y});
            p.idle(20);
            return true;
        });
        p.then("a level, the moves inside the cell drew nothing", [frames] {
            check(g_wholeFrames == *frames, "a level, the pointer moving inside one cell drew " +
                                                std::to_string(g_wholeFrames - *frames) + " frames");
            return true;
        });
        const auto boardAtRest = [&p] {
            gcGameplay& play = p.game()->gameplay;
            for (int r = 0; r < play.layout.rows; ++r)
                for (int c = 0; c < play.layout.cols; ++c)
                    if (const gcElement* cell = play.process.cellAt(c, r); cell && cell->isPending())
                        return false;
            return true;
        };
        clickThenRest("a level, a click fills a cell, the pointer stays on it", [filled] { return *filled; },
                      boardAtRest);

        const Where tool = [&p] {
            gcControl_CheckMode* mode = p.game()->controls.checkMode();
            if (!mode || !mode->checkBox) {
                p.fail("no fill/cross button");
                return Point{};
            }
            return Player::centreOf(*mode->checkBox);
        };
        moveThenRest("a level, the pointer jumps onto the fill/cross button", tool);
        moveThenRest("a level, the pointer jumps off the fill/cross button", off);
        moveThenRest("a level, the pointer glides onto the fill/cross button", tool, true);
        moveThenRest("a level, the pointer glides off the fill/cross button", off, true);
        clickThenRest("a level, a click on the fill/cross button switches to cross", tool);
        moveThenRest("a level, in cross mode the pointer jumps off the fill/cross button", off);
        clickThenRest("a level, a click crosses a cell, the pointer stays on it", [crossed] {
            const Point at = crossed->front();
            crossed->pop_front();
            return at;
        }, boardAtRest);
        clickThenRest("a level, a click on the fill/cross button switches back to fill", tool);

        // Mistakes up to the limit: empty cells filled, one click each.
        p.then("a level, mistakes", [&p, &screen, crossed] {
            gcGameplay& play = p.game()->gameplay;
            if (play.ended || p.windows().findShown("Confirm_SecondChance"))
                return true;
            if (!still() || !play.isRunning() || play.isPaused() || crossed->empty())
                return false;
            screen.click(p, crossed->front());
            crossed->pop_front();
            p.idle(20);
            return false;
        });
        waitFor("the loss box", [&p] { return p.settled("Confirm_SecondChance") && still(); });
        clickThenRest("a loss, a click on the board under the loss box", [filled, &p] {
            const gcBoardLayout& board = p.game()->gameplay.layout;
            return Point{filled->x, board.originY + float(board.elH) * (float(board.rows) - 0.5f)};
        });
        clickWidget("Confirm_SecondChance", 4);
        atRest("a loss, the second chance offer", [&p] { return p.settled("Confirm_SecondChanceBuy"); });
        clickWidget("Confirm_SecondChanceBuy", 3);
        atRest("a loss, a second chance bought, the pointer on the Buy spot", [&p] {
            gcGameplay& play = p.game()->gameplay;
            for (const char* name : {"Confirm_SecondChance", "Confirm_SecondChanceBuy", "purchase_fail"})
                if (p.windows().findShown(name))
                    return false;
            return play.isRunning() && !play.isPaused();
        });

        // The pause menu, the options from it, and the leave dialog over it.
        p.then("the pause button", [&p, &screen] {
            screen.click(p, pauseButton(p));
            return true;
        });
        atRest("the pause menu", [&p] { return p.settled("GP_Menu"); });
        clickWidget("GP_Menu", 4);
        throughTheOptions("from the pause menu");
        clickWidget("GP_Menu", 3);
        waitFor("the leave dialog", [&p] { return p.settled("Confirm_Close_Lvl") && still(); });
        // The title's upper half lies over the menu's Resume button; the
        // dialog's corner beside it over no button. What the dialog hides
        // takes no hover: the picture is the same with the pointer on either.
        auto beside = std::make_shared<Shot>();
        auto over = std::make_shared<Shot>();
        const auto onTitle = [&p](float dx) {
            return [&p, dx] {
                if (!p.settled("Confirm_Close_Lvl"))
                    return Point{};
                const Point title = p.widget("Confirm_Close_Lvl", 6);
                return Point{title.x + dx, title.y - 8.0f};
            };
        };
        moveThenRest("\"Leave the picture?\" over the pause menu, the pointer beside its title", onTitle(-250.0f),
                     false, beside.get());
        moveThenRest("\"Leave the picture?\" over the pause menu, the pointer on its title", onTitle(0.0f), false,
                     over.get());
        p.then("the pause menu under the leave dialog", [&p, beside, over] {
            // Inside the dialog's panel (560 by 300 about its middle, the
            // title 102 above it), the pointer's own patches aside: a
            // cursor the game may draw at either place.
            const Point title = p.widget("Confirm_Close_Lvl", 6);
            const int cx = int(title.x), cy = int(title.y) + 102;
            Shot a = *beside, b = *over;
            for (const float dx : {-250.0f, 0.0f})
                for (Shot* shot : {&a, &b})
                    for (int y = int(title.y) - 8 - 25; y < int(title.y) - 8 + 25; ++y)
                        for (int x = int(title.x + dx) - 25; x < int(title.x + dx) + 25; ++x)
                            if (x >= 0 && y >= 0 && x < shot->width && y < shot->height)
                                shot->rgb[size_t(y) * size_t(shot->width) + size_t(x)] = 0;
            const Difference d = differ(a, b, {cx - 280, cy - 150, cx + 280, cy + 150});
            check(d.pixels == 0, "the pause menu under the leave dialog: " + d.told() +
                                     " change with the pointer over its Resume button");
            return true;
        });
        clickWidget("Confirm_Close_Lvl", 3);
        waitFor("the level list", [&p] { return p.settled("Levels") && !p.game()->gameplay.isRunning() && still(); });
    }

    // The tutorial screen, the options from its side bar, and a lesson's
    // first step once its guide has stopped.
    void inTheTutorial()
    {
        Player& p = *m_player;
        clickWidget("Sidebar", 8);
        atRest("the tutorial screen", [&p] { return p.settled("Tutorial"); });
        // The picture is read as soon as the hearts countdown has ticked: the
        // step whose update changed its text owes the frame that shows it.
        auto ticked = std::make_shared<std::optional<std::string>>();
        atRest("the tutorial screen, once the hearts countdown ticked", [&p, ticked] {
            const std::string text = Countdown::read(p).text;
            if (!*ticked)
                *ticked = text;
            return text != **ticked;
        });
        clickWidget("Sidebar", 4);
        throughTheOptions("from the tutorial screen's side bar");
        // The house lesson's first step shows two strokes, then waits.
        toTheLesson(2);
        intoTheLevel("the lesson");
        atRest("a tutorial step, its guide over", [&p] { return p.settled("Tutorial_house_1"); });
        const Where tool = [&p] { return Player::centreOf(*p.game()->controls.checkMode()->checkBox); };
        const Where off = [] { return Point{4.0f, float(kGameHeight) - 4.0f}; };
        moveThenRest("a tutorial step, the pointer jumps onto the fill/cross button", tool);
        moveThenRest("a tutorial step, the pointer jumps off the fill/cross button", off);
        moveThenRest("a tutorial step, the pointer glides onto the fill/cross button", tool, true);
        moveThenRest("a tutorial step, the pointer glides off the fill/cross button", off, true);
    }

    // The castle's first picture, twenty by twenty, started from its banner:
    // the Start button lies over the board, and the pointer rests there.
    void aLargeBoardStarted()
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        clickWidget("Title", 1);
        p.then("turn to the castle", [&p, &screen] {
            KCPages* list = p.pagesOf("Packs");
            if (!p.settled("Packs") || !list || !still())
                return false;
            const int32_t castle = int32_t(list->items.size()) - 1;
            if (list->currentPage == castle / list->itemsPerPage) {
                const float x = p.card("Packs", castle).x;
                if (x <= 24.0f || x >= 1000.0f)
                    return false;
                screen.click(p, p.card("Packs", castle));
                return true;
            }
            auto* pages = dynamic_cast<KEV::KCGUI_PageNumber*>(p.windows().findShown("Packs")->gui->root->findChild(20));
            if (!pages || !pages->pages || !pages->pages->next) {
                p.fail("no page buttons on the pack list");
                return true;
            }
            screen.click(p, Player::centreOf(*pages->pages->next));
            p.idle(30);
            return false;
        });
        clickCard("Levels", 0);
        intoTheLevel("the castle's first picture", [&p](Point start) {
            const gcBoardLayout& board = p.game()->gameplay.layout;
            int column = 0, row = 0;
            check(board.cols == 20 && board.cellIndexAt(start.x, start.y, column, row),
                  "the castle's board (" + std::to_string(board.cols) + " columns) lies under its banner's Start");
        });
        atRest("a twenty by twenty picture started, the pointer on the board where Start was");
        leaveTheLevel("Confirm_Close_Lvl");
    }

    // Out of the running level through its pause menu, to the level list.
    void leaveTheLevel(const std::string& question)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        p.then("the pause button", [&p, &screen] {
            if (!still())
                return false;
            screen.click(p, pauseButton(p));
            return true;
        });
        clickWidget("GP_Menu", 3);
        clickWidget(question, 3);
        waitFor("the level list", [&p] { return p.settled("Levels") && !p.game()->gameplay.isRunning() && still(); });
    }

    // The first lesson opened from the lesson list with the pointer on its
    // card's spot, off the board: once the stroke it draws for the player is
    // dropped, nothing of the board is lit. Then its first stroke, a drag
    // along the middle row let go on its last cell: the step changes, and
    // that cell stays lit under the pointer as after any stroke. Each step's
    // guide pulses on until the player acts: its cells are left out.
    void theFirstLesson()
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        clickWidget("Sidebar", 8);
        toTheLesson(0);
        auto drawn = std::make_shared<bool>(false);
        waitFor("the first lesson's drawn stroke dropped", [&p, drawn] {
            gcGameplay& play = p.game()->gameplay;
            if (!p.settled("Tutorial_plus_1") || !play.isRunning())
                return false;
            const size_t stroke = play.process.list(gcProcess::LIST_SELECTION).size();
            *drawn = *drawn || stroke == 5;
            return *drawn && stroke == 0 && !play.process.cellAt(0, 2)->blocked;
        });
        const auto cells = [&p](int fromColumn, int fromRow, int toColumn, int toRow) {
            return [&p, fromColumn, fromRow, toColumn, toRow] {
                const gcBoardLayout& board = p.game()->gameplay.layout;
                const Point from = p.cell(fromColumn, fromRow), to = p.cell(toColumn, toRow);
                return Area{int(from.x - float(board.elW)), int(from.y - float(board.elH)),
                            int(to.x + float(board.elW)) + 1, int(to.y + float(board.elH)) + 1};
            };
        };
        p.then("the first lesson, nothing lit with the pointer off the board", [&p, &screen] {
            const Point at = screen.pointer();
            int column = 0, row = 0;
            const bool offBoard = !p.game()->gameplay.layout.cellIndexAt(at.x, at.y, column, row);
            check(offBoard, "the first lesson: the pointer on the lesson card's spot lies off the board");
            check(!p.game()->boardView.highlight.shown,
                  "the first lesson: a row and a column lit with the pointer off the board");
            return true;
        });
        atRest("the first lesson opened, the pointer on the lesson card's spot", nullptr, nullptr, nullptr,
               cells(0, 2, 4, 2));
        p.then("the first stroke", [&p, &screen] {
            screen.drag(p, p.cell(0, 2), p.cell(4, 2), 8);
            return true;
        });
        const auto stepChanged = [&p] {
            gcGameplay& play = p.game()->gameplay;
            return p.settled("Tutorial_plus_2") && play.process.cellAt(4, 2)->opened &&
                   !play.process.cellAt(4, 2)->isPending();
        };
        atRest("the first lesson's first stroke, the pointer resting on its last cell", stepChanged, nullptr,
               nullptr, cells(2, 0, 2, 4));
        p.then("the first lesson's second step, the cell under the pointer lit", [&p] {
            const gcElementList& lit = p.game()->gameplay.process.list(gcProcess::LIST_SELECTION);
            check(lit.size() == 1 && lit.front() == p.game()->gameplay.process.cellAt(4, 2) &&
                      p.game()->boardView.highlight.shown,
                  "the first lesson's second step: the cell under the pointer is not lit (" +
                      std::to_string(lit.size()) + " cells lit)");
            return true;
        });
    }

    // A walk of its own, from the title: seeded random clicks on what the
    // screens offer, moves onto it and anywhere, and after each the picture
    // at rest against the window drawn whole, wherever the walk has led.
    // The exit question is always declined; links open nothing.
    void aRandomWalk(uint64_t seed, int steps)
    {
        Player& p = *m_player;
        DisplayScreen& screen = *m_screen;
        auto random = std::make_shared<std::mt19937_64>(seed);
        atRest("the walk's title", [&p] { return p.settled("Title") && p.settled("Title_Top"); });
        for (int i = 1; i <= steps; ++i) {
            const std::string step = "the walk of seed " + std::to_string(seed) + ", step " + std::to_string(i);
            auto what = std::make_shared<std::string>();
            p.then(step + " (input)", [&p, &screen, random, what] {
                const auto roll = [&random](int from, int to) {
                    return std::uniform_int_distribution<int>(from, to)(*random);
                };
                if (p.windows().findShown("Confirm_Exit")) {
                    if (!p.settled("Confirm_Exit"))
                        return false;
                    *what = "the exit question declined";
                    screen.click(p, p.widget("Confirm_Exit", 4));
                    return true;
                }
                std::vector<Point> offered = offeredTargets(p);
                // On a board that takes the player's moves, its cells too.
                const gcGameplay& play = p.game()->gameplay;
                if (play.isRunning() && !play.isPaused() && play.layout.cols > 0)
                    for (int cell = 0; cell < 4; ++cell)
                        offered.push_back(p.cell(roll(0, play.layout.cols - 1), roll(0, play.layout.rows - 1)));
                const int kind = offered.empty() ? 2 : roll(0, 9);
                const Point anywhere{float(roll(0, kGameWidth - 1)), float(roll(0, kGameHeight - 1))};
                const Point target = offered.empty() ? anywhere : offered[size_t(roll(0, int(offered.size()) - 1))];
                const Point at = kind < 8 ? target : anywhere;
                *what = (kind < 6 ? "a click at " : "the pointer to ") + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y));
                if (kind < 6)
                    screen.click(p, at, roll(0, 1) == 1);
                else
                    screen.moveTo(p, at, roll(0, 1) == 1);
                p.idle(roll(0, 30));
                return true;
            });
            atRest(step, nullptr, nullptr, nullptr, nullptr, true);
        }
    }

    [[noreturn]] void onTheDisplay(const std::function<void()>& script)
    {
        DisplayScreen screen(std::getenv("DISPLAY"));
        watch(screen);
        saveProfiles(kProfile);

        Player p;
        m_player = &p;
        m_screen = &screen;
        p.then("start", [] {
            appSettings().waitForInput = &shortWait;
            return true;
        });
        script();
        p.then("quit", [] {
            onAppQuit(0);
            return true;
        });
        play(p);
        endTheRun();
    }

    static inline int s_saved = 0;
    Player* m_player = nullptr;
    DisplayScreen* m_screen = nullptr;
};

} // namespace

TEST_F(ScreenAtRest, EveryLookOnTheScreenIsOneTheGameAskedToDraw)
{
    playOnOwnDisplay([this] {
        onTheDisplay([this] {
            atTheTitle();
            inALevel();
            inTheTutorial();
        });
    });
}

// Wherever a seeded walk over the screens leads, the picture at rest is the
// one drawn whole. KEV_WALK_SEED repeats a walk; KEV_WALK_STEPS sets its
// length.
TEST_F(ScreenAtRest, WhereverARandomWalkLeadsThePictureAtRestIsTheOneDrawnWhole)
{
    const char* seedText = std::getenv("KEV_WALK_SEED");
    const char* stepsText = std::getenv("KEV_WALK_STEPS");
    const uint64_t seed = seedText && *seedText ? std::strtoull(seedText, nullptr, 10)
                                                : (uint64_t(std::random_device{}()) << 32 | std::random_device{}());
    const int steps = stepsText && *stepsText ? std::atoi(stepsText) : 24;
    std::fprintf(stderr, "walk seed %llu (repeat with KEV_WALK_SEED=%llu)\n", (unsigned long long)seed,
                 (unsigned long long)seed);
    // The run on the display enters the test again: it walks the same walk.
    const bool seedGiven = seedText && *seedText;
    ::setenv("KEV_WALK_SEED", std::to_string(seed).c_str(), 1);
    playOnOwnDisplay([this, seed, steps] {
        setSystemOpener([](const std::string&) {});
        onTheDisplay([this, seed, steps] { aRandomWalk(seed, steps); });
    });
    if (!seedGiven)
        ::unsetenv("KEV_WALK_SEED");
}

// A start from a banner and the steps of a lesson: what the pointer lights
// on the board is settled as each window opens or closes and each step
// comes, so the picture at rest is the one drawn whole.
TEST_F(ScreenAtRest, EveryStartAndStepIsDrawnAsItStands)
{
    playOnOwnDisplay([this] {
        onTheDisplay([this] {
            aLargeBoardStarted();
            theFirstLesson();
        });
    });
}
