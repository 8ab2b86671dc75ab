/*
 * Keeps a player profile: the name, two volumes, two flags, item counts, and level and pack
 * progress, and moves it to and from XML and a binary stream. Every load passes values through the
 * same checks: nameFromStored filters the name, volumeFromStored bounds the volumes,
 * itemCountInRange clamps the counts and toXmlText keys the items. Loads merge into the maps
 * already held, and the XML form keeps progress while the binary form stores only the name,
 * volumes, flags and items.
 */
#include "engine/kit/KCPlayer.h"

#include "engine/core/KCLocalization.h"
#include "engine/core/NumberText.h"
#include "engine/core/FontCharacters.h"
#include "engine/core/XmlValues.h"
#include "engine/kit/BinaryFields.h"
#include "engine/ui/KCWindow_Editbox.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <pugixml.hpp>

using namespace KEV;

namespace {

// Level or pack progress: one element per entry, its "name" attribute and
// the entry's properties as "param" children.
void saveProgress(pugi::xml_node parent, const char* listName, const char* entryName,
                  const KCPlayer::Progress& progress)
{
    // An empty progress map writes no list element at all; loadXml then simply finds no "levels"
    // or "packs".
    if (progress.empty())
        return;
    pugi::xml_node list = parent.append_child(listName);
    for (const auto& [name, properties] : progress) {
        pugi::xml_node entry = list.append_child(entryName);
        entry.append_attribute("name").set_value(name.c_str());
        properties.save(entry);
    }
}

void loadProgress(const pugi::xml_node& list, KCPlayer::Progress& progress)
{
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element)
            continue;
        KCPropertyMap properties;
        properties.load(entry);
        // A repeated name keeps its last entry, since each entry replaces the properties stored
        // under that key.
        progress[toXmlText(entry.attribute("name").value())] = properties;
    }
}

} // namespace

float KCPlayer::volumeFromStored(double stored)
{
    // Zero, negative and NaN all give silence, since a NaN also fails `> 0`.
    if (!(stored > 0.0))
        return 0.0f;
    // Values above 1 are read as percentages: 80 gives 0.8 and 250 gives 2.5, which is then capped
    // at 1. A stored 1.0 stays full volume.
    if (stored > 1.0)
        stored /= 100.0;
    return stored > 1.0 ? 1.0f : static_cast<float>(stored);
}

void KCPlayer::loadXml(const pugi::xml_node& element)
{
    // A name is held to what the name box takes; items and progress keep
    // their names as the file can hold them (see toXmlText): what is read is
    // what the next save writes, and they are found by the same names before
    // and after it.
    name = nameFromStored(element.attribute("name").value());
    soundVolume = volumeFromStored(parseDoublePart(element.attribute("sound_volume").value()));
    musicVolume = volumeFromStored(parseDoublePart(element.attribute("music_volume").value()));
    passedTutorial = readFlag(element.attribute("passed_tutorial"));
    gameCursor = readFlag(element.attribute("game_cursor"));

    if (pugi::xml_node list = element.child("playeritems")) {
        // Items are added to the map already held; entries that are not in the file keep their
        // counts.
        for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element)
                continue;
            items[toXmlText(item.attribute("name").value())] =
                itemCountInRange(parseInt64Part(item.attribute("count").value()));
        }
    }
    if (pugi::xml_node list = element.child("levels"))
        loadProgress(list, levelProgress);
    if (pugi::xml_node list = element.child("packs"))
        loadProgress(list, packProgress);
}

void KCPlayer::saveXml(pugi::xml_node element) const
{
    element.append_attribute("name").set_value(nameUtf8().c_str());
    element.append_attribute("sound_volume").set_value(toString(soundVolume).c_str());
    element.append_attribute("music_volume").set_value(toString(musicVolume).c_str());
    element.append_attribute("passed_tutorial").set_value(flagText(passedTutorial));
    element.append_attribute("game_cursor").set_value(flagText(gameCursor));

    // Unlike the progress lists, "playeritems" is always written, even when it is empty.
    pugi::xml_node list = element.append_child("playeritems");
    for (const auto& [item, count] : items) {
        pugi::xml_node entry = list.append_child("item");
        entry.append_attribute("name").set_value(item.c_str());
        entry.append_attribute("count").set_value(std::to_string(count).c_str());
    }
    saveProgress(element, "levels", "level", levelProgress);
    saveProgress(element, "packs", "pack", packProgress);
}

void KCPlayer::read(std::istream& in)
{
    std::string utf8;
    // Each field is applied only if it was read, so a stream that ends early leaves every later
    // field as it was.
    if (binary::readText(in, utf8))
        name = nameFromStored(utf8);
    if (binary::readF32(in, soundVolume))
        soundVolume = volumeFromStored(soundVolume);
    if (binary::readF32(in, musicVolume))
        musicVolume = volumeFromStored(musicVolume);
    uint8_t flag = 0;
    if (binary::readU8(in, flag))
        passedTutorial = flag != 0;
    if (binary::readU8(in, flag))
        gameCursor = flag != 0;
    uint32_t count = 0;
    if (!binary::readU32(in, count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        std::string item;
        uint32_t value = 0;
        if (!binary::readText(in, item) || !binary::readU32(in, value))
            return;
        // The count is read unsigned and then cast: anything above INT32_MAX turns negative and is
        // clamped to 0.
        items[toXmlText(item)] = itemCountInRange(static_cast<int32_t>(value));
    }
}

void KCPlayer::write(std::ostream& out) const
{
    binary::writeText(out, nameUtf8());
    binary::writeF32(out, soundVolume);
    binary::writeF32(out, musicVolume);
    binary::writeU8(out, passedTutorial ? 1 : 0);
    binary::writeU8(out, gameCursor ? 1 : 0);
    // The count comes first so read knows how many name and count pairs follow; level and pack
    // progress are not written.
    binary::writeU32(out, static_cast<uint32_t>(items.size()));
    for (const auto& [item, count] : items) {
        binary::writeText(out, item);
        binary::writeU32(out, static_cast<uint32_t>(count));
    }
}

bool KCPlayer::isNameCharacter(char32_t c)
{
    const std::wstring_view refused = KCWindow_Editbox::kRejected;
    return isFontCharacter(c) && refused.find(static_cast<wchar_t>(c)) == std::wstring_view::npos;
}

std::wstring KCPlayer::nameFromStored(std::string_view stored)
{
    std::wstring name;
    const char* at = stored.data();
    const char* const end = at + stored.size();
    // Each step reads one code point from `at`. Refused characters are dropped without counting,
    // so the limit counts only the characters kept, and anything past it is ignored.
    while (at < end && name.size() < kLongestName) {
        const char32_t c = nextCodePoint(at, end);
        if (isNameCharacter(c))
            name.push_back(static_cast<wchar_t>(c));
    }
    // A name nobody could see (no-break spaces only) would greet, list and
    // offer for deletion a profile by nothing at all.
    if (showsNothing(name))
        name.clear();
    return name;
}

int32_t KCPlayer::itemCountInRange(int64_t count)
{
    // Negative counts become 0 and large ones stop at kMostOfAnItem.
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMostOfAnItem));
}

int32_t KCPlayer::getItemCount(const std::string& item) const
{
    const auto found = items.find(item);
    // An item never stored counts as 0, and looking it up does not add it.
    return found == items.end() ? 0 : found->second;
}

void KCPlayer::setPackProperties(const std::string& pack, const KCPropertyMap& properties)
{
    // Replaces the whole property map of that pack instead of merging into it.
    packProgress[pack] = properties;
}

void KCPlayer::setLevelProperties(const std::string& level, const KCPropertyMap& properties)
{
    levelProgress[level] = properties;
}
