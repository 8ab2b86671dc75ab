// Every file name the data mentions is found by the resource manager, every
// picture decodes, and the gameplay documents load with their readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <stb_image.h>

#include "InstallFolder.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/KCResourceManager.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "game/play/gcBoardLayout.h"
#include "game/play/gcProcess.h"

namespace fs = std::filesystem;

namespace {

using datatest::InstallFolder;

// Suffix test; the size check runs first so that s.size() - tail.size() cannot wrap around, e.g.
// "ng" against ".png" returns false before any compare.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isFileName(const std::string& s)
{
    // Case-sensitive: only these three lower-case endings count, so a value such as "A.PNG" is not
    // collected.
    return endsWith(s, ".png") || endsWith(s, ".ogg") || endsWith(s, ".xml");
}

// Depth-first walk that gathers every attribute value and element text ending in one of those
// extensions; the set keeps each name once, however many documents repeat it.
void collectNames(pugi::xml_node node, std::set<std::string>& names)
{
    for (pugi::xml_attribute a : node.attributes())
        if (isFileName(a.value()))
            names.insert(a.value());
    if (node.type() == pugi::node_element && isFileName(node.text().get()))
        names.insert(node.text().get());
    for (pugi::xml_node child : node.children())
        collectNames(child, names);
}

class Resources : public ::testing::Test {
protected:
    InstallFolder folder;

    void mountPacks() { folder.mountPacks(); }
};

TEST_F(Resources, EveryNamedFileIsFoundAndEveryPictureDecodes)
{
    mountPacks();
    std::set<std::string> names;
    int documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.sandbox().resources())) {
        // Only regular files with the exact extension ".xml" are parsed; a document that fails to
        // parse ends the test there, naming its path.
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
        collectNames(doc, names);
        ++documents;
    }
    // A floor on the count, so that an empty or wrong resources folder cannot pass with nothing
    // checked; the picture count below does the same.
    EXPECT_GT(documents, 40);
    int pictures = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Every collected name, not only pictures, must resolve through the manager; the scoped
        // trace puts the name into each failure.
        ASSERT_NE(folder.manager().getByName(name), nullptr);
        if (!endsWith(name, ".png"))
            continue;
        const std::string bytes = folder.bytes(name);
        int w = 0, h = 0, n = 0;
        // stbi_info_from_memory reads only the header for size and channel count, so an unknown or
        // broken format fails here without decoding pixels.
        ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          int(bytes.size()), &w, &h, &n));
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        ++pictures;
    }
    EXPECT_GT(pictures, 60);
}

TEST_F(Resources, FiveFrameStripsDivideIntoFrames)
{
    // Only the top level of the gui image folder is scanned, and this test mounts no packs.
    for (const fs::path& dir : {folder.sandbox().resources() / "data/share/image/gui"})
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // rfind(prefix, 0) == 0 is a starts-with test: names beginning "btn_" or "check", plus
            // hint_counter.png, are checked, whatever their extension.
            if (name.rfind("btn_", 0) != 0 && name.rfind("check", 0) != 0 && name != "hint_counter.png")
                continue;
            int w = 0, h = 0, n = 0;
            ASSERT_TRUE(stbi_info(entry.path().c_str(), &w, &h, &n)) << name;
            // A strip of five frames side by side needs a width divisible by five, e.g. 500 gives
            // frames of 100, while 502 fails.
            EXPECT_EQ(w % 5, 0) << name;
        }
}

TEST_F(Resources, GameplayDocumentsLoadWithTheirReaders)
{
    pugi::xml_document* map = folder.xml("data/share/main/gameplay gameplay.xml");
    ASSERT_NE(map, nullptr);
    KCPropertyMap documents;
    documents.load(map->document_element());
    // Each key must name a document that loads; the code below dereferences these results without
    // a null check and relies on these assertions.
    for (const char* key : {"settings", "effects", "numbers", "ambient", "check_mode", "hint_button",
                            "pause_button", "store_button", "reset_selection"})
        ASSERT_NE(folder.xml(documents.getString(key)), nullptr) << key;

    pugi::xml_node settings = folder.xml(documents.getString("settings"))->document_element();
    EXPECT_GT(settings.attribute("max_hints").as_int(), 0);

    KCFonts fonts;
    // Fonts load before the font styles, whose load takes this font list.
    ASSERT_TRUE(fonts.load("data/share/font fonts.xml"));

    // Effects: the animation templates, the stroke counter's font and the
    // gameplay numbers.
    pugi::xml_node effects = folder.xml(documents.getString("effects"))->document_element();
    std::set<std::string> animations;
    for (pugi::xml_node a : effects.child("animations").children()) {
        KEV::G_ANIMATION anim;
        EXPECT_TRUE(anim.load(a)) << a.name();
        // A child without a name attribute adds an empty string, which none of the required names
        // below matches.
        animations.insert(a.attribute("name").value());
    }
    for (const char* name : {"square", "cross", "hint", "money", "end_level"})
        EXPECT_TRUE(animations.count(name)) << name;
    KCFontStyle counter;
    ASSERT_TRUE(counter.load(effects.child("font_selected"), fonts));
    EXPECT_NE(counter.font, nullptr);
    KCPropertyMap numbers;
    numbers.load(effects.child("settings"));
    EXPECT_GT(numbers.getFloat("open_delay"), 0.0f);
    EXPECT_GT(numbers.getFloat("end_level_time"), 0.0f);
    for (const char* part : {"hint_fly", "particles_finish", "particles_follow", "bonus_effect"})
        EXPECT_TRUE(effects.child(part)) << part;

    // Clue styles: both sides, with fonts of the font list.
    gcBoardLayout layout;
    KCEventList hub;
    gcProcess process(&layout, &hub);
    pugi::xml_node clueStyles = folder.xml(documents.getString("numbers"))->document_element();
    // loadClueStyles fills rowStyle and columnStyle, whose font names must both be in the font
    // list loaded above.
    ASSERT_TRUE(process.loadClueStyles(clueStyles));
    EXPECT_NE(fonts.find(process.rowStyle.fontName), nullptr);
    EXPECT_NE(fonts.find(process.columnStyle.fontName), nullptr);

    // Board view: every part it requires.
    pugi::xml_node ambient = folder.xml(documents.getString("ambient"))->document_element();
    for (const char* part : {"border", "left_ear", "up_ear", "highlight", "error_panel", "tokkari"})
        EXPECT_TRUE(ambient.child(part)) << part;
    KCFontStyle coins;
    EXPECT_TRUE(coins.load(ambient.child("tokkari"), fonts));
    EXPECT_NE(coins.font, nullptr);

    // Controls: the widgets they are built from.
    auto widgetsOf = [&](const char* key) {
        // Counts the root's children that createGuiObject builds; each built object is a
        // unique_ptr dropped at once, so only the count is kept.
        int made = 0;
        for (pugi::xml_node child : folder.xml(documents.getString(key))->document_element().children())
            if (KEV::createGuiObject(child))
                ++made;
        return made;
    };
    EXPECT_EQ(widgetsOf("check_mode"), 2);
    EXPECT_EQ(widgetsOf("pause_button"), 1);
    EXPECT_EQ(widgetsOf("store_button"), 1);
    std::unique_ptr<KEV::KC_GUI_OBJECT> mode =
        KEV::createGuiObject(folder.xml(documents.getString("check_mode"))->document_element().child("CHECKBOX"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->id(), 0);
    for (const char* key : {"hint_button", "reset_selection"}) {
        pugi::xml_node control = folder.xml(documents.getString(key))->document_element();
        EXPECT_TRUE(control.child("TRANSFORM")) << key;
    }
    KEV::G_ANIMATION resetSprite;
    EXPECT_TRUE(resetSprite.load(
        folder.xml(documents.getString("reset_selection"))->document_element().child("sprite")));
}

TEST_F(Resources, PackAndLevelCardsBuildTheirWidgets)
{
    mountPacks();
    for (const std::string& pack : folder.packFolders()) {
        SCOPED_TRACE(pack);
        for (const std::string& file : {pack + "/main pack_item.xml", pack + "/main pages.xml"}) {
            pugi::xml_document* doc = folder.xml(file);
            ASSERT_NE(doc, nullptr);
            // For the pages document the first child of its root is checked; for the pack item
            // document, the root itself.
            pugi::xml_node item = file.find("pages") != std::string::npos
                                      ? doc->document_element().first_child()
                                      : doc->document_element();
            int made = 0;
            for (pugi::xml_node w : item.child("GUI").children())
                if (KEV::createGuiObject(w))
                    ++made;
            // Every child under GUI must build, so made equals the child count; an item without a
            // GUI element gives zero on both sides and passes.
            EXPECT_EQ(made, std::distance(item.child("GUI").children().begin(),
                                          item.child("GUI").children().end()));
        }
    }
}

} // namespace
