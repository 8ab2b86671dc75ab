/*
 * Loads one pack from its folder. It mounts the pack's folders, reads the card and the level grid,
 * names each grid level after a listed file and keeps the result as defaults for reset. Level
 * lookups, the next level and star counts all walk levelGrid.items, which createItem fills with
 * KCLevel objects. When nothing matches they fall back to the shared empty level instead of null.
 */
#include "engine/kit/KCPack.h"

#include <pugixml.hpp>

#include "engine/core/LoadError.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"

namespace {

// The document of a resource the pack cannot do without: the fatal load
// error when it is missing or has no element.
pugi::xml_document* requireXml(const std::string& resourceName)
{
    pugi::xml_document* document = KEV::xml::acquireXml(resourceName);
    if (!document || !document->document_element())
        showLoadError(resourceName);
    return document;
}

void mountFolder(const std::string& path)
{
    if (g_resourceManager)
        g_resourceManager->mount(path);
}

void unmountFolder(const std::string& path)
{
    if (g_resourceManager)
        g_resourceManager->unmount(path);
}

} // namespace

KCPagesItem* KCLevelPages::createItem(const pugi::xml_node& element, int32_t index)
{
    return new KCLevel(element, index, stringTable());
}

KCPack::KCPack()
{
    properties.setString("name", "empty");
    properties.setBool("is_open", false);
    properties.setBool("is_lock", false);
    properties.setString("inapp", "");
    properties.setUInt("price", 0);
    properties.setInt("condition_to_pass", 0);
    properties.setUInt("number", 0);
}

void KCPack::load(const std::string& folder, const KCLocalization* table, int32_t packKind,
                  const std::string& descriptionFile)
{
    kind = packKind;
    mountFolder(folder);
    mountFolder(folder + "/main");
    mountFolder(folder + "/image");
    properties.setString("name", folder);

    pugi::xml_document* card = requireXml(folder + "/main " + descriptionFile);
    loadFromElement(card->document_element(), table);
    KEV::xml::releaseXml(card);

    pugi::xml_document* grid = requireXml(folder + "/main pages.xml");
    levelGrid.load(grid->document_element(), table);
    KEV::xml::releaseXml(grid);
    levelGrid.placeItems();

    const std::vector<std::string> files = listFolder(folder);
    // Files and cards are paired by index. With 5 files and 4 cards, only 4 levels are named; with
    // 3 files, the fourth card keeps the default name "empty".
    for (size_t i = 0; i < files.size() && i < levelCount(); ++i) {
        const std::string& file = files[i];
        // The base ends at the first dot: "level05.xml" in pack02 gives the level "pack02.level05"
        // and the tutorial folder pack02/tutorial/level05.
        const std::string base = file.substr(0, file.find('.'));
        KCLevel* lvl = level(i);
        lvl->properties.setString("name", folder + "." + base);
        lvl->properties.setString("path", folder + " " + file);
        // Numbers count from 1, which nextLevel relies on: the level numbered n is followed by the
        // one at index n.
        lvl->properties.setUInt("number", static_cast<uint32_t>(i + 1));
        // Levels of tutorial packs start open; those of main packs start closed.
        lvl->properties.setBool("is_open", kind != KIND_MAIN);
        lvl->scanTutorialFolder(folder + "/tutorial/" + base);
    }
    // Only the pack's own properties are kept, so reset leaves level properties untouched.
    defaultProperties = properties;
}

void KCPack::unload()
{
    for (size_t i = 0; i < levelCount(); ++i)
        level(i)->unload();
    // unload relies on "name" still holding the folder that load set; the folders are unmounted in
    // the reverse order of mounting.
    const std::string folder = properties.getString("name");
    unmountFolder(folder + "/main");
    unmountFolder(folder + "/image");
    unmountFolder(folder);
}

// Level names hold a "." themselves ("pack02.level05"), so the key is what
// follows the last one.
const KCProperty* KCPack::findProperty(const std::string& key) const
{
    const size_t dot = key.rfind('.');
    if (dot == std::string::npos)
        return properties.find(key);
    // A level name that matches nothing reads from the empty level, so the result is null only
    // when the key itself is absent.
    return findLevel(key.substr(0, dot))->properties.find(key.substr(dot + 1));
}

KCProperty* KCPack::getProperty(const std::string& key)
{
    return const_cast<KCProperty*>(findProperty(key));
}

const KCProperty* KCPack::getProperty(const std::string& key) const
{
    return findProperty(key);
}

void KCPack::reset()
{
    properties = defaultProperties;
}

KCLevel* KCPack::level(size_t i) const
{
    // i must be below levelCount(). The cast holds because KCLevelPages::createItem makes only
    // KCLevel items.
    return static_cast<KCLevel*>(levelGrid.items[i]);
}

KCLevel* KCPack::findLevel(const std::string& levelName) const
{
    for (size_t i = 0; i < levelCount(); ++i)
        if (level(i)->properties.getString("name") == levelName)
            return level(i);
    return &emptyLevel();
}

KCLevel* KCPack::nextLevel() const
{
    if (!currentLevel)
        return &emptyLevel();
    const uint32_t next = currentLevel->properties.getUInt("number");
    // For the last level, say number 10 of 10, next is 10, which is out of range, so the empty
    // level comes back.
    return next < levelCount() ? level(next) : &emptyLevel();
}

KCLevel* KCPack::firstLevel() const
{
    return levelCount() ? level(0) : &emptyLevel();
}

float KCPack::progress() const
{
    if (levelCount() == 0)
        return 0.0f;
    size_t withStars = 0;
    for (size_t i = 0; i < levelCount(); ++i)
        if (level(i)->properties.getUInt("stars") != 0)
            ++withStars;
    // For example, 3 of 4 levels with any stars gives 0.75.
    return static_cast<float>(withStars) / static_cast<float>(levelCount());
}

int32_t KCPack::getStars() const
{
    uint32_t sum = 0;
    for (size_t i = 0; i < levelCount(); ++i)
        sum += level(i)->properties.getUInt("stars");
    return static_cast<int32_t>(sum);
}

int32_t KCPack::countThreeStarLevels() const
{
    int32_t count = 0;
    for (size_t i = 0; i < levelCount(); ++i)
        if (level(i)->properties.getUInt("stars") == 3)
            ++count;
    return count;
}

bool KCPack::tryOpen(int32_t stars)
{
    if (static_cast<uint32_t>(stars) < properties.getUInt("condition_to_pass"))
        return false;
    properties.setBool("is_open", true);
    // Only the first level is opened here.
    if (levelCount())
        level(0)->properties.setBool("is_open", true);
    return true;
}

KCPack& emptyPack()
{
    // Never loaded, so it has no levels, and firstLevel, findLevel and nextLevel on it give the
    // empty level.
    static KCPack pack;
    return pack;
}
