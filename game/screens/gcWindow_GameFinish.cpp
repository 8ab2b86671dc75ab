/*
 * Fills the result window of a won level and animates its stars. onSettings reads the settings and
 * resolves the three star widgets, keeping them only when all three are found. setResult writes
 * the run's figures, the level's best time and number, the money labels, and the picture matching
 * the stars earned. onShow pauses gameplay, requests an ad, hides any tutorial step and clears old
 * star bots; onShown then starts one bounce and one show bot per earned star, each bounce ending
 * in a sound. The buttons go to the next level, to a restart confirmation, or to the lists after a
 * fade.
 */
#include "game/screens/gcWindow_GameFinish.h"

#include <pugixml.hpp>

#include "engine/core/KCBot.h"
#include "engine/core/Format.h"
#include "engine/kit/KCPack.h"
#include "engine/ui/KCBot_GuiShow.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcSceneFade.h"
#include "game/screens/gcTutorialController.h"
#include "game/screens/gcWindowFactory.h"

namespace {

// Settings keys naming the three star widgets in order; the same strings are played as sound names
// when each star's bounce ends.
const char* const kStarKeys[3] = {"star_one", "star_two", "star_three"};
// Settings keys of the three result pictures; setResult shows only the one whose position equals
// the stars earned.
const char* const kStarImageKeys[3] = {"star_image_1", "star_image_2", "star_image_3"};

// The star pictures are two-frame strips: the right half is the earned star.
void showEarnedHalf(KEV::KC_GUI_OBJECT* star)
{
    // Only an image widget with vertices is changed; any other widget, or an image without a mesh,
    // keeps its frame.
    auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(star);
    if (!image || !image->animation.vertices)
        return;
    // Texture coordinates of the quad's four corners, running u from 0.5 to 1 across the strip's
    // right half.
    static const float uv[4][2] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
    // Also bounded by vertexCount, so a mesh with fewer than four vertices has only its first ones
    // set.
    for (int i = 0; i < 4 && i < image->animation.vertexCount; ++i) {
        image->animation.vertices[i].u = uv[i][0];
        image->animation.vertices[i].v = uv[i][1];
    }
}

int32_t currentMoney()
{
    const gcPlayer* player = gcScreens::currentPlayer();
    // With no current player the money reads as zero.
    return player ? player->statistics.getInt("money") : 0;
}

} // namespace

KCWindow* gcWindow_GameFinish::create()
{
    return gcCreateWindow<gcWindow_GameFinish>();
}

void gcWindow_GameFinish::registerType()
{
    registerWindowType(kTypeName, &create);
}

int32_t gcWindow_GameFinish::starCount(int32_t errors)
{
    // Examples: 0 errors give 3 stars, 1 gives 2, and 2 or 7 give 1. A negative count matches
    // neither test and also gives 1.
    if (errors == 0)
        return 3;
    return errors == 1 ? 2 : 1;
}

void gcWindow_GameFinish::onSettings(const pugi::xml_node& node)
{
    settings.load(node);
    // stars is rebuilt on every load; a key naming an id that finds no child also counts as
    // missing.
    stars.clear();
    bool complete = true;
    for (const char* key : kStarKeys) {
        // A star the settings do not name is missing, not id 0.
        KEV::KC_GUI_OBJECT* star =
            settings.find(key) ? gui->root->findChild(settings.getInt(key)) : nullptr;
        if (star)
            stars.push_back(star);
        else
            complete = false;
    }
    // Bound after the lookup however many stars were found; onShown picks these by star position.
    starEnds[0] = {this, &gcWindow_GameFinish::playStarOne};
    starEnds[1] = {this, &gcWindow_GameFinish::playStarTwo};
    starEnds[2] = {this, &gcWindow_GameFinish::playStarThree};
    // All three stars or none: onShown's loop is bounded by stars.size(), so an incomplete set
    // animates nothing.
    if (!complete)
        stars.clear();
}

void gcWindow_GameFinish::setLabel(int32_t id, const std::wstring& text)
{
    gcScreens::setLabel(gui.get(), id, text);
}

void gcWindow_GameFinish::fillMoney()
{
    // Without a result the earned label keeps what it showed; the player's total is rewritten in
    // any case.
    if (result)
        setLabel(ID_MONEY_EARNED, std::to_wstring(result->coins));
    setLabel(ID_MONEY, std::to_wstring(currentMoney()));
}

void gcWindow_GameFinish::setResult(const gcLevelResult* newResult)
{
    // Only the pointer is kept, and onShown and fillMoney read it later, so the result must live
    // as long as this window uses it.
    result = newResult;
    if (result) {
        setLabel(ID_HINTS, std::to_wstring(result->hintsUsed));
        setLabel(ID_ERRORS, std::to_wstring(result->errors));
        setLabel(ID_TIME, formatTime(result->time));
    }
    fillMoney();
    const KCPropertyMap* level = gcScreens::currentLevel();
    // With no current level the best time label is left as it was, while the number label falls
    // back to 0.
    if (level)
        setLabel(ID_BEST_TIME, formatTime(level->getFloat("time")));
    gcScreens::formatLabel(gui.get(), ID_NUMBER, levelNumberFormat, level ? level->getInt("number") : 0);

    // Every animated star starts hidden; onShown's show bots bring the earned ones back one by
    // one.
    for (KEV::KC_GUI_OBJECT* star : stars)
        star->setVisible(false);
    // A null result earns 0, so no picture matches i + 1 and all three are hidden.
    const int32_t earned = result ? starCount(result->errors) : 0;
    // Example: 1 error earns 2 stars, so only star_image_2, at i = 1, is visible.
    for (int32_t i = 0; i < 3; ++i) {
        const char* key = kStarImageKeys[i];
        KEV::KC_GUI_OBJECT* picture =
            settings.find(key) ? gui->root->findChild(settings.getInt(key)) : nullptr;
        if (picture)
            picture->setVisible(i + 1 == earned);
    }
}

void gcWindow_GameFinish::onShow()
{
    if (gcIScreenGame* game = gcScreens::game())
        game->showAd("finish_window");
    // Sent on each showing of the window, before the tutorial step is hidden.
    gcScreens::sendCommand("gameplay::pause");
    // A tutorial panel still up would cover the result: the level's lesson
    // is over once its result shows. The tutorial keeps its level, so that
    // playing again starts its steps anew.
    if (gcIScreenGame* game = gcScreens::game())
        if (auto* tutorial = dynamic_cast<gcTutorialController*>(game->tutorial()))
            tutorial->hideCurrentStep();
    // Clears the bots of an earlier showing, so a later onShown does not add its bounces on top of
    // old ones.
    scriptedBots.clear();
    // Money is written here as well as in setResult, so a total that changed since the result
    // arrived is shown.
    fillMoney();
}

void gcWindow_GameFinish::onShown()
{
    // Without a result no star is animated; setResult has already hidden them all.
    if (!result)
        return;
    const float starTime = settings.getFloat("star_time");
    const int32_t earned = starCount(result->errors);
    // Bounded by both the earned count and the stars found, so an incomplete star set animates
    // nothing.
    for (int32_t i = 0; i < earned && i < static_cast<int32_t>(stars.size()); ++i) {
        KEV::KC_GUI_OBJECT* star = stars[static_cast<size_t>(i)];
        showEarnedHalf(star);
        // Stars are staggered: with star_time 0.4, star one starts at 0, star two at 0.4 and star
        // three at 0.8, each bouncing for star_time.
        const float delay = static_cast<float>(i) * starTime;
        auto* bounce = new KCBot_Blob(star->transform.get(), settings.getFloat("star_frequency"),
                                      settings.getFloat("star_decay"), 1.0f, 1.0f, delay, starTime,
                                      settings.getFloat("star_amplitude"));
        // Each bounce ends with its own star's sound, so the sounds follow the same stagger.
        bounce->endCallback = starEnds[i];
        scriptedBots.add(bounce);
        // The show bot makes the star visible with the same delay its bounce starts with.
        scriptedBots.add(new KCBot_GuiShow(star, 0.0f, delay));
    }
}

void gcWindow_GameFinish::playStarOne(void*)
{
    gcScreens::playSound(kStarKeys[0]);
}

void gcWindow_GameFinish::playStarTwo(void*)
{
    gcScreens::playSound(kStarKeys[1]);
}

void gcWindow_GameFinish::playStarThree(void*)
{
    gcScreens::playSound(kStarKeys[2]);
}

void gcWindow_GameFinish::onButton(int32_t id)
{
    // Ids other than 1, 2 and 3 are ignored.
    switch (id) {
    case ID_NEXT:
        onNext();
        break;
    case ID_RESTART:
        onRestart();
        break;
    case ID_MENU:
        onMenu();
        break;
    default:
        break;
    }
}

void gcWindow_GameFinish::onNext()
{
    const KCPack* pack = gcScreens::currentPack();
    const KCPropertyMap* level = gcScreens::currentLevel();
    // "number" counts from 1, the pack's list from 0: position "number" is
    // the next level. A number that names no level of the pack (the last
    // one's included) leads back to the lists.
    const int64_t number = level ? level->getInt("number") : 0;
    // Example: in a pack of 10 levels, number 3 has a next level at index 3, which is number 4;
    // number 10 gives 10 < 10, false, so it fades back to the lists, as does the 0 of a missing
    // level.
    const bool hasNext = pack && number >= 1 && number < static_cast<int64_t>(pack->levelCount());
    if (!hasNext) {
        // The window stays up until the fade calls back into toPackListAfterFade.
        gcScreens::fadeTo(this, &gcWindow_GameFinish::toPackListAfterFade);
        return;
    }
    const KCLevel* next = pack->level(static_cast<size_t>(number));
    gcIScreenGame* game = gcScreens::game();
    // A level that does not start leaves the result up, so the player can
    // still choose another way.
    if (game && next && game->startLevel(next->properties.getString("name")))
        hideShownByName();
}

void gcWindow_GameFinish::toPackListAfterFade(void* self)
{
    // self is the window handed to fadeTo.
    auto* window = static_cast<gcWindow_GameFinish*>(self);
    window->hideShownByName();
    if (gcIScreenGame* game = gcScreens::game()) {
        const KCPack* pack = gcScreens::currentPack();
        // Any pack of another kind than the main one leads to the tutorial list; no current pack
        // leads to the pack list.
        if (pack && pack->kind != KCPack::KIND_MAIN)
            game->showTutorial();
        else
            game->showPacks();
    }
    // The fade ends only after the screens behind it have been switched.
    gcScreens::endFade();
}

void gcWindow_GameFinish::onRestart()
{
    KCWindow* opened = gcScreens::open("Confirm_Restart_In_Finish");
    // If the opened window is not a confirmation, no answer is bound and the restart never
    // happens.
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(opened))
        confirm->yesNoCallback.set(this, &gcWindow_GameFinish::restartAnswer);
}

void gcWindow_GameFinish::restartAnswer(void* self, int32_t answer)
{
    // Only answer 1 restarts; any other answer leaves the result window up.
    if (answer != 1)
        return;
    gcScreens::sendCommand("gameplay::restart");
    static_cast<gcWindow_GameFinish*>(self)->hideShownByName();
}

void gcWindow_GameFinish::onMenu()
{
    gcScreens::fadeTo(this, &gcWindow_GameFinish::toLevelListAfterFade);
}

void gcWindow_GameFinish::toLevelListAfterFade(void* self)
{
    auto* window = static_cast<gcWindow_GameFinish*>(self);
    window->hideShownByName();
    if (gcIScreenGame* game = gcScreens::game())
        game->showLevels(1);
    gcScreens::endFade();
}
