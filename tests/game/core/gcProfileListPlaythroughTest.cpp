// A save holding more profiles than the profile list offers, read by the
// real start-up and driven with the pointer through the real windows: the
// list shows the profile being played and selects it, a clicked row can be
// chosen and deleted, and the profiles the list does not show stay in the
// save with their progress.
#include "PlaythroughRig.h"

#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_LISTBOX.h"

using namespace playtest;

namespace {

class ProfileList : public Playthrough {};

std::vector<std::string> rowsOf(const KEV::KC_GUI_LISTBOX& list)
{
    std::vector<std::string> rows;
    for (const std::wstring& item : list.items)
        rows.push_back(wideToUtf8(item));
    return rows;
}

// What the list showed at one moment.
struct Seen {
    std::vector<std::string> rows;
    std::string selected;
    bool deleteEnabled = false;
    bool chooseEnabled = false;
};

// Seven profiles, the current one the seventh (the list offers six); ten,
// the current one the eighth. Each profile has money of its own.
TEST_F(ProfileList, MoreProfilesThanTheListOffersNeverHoldThePlayer)
{
    const std::vector<std::string> all = {"Ann", "Bea", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo"};
    const struct {
        size_t profiles;
        const char* current;
        std::vector<std::string> first;   // the list at its first showing
        std::vector<std::string> chosen;  // once Ann is chosen
        std::vector<std::string> deleted; // once Bea is deleted as well
    } cases[] = {
        {7,
         "Gus",
         {"Ann", "Bea", "Cid", "Dan", "Eve", "Gus"},
         {"Ann", "Bea", "Cid", "Dan", "Eve", "Fay"},
         {"Ann", "Cid", "Dan", "Eve", "Fay", "Gus"}},
        {10,
         "Hal",
         {"Ann", "Bea", "Cid", "Dan", "Eve", "Hal"},
         {"Ann", "Bea", "Cid", "Dan", "Eve", "Fay"},
         {"Ann", "Cid", "Dan", "Eve", "Fay", "Gus"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.profiles) + " profiles");
        fs::remove_all(userFolder());
        fs::create_directories(userFolder());
        {
            std::ofstream out(playersFile(), std::ios::binary);
            out << "<Players current=\"" << c.current << "\">";
            for (size_t i = 0; i < c.profiles; ++i)
                out << "<player name=\"" << all[i] << "\"><statistic><param key=\"money\" value=\""
                    << 10 * (i + 1) << "\"/></statistic></player>";
            out << "</Players>";
        }
        Player p;
        Seen first, clicked, chosen, deleted;
        std::string greetedFirst, greetedChosen;
        KEV::KC_GUI_LISTBOX* list = nullptr;
        const auto enabled = [&p](int32_t id) {
            KCWindow* shown = p.windows().findShown("Players");
            auto* button =
                shown ? dynamic_cast<KEV::KC_GUI_BUTTON5*>(shown->gui->root->findChild(id)) : nullptr;
            return button && button->state != KEV::KC_GUI_BUTTON5::DISABLED;
        };
        const auto look = [&](Seen& seen) {
            seen.rows = rowsOf(*list);
            const std::wstring* selected = list->getSelectedText();
            seen.selected = selected ? wideToUtf8(*selected) : "(none)";
            seen.deleteEnabled = enabled(6);
            seen.chooseEnabled = enabled(8);
        };
        const auto greeting = [&p](std::string& greeted) {
            auto* top = dynamic_cast<gcWindow_TitleTop*>(p.settled("Title_Top"));
            if (!top || !p.settled("Title") || p.windows().findShown("Players"))
                return false;
            greeted = wideToUtf8(top->shownGreeting());
            return true;
        };

        p.then("greeted", [&] { return greeting(greetedFirst); });
        toTheProfiles(p);
        p.then("first showing", [&] {
            if (!(list = profileList(p)))
                return false;
            look(first);
            // Ann's row, with the pointer.
            clickRow(p, *list, 0);
            p.idle(3);
            return true;
        });
        p.then("row clicked", [&] {
            look(clicked);
            p.click(p.widget("Players", 8));
            return true;
        });
        p.then("Ann chosen", [&] { return greeting(greetedChosen); });
        toTheProfiles(p);
        p.then("second showing", [&] {
            if (!(list = profileList(p)))
                return false;
            look(chosen);
            clickRow(p, *list, 1);
            p.idle(3);
            p.input([&p] { p.click(p.widget("Players", 6)); });
            return true;
        });
        p.then("delete Bea", [&] {
            if (!p.settled("Players_Confirm_Del"))
                return false;
            p.click(p.widget("Players_Confirm_Del", 3));
            return true;
        });
        p.then("Bea deleted", [&] {
            if (p.windows().findShown("Players_Confirm_Del") || !(list = profileList(p)))
                return false;
            look(deleted);
            p.click(p.widget("Players", 8));
            return true;
        });
        p.then("quit", [&p] {
            if (p.windows().findShown("Players") || !p.settled("Title"))
                return false;
            onAppQuit(0);
            return true;
        });
        ASSERT_TRUE(played(p, "profile_list_" + std::to_string(c.profiles) + "_"));

        EXPECT_NE(greetedFirst.find(c.current), std::string::npos) << greetedFirst;
        EXPECT_EQ(first.rows, c.first);
        EXPECT_EQ(first.selected, c.current);
        EXPECT_TRUE(first.deleteEnabled);
        EXPECT_TRUE(first.chooseEnabled);
        EXPECT_EQ(clicked.selected, "Ann");
        EXPECT_TRUE(clicked.deleteEnabled);
        EXPECT_TRUE(clicked.chooseEnabled);
        EXPECT_NE(greetedChosen.find("Ann"), std::string::npos) << greetedChosen;
        EXPECT_EQ(chosen.rows, c.chosen);
        EXPECT_EQ(chosen.selected, "Ann");
        EXPECT_EQ(deleted.rows, c.deleted);
        EXPECT_EQ(deleted.selected, "Ann");

        // Every profile but the deleted one is still saved, with its money.
        const SavedPlayers saved = readPlayers(playersFile());
        EXPECT_EQ(saved.current, "Ann");
        EXPECT_EQ(saved.players.size(), c.profiles - 1);
        for (size_t i = 0; i < c.profiles; ++i) {
            SCOPED_TRACE(all[i]);
            const auto found = saved.players.find(all[i]);
            if (all[i] == "Bea") {
                EXPECT_EQ(found, saved.players.end());
                continue;
            }
            ASSERT_NE(found, saved.players.end());
            EXPECT_EQ(found->second.money, int(10 * (i + 1)));
        }
    }
}

} // namespace
