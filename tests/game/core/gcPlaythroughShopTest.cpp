// A person shops: the real entry, headless, from a copy of the generated
// install folder, with the real windows, driven only by the mouse and the
// keyboard the way the message pump hands them to the game. A profile with
// savings buys a heart in the shop; what the bar, the shop's cards, the
// trophies and "players.xml" then say must agree, also after a restart.
#include "PlaythroughRig.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/kit/G_TROPHY.h"
#include "engine/kit/KCPack.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "game/screens/gcPagesItem_Shop.h"
#include "game/screens/gcWindow_Offerwall.h"
#include "game/screens/gcWindow_Shop.h"
#include "game/screens/gcWindow_TitleTop.h"
#include "game/screens/gcWindow_TrophyGet.h"

using namespace playtest;

namespace {

class PlaythroughShop : public Playthrough {
protected:
    fs::path userFolder() const { return install.userData.path() / "KevGames" / "Nonogram"; }
    fs::path playersFile() const { return userFolder() / "players.xml"; }
    void saveProfile(int money)
    {
        fs::create_directories(userFolder());
        std::ofstream(playersFile()) << savedProfile(money);
    }
};

TEST_F(PlaythroughShop, BoughtHeartsFillToTheNewMaximumAndEarnTheirTrophy)
{
    saveProfile(506);
    Player p;
    Bars atPacks, afterShop;
    toThePacks(p, atPacks);
    p.then("shop", [&] {
        p.click(p.widget("Sidebar", 6));
        return true;
    });
    bool refillBefore = true, refillAfter = true;
    std::string lifePriceAfter;
    std::vector<std::string> announced;
    int step = 0;
    p.then("buy a heart", [&] {
        if (p.settled("Trophy_Get")) {
            auto* get = dynamic_cast<gcWindow_TrophyGet*>(p.windows().findShown("Trophy_Get"));
            announced.push_back(wideToUtf8(get->title));
            p.shoot("trophy");
            p.click(p.widget("Trophy_Get", 1));
            return false;
        }
        if (!p.settled("Shop") || p.windows().findShown("Trophy_Get"))
            return false;
        if (step == 0) {
            refillBefore = buyEnabled(p, "life_refill");
            if (KCPagesItem* card = shopCard(p, "life"))
                p.click(cardWidget(p, *card, gcPagesItem_Shop::ID_BUY));
            p.idle(20);
        } else if (step == 1) {
            // The announcement, when there is one, comes in the next frames.
            p.idle(30);
        } else {
            refillAfter = buyEnabled(p, "life_refill");
            lifePriceAfter = cardPrice(p, "life");
            p.shoot("shop");
            p.click(p.widget("Shop", 1));
            return true;
        }
        ++step;
        return false;
    });
    SavedPlayers saved;
    p.then("bars", [&] {
        if (p.windows().findShown("Shop") || !barsSettled(p))
            return false;
        p.idle(70);
        p.input([&] {
            afterShop = readBars(p);
            saved = readPlayers(playersFile());
            onAppQuit(0);
        });
        return true;
    });
    ASSERT_TRUE(played(p, "shop_hearts_"));

    EXPECT_EQ(atPacks.hearts, "5");
    EXPECT_EQ(atPacks.money, "506");
    // Full hearts: no refill to sell, before the purchase and after it.
    EXPECT_FALSE(refillBefore);
    EXPECT_FALSE(refillAfter);
    // The sixth heart is there at once, and earns the trophy for six hearts.
    EXPECT_EQ(afterShop.hearts, "6");
    EXPECT_EQ(announced, (std::vector<std::string>{"Big heart"}));
    // 250 coins paid, the trophy's 30 given.
    EXPECT_EQ(afterShop.money, "286");
    // The next heart is the next tier's.
    EXPECT_EQ(lifePriceAfter, "400");
    const Saved& ann = saved.players["ann"];
    EXPECT_EQ(ann.hearts, 6);
    EXPECT_EQ(ann.maxHearts, 6);
    EXPECT_EQ(ann.money, 286);

    // The second start shows what was saved.
    Player again;
    Bars kept;
    toThePacks(again, kept);
    again.then("quit", [] {
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(again, "shop_hearts_again_"));
    EXPECT_EQ(kept.hearts, "6");
    EXPECT_EQ(kept.money, "286");
}

// A profile with savings that has not had the tutorial: its first picture
// offers the tutorial first.
std::string newcomerProfile(int money) { return beforeTheTutorial(savedProfile(money)); }

bool shownOrShowing(Player& p, const char* name) { return p.windows().findShown(name) != nullptr; }

// The visible state of a widget of a card.
bool cardShows(gcPagesItem_Shop& card, int32_t id)
{
    KEV::KC_GUI_OBJECT* part = card.gui ? card.gui->root->findChild(id) : nullptr;
    return part && part->visible;
}

TEST_F(PlaythroughShop, TheCastlePackIsLockedWithItsPriceThenOwnedAndTheGiftSaysThereIsNoOffer)
{
    saveProfile(848);
    Player p;
    Bars atPacks;
    toThePacks(p, atPacks);
    int32_t castle = 0;
    p.then("turn to the castle", [&] {
        KCPages* list = p.pagesOf("Packs");
        if (!list) {
            p.fail("no pack list");
            return true;
        }
        castle = int32_t(list->items.size()) - 1;
        const float x = p.card("Packs", castle).x;
        if (list->currentPage == castle / list->itemsPerPage && x > 24.0f && x < 1000.0f) {
            p.idle(10);
            return true;
        }
        auto* pages = dynamic_cast<KEV::KCGUI_PageNumber*>(p.windows().findShown("Packs")->gui->root->findChild(20));
        if (!pages || !pages->pages || !pages->pages->next) {
            p.fail("no page buttons on the pack list");
            return true;
        }
        p.click(Player::centreOf(*pages->pages->next));
        p.idle(60);
        return false;
    });
    // What the castle's card says before it is bought.
    struct CastleCard {
        bool closed = false, priceShown = false;
        std::string price, stars, starsToOpen;
    } before, after;
    auto readCastle = [&](CastleCard& card) {
        KCPack& pack = *dynamic_cast<KCPack*>(p.pagesOf("Packs")->items[size_t(castle)]);
        auto label = [&](const char* key) -> KEV::KC_GUI_WLABEL* {
            return dynamic_cast<KEV::KC_GUI_WLABEL*>(pack.gui->root->findChild(pack.properties.getInt(key)));
        };
        card.closed = pack.gui->root->findChild(pack.properties.getInt("gui_close"))->visible;
        if (KEV::KC_GUI_WLABEL* price = label("gui_price")) {
            card.priceShown = price->visible;
            card.price = wideToUtf8(price->text());
        }
        if (KEV::KC_GUI_WLABEL* stars = label("gui_required"))
            card.stars = wideToUtf8(stars->text());
        card.starsToOpen = pack.properties.getString("condition_to_pass");
    };
    p.then("the castle for sale", [&] {
        readCastle(before);
        p.shoot("castle_for_sale");
        p.click(p.card("Packs", castle));
        return true;
    });
    std::string question;
    p.then("unlock", [&] {
        if (!p.settled("confirm_pack_buy"))
            return false;
        question = labelText(p, "confirm_pack_buy", 2);
        p.click(p.widget("confirm_pack_buy", 3));
        return true;
    });
    p.then("buy the offer", [&] {
        if (!p.settled("Shop"))
            return false;
        if (gcPagesItem_Shop* card = shopCard(p, "pack"))
            p.click(cardWidget(p, *card, gcPagesItem_Shop::ID_BUY));
        p.idle(10);
        return true;
    });
    // The shop's pack card once the pack is the player's.
    struct OfferCard {
        bool buy = true, price = true, owned = false, unavailable = true;
        std::string annotation;
    } owned;
    int32_t moneyAfter = -1;
    p.then("owned", [&] {
        gcPagesItem_Shop* card = shopCard(p, "pack");
        if (!card)
            return true;
        owned.buy = cardShows(*card, gcPagesItem_Shop::ID_BUY);
        owned.price = cardShows(*card, gcPagesItem_Shop::ID_PRICE) ||
                      cardShows(*card, 11);  // the coin before the price
        owned.owned = cardShows(*card, gcPagesItem_Shop::ID_OWNED);
        owned.unavailable = cardShows(*card, gcPagesItem_Shop::ID_NOT_AVAILABLE);
        if (auto* text = dynamic_cast<KEV::KC_GUI_WLABEL*>(card->gui->root->findChild(gcPagesItem_Shop::ID_ANNOTATION)))
            owned.annotation = wideToUtf8(text->text());
        moneyAfter = p.game()->player()->statistics.getInt("money");
        p.shoot("shop_owned");
        p.click(p.widget("Shop", gcWindow_Shop::ID_OFFERWALL));
        return true;
    });
    // The gift button's offer wall, where no offer exists.
    bool offersEnabled = true, nextEnabled = true;
    std::string offerText;
    p.then("the gift", [&] {
        if (!p.settled("Offerwall"))
            return false;
        KCWindow* wall = p.windows().findShown("Offerwall");
        auto enabled = [&](int32_t id) {
            auto* button = dynamic_cast<KEV::KC_GUI_BUTTON5*>(wall->gui->root->findChild(id));
            return button && button->state != KEV::KC_GUI_BUTTON5::DISABLED;
        };
        offersEnabled = enabled(gcWindow_Offerwall::ID_PROVIDER_WALL);
        nextEnabled = enabled(gcWindow_Offerwall::ID_ANNOUNCED);
        offerText = labelText(p, "Offerwall", gcWindow_Offerwall::ID_BODY);
        p.shoot("offerwall");
        // A button that cannot be pressed does not close it.
        p.click(p.widget("Offerwall", gcWindow_Offerwall::ID_PROVIDER_WALL));
        p.idle(20);
        return true;
    });
    bool wallStayed = false;
    p.then("close the wall", [&] {
        wallStayed = p.settled("Offerwall") != nullptr;
        p.click(p.widget("Offerwall", 4));
        return true;
    });
    p.then("close the shop", [&] {
        if (shownOrShowing(p, "Offerwall") || !p.settled("Shop"))
            return false;
        p.click(p.widget("Shop", gcWindow_Shop::ID_CLOSE));
        return true;
    });
    p.then("the castle bought", [&] {
        if (shownOrShowing(p, "Shop") || !p.settled("Packs"))
            return false;
        p.idle(10);
        p.input([&] {
            readCastle(after);
            p.shoot("castle_bought");
            onAppQuit(0);
        });
        return true;
    });
    ASSERT_TRUE(played(p, "shop_castle_"));

    // Locked: its price beside the stars that open it too, the price the
    // question names.
    EXPECT_TRUE(before.closed);
    EXPECT_TRUE(before.priceShown);
    EXPECT_EQ(before.price, "600");
    // The stars that open it follow the packs' sizes: the card shows the
    // pack's own number.
    EXPECT_GT(std::atoi(before.starsToOpen.c_str()), 0);
    EXPECT_EQ(before.stars, before.starsToOpen);
    EXPECT_EQ(question, "Unlock this pack for 600 coins?");
    // Owned: the shop's card says so, with no price, cart or padlock.
    EXPECT_EQ(moneyAfter, 248);
    EXPECT_FALSE(owned.buy);
    EXPECT_FALSE(owned.price);
    EXPECT_FALSE(owned.unavailable);
    EXPECT_TRUE(owned.owned);
    EXPECT_EQ(owned.annotation, "Already yours.");
    EXPECT_FALSE(after.closed);
    EXPECT_FALSE(after.priceShown);
    // No offer behind the gift: the wall says so and offers nothing to press.
    EXPECT_FALSE(offersEnabled);
    EXPECT_FALSE(nextEnabled);
    EXPECT_EQ(offerText, "No offers right now.\nSolve pictures to earn coins.");
    EXPECT_TRUE(wallStayed);
}

// Gold pixels of the coin picture in a square around a point.
int coinPixels(const kevtest::Frame& frame, int x, int y, int half)
{
    int count = 0;
    for (int py = y - half; py < y + half; ++py)
        for (int px = x - half; px < x + half; ++px) {
            const uint32_t c = frame.argb(px, py);
            const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            count += r > 180 && g > 120 && b < 110 && r > b + 100;
        }
    return count;
}

TEST_F(PlaythroughShop, ASecondChanceForTooFewCoinsSaysSoAndTheOfferComesBackAtOnce)
{
    fs::create_directories(userFolder());
    std::ofstream(playersFile()) << newcomerProfile(33);
    Player p;
    openFirstMainLevel(p);
    int counterCoin = -1, counterCoinAway = -1;
    p.then("coins while playing", [&] {
        const kevtest::Frame frame = kevtest::readFrame();
        p.shoot("playing");
        // The level's coin counter is coins: the coin picture before the count.
        const gcBoardView& view = p.game()->boardView;
        counterCoin = coinPixels(frame, view.coins.posX - 16, view.coins.posY, 12);
        counterCoinAway = coinPixels(frame, view.coins.posX - 16, view.coins.posY + 60, 12);
        makeMistakes(p);
        return true;
    });
    p.then("lost", [&] {
        if (!p.settled("Confirm_SecondChance"))
            return false;
        p.click(p.widget("Confirm_SecondChance", 4));
        return true;
    });
    SecondChanceOffer offer;
    offer.buyEnabled = true;
    p.then("the offer", [&] {
        if (!p.settled("Confirm_SecondChanceBuy"))
            return false;
        offer = readSecondChanceOffer(p);
        p.shoot("offer");
        p.click(p.widget("Confirm_SecondChanceBuy", 3));
        p.idle(30);
        return true;
    });
    bool offerStayed = false;
    int framesWithoutAnOffer = 0;
    p.then("no, thanks", [&] {
        offerStayed = p.settled("Confirm_SecondChanceBuy") != nullptr;
        p.click(p.widget("Confirm_SecondChanceBuy", 4));
        // From here on, every frame the board stands with no offer over it
        // counts.
        p.watch = [&] {
            if (!p.settled("Confirm_SecondChance") && !p.settled("Confirm_SecondChanceBuy"))
                ++framesWithoutAnOffer;
        };
        return true;
    });
    p.then("offered again", [&] {
        if (shownOrShowing(p, "Confirm_SecondChanceBuy") || !p.settled("Confirm_SecondChance"))
            return false;
        p.watch = nullptr;
        p.shoot("offered again");
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(p, "shop_second_chance_"));
    const int32_t money = readPlayers(playersFile()).players["ann"].money;

    EXPECT_GE(counterCoin, 60) << "the coin picture before the level's coins";
    EXPECT_EQ(counterCoinAway, 0);
    // The price is coins, the coins are said to be too few, and the buy
    // button cannot be pressed for nothing.
    EXPECT_EQ(offer.price, "50");
    EXPECT_TRUE(offer.coin);
    EXPECT_TRUE(offer.tooFew);
    EXPECT_FALSE(offer.buyEnabled);
    EXPECT_TRUE(offerStayed);
    EXPECT_EQ(money, 33);
    // Declined, the offer is back over the lost board in its own fade, with
    // no board standing bare for the loss's delay.
    EXPECT_LE(framesWithoutAnOffer, 40);
}

TEST_F(PlaythroughShop, TheFirstStartAsksANameAndATypedNameReplacesTheOfferedOne)
{
    Player p;
    std::string greeting, offered;
    bool offeredSelected = false;
    p.then("title", [&] {
        if (!p.settled("Title") || !p.settled("Title_Top"))
            return false;
        greeting = wideToUtf8(dynamic_cast<gcWindow_TitleTop*>(p.windows().findShown("Title_Top"))->greeting);
        p.click(p.widget("Title", 1));
        return true;
    });
    p.then("name", [&] {
        if (!p.settled("Players_EditBox"))
            return false;
        auto* box = dynamic_cast<KCWindow_Editbox*>(p.windows().findShown("Players_EditBox"));
        offered = wideToUtf8(box->getText());
        offeredSelected = box->editLine && box->editLine->selected;
        p.shoot("offered");
        p.type("anna");
        p.input([&p] { p.shoot("typed"); });
        p.input([&p] { p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT)); });
        return true;
    });
    p.then("packs", [&] {
        if (!p.settled("Packs"))
            return false;
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(p, "shop_name_"));
    // No profile was made unasked: the title welcomes, the name box offers
    // its name selected, and the typed one took its place.
    EXPECT_EQ(greeting, "Welcome!");
    EXPECT_EQ(offered, "Player");
    EXPECT_TRUE(offeredSelected);
    SavedPlayers first = readPlayers(playersFile());
    EXPECT_EQ(first.current, "anna");
    EXPECT_EQ(first.players.size(), 1u);

    // The second start: the same name again is refused, and the box says why.
    Player again;
    bool acceptEnabled = true, hintShown = false;
    std::string hint;
    toTheProfiles(again);
    again.then("add", [&] {
        if (!again.settled("Players"))
            return false;
        again.click(again.widget("Players", 5));
        return true;
    });
    again.then("the same name", [&] {
        if (!again.settled("Players_EditBox"))
            return false;
        again.type("anna");
        again.idle(2);
        again.input([&] {
            auto* box = dynamic_cast<KCWindow_Editbox*>(again.windows().findShown("Players_EditBox"));
            acceptEnabled = box->acceptButton->state != KEV::KC_GUI_BUTTON5::DISABLED;
            hintShown = box->hintLabel && box->hintLabel->visible;
            hint = box->hintLabel ? wideToUtf8(box->hintLabel->text()) : "";
            again.shoot("taken");
            again.click(again.widget("Players_EditBox", KCWindow_Editbox::ID_CANCEL));
        });
        return true;
    });
    again.then("quit", [&] {
        if (shownOrShowing(again, "Players_EditBox"))
            return false;
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(again, "shop_name_again_"));
    EXPECT_FALSE(acceptEnabled);
    EXPECT_TRUE(hintShown);
    EXPECT_EQ(hint, "A profile of this name exists already.");
    EXPECT_EQ(readPlayers(playersFile()).players.size(), 1u);
}

} // namespace
