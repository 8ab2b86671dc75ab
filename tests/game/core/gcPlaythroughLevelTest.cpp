// A person plays a level of the main pack: the real entry, headless, from a
// copy of the generated install folder, with the real windows, driven only by
// the mouse and the keyboard the way the message pump hands them to the game.
// What the level screen shows and does as the game's own start-up wires it:
// the fill/cross switch, the stroke counter, the bonus cells and their effect,
// the coin counter, the sweep over a won picture, and a level lost by
// mistakes that goes on with a bought second chance.
#include "PlaythroughRig.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/kit/KCStoreItem.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "game/play/GG_EFFECT_BONUS.h"
#include "game/play/gcControl_ButtonPause.h"
#include "game/play/gcControl_ButtonResetSelection.h"
#include "game/play/gcControl_ButtonStore.h"
#include "game/play/gcControl_CheckMode.h"

using namespace playtest;

namespace {

constexpr int32_t kStartMoney = 100;  // the default player's

// The middle of the fill/cross switch's check box.
Point switchPoint(Player& p)
{
    gcControl_CheckMode* mode = p.game()->controls.checkMode();
    auto* box = mode ? dynamic_cast<KEV::KC_GUI_CHECKBOX5*>(mode->checkBox) : nullptr;
    if (!box || !box->quad) {
        p.fail("no check box in the fill/cross switch");
        return {};
    }
    const KEV::KS_TRANSFORM3_AUTO at = box->transform->getAbsolute();
    return {at.position[0] - at.hotspot[0] + box->quad->width() / 2,
            at.position[1] - at.hotspot[1] + box->quad->height() / 2};
}

// What the level screen shows around the board, as rectangles in game
// pixels, with the hint and store buttons where they stand when it is their
// turn.
struct Box {
    std::string name;
    float left, top, right, bottom;
};

Box boxOf(const std::string& name, const KEV::KS_TRANSFORM3_AUTO& transform, const float* at,
          float width, float height)
{
    const KEV::KS_TRANSFORM3_AUTO world = transform.getAbsolute();
    // The parent's offset: where the transform stands against where it would.
    const float x = (at ? at[0] : transform.position[0]) + world.position[0] - transform.position[0];
    const float y = (at ? at[1] : transform.position[1]) + world.position[1] - transform.position[1];
    return {name, x - world.hotspot[0], y - world.hotspot[1], x - world.hotspot[0] + width,
            y - world.hotspot[1] + height};
}

std::vector<Box> levelScreen(Player& p)
{
    gcGame& game = *p.game();
    gcGameplay& play = game.gameplay;
    gcControlSet& hud = game.controls;
    std::vector<Box> boxes;
    if (auto* box = dynamic_cast<KEV::KC_GUI_CHECKBOX5*>(hud.checkMode()->checkBox); box && box->quad)
        boxes.push_back(boxOf("fill/cross switch", *box->transform, nullptr, box->quad->width(),
                              box->quad->height()));
    const gcControl_ButtonHint& hint = *hud.hintButton();
    boxes.push_back(boxOf("hint button", *hint.buttonSprite.transform, hint.shownPosition,
                          hint.buttonSprite.width, hint.buttonSprite.height));
    boxes.push_back(boxOf("hint bulb", *play.hintAnimation.transform, nullptr, play.hintAnimation.width,
                          play.hintAnimation.height));
    const gcControl_ButtonStore& store = *hud.storeButton();
    if (store.button && store.button->quad)
        boxes.push_back(boxOf("store button", *store.button->transform, store.shownPosition,
                              store.button->quad->width(), store.button->quad->height()));
    if (auto* pause = dynamic_cast<gcControl_ButtonPause*>(hud.control(gcControlSet::PAUSE));
        pause && pause->button && pause->button->quad)
        boxes.push_back(boxOf("pause button", *pause->button->transform, nullptr,
                              pause->button->quad->width(), pause->button->quad->height()));
    if (auto* reset = dynamic_cast<gcControl_ButtonResetSelection*>(hud.control(gcControlSet::RESET_SELECTION)))
        boxes.push_back(boxOf("reset button", *reset->sprite.transform, nullptr, reset->sprite.width,
                              reset->sprite.height));
    const gcBoardLayout& board = play.layout;
    const gcBoardView& view = game.boardView;
    // The board with its clue strips above and to its left.
    boxes.push_back({"board", board.left - float(view.leftEar.size), board.top - float(view.upEar.size),
                     board.left + float(board.width), board.top + float(board.height)});
    const int slots = view.errors.slotsAcross * view.errors.slotRows;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    view.errors.slotPosition(0, x0, y0);
    view.errors.slotPosition(slots - 1, x1, y1);
    const float halfW = view.errors.lockedSlot.width / 2, halfH = view.errors.lockedSlot.height / 2;
    boxes.push_back({"error panel", x0 - halfW, y0 - halfH, x1 + halfW, y1 + halfH});
    // Room for a counter of four digits.
    boxes.push_back({"coin counter", float(view.coins.posX), float(view.coins.posY) - 14.0f,
                     float(view.coins.posX) + 60.0f, float(view.coins.posY) + 14.0f});
    return boxes;
}

// The pairs that cover one another; the bulb that flies sits on its button.
std::vector<std::string> overlaps(const std::vector<Box>& boxes)
{
    std::vector<std::string> found;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if ((a.name == "hint button" && b.name == "hint bulb") ||
                (a.name == "hint bulb" && b.name == "hint button"))
                continue;
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                found.push_back(a.name + " / " + b.name);
        }
    return found;
}

double luminance(uint32_t argb)
{
    double sum = 0.0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    int i = 0;
    for (int shift : {16, 8, 0}) {
        const double c = double((argb >> shift) & 0xFF) / 255.0;
        sum += weights[i++] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(uint32_t a, uint32_t b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The longest run of a kind on the running board.
Player::Run longestRun(Player& p, GEElement::Type kind)
{
    gcGameplay& play = p.game()->gameplay;
    std::deque<Player::Run> runs = boardRuns(play.process, play.layout, kind);
    if (runs.empty()) {
        p.fail("no run of that kind left");
        return {0, 0, 0};
    }
    return *std::max_element(runs.begin(), runs.end(), [](const Player::Run& a, const Player::Run& b) {
        return a.to - a.from < b.to - b.from;
    });
}

// Every filled run of the picture, each drawn with the left button.
void strokeTheRest(Player& p, std::deque<Player::Run>& todo)
{
    if (todo.empty())
        todo = boardRuns(p.game()->gameplay.process, p.game()->gameplay.layout, GEElement::FILL);
    if (!todo.empty()) {
        p.stroke(todo.front());
        todo.pop_front();
    }
}

TEST_F(Playthrough, AMainLevelWonWithItsBonusTheSwitchTheCountersAndTheSweep)
{
    Player p;
    openFirstMainLevel(p);

    // What happens on the board, looked at every frame.
    struct Seen {
        int bonusCells = 0;
        bool placed = false, trail = false, amount = false, movedOff = false, faded = false;
        size_t mostInFlight = 0;
        bool sweep = false;
        int coinPixels = 0;
        int coinsShown = -1;
    } seen;
    std::map<const GG_EFFECT_BONUS*, float> textStart;
    p.watch = [&] {
        gcGame* game = p.game();
        if (!game || !game->gameplay.isRunning())
            return;
        gcGameplay& play = game->gameplay;
        if (seen.bonusCells == 0)
            for (const gcElement* cell : play.process.list(gcProcess::LIST_ALL))
                seen.bonusCells += cell->bonus ? 1 : 0;
        seen.mostInFlight = std::max(seen.mostInFlight, play.bonusEffects.size());
        for (const GG_EFFECT_BONUS* effect : play.bonusEffects) {
            if (!effect->textShown) {
                seen.placed = true;
                seen.trail = seen.trail || effect->particles.system.active;
                continue;
            }
            seen.amount = seen.amount || effect->text == L"+" + std::to_wstring(play.current.bonusCoins);
            const float y = effect->textTransform.position[1];
            auto [at, fresh] = textStart.emplace(effect, y);
            seen.movedOff = seen.movedOff || (!fresh && y < at->second - 1.0f);
            seen.faded = seen.faded || (effect->style.color >> 24) < 0xFF;
        }
        if (play.ended)
            for (const gcElement* cell : play.process.list(gcProcess::LIST_FILLED))
                seen.sweep = seen.sweep || cell->selection.playing;
    };

    // Nothing of the level screen covers anything else.
    std::vector<std::string> covered{"not looked at"};
    p.then("the level screen", [&] {
        p.idle(30);
        p.input([&] {
            p.shoot("screen");
            const std::vector<Box> shown = levelScreen(p);
            EXPECT_EQ(shown.size(), 9u);
            for (const Box& box : shown) {
                EXPECT_GE(box.left, 0.0f) << box.name;
                EXPECT_GE(box.top, 0.0f) << box.name;
                EXPECT_LE(box.right, 1024.0f) << box.name;
                EXPECT_LE(box.bottom, 768.0f) << box.name;
            }
            covered = overlaps(shown);
        });
        return true;
    });

    Point toggle;
    Player::Run crossed{0, 0, 0};
    p.then("switch to crossing", [&] {
        EXPECT_TRUE(p.game()->controls.isCheckMode());
        toggle = switchPoint(p);
        p.input([&] { p.shoot("switch fill"); });
        p.click(toggle);
        return true;
    });
    p.then("cross with the left button", [&] {
        if (p.game()->controls.isCheckMode()) {
            p.fail("the switch did not switch");
            return true;
        }
        p.shoot("switch cross");
        crossed = longestRun(p, GEElement::CROSS);
        p.stroke(crossed);
        return true;
    });
    p.then("crossed", [&] {
        gcGameplay& play = p.game()->gameplay;
        for (int c = crossed.from; c <= crossed.to; ++c) {
            const gcElement* cell = play.process.cellAt(c, crossed.row);
            if (!cell->opened)
                return false;
        }
        EXPECT_EQ(play.result.errors, 0);
        p.click(toggle);
        return true;
    });
    p.then("back to filling", [&] {
        EXPECT_TRUE(p.game()->controls.isCheckMode());
        return true;
    });

    // One run drawn slowly: its counter is looked at while the stroke is held.
    int counterPixels = 0;
    double counterContrast = 0.0;
    p.then("a stroke with its counter", [&] {
        gcGameplay& play = p.game()->gameplay;
        const Player::Run run = longestRun(p, GEElement::FILL);
        if (run.to - run.from < 2) {
            p.fail("no run of three cells to count");
            return true;
        }
        p.moveTo(p.cell(run.from, run.row));
        p.press();
        for (int c = run.from + 1; c <= run.to; ++c)
            p.moveTo(p.cell(c, run.row));
        p.input([&, run] {
            const kevtest::Frame frame = kevtest::readFrame();
            p.shoot("stroke");
            const uint32_t ink = play.layout.fontSelected.color;
            const Point second = p.cell(run.from + 1, run.row);
            const int x = int(second.x), y = int(second.y);
            counterPixels = pixelsNear(frame, x - 10, y - 12, x + 10, y + 12, ink, 40);
            // Against what surrounds the digit: the marked cell inside its rim.
            counterContrast = contrast(ink, frame.argb(x - 10, y + 10));
        });
        p.release();
        p.idle(15);
        return true;
    });

    std::deque<Player::Run> todo;
    p.then("fill the picture", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (play.ended) {
            p.idle(5);
            return true;
        }
        if (!p.windows().findShown("Fade_Transition"))
            strokeTheRest(p, todo);
        return false;
    });
    p.then("the counter after the bonuses", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.bonusEffects.empty())
            return false;
        const kevtest::Frame frame = kevtest::readFrame();
        p.shoot("won");
        const gcBoardView& view = p.game()->boardView;
        seen.coinsShown = view.coins.value;
        seen.coinPixels = pixelsNear(frame, view.coins.posX - 2, view.coins.posY - 14, view.coins.posX + 60,
                                     view.coins.posY + 14, view.coins.style.color, 40);
        return true;
    });
    int32_t coins = 0;
    p.then("finish", [&] {
        // A first win may earn a trophy: its announcement comes first.
        if (p.settled("Trophy_Get")) {
            p.click(p.widget("Trophy_Get", 1));
            return false;
        }
        if (!p.settled("GP_Finish"))
            return false;
        p.shoot("finish");
        coins = p.game()->gameplay.result.coins;
        return true;
    });
    p.then("quit", [&] {
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "level_" + name);

    EXPECT_EQ(covered, std::vector<std::string>{});
    // The stroke counter stands on its cell and can be told from it.
    EXPECT_GE(counterPixels, 8);
    EXPECT_GE(counterContrast, 2.5);
    // The bonus cells paid, and each effect went through its steps.
    EXPECT_GE(seen.bonusCells, 1);
    EXPECT_TRUE(seen.placed);
    EXPECT_TRUE(seen.trail);
    EXPECT_TRUE(seen.amount);
    EXPECT_TRUE(seen.movedOff);
    EXPECT_TRUE(seen.faded);
    EXPECT_GE(seen.mostInFlight, 1u);
    // The coin counter shows every coin of the level, bonuses included.
    EXPECT_GT(coins, 0);
    EXPECT_EQ(seen.coinsShown, coins);
    EXPECT_GE(seen.coinPixels, 8);
    // The won picture is swept.
    EXPECT_TRUE(seen.sweep);
}

TEST_F(Playthrough, ALevelLostByMistakesGoesOnWithABoughtSecondChance)
{
    Player p;
    openFirstMainLevel(p);

    int32_t hearts = 0, money = 0, price = 0, limit = 0;
    p.then("three mistakes", [&] {
        gcGame& game = *p.game();
        gcGameplay& play = game.gameplay;
        hearts = game.player()->health.count;
        money = game.player()->statistics.getInt("money");
        EXPECT_EQ(money, kStartMoney);
        KCStoreItem* chance = game.store().findStoreItem("second_chance");
        if (!chance) {
            p.fail("no second chance for sale");
            return true;
        }
        price = chance->getInt("price");
        limit = play.current.errorLimit;
        makeMistakes(p);
        return true;
    });
    p.then("lost", [&] {
        gcGame& game = *p.game();
        gcGameplay& play = game.gameplay;
        if (!play.ended || !p.settled("Confirm_SecondChance"))
            return false;
        p.shoot("lost");
        EXPECT_EQ(play.result.errors, limit);
        EXPECT_TRUE(play.locked);
        EXPECT_TRUE(play.isPaused());
        EXPECT_EQ(game.player()->health.count, hearts - 1);
        p.click(p.widget("Confirm_SecondChance", 4));
        return true;
    });
    p.then("buy", [&] {
        if (!p.settled("Confirm_SecondChanceBuy"))
            return false;
        p.shoot("buy");
        p.click(p.widget("Confirm_SecondChanceBuy", 3));
        return true;
    });
    p.then("goes on", [&] {
        gcGame& game = *p.game();
        gcGameplay& play = game.gameplay;
        for (const char* name : {"Confirm_SecondChance", "Confirm_SecondChanceBuy", "purchase_fail"})
            if (p.windows().findShown(name))
                return false;
        if (play.isPaused())
            return false;
        EXPECT_TRUE(play.isRunning());
        EXPECT_FALSE(play.ended);
        EXPECT_FALSE(play.locked);
        EXPECT_EQ(play.result.errors, 0);
        EXPECT_EQ(game.boardView.errors.marksCount, 0);
        EXPECT_EQ(game.player()->statistics.getInt("money"), money - price);
        EXPECT_EQ(game.player()->health.count, hearts);
        // Long past the loss windows' delay.
        p.idle(180);
        return true;
    });
    p.then("still playing", [&] {
        gcGameplay& play = p.game()->gameplay;
        EXPECT_FALSE(p.windows().findShown("Confirm_SecondChance"));
        EXPECT_FALSE(p.windows().findShown("Confirm_Restart_Finish"));
        EXPECT_TRUE(play.isRunning());
        EXPECT_FALSE(play.ended);
        EXPECT_FALSE(play.isPaused());
        p.shoot("goes on");
        return true;
    });
    std::deque<Player::Run> todo;
    p.then("win it", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (play.ended) {
            // The level's coins are the player's with the win.
            EXPECT_EQ(p.game()->player()->statistics.getInt("money"), money - price + play.result.coins);
            return true;
        }
        strokeTheRest(p, todo);
        return false;
    });
    int32_t coins = 0;
    p.then("finish", [&] {
        if (p.settled("Trophy_Get")) {
            p.click(p.widget("Trophy_Get", 1));
            return false;
        }
        if (!p.settled("GP_Finish"))
            return false;
        coins = p.game()->gameplay.result.coins;
        return true;
    });
    p.then("quit", [&] {
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_GT(coins, 0);
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "second_chance_" + name);
}

// A player clicking on impatiently: clicks on the board while the loss box
// waits to show and once it stands over the board. What the box hides takes
// no light: no cell under the pointer is framed, no row and column are lit
// and no button of the board's HUD shows its hover beneath it, and a bought
// second chance brings the board back unlit, the pointer on the box's Buy
// button, until the pointer moves onto a cell.
TEST_F(Playthrough, TheBoardUnderTheLossBoxTakesNoLightFromTheClicksOnIt)
{
    Player p;
    openFirstMainLevel(p);
    const auto lit = [&p] {
        gcGame& game = *p.game();
        return !game.gameplay.process.list(gcProcess::LIST_SELECTION).empty() || game.boardView.highlight.shown;
    };
    p.then("lose", [&] {
        makeMistakes(p);
        return true;
    });
    p.then("clicks while the box comes", [&] {
        if (!p.game()->gameplay.ended)
            return false;
        p.click(p.cell(0, 0));
        p.click(p.cell(1, 1));
        // The HUD's pause button re-checks its hover on its own.
        p.moveTo(pauseButton(p));
        p.idle(20);
        return true;
    });
    p.then("clicks under the box", [&] {
        if (!p.settled("Confirm_SecondChance"))
            return false;
        EXPECT_FALSE(lit()) << "the board took the pointer's light while the box came";
        for (const auto& [key, control] : p.game()->controls.controls) {
            auto* pause = dynamic_cast<gcControl_ButtonPause*>(control.get());
            if (pause && pause->button) {
                EXPECT_EQ(pause->button->state, KEV::KC_GUI_BUTTON5::NORMAL) << "the pause button lit under the box";
            }
        }
        p.click(p.cell(2, 1));
        return true;
    });
    p.then("buy a second chance", [&] {
        EXPECT_FALSE(lit()) << "the board took the pointer's light under the box";
        p.click(p.widget("Confirm_SecondChance", 4));
        return true;
    });
    clickOnceSettled(p, "buy", "Confirm_SecondChanceBuy", 3);
    p.then("back on the board", [&] {
        gcGameplay& play = p.game()->gameplay;
        for (const char* name : {"Confirm_SecondChance", "Confirm_SecondChanceBuy", "purchase_fail"})
            if (p.windows().findShown(name))
                return false;
        if (play.isPaused() || play.ended)
            return false;
        EXPECT_FALSE(lit()) << "the board came back lit where the pointer clicked under the box";
        p.moveTo(p.cell(1, 2));
        return true;
    });
    p.then("lit where the pointer is", [&] {
        gcGame& game = *p.game();
        const gcElementList& under = game.gameplay.process.list(gcProcess::LIST_SELECTION);
        EXPECT_EQ(under.size(), 1u);
        if (!under.empty()) {
            EXPECT_EQ(under.front()->column, 1);
            EXPECT_EQ(under.front()->row, 2);
        }
        EXPECT_TRUE(game.boardView.highlight.shown);
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
}

} // namespace
