#pragma once
#include "engine/base/WideText.h"
#include "engine/core/KCPropertyMap.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

// One player profile: name, volumes, tutorial and cursor flags, owned item
// counts and the saved progress of every level and pack. The game derives
// its own profile from it and extends the four persistence operations,
// calling these first.
class KCPlayer {
public:
    using ItemCounts = std::map<std::string, int32_t>;
    using Progress = std::map<std::string, KCPropertyMap>;

    KCPlayer() = default;
    KCPlayer(const KCPlayer&) = default;
    KCPlayer& operator=(const KCPlayer&) = default;
    virtual ~KCPlayer() = default;

    // Reads a "player" element into the profile; missing attributes take
    // the file's defaults (volumes 0, flags false), nothing is rejected. The
    // items and the level and pack entries the element holds replace the
    // profile's own of those names; the others stay as they were (a fresh
    // profile has none; the game reads over a copy of its new player).
    virtual void loadXml(const pugi::xml_node& element);
    // Fills a "player" element: attributes, "playeritems" always, "levels"
    // and "packs" only when there is progress.
    virtual void saveXml(pugi::xml_node element) const;
    // The binary record: little-endian, each field only while the stream is
    // good. Level and pack progress are not part of it.
    virtual void read(std::istream& in);
    virtual void write(std::ostream& out) const;

    // The stored count, 0 when the item is absent.
    int32_t getItemCount(const std::string& item) const;
    // The most of one item a profile holds. Purchases give a handful; a
    // larger count (or one below 0) can only come from an edited or damaged
    // file, and every count read is held to 0 ... kMostOfAnItem: the game
    // adds hearts and hints by these counts.
    static constexpr int32_t kMostOfAnItem = 999;
    static int32_t itemCountInRange(int64_t count);
    // The longest name a profile has, in characters (code points): what the
    // name box takes. A longer one can only come from an edited or damaged
    // file; a name read is held to it like the counts.
    static constexpr uint32_t kLongestName = 20;
    // A character the name box takes: one every font of the game draws
    // (isFontCharacter) and the box does not refuse (the blank and the signs
    // of KCWindow_Editbox::kRejected). A name of these is shown as it is
    // everywhere: in the list of profiles, the greeting, the question before
    // a profile is deleted.
    static bool isNameCharacter(char32_t c);
    // A name as a file stores it (UTF-8, anything at all) as the profile
    // holds it: its first kLongestName name characters, every other
    // character (and every byte that is no part of one) left out, so that it
    // may be empty; one that shows nothing (showsNothing: no-break spaces
    // only) is empty too, as the name box takes none such. Only as much of
    // the stored text as those take is read.
    static std::wstring nameFromStored(std::string_view stored);
    void setPackProperties(const std::string& pack, const KCPropertyMap& properties);
    void setLevelProperties(const std::string& level, const KCPropertyMap& properties);
    // A stored volume as a gain: files written on the old scale of 0 to 100
    // hold values above 1 and are read on that scale; anything else is a gain
    // already. The result is always within 0 to 1 (0 for what is no number).
    static float volumeFromStored(double stored);
    std::string nameUtf8() const { return ::wideToUtf8(name); }

    ItemCounts items;
    Progress packProgress;
    Progress levelProgress;
    std::wstring name;
    // Volumes are gains from 0 (silent) to 1 (full), as the sliders set them
    // and the sound groups take them.
    float soundVolume = 0.5f;
    float musicVolume = 0.5f;
    bool passedTutorial = false;
    bool gameCursor = true;
};
