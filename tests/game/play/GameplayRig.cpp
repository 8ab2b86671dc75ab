#include "GameplayRig.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/ui/KCWindow.h"
#include "support/ResourceSandbox.h"

namespace playtest {

// ---- player and packs ------------------------------------------------------

TestPlayer::TestPlayer()
{
    // The player starts with three "error" items and one "hint_start". Its counters start at zero
    // and level_time_min starts at 9999.
    items["error"] = 3;
    items["hint_start"] = 1;
    for (const char* name : {"money", "money_max", "hint_use", "without_hint_in_row",
                             "without_error_in_row", "fail_level_in_row"})
        stats.setInt(name, 0);
    stats.setFloat("level_time_min", 9999.0f);
}

int32_t TestPlayer::getItemCount(const std::string& item) const
{
    auto found = items.find(item);
    // Uses find rather than operator[], so asking for an unknown item returns 0 and does not add
    // it to the map.
    return found == items.end() ? 0 : found->second;
}

void TestPlayer::addStatistic(const std::string& name, int32_t delta)
{
    // Reads the current value, adds delta and writes it back, so a negative delta lowers the
    // statistic.
    stats.setInt(name, stats.getInt(name) + delta);
}

void TestPlayer::resetStatistic(const std::string& name) { stats.setInt(name, 0); }

float TestPlayer::statistic(const std::string& name) const { return stats.getFloat(name); }

void TestPlayer::setStatistic(const std::string& name, float value) { stats.setFloat(name, value); }

// A new pack is closed and locked, and condition_to_pass holds the stars tryOpen needs. Its levels
// start open only for kind 1, with no stars, no plays and a time of 9999.
TestPack::TestPack(int32_t kind, int count, int32_t condition) : m_kind(kind)
{
    props.setBool("is_open", false);
    props.setBool("is_lock", true);
    props.setInt("condition_to_pass", condition);
    props.setString("background", "back.png");
    for (int i = 0; i < count; ++i) {
        KCPropertyMap level;
        level.setBool("is_open", kind == 1);
        level.setUInt("stars", 0);
        level.setFloat("time", 9999.0f);
        level.setUInt("play_count", 0);
        levels.push_back(level);
    }
}

int32_t TestPack::getStars() const
{
    // Sums the stars of every level. A pack with no levels yields 0.
    int32_t sum = 0;
    for (const KCPropertyMap& level : levels)
        sum += int32_t(level.getUInt("stars"));
    return sum;
}

bool TestPack::tryOpen(int32_t stars)
{
    // With enough stars it opens the pack and also its first level, if there is one. Otherwise it
    // changes nothing and returns false.
    if (uint32_t(stars) < uint32_t(props.getInt("condition_to_pass")))
        return false;
    props.setBool("is_open", true);
    if (!levels.empty())
        levels.front().setBool("is_open", true);
    return true;
}

KCPropertyMap* TestPacks::currentLevel()
{
    // A pack index past the end gives null. A bad level index inside a valid pack throws
    // std::out_of_range from at(), rather than returning null.
    return pack < packs.size() ? &packs[pack]->levels.at(level) : nullptr;
}

gcIPack* TestPacks::currentPack() { return pack < packs.size() ? packs[pack].get() : nullptr; }

KCPropertyMap* TestPacks::nextLevel()
{
    // Returns null when the selection names no pack or its level is already the pack's last.
    if (pack >= packs.size() || level + 1 >= packs[pack]->levels.size())
        return nullptr;
    return &packs[pack]->levels[level + 1];
}

KCPropertyMap* TestPacks::nextLevel(const gcChosenLevel& chosen)
{
    // Finds the chosen pack and level by pointer identity. For example, choosing level 1 of the
    // first pack returns level 2. A last level, or a level that does not belong to that pack,
    // returns null.
    for (auto& each : packs) {
        if (each.get() != chosen.pack)
            continue;
        for (size_t i = 0; i + 1 < each->levels.size(); ++i)
            if (&each->levels[i] == chosen.level)
                return &each->levels[i + 1];
    }
    return nullptr;
}

gcIPack* TestPacks::nextPack(const gcChosenLevel& chosen)
{
    if (!chosen.pack)
        return nullptr;
    // Uses the chosen pack's own kind to find its group. With TestGame's packs (kinds 0, 0, 1),
    // the first pack is followed by the second. The second pack and the kind-1 pack have nothing
    // after them and return null.
    const std::vector<gcIPack*> group = findGroup(chosen.pack->kind());
    auto it = std::find(group.begin(), group.end(), chosen.pack);
    return it == group.end() || it + 1 == group.end() ? nullptr : *(it + 1);
}

std::vector<gcIPack*> TestPacks::findGroup(int32_t kind)
{
    // Keeps the order of packs, and nextPack relies on that order.
    std::vector<gcIPack*> group;
    for (auto& each : packs)
        if (each->kind() == kind)
            group.push_back(each.get());
    return group;
}

void TestTutorial::showStep(const std::string& levelName, uint32_t i)
{
    // Logs the step and also records the name and index, which tutorialName and currentIndex
    // report.
    log.push_back("step " + levelName + " " + std::to_string(i));
    name = levelName;
    index = i;
}

void TestTutorial::closeLevel()
{
    // Logs the close and resets the name to empty and the index to 0.
    log.push_back("close");
    name.clear();
    index = 0;
}

// ---- game ------------------------------------------------------------------

TestGame::TestGame()
{
    // Three packs: a kind-0 pack of three levels, a kind-0 pack of two levels needing 3 stars to
    // open, and a kind-1 pack of two levels. chosen() treats kind 1 as a tutorial, and that pack's
    // levels start open.
    packList.packs.push_back(std::make_unique<TestPack>(0, 3));
    packList.packs.push_back(std::make_unique<TestPack>(0, 2, 3));
    packList.packs.push_back(std::make_unique<TestPack>(1, 2));
}

void TestGame::loseHeart()
{
    // The call is always logged, but the heart count stops at zero.
    log.push_back("loseHeart");
    if (player.heartCount > 0)
        --player.heartCount;
}

void TestGame::checkLevelTrophies()
{
    log.push_back("checkLevelTrophies");
    // A named trophyWindow is queued on the real window manager. The call is then marked in the
    // shared event list, so tests can place it among the gameplay events.
    if (!trophyWindow.empty())
        windows.enqueue(trophyWindow);
    if (events)
        events->push_back("trophies");
}

bool TestGame::checkTrophy(const std::string& trophy, const std::string& valueName, int32_t value)
{
    log.push_back("check " + trophy + " " + valueName + "=" + std::to_string(value));
    // Every check is logged, and only a value of 1 counts as earned.
    return value == 1;
}

bool TestGame::purchase(const std::string& item)
{
    log.push_back("purchase " + item);
    // The purchase succeeds exactly when hasSecondChanceItem is set, and the attempt is logged
    // either way.
    return hasSecondChanceItem;
}

std::wstring TestGame::storeItemText(const std::string&)
{
    // Returns an empty text when the item is not available.
    return hasSecondChanceItem ? L"TEST" : L"";
}

void TestBoardView::onCommand(const std::vector<std::string>& words)
{
    std::string text;
    // Joins the words with "::", so {"show", "hint"} is recorded as "show::hint" and no words give
    // "".
    for (const std::string& w : words)
        text += (text.empty() ? "" : "::") + w;
    commands.push_back(text);
}

void TestControls::create(void* context, void (*fn)(void*))
{
    // Keeps the hint callback and its context so that pressHint can fire it later, as a hint
    // button would.
    hintContext = context;
    hint = fn;
}

int TestControls::onKeyDown(int32_t button)
{
    // Only the configured takesButton is reported as taken. With the default of -1, no ordinary
    // button is taken.
    return button == takesButton ? KEV::RESULT_TAKEN : 0;
}

void TestControls::onCommand(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : "::") + w;
    commands.push_back(text);
}

// ---- windows ---------------------------------------------------------------

namespace {

// The smallest window type that can be created from a file: it ignores every button.
class PlainWindow : public KCWindow {
public:
    static KCWindow* create() { return new PlainWindow(); }
    void onButton(int32_t) override {}
};

class FinishWindow : public KCWindow, public gcLevelResultReceiver {
public:
    static KCWindow* create() { return new FinishWindow(); }
    void onButton(int32_t) override {}
    // Keeps only the pointer it is handed, so tests read the result through it while the
    // gameplay's object lives.
    void setResult(const gcLevelResult* r) override { result = r; }
    const gcLevelResult* result = nullptr;
};

std::string windowXml(const std::string& type, const std::string& name, const std::string& gui = "")
{
    // Builds a window file from the type and name, with SH_MOMENTAL opening and closing and any
    // GUI controls placed inside.
    return "<window _type=\"" + type + "\" _name=\"" + name +
           "\" _typeOpen=\"SH_MOMENTAL\" _typeClose=\"SH_MOMENTAL\"><GUI>" + gui + "</GUI></window>";
}

// The second chance's offer: its price (1), buy (3) and no (4) buttons, the
// coin before the price (7) and the word that the coins are too few (8).
const char* const kOfferGui = R"(<WLABEL ID="1" FONT="f.xml" FONT_TEXTURE="f.png" TEXT=""/>)"
                              R"(<BUTTON5 ID="3" TEXTURE="b.png"/><BUTTON5 ID="4" TEXTURE="b.png"/>)"
                              R"(<IMAGE ID="7" TEXTURE="c.png"/>)"
                              R"(<WLABEL ID="8" FONT="f.xml" FONT_TEXTURE="f.png" TEXT="too few"/>)";

std::string effectsXml()
{
    // Gives the gameplay the animations, timing settings, hint flight and bonus template its
    // loadEffects reads. The bonus template uses a circular particle area of 4, at most 20
    // particles, and a half-second lifetime.
    return "<effects><animations>"
           "<a name=\"money\"><ANIMATION frames=\"4\" fps=\"8\"/></a>"
           "<a name=\"hint\"><POS>900 700</POS><ANIMATION frames=\"2\"/></a>"
           "<a name=\"end_level\"><ANIMATION frames=\"2\"/></a>"
           "<a name=\"square\"><ANIMATION frames=\"2\"/></a>"
           "<a name=\"cross\"><ANIMATION frames=\"2\"/></a>"
           "</animations><settings>"
           "<param key=\"open_delay\" value=\"0.1\"/>"
           "<param key=\"end_level_time\" value=\"1.5\"/>"
           "</settings><hint_fly deflection1=\"-40\" deflection2=\"-20\" speed=\"2000\"/>"
           "<bonus_effect><font fntName=\"none\" fntColor=\"FFF0A040\">"
           "<motion time=\"0.3\" start=\"0 -10\" endoffset=\"0 -40\"/><text value=\"+%d\"/></font>"
           "<particles_follow maxCount=\"20\" frequency=\"50\" area=\"4\"><lifetime>0.5</lifetime>"
           "</particles_follow></bonus_effect>"
           "</effects>";
}

// Each instantiation is a separate function that logs its own Id. This way one recorder can tell
// apart the payload-free events it listens to.
template <int Id>
void logNothing(void* self)
{
    static_cast<Recorder*>(self)->log.push_back(std::to_string(Id));
}

void logText(void* self, const std::string& text)
{
    // Event 11 is the only one with a payload, and it is logged as "11 " followed by its text.
    static_cast<Recorder*>(self)->log.push_back("11 " + text);
}

} // namespace

// The previous g_input is saved in the initializer list, before the body replaces it, so the
// destructor can put it back.
Rig::Rig(const RigOptions& options)
    : sandbox(std::make_unique<kevtest::ResourceSandbox>()), m_previousInput(g_input)
{
    g_input = &input;
    // A zero frame time means nothing ages until the first frame() call sets one.
    g_frameDt = 0.0f;
    // The events gameplay posts, logged with the board's in one list.
    moreEvents = std::make_unique<KEV::gListener>();
    moreEvents->listen(5, KEV::gCallback<>{&recorder, &logNothing<5>});
    moreEvents->listen(6, KEV::gCallback<>{&recorder, &logNothing<6>});
    moreEvents->listen(7, KEV::gCallback<>{&recorder, &logNothing<7>});
    moreEvents->listen(8, KEV::gCallback<>{&recorder, &logNothing<8>});
    moreEvents->listen(9, KEV::gCallback<>{&recorder, &logNothing<9>});
    moreEvents->listen(10, KEV::gCallback<>{&recorder, &logNothing<10>});
    moreEvents->listen(11, KEV::gCallback<const std::string&>{&recorder, &logText});
    moreEvents->listen(23, KEV::gCallback<>{&recorder, &logNothing<23>});
    moreEvents->listen(24, KEV::gCallback<>{&recorder, &logNothing<24>});
    // The listener must stay on the hub while the gameplay can post events; the destructor removes
    // it after the gameplay is gone.
    hub.add(moreEvents.get());
    // The game's own reactions are appended to the recorder's log, so they share one ordering with
    // the hub events.
    game.events = &recorder.log;

    sandbox->write("numbers.xml", clueStyleXml());
    // The test types must be registered before loadWindow reads files whose _type names them.
    registerWindowType("TEST_PLAIN", &PlainWindow::create);
    registerWindowType("TEST_FINISH", &FinishWindow::create);
    std::vector<std::pair<std::string, std::string>> files = {
        {"G_WINDOW_CONFIRM", "Confirm_Restart_Finish"},
        {"G_WINDOW_CONFIRM", "confirm_restart_health_is_empty"},
        {"TEST_PLAIN", "Fade_Transition"},
        {"TEST_PLAIN", "Shop"},
    };
    if (options.secondChance) {
        files.push_back({"G_WINDOW_CONFIRM", "Confirm_SecondChance"});
        files.push_back({"G_WINDOW_CONFIRM", "Confirm_SecondChanceBuy"});
    }
    if (options.finish) {
        files.push_back({"TEST_FINISH", "GP_Finish"});
        files.push_back({"TEST_FINISH", "Tutorial_Finish"});
    }
    for (const auto& [type, name] : files)
        sandbox->write(name + ".xml", windowXml(type, name, name == "Confirm_SecondChanceBuy" ? kOfferGui : ""));
    // The mount comes after all writes, because the folder is listed when it is mounted; the
    // windows are loaded from it next.
    sandbox->manager().mount(std::string());
    for (const auto& [type, name] : files)
        game.windows.loadWindow(name + ".xml");

    // The gameplay is created only after its windows exist. It then gets settings, then effects,
    // then the clue style file written above.
    gameplay = std::make_unique<gcGameplay>(&game, &hub);
    pugi::xml_document settings;
    settings.load_string("<s tokkari_one=\"2\" tokkari_bonus=\"10\" max_hints=\"4\"/>");
    gameplay->loadSettings(settings.first_child());
    pugi::xml_document effects;
    effects.load_string(effectsXml().c_str());
    gameplay->loadEffects(effects.first_child());
    gameplay->process.setClueStyleDocument("numbers.xml");
    // Either part can be left out through the options, so tests can run the gameplay without a
    // view or without controls.
    if (options.boardView)
        gameplay->setBoardView(&view);
    if (options.controls)
        gameplay->setControls(&controls);
}

Rig::~Rig()
{
    // The gameplay is destroyed first, while the hub listener and the rig's input are still in
    // place; only then are they removed and restored.
    gameplay.reset();
    hub.remove(moreEvents.get());
    g_input = m_previousInput;
}

LevelSpec Rig::level(int cols, int rows, const std::string& picture)
{
    // For example, level(4, 3, p) gives block "4 3" and position "60 45". Each coordinate is half
    // the count times 30, which is the centre of a board of 30-pixel cells starting at (0, 0).
    LevelSpec spec;
    spec.cols = cols;
    spec.rows = rows;
    spec.block = std::to_string(cols) + " " + std::to_string(rows);
    spec.shiftBlock = "0 0";
    spec.position = std::to_string(cols * 15) + " " + std::to_string(rows * 15);
    spec.picture = picture;
    return spec;
}

gcChosenLevel Rig::chosen(const std::string& path)
{
    // Reads the packs' current selection. It yields null pack and level when the pack index is out
    // of range, and it marks a tutorial only for kind-1 packs.
    gcChosenLevel level;
    level.pack = game.packList.currentPack();
    level.level = game.packList.currentLevel();
    level.path = path;
    level.tutorial = level.pack && level.pack->kind() == 1;
    return level;
}

bool Rig::start(const LevelSpec& spec)
{
    // The main folder is listed when it is mounted: mount it again to see
    // the new level file.
    sandbox->write("level.xml", levelXml(spec));
    sandbox->manager().unmount(std::string());
    sandbox->manager().mount(std::string());
    const bool started = gameplay->startLevel(chosen("level.xml"));
    // The state is reset only after a successful start. A failed start leaves it as it was.
    if (started)
        gameplay->resetState();
    return started;
}

void Rig::frame(float dt)
{
    // The order matters: input ages first, then the gameplay sees it, then windows update, and
    // events queued this frame are dispatched last.
    g_frameDt = dt;
    input.update();
    gameplay->update();
    game.windows.update();
    hub.dispatchQueued();
}

void Rig::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        frame(dt);
}

void Rig::pointAt(int c, int r)
{
    // Moves to the centre of cell (c, r); for example, cell (2, 1) is the point (75, 45).
    input.onMouseMove(c * 30 + 15, r * 30 + 15);
    gameplay->onMouseMove();
}

void Rig::press(int32_t button)
{
    input.onKeyDown(button);
    gameplay->onMouseDown(button);
}

void Rig::release(int32_t button)
{
    input.onKeyUp(button);
    gameplay->onMouseUp(button);
}

void Rig::stroke(int32_t button, int c0, int r0, int c1, int r1)
{
    // The input state and the gameplay are both told of every move and press.
    pointAt(c0, r0);
    press(button);
    pointAt(c1, r1);
    release(button);
    // Twelve frames of 0.1 s give the opened cells 1.2 s to finish before the test looks.
    frames(12);
}

// The recorder's take() returns the events since the last take.
Strings Rig::take() { return recorder.take(); }

} // namespace playtest
