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
#include "engine/ui/KC_GUI_LINEBOX.h"

using namespace playtest;

namespace {

class TypedNames : public Playthrough {
protected:
    fs::path userFolder() const { return install.userData.path() / "KevGames" / "Nonogram"; }
    fs::path playersFile() const { return userFolder() / "players.xml"; }
};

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

} // namespace
