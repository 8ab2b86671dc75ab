// A person types profile names into the real name box: the real entry,
// headless, from a copy of the generated install folder, each character's
// key press and the text the window system composed for it pushed as SDL
// events through the message pump. Accented Latin, Cyrillic, the signs the
// box refuses and characters no font of the box can draw; the profiles file
// the game saves holds the names as they were shown.
#include "PlaythroughRig.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/ui/KC_GUI_PANEL.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/screens/gcWindow_ConfirmEx.h"

using namespace playtest;

namespace {

class TypedNames : public Playthrough {};

// What the name box showed of one typed name just before it was confirmed.
struct Shown {
    std::string text;
    bool fits = false;      // narrower than the box's input area
    bool ownGlyphs = false; // every character drawn by a glyph of its own
};

KCWindow_Editbox* nameBox(Player& p)
{
    return dynamic_cast<KCWindow_Editbox*>(p.settled("Players_EditBox"));
}

// Once the name box has closed, the profile list's choose button, then the
// game quits.
void chooseAndQuit(Player& p)
{
    p.then("choose", [&p] {
        if (!p.settled("Players") || p.windows().findShown("Players_EditBox"))
            return false;
        p.click(p.widget("Players", 8));
        return true;
    });
    p.then("quit", [&p] {
        if (p.windows().findShown("Players"))
            return false;
        onAppQuit(0);
        return true;
    });
}

// From the title, through the profile link, to the profile list, typing the
// names one by one into the name box (the first one through the name entry
// the link asks for without a profile, the others through the list's add
// button), each confirmed; then the list is closed and the game quits.
void typeNames(Player& p, const std::vector<std::string>& names, std::vector<Shown>& shown)
{
    toTheProfiles(p);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string step = "name " + std::to_string(i);
        if (i > 0)
            p.then("add " + std::to_string(i), [&p] {
                if (!p.settled("Players") || p.windows().findShown("Players_EditBox"))
                    return false;
                p.click(p.widget("Players", 5));
                return true;
            });
        p.then(step, [&p, &names, i] {
            if (!nameBox(p))
                return false;
            p.type(names[i]);
            p.idle(3);
            return true;
        });
        p.then(step + " shown", [&p, &shown, i] {
            KCWindow_Editbox* box = nameBox(p);
            KEV::KC_GUI_LINEBOX* line = box ? box->editLine : nullptr;
            if (!line || !line->font)
                return false;
            Shown seen;
            seen.text = wideToUtf8(line->getText());
            seen.fits = float(line->textWidth(line->text)) < line->inputAreaWidth();
            seen.ownGlyphs = true;
            for (const wchar_t c : line->text)
                seen.ownGlyphs = seen.ownGlyphs && line->font->hasGlyph(uint32_t(c));
            shown.resize(std::max(shown.size(), i + 1));
            shown[i] = seen;
            p.shoot("name_" + std::to_string(i));
            p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT));
            return true;
        });
    }
    chooseAndQuit(p);
}

TEST_F(TypedNames, NamesTypedThroughThePumpAreShownAndSavedAsTyped)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The name box refuses the blank, the hyphen and a few signs of its
    // own; everything else the window system types goes in.
    const std::vector<std::vector<Case>> runs = {
        {
            {"José", "José"},
            {"Zoë", "Zoë"},
            {"Łukasz", "Łukasz"},
            {"Žofie", "Žofie"},
            {"Юля", "Юля"},
            {"Anne-Marie O'Neil", "AnneMarieO'Neil"},
        },
        {
            {"Zo\"<&'>", "Zo\"'"},
            // Twenty characters, not twenty bytes: each of these is two.
            {"íííííííííííííííííííííí", "íííííííííííííííííííí"},
            // No font of the box draws a Chinese character or an emoji.
            {"Li李😀", "Li"},
        },
    };
    // The list offers six profiles at most: a second run starts afresh.
    for (size_t run = 0; run < runs.size(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::remove_all(userFolder());
        std::vector<std::string> names;
        for (const Case& c : runs[run])
            names.push_back(c.typed);
        Player p;
        std::vector<Shown> shown;
        typeNames(p, names, shown);
        ASSERT_TRUE(played(p, "typed_names_" + std::to_string(run) + "_"));
        ASSERT_EQ(shown.size(), names.size());
        const SavedPlayers saved = readPlayers(playersFile());
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string kept = runs[run][i].kept;
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(shown[i].text, kept);
            EXPECT_TRUE(shown[i].fits);
            EXPECT_TRUE(shown[i].ownGlyphs);
            EXPECT_TRUE(saved.players.count(kept));
        }
        EXPECT_EQ(saved.players.size(), names.size());
        EXPECT_EQ(saved.current, runs[run].back().kept);
        // The file holds the names as UTF-8 text, not as character references.
        std::ifstream in(playersFile(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(bytes.find(run == 0 ? "name=\"Юля\"" : "name=\"Li\""), std::string::npos);
    }
}

// A name of no-break spaces only greeted the player with "Hello," and
// nothing after it, made a blank row in the profile list and a blank
// question before a deletion. Typed into the name box it is refused as an
// empty line is: the accept button stays disabled, no hint tells of a name
// taken (none was given), and a click on the button leaves the box open.
// A name that shows something is still taken afterwards.
TEST_F(TypedNames, ANameThatShowsNothingIsRefusedAsAnEmptyOne)
{
    struct Case {
        const char* what;
        const char* typed;
        std::wstring line;
    };
    const std::vector<Case> cases = {
        {"an empty line", "", L""},
        {"no-break spaces", "\xC2\xA0\xC2\xA0\xC2\xA0", L"\u00A0\u00A0\u00A0"},
        {"a no-break space between blanks", " \xC2\xA0 ", L"\u00A0"},
    };
    struct Seen {
        std::wstring line;
        bool acceptEnabled = true;
        bool hintShown = true;
        bool openAfterTheClick = false;
    };
    std::vector<Seen> seen(cases.size());
    fs::remove_all(userFolder());
    Player p;
    // Backspace through the pump until the line is empty: the offered name
    // stands selected at first and goes at one press.
    auto erase = [&p](const std::string& step) {
        p.then(step, [&p] {
            KCWindow_Editbox* box = nameBox(p);
            if (!box || !box->editLine)
                return false;
            for (size_t i = 0; i <= box->editLine->text.size(); ++i) {
                p.input([] { pushKey(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE); });
                p.input([] { pushKey(SDL_KEYUP, SDLK_BACKSPACE, KMOD_NONE); });
            }
            p.idle(3);
            return true;
        });
    };
    toTheProfiles(p);
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string step = cases[i].what;
        erase(step + ": erased");
        p.then(step, [&p, &cases, i] {
            if (!nameBox(p))
                return false;
            p.type(cases[i].typed);
            p.idle(3);
            return true;
        });
        p.then(step + ": accepted", [&p, &seen, i] {
            KCWindow_Editbox* box = nameBox(p);
            if (!box || !box->editLine || !box->acceptButton || !box->hintLabel)
                return false;
            seen[i].line = box->getText();
            seen[i].acceptEnabled = box->acceptButton->state != KEV::KC_GUI_BUTTON5::DISABLED;
            seen[i].hintShown = box->hintLabel->visible;
            p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT));
            p.idle(10);
            return true;
        });
        p.then(step + ": still open", [&p, &seen, i] {
            seen[i].openAfterTheClick = p.settled("Players_EditBox") != nullptr;
            return true;
        });
    }
    erase("a name erased");
    p.then("a name", [&p] {
        p.type("Ann");
        p.idle(3);
        return true;
    });
    p.then("a name accepted", [&p] {
        if (!nameBox(p))
            return false;
        p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT));
        return true;
    });
    chooseAndQuit(p);
    ASSERT_TRUE(played(p, "typed_blank_names_"));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(seen[i].line, cases[i].line);
        EXPECT_FALSE(seen[i].acceptEnabled);
        EXPECT_FALSE(seen[i].hintShown);
        EXPECT_TRUE(seen[i].openAfterTheClick);
    }
    const SavedPlayers saved = readPlayers(playersFile());
    EXPECT_EQ(saved.players.size(), 1u);
    EXPECT_TRUE(saved.players.count("Ann"));
    EXPECT_EQ(saved.current, "Ann");
}

// Three profiles a save holds apart, each named wider than the name box
// takes: the name box keeps 12 W's of 25 typed, and the file's names of 21
// W's and a letter, or 20 W's, were held to 20 characters only. Numbered
// apart past what the screens could show, all three were listed, greeted and
// asked about as the same "WWWWWWWWWWW...". Read by the real start-up with
// the real font, each is held to what the name box's line takes, its number
// within it, and each keeps its money; the current one stays current; the
// profile list, the title's greeting and the delete question show each
// whole and apart from the others, as laid out and as drawn.
TEST_F(TypedNames, NamesASaveHoldsApartAreShownApart)
{
    struct Stored {
        std::string name;
        int money;
    };
    const std::string w20(20, 'W');
    std::string sha20;
    for (int i = 0; i < 20; ++i)
        sha20 += "\xD0\xA9"; // the Cyrillic capital Shcha
    const struct {
        const char* what;
        std::vector<Stored> stored;
        size_t current;
    } cases[] = {
        {"wide Latin", {{w20 + "Wa", 11}, {w20 + "Wb", 22}, {w20, 33}}, 1},
        {"wide Cyrillic", {{sha20 + "1", 11}, {sha20 + "2", 22}, {sha20, 33}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(userFolder());
        fs::create_directories(userFolder());
        {
            std::ofstream out(playersFile(), std::ios::binary);
            out << "<Players current=\"" << c.stored[c.current].name << "\">";
            for (const Stored& each : c.stored)
                out << "<player name=\"" << each.name << "\"><statistic><param key=\"money\" value=\""
                    << each.money << "\"/><param key=\"money_max\" value=\"" << each.money
                    << "\"/></statistic></player>";
            out << "</Players>";
        }
        const size_t n = c.stored.size();
        std::vector<std::wstring> names(n), held(n), rows(n), questions(n), greetings(n);
        std::vector<int> money(n, -1);
        std::wstring current;
        std::vector<kevtest::Frame> greetingShots(n), questionShots(n);
        // Where the name is drawn: the greeting's card, the question's line.
        Box card, line;
        Player p;
        KEV::KC_GUI_LISTBOX* list = nullptr;
        p.then("read", [&] {
            if (!p.settled("Title") || !p.settled("Title_Top"))
                return false;
            const KCPlayerManager& manager = p.state().playerManager;
            if (manager.players().size() != n) {
                p.fail("profiles read: " + std::to_string(manager.players().size()));
                return true;
            }
            auto* box = dynamic_cast<KCWindow_Editbox*>(p.windows().find("Players_EditBox"));
            for (size_t i = 0; i < n; ++i) {
                const auto* profile = dynamic_cast<const gcPlayer*>(manager.players()[i].get());
                names[i] = profile->name;
                money[i] = profile->statistics.getInt("money");
                // What the name box's own line keeps of the name, typed.
                held[i] = box && box->editLine ? box->editLine->typedText(profile->name) : L"(no box)";
            }
            current = manager.current() ? manager.current()->name : L"";
            return true;
        });
        toTheProfiles(p);
        for (size_t i = 0; i < n; ++i) {
            const std::string row = std::to_string(i);
            p.then("row " + row, [&, i] {
                list = profileList(p);
                if (!list)
                    return false;
                rows[i] = list->shownText(int32_t(i));
                clickRow(p, *list, i);
                p.click(p.widget("Players", 6));
                return true;
            });
            p.then("question " + row, [&, i] {
                auto* question = dynamic_cast<gcWindow_ConfirmEx*>(p.settled("Players_Confirm_Del"));
                if (!question)
                    return false;
                questions[i] = question->shownExtraText();
                if (auto* frame = dynamic_cast<KEV::KC_GUI_PANEL9*>(question->gui->root->findChild(91))) {
                    const int y = int(question->windowTransform->position[1] + question->offset[1]);
                    line = boxOf(*frame, frame->panelWidth, frame->panelHeight);
                    line.top = y - 20;
                    line.bottom = y + 20;
                }
                p.idle(3);
                p.input([&p, &questionShots, i] {
                    questionShots[i] = kevtest::readFrame();
                    p.click(p.widget("Players_Confirm_Del", 4));
                });
                return true;
            });
            p.then("chosen " + row, [&, i] {
                if (p.windows().findShown("Players_Confirm_Del") || !(list = profileList(p)))
                    return false;
                clickRow(p, *list, i);
                p.click(p.widget("Players", 8));
                return true;
            });
            p.then("greeted " + row, [&, i] {
                auto* top = dynamic_cast<gcWindow_TitleTop*>(p.settled("Title_Top"));
                if (!top || !p.settled("Title") || p.windows().findShown("Players"))
                    return false;
                greetings[i] = top->shownGreeting();
                if (top->card)
                    card = boxOf(*top->card, top->card->panelWidth, top->card->panelHeight);
                p.idle(3);
                p.input([&greetingShots, i] { greetingShots[i] = kevtest::readFrame(); });
                return true;
            });
            if (i + 1 < n)
                toTheProfiles(p);
        }
        p.then("quit", [] {
            onAppQuit(0);
            return true;
        });
        ASSERT_TRUE(played(p, std::string("shown_apart_") + (c.what[5] == 'L' ? "latin_" : "cyrillic_")));
        ASSERT_GT(card.right - card.left, 0);
        ASSERT_GT(line.right - line.left, 0);

        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(money[i], c.stored[i].money);
            // Within the name box: its line keeps the whole name.
            EXPECT_EQ(held[i], names[i]);
            EXPECT_FALSE(names[i].empty());
            // Each screen shows the name whole.
            EXPECT_EQ(rows[i], names[i]);
            EXPECT_EQ(questions[i], names[i]);
            EXPECT_NE(greetings[i].find(names[i]), std::wstring::npos) << wideToUtf8(greetings[i]);
            for (size_t j = 0; j < i; ++j) {
                EXPECT_NE(names[i], names[j]) << j;
                EXPECT_NE(rows[i], rows[j]) << j;
                EXPECT_NE(questions[i], questions[j]) << j;
                EXPECT_NE(greetings[i], greetings[j]) << j;
                // As drawn: no two greetings, no two questions look alike.
                EXPECT_GT(differencesIn(greetingShots[i], greetingShots[j], card), 50) << j;
                EXPECT_GT(differencesIn(questionShots[i], questionShots[j], line), 50) << j;
            }
        }
        EXPECT_EQ(current, names[c.current]);
    }
}

} // namespace
