// The configuration, texts, fonts, sounds, trophies, shop and player files
// of the generated install folder, read with the game's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <vorbis/vorbisfile.h>

#include "InstallFolder.h"
#include "support/RecordingRenderer.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCLanguage.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/KCResourceManager.h"
#include "engine/kit/KCAdRegistry.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/kit/KCStoreItemList.h"
#include "engine/kit/KCTrophyList.h"
#include "engine/frame/KCSoundManager.h"
#include "game/core/gcPlayer.h"

namespace {

using datatest::InstallFolder;

KCPropertyMap propertiesOf(pugi::xml_node node)
{
    KCPropertyMap map;
    map.load(node);
    return map;
}

// The chosen edition as the game builds it: children in order, later keys
// over earlier ones, until the one whose "type" is `edition`.
KCPropertyMap editionSettings(InstallFolder& folder, const std::string& edition)
{
    KCPropertyMap settings;
    pugi::xml_document* doc = folder.xml("data/share/main/other editions.xml");
    if (!doc)
        return settings;
    for (pugi::xml_node child : doc->document_element().children()) {
        if (child.type() != pugi::node_element)
            continue;
        settings.load(child);
        if (settings.getString("type") == edition)
            return settings;
    }
    return KCPropertyMap{};
}

class Configuration : public ::testing::Test {
protected:
    InstallFolder folder;
};

TEST_F(Configuration, GameSettingsChooseAnEditionWhoseFilesAllLoad)
{
    pugi::xml_document* game = folder.xml("game.xml");
    ASSERT_NE(game, nullptr);
    const KCPropertyMap settings = propertiesOf(game->document_element());
    EXPECT_EQ(settings.getString("lang"), "en");
    EXPECT_FALSE(settings.getString("company").empty());
    EXPECT_FALSE(settings.getString("product").empty());
    ASSERT_NE(settings.find("fullscreen"), nullptr);

    for (const std::string& edition : {settings.getString("edition"), std::string("pc_store")}) {
        SCOPED_TRACE(edition);
        const KCPropertyMap e = editionSettings(folder, edition);
        ASSERT_EQ(e.getString("type"), edition);
        EXPECT_FALSE(e.getString("gameplay").empty());
        // Every file an edition names is there and parses ("scenes", the
        // window list, comes with the game's windows).
        for (const char* key : {"gameplay", "player", "trophies", "store", "leaderboard", "inapp", "ad"}) {
            const std::string name = e.getString(key);
            if (name.empty())
                continue;
            EXPECT_NE(folder.xml(name), nullptr) << key << " = " << name;
        }
        EXPECT_FALSE(e.getString("pack_item").empty());
        EXPECT_FALSE(e.getString("tutorial_postfix").empty());
    }
    EXPECT_TRUE(editionSettings(folder, "pc").getString("inapp").empty());
    EXPECT_FALSE(editionSettings(folder, "pc_store").getString("inapp").empty());
    // The store edition keeps every other setting of the edition above it.
    EXPECT_EQ(editionSettings(folder, "pc_store").getString("pack_item"), "pack_item.xml");
}

TEST_F(Configuration, EnglishTextsCoverTheKeysTheDataUses)
{
    KCLanguage language;
    language.defaultLanguage = language.fallbackLanguage = "en";
    language.basePath = "data/";
    pugi::xml_document* strings = language.getStrings("");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(language.currentLanguage, "en");
    KCLocalization texts;
    pugi::xml_node table = strings->child("Workbook").child("Worksheet").child("Table");
    texts.build(table.child("Row"));
    ASSERT_GT(texts.count(), 40);

    std::set<std::string> keys = {"windowname_txt_premium", "m_notification_health", "gp_txt_mode",
                                  "gp_txt_bonus"};
    // Trophy titles and descriptions, shop annotations and product names.
    pugi::xml_document* trophies = folder.xml("data/share/main/other trophies.xml");
    ASSERT_NE(trophies, nullptr);
    for (pugi::xml_node t : trophies->child("trophies").children("trophy")) {
        keys.insert(t.attribute("name").value());
        keys.insert(t.attribute("desc").value());
    }
    pugi::xml_document* store = folder.xml("data/share/main/other store.xml");
    ASSERT_NE(store, nullptr);
    for (pugi::xml_node item : store->document_element().children("item")) {
        keys.insert(item.attribute("annotation").value());
        keys.insert(item.attribute("name").value());
    }
    for (const std::string& pack : folder.packFolders())
        keys.insert("pack_txt_" + pack + "_name");
    // Every label text of every layout is a key.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.sandbox().resources())) {
        if (entry.path().extension() != ".xml")
            continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str()));
        for (pugi::xpath_node label : doc.select_nodes("//WLABEL[@TEXT!='']"))
            keys.insert(label.node().attribute("TEXT").value());
    }
    for (const std::string& key : keys)
        EXPECT_NE(texts.find(key), key) << "no English text for " << key;
    // UTF-8 survives the trip into wide text.
    EXPECT_EQ(texts.get("loading"), L"Loading\u2026");
    language.unload();
}

// Fonts need their pages as textures: a renderer over the recording backend.
class Fonts : public kevtest::RecordingRenderer {
protected:
    InstallFolder folder;
};

TEST_F(Fonts, PackTrophyAndShopNamesStayOnTheirCards)
{
    KCFonts fonts;
    ASSERT_TRUE(fonts.load("data/share/font fonts.xml"));
    KCFont* bold = fonts.find("bold");
    KCFont* small = fonts.find("small");
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(small, nullptr);
    std::unique_ptr<KCLocalization> texts = folder.englishTexts();
    ASSERT_NE(texts, nullptr);
    auto widest = [](KCFont* font, const std::wstring& text) {
        int width = 0;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find(L'\n', start), text.size());
            width = std::max(width, font->lineWidth(std::wstring_view(text).substr(start, end - start)));
            start = end + 1;
        }
        return width;
    };
    int packs = 0;
    for (const std::string& pack : folder.packFolders()) {
        SCOPED_TRACE(pack);
        // Centred on a card of 220 pixels, with a margin of 12 on each side.
        const std::wstring name = texts->get("pack_txt_" + pack + "_name");
        EXPECT_FALSE(name.empty());
        EXPECT_LE(bold->lineWidth(name), 220 - 2 * 12);
        ++packs;
    }
    EXPECT_GE(packs, 11);
    pugi::xml_document* trophies = folder.xml("data/share/main/other trophies.xml");
    ASSERT_NE(trophies, nullptr);
    for (pugi::xml_node t : trophies->document_element().children("trophy")) {
        SCOPED_TRACE(t.attribute("name").value());
        // A trophy card is 400 wide; its texts start 88 left of the centre and
        // its name ends before the coin at 124 - 13.
        EXPECT_LE(widest(bold, texts->get(t.attribute("name").value())), 88 + 111);
        EXPECT_LE(widest(small, texts->get(t.attribute("desc").value())), 88 + 200 - 8);
    }
    pugi::xml_document* store = folder.xml("data/share/main/other store.xml");
    ASSERT_NE(store, nullptr);
    for (pugi::xml_node item : store->document_element().children("item")) {
        SCOPED_TRACE(item.attribute("name").value());
        // Centred on a shop card of 270 pixels.
        EXPECT_LE(bold->lineWidth(texts->get(item.attribute("name").value())), 270 - 2 * 12);
        EXPECT_LE(widest(small, texts->get(item.attribute("annotation").value())), 270 - 2 * 12);
    }
}

TEST_F(Fonts, LoadWithLatinAndCyrillicGlyphsAndKerning)
{
    KCFonts fonts;
    ASSERT_TRUE(fonts.load("data/share/font fonts.xml"));
    const std::set<std::string> wanted = {"small", "normal", "medium", "large", "clue", "clue_narrow",
                                          "bold", "bold_large", "title"};
    std::set<std::string> names;
    for (const auto& [name, font] : fonts.fonts)
        names.insert(name);
    EXPECT_EQ(names, wanted);
    int kerned = 0;
    for (const auto& [name, font] : fonts.fonts) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(font->loaded());
        // The page is the picture its description measures.
        ASSERT_NE(font->texture, nullptr);
        EXPECT_EQ(font->texture->width, font->textureWidth);
        EXPECT_EQ(font->texture->height, font->textureHeight);
        EXPECT_GT(font->lineHeight, 10);
        EXPECT_GT(font->base, 0);
        EXPECT_LE(font->base, font->lineHeight);
        for (uint32_t code : {uint32_t('A'), uint32_t('z'), uint32_t('0'), uint32_t('%'),
                              uint32_t(0x416) /* Zhe */, uint32_t(0x451) /* yo */, uint32_t(0x2026)})
            EXPECT_NE(font->glyph(code), nullptr) << "code " << code;
        EXPECT_GT(font->lineWidth(L"Nonogram"), font->lineWidth(L"Non"));
        const KCFontGlyph* v = font->glyph('V');
        ASSERT_NE(v, nullptr);
        kerned += v->kerning.count('A') ? 1 : 0;
        // The glyphs lie on the page.
        for (uint32_t code = 32; code < 0x460; ++code)
            if (const KCFontGlyph* g = font->glyph(code)) {
                EXPECT_GE(g->left, 0.0f);
                EXPECT_LE(g->right, 1.0f);
                EXPECT_LE(g->bottom, 1.0f);
            }
    }
    EXPECT_GT(kerned, 0) << "no font kerns the pair A V";
}

// The generated font pages are white glyphs whose coverage is their alpha:
// each goes to the device as its alpha alone, a quarter of the RGBA bytes.
TEST_F(Fonts, EveryPageGoesToTheDeviceAsItsAlphaAlone)
{
    KCFonts fonts;
    ASSERT_TRUE(fonts.load("data/share/font fonts.xml"));
    ASSERT_FALSE(fonts.fonts.empty());
    for (const auto& [name, font] : fonts.fonts) {
        SCOPED_TRACE(name);
        font->drawText(10.0f, 10.0f, L"Jos\u00e9 \u0141ukasz \u017dofie");
        renderer->flush();
        ASSERT_NE(font->texture->id, 0u);
        const auto& page = rec->textures.at(font->texture->id);
        EXPECT_EQ(page.format, KCRenderBackend::PixelsWhiteAlpha);
        EXPECT_EQ(page.width, font->textureWidth);
        EXPECT_TRUE(font->texture->whiteAlpha);
    }
}

// Decodes a whole Ogg Vorbis file from memory; the number of samples.
long oggSamples(const std::string& bytes)
{
    struct Reader {
        const std::string* data;
        size_t at = 0;
    } reader{&bytes};
    ov_callbacks cb{};
    cb.read_func = [](void* ptr, size_t size, size_t count, void* src) -> size_t {
        auto* r = static_cast<Reader*>(src);
        const size_t n = std::min(size * count, r->data->size() - r->at);
        std::memcpy(ptr, r->data->data() + r->at, n);
        r->at += n;
        return size ? n / size : 0;
    };
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0)
        return -1;
    long total = 0;
    char buffer[8192];
    int section = 0;
    for (long n; (n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;)
        total += n / 2;
    ov_clear(&vf);
    return total;
}

TEST_F(Configuration, SoundBankNamesEveryGameSoundAndEachDecodes)
{
    pugi::xml_document* doc = folder.xml("data/share/main/other sound.xml");
    ASSERT_NE(doc, nullptr);
    KCSoundManager bank;
    ASSERT_EQ(bank.loadGroup(doc->child("sound")), 1);
    KCSoundGroup* sounds = bank.findGroup("sounds");
    KCSoundGroup* music = bank.findGroup("music");
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(music, nullptr);
    for (const char* name : {"btnclick", "buyclick", "click", "control", "fulltileclick",
                             "emptytileclick", "errorclick", "levelwin", "levelloose", "levelshow",
                             "hint", "star_one", "star_two", "star_three", "success_purchase_open"})
        EXPECT_NE(sounds->find(name), nullptr) << name;
    EXPECT_GE(music->sounds.size(), 1u);
    for (KCSoundGroup* group : {sounds, music})
        for (const auto& [name, sound] : group->sounds) {
            SCOPED_TRACE(name);
            const long samples = oggSamples(folder.bytes(sound->path));
            EXPECT_GT(samples, 1000);
            // Music streams; short sounds are decoded whole.
            EXPECT_EQ(sound->streamed != 0, group == sounds);
        }
}

TEST_F(Configuration, TrophiesHaveOneConditionAndTheirPictures)
{
    KCTrophyList trophies;
    ASSERT_TRUE(trophies.load("data/share/main/other trophies.xml"));
    ASSERT_EQ(trophies.trophies().size(), 25u);
    for (const auto& t : trophies.trophies()) {
        SCOPED_TRACE(t->name);
        EXPECT_EQ(t->conditions.size(), 1u);
        EXPECT_GT(t->bonus, 0);
    }
    // One trophy for every main pack the install folder holds.
    int packs = 0;
    for (const std::string& pack : folder.packFolders())
        if (pack.rfind("pack", 0) == 0) {
            EXPECT_NE(trophies.find("achievements_txt_" + pack + "_name"), nullptr) << pack;
            ++packs;
        }
    EXPECT_EQ(packs, 12);

    // A pack trophy fires on a finished pack only.
    EXPECT_FALSE(trophies.check("achievements_txt_pack01_name",
                                KEV::KS_TROPHY_CONDITION::value("progress", 0.5f)));
    EXPECT_TRUE(trophies.check("achievements_txt_pack01_name",
                               KEV::KS_TROPHY_CONDITION::value("progress", 1.0f)));
    EXPECT_TRUE(trophies.check("achievements_txt_currency01_name",
                               KEV::KS_TROPHY_CONDITION::value("money_max", 300)));
}

TEST_F(Configuration, ShopOffersTiersInOrderAndTheStoreKnowsItsProducts)
{
    pugi::xml_document* doc = folder.xml("data/share/main/other store.xml");
    ASSERT_NE(doc, nullptr);
    KCStoreItemList items;
    ASSERT_TRUE(items.load(doc->document_element()));
    // The default player owns 3 mistakes and 5 hearts: the next tiers are 4 and 6.
    ASSERT_NE(items.find("error", 3), nullptr);
    EXPECT_EQ(items.find("error", 3)->getValue(), 4);
    EXPECT_EQ(items.find("error", 4)->getValue(), 5);
    EXPECT_EQ(items.find("error", 5), nullptr);
    ASSERT_NE(items.find("life", 5), nullptr);
    EXPECT_EQ(items.find("life", 5)->getValue(), 6);
    for (const char* endless : {"refill_hint", "life_refill", "second_chance"})
        EXPECT_NE(items.find(endless, 1000), nullptr) << endless;

    KCStoreConfig store;
    pugi::xml_document* inapp = folder.xml("data/share/main/other inapp.xml");
    ASSERT_NE(inapp, nullptr);
    ASSERT_TRUE(store.load(inapp->document_element(), "key", nullptr));
    // Every shop item sold through the store names a known product.
    for (const auto& item : items.items()) {
        const std::string product = item->getString("inapp");
        if (!product.empty()) {
            EXPECT_NE(store.findByName(product), nullptr) << product;
        }
    }
    EXPECT_NE(store.findByName("second_chance"), nullptr);
}

// What each edition sells its shop's items for, and the advertising
// providers it names: a list the registry reads and keeps none of.
TEST_F(Configuration, EachEditionSellsItsCardsOneWayAndNamesItsAdvertisingProviders)
{
    KCStoreConfig store;
    pugi::xml_document* inapp = folder.xml("data/share/main/other inapp.xml");
    ASSERT_NE(inapp, nullptr);
    ASSERT_TRUE(store.load(inapp->document_element(), "key", nullptr));
    pugi::xml_document* cards = folder.xml("data/share/main/windows pages_shop.xml");
    ASSERT_NE(cards, nullptr);

    for (const char* edition : {"pc", "pc_store"}) {
        SCOPED_TRACE(edition);
        const KCPropertyMap e = editionSettings(folder, edition);
        const bool throughStore = !e.getString("inapp").empty();
        pugi::xml_document* catalogue = folder.xml(e.getString("store"));
        ASSERT_NE(catalogue, nullptr);
        KCStoreItemList items;
        ASSERT_TRUE(items.load(catalogue->document_element()));
        // The store edition sells every item it offers through a product of
        // the store; the coin edition has a price on each.
        for (const auto& item : items.items()) {
            SCOPED_TRACE(item->getString("name"));
            if (throughStore)
                EXPECT_NE(store.findByName(item->getString("inapp")), nullptr);
            else
                EXPECT_GT(item->getInt("price"), 0);
        }
        // Every card of the shop is sold by the coin edition; the store
        // edition sells each card it offers through the store, and the
        // second chance too.
        int offered = 0;
        for (pugi::xml_node card : cards->child("pages").children("card"))
            offered += items.find(card.attribute("type").value(), 0) != nullptr;
        EXPECT_EQ(offered, throughStore ? 4 : 6);
        ASSERT_NE(items.find("second_chance", 0), nullptr);

        // The providers the game asks for, by the names the registry knows.
        const std::string ad = e.getString("ad");
        ASSERT_FALSE(ad.empty());
        pugi::xml_document* list = folder.xml(ad);
        ASSERT_NE(list, nullptr);
        const pugi::xml_node providers = list->child("ad");
        std::set<int32_t> ids;
        for (pugi::xml_node provider : providers.children())
            ids.insert(KCAdRegistry::adProviderFromName(propertiesOf(provider).getString("name")));
        EXPECT_EQ(ids, (std::set<int32_t>{KCAdRegistry::AD_IAD, KCAdRegistry::AD_IAD_FS, KCAdRegistry::AD_ADMOB,
                                          KCAdRegistry::AD_CHARTBOOST, KCAdRegistry::AD_ADCOLONY}));
        KCAdRegistry registry;
        EXPECT_TRUE(registry.load(providers));
        for (int32_t id = 0; id <= KCAdRegistry::AD_UNKNOWN; ++id)
            EXPECT_EQ(registry.find(id), nullptr) << id;
    }
}

TEST_F(Configuration, DefaultPlayerStartsWithHeartsMistakesMoneyAndTheFirstLevel)
{
    pugi::xml_document* doc = folder.xml("data/share/main/other player.xml");
    ASSERT_NE(doc, nullptr);
    gcPlayer player;
    player.loadXml(doc->document_element());
    EXPECT_EQ(player.getItemCount("error"), 3);
    EXPECT_EQ(player.getItemCount("life"), 5);
    EXPECT_EQ(player.health.count, 5);
    EXPECT_GT(player.health.period, 0);
    EXPECT_EQ(player.statistics.getInt("money"), 100);
    EXPECT_FLOAT_EQ(player.musicVolume, 0.5f);
    // The levels it opens exist, and the one it opens is the first picture
    // of the first pack (named as that level is named today).
    for (const std::string& pack : folder.packFolders())
        folder.manager().mount(pack);
    ASSERT_FALSE(player.levelProgress.empty());
    for (const auto& [level, progress] : player.levelProgress) {
        const std::string pack = level.substr(0, level.find('.'));
        const std::string file = level.substr(level.find('.') + 1) + ".xml";
        EXPECT_NE(folder.xml(pack + " " + file), nullptr) << level;
    }
    const std::vector<std::string> firstPack = listFolder(folder.packFolders().front());
    ASSERT_FALSE(firstPack.empty());
    const std::string first = folder.packFolders().front() + "." + firstPack.front().substr(0, firstPack.front().find('.'));
    EXPECT_EQ(player.levelProgress.size(), 1u);
    EXPECT_TRUE(player.levelProgress.count(first)) << first;
}

TEST_F(Configuration, LoaderScreenAndDataFileSpritesLoad)
{
    pugi::xml_document* screen = folder.xml("data/share/main/other screen_loading.xml");
    ASSERT_NE(screen, nullptr);
    for (const char* part : {"background", "logo", "animation"}) {
        KEV::G_ANIMATION a;
        EXPECT_TRUE(a.load(screen->document_element().child(part))) << part;
    }
    EXPECT_TRUE(screen->document_element().child("splashes"));

    pugi::xml_document* data = folder.xml("data data.xml");
    ASSERT_NE(data, nullptr);
    pugi::xml_node ear = data->document_element().child("ear");
    EXPECT_TRUE(ear.child("ear_tile") && ear.child("ear_line"));
    pugi::xml_node purchase = data->document_element().child("purchase");
    KEV::G_ANIMATION overlay;
    EXPECT_TRUE(overlay.load(purchase.child("animation")));
    EXPECT_TRUE(purchase.child("background"));
}

} // namespace
