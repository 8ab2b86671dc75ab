#include "game/core/gcGameData.h"

#include "engine/core/G_SPRITE.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/LoadError.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/XmlReferences.h"
#include "engine/frame/AppFrame.h"
#include "engine/kit/KCSafeFile.h"
#include "game/core/gcPlayers.h"

#include <cmath>
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <pugixml.hpp>

namespace {

const char* const kEditionsFile = "data/share/main/other editions.xml";

// Hot-spot codes of the border sprites.
constexpr unsigned kUpperLeft = 0;
constexpr unsigned kUpperRight = 2;
constexpr unsigned kLowerLeft = 6;

// The sprite flag bits that make the border textures repeat over the sprite.
constexpr uint32_t kRepeatFlags = 0x18000;

// The XDG user data folder; empty when neither it nor a home folder is known.
// Relative values are ignored, as the XDG rules ask. Without HOME the home
// folder comes from the user database, never the current folder.
std::string userDataHome()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.local/share";
    return {};
}

void playWindowSound(void* context, const std::string& sound)
{
    auto* data = static_cast<gcGameData*>(context);
    if (data->state)
        data->state->soundManager.play(sound);
}

// Size, then texture coordinates from the size, so the texture repeats over it.
void resizeRepeating(KEV::G_SPRITE& sprite, float width, float height)
{
    sprite.setSize(width, height);
    sprite.fitTexCoords();
}

void drawAnchored(KEV::G_SPRITE& sprite, unsigned hotSpot, float x, float y)
{
    sprite.setHotSpotCode(hotSpot);
    if (KEV::KS_TRANSFORM3_AUTO* t = sprite.transform) {
        t->position[0] = x;
        t->position[1] = y;
        t->scale[0] = t->scale[1] = t->scale[2] = 1.0f;
    }
    sprite.draw();
}

} // namespace

bool isContainedPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return false;
    if (path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

gcGameData& gcGameData::instance()
{
    static gcGameData block;
    return block;
}

gcGameData::gcGameData() : state(std::make_unique<gcGameState>())
{
    state->windowManager.setClickSoundCallback(this, &playWindowSound);
}

gcGameData::~gcGameData() = default;

bool gcGameData::load()
{
    appSettings().nativeResolution = 1;
    if (!g_resourceManager || !state)
        return false;

    g_resourceManager->mount("");
    g_resourceManager->mount("data");
    mountShareFolders();

    pugi::xml_document* game = KEV::xml::requireXml("game.xml", "game.xml");
    settings.load(game->document_element());
    KEV::xml::releaseXml(game);

    if (!loadEditions()) {
        // The edition "game.xml" names is not among the editions.
        loadFailure = kEditionsFile;
        return false;
    }

    // The language folder comes from a setting: one that would lead out of
    // "data/" is no language, and the strings cannot be had.
    KCLanguage& language = state->language;
    language.unload();
    const std::string lang = settings.getString("lang");
    language.defaultLanguage = lang;
    language.fallbackLanguage = lang;
    language.basePath = "data/";
    language.archivePassword = archivePasswordSetting();
    pugi::xml_document* strings = isContainedPath(lang) ? language.getStrings("") : nullptr;
    if (!strings)
        showLoadError("strings.xml");
    KCLocalization& table = state->localization;
    table.clear();
    table.keyColumn = 1;
    table.textColumn = 2;
    table.build(strings->child("Workbook").child("Worksheet").child("Table").child("Row"));

    if (!loadDataXml()) {
        loadFailure = "data data.xml";
        return false;
    }

    state->noUserSettings = loadUserSettings() ? 0 : 1;
    applyFullscreen();

    if (!m_gameFactory)
        return false;
    state->game = m_gameFactory(*this);
    return state->game != nullptr;
}

bool gcGameData::loadEditions()
{
    pugi::xml_document* editions = KEV::xml::requireXml(kEditionsFile, kEditionsFile);
    const std::string wanted = settings.getString("edition");
    bool matched = false;
    // The map is never emptied between editions: a key the chosen edition
    // lacks keeps the value of an earlier one.
    for (pugi::xml_node edition : editions->document_element().children()) {
        editionSettings.load(edition);
        const KCProperty* type = editionSettings.find("type");
        if (type && type->getString() == wanted) {
            matched = true;
            break;
        }
    }
    KEV::xml::releaseXml(editions);

    pugi::xml_document* gameplay = KEV::xml::requireXml(editionSettings.getString("gameplay"), "edition.gameplay");
    gameplaySettings.load(gameplay->document_element());
    KEV::xml::releaseXml(gameplay);
    return matched;
}

bool gcGameData::loadDataXml()
{
    pugi::xml_document* document = KEV::xml::acquireXml("data data.xml");
    if (!document)
        return false;
    const pugi::xml_node ear = document->document_element().child("ear");
    earTile = std::make_unique<KEV::G_SPRITE>(ear.child("ear_tile"));
    earLine = std::make_unique<KEV::G_SPRITE>(ear.child("ear_line"));
    for (KEV::G_SPRITE* sprite : {earTile.get(), earLine.get()}) {
        sprite->flags |= kRepeatFlags;
        sprite->acquireTexture();
    }
    KEV::xml::releaseXml(document);
    return true;
}

std::string gcGameData::userFolder() const
{
    const std::string base = userDataHome();
    const std::string company = settings.getString("company");
    const std::string product = settings.getString("product");
    if (base.empty() || !isContainedPath(company) || !isContainedPath(product))
        return {};
    return base + "/" + company + "/" + product + "/";
}

bool gcGameData::saveSettings(std::string* error)
{
    const std::string folder = userFolder();
    if (folder.empty()) {
        if (error)
            *error = "no home folder is known";
        return false;
    }
    if (!createDirectories(folder)) {
        if (error)
            *error = "cannot create the folder " + folder;
        return false;
    }
    pugi::xml_document document;
    settings.save(document.append_child("game"));
    return saveXmlSafely(document, folder + "game.xml", error);
}

bool gcGameData::loadUserSettings()
{
    const std::string folder = userFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + "game.xml";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return false;
    // Only "fullscreen" is taken over. A damaged file, or one without the
    // key, leaves the configured value as it is.
    pugi::xml_document document;
    if (document.load_file(path.c_str())) {
        KCPropertyMap user;
        user.load(document.document_element());
        if (const KCProperty* fullscreen = user.find("fullscreen"))
            settings.setString("fullscreen", fullscreen->getString());
    }
    return true;
}

void gcGameData::setFullscreen(bool fullscreen)
{
    settings.setBool("fullscreen", fullscreen);
}

void gcGameData::applyFullscreen()
{
    const KCAppSettings& app = appSettings();
    if (app.desktopWidth < 1024 || app.desktopHeight < 768)
        setFullscreen(true);
    setDisplayMode(settings.getBool("fullscreen"));

    // height / 768 <= width / 1024, compared exactly.
    const int64_t width = app.desktopWidth, height = app.desktopHeight;
    pillarbox = 0;
    letterbox = 0;
    if (height * 1024 <= width * 768)
        pillarbox = 1;
    else
        letterbox = 1;
}

void gcGameData::drawBorders()
{
    if (settings.getInt("fullscreen") == 0 && !checkPlatform())
        return;
    const int32_t width = appSettings().desktopWidth, height = appSettings().desktopHeight;
    // No desktop size yet: there is no shape to fill.
    if (!earTile || !earLine || width <= 0 || height <= 0)
        return;
    KEV::G_SPRITE& tile = *earTile;
    KEV::G_SPRITE& line = *earLine;

    if (pillarbox) {
        const int32_t shown = static_cast<int32_t>(std::trunc(static_cast<double>(width) / height * 768.0));
        resizeRepeating(tile, static_cast<float>(3 * ((shown - 1024) / 2)), 768.0f);
        resizeRepeating(line, KEV::textures::textureWidth(line.texture), 768.0f);
        drawAnchored(tile, kUpperLeft, 1024.0f, 0.0f);
        drawAnchored(tile, kUpperRight, 0.0f, 0.0f);
        drawAnchored(line, kUpperLeft, 1024.0f, 0.0f);
        drawAnchored(line, kUpperRight, 0.0f, 0.0f);
    } else if (letterbox) {
        resizeRepeating(tile, 1024.0f, static_cast<float>((height - 768) / 2));
        resizeRepeating(line, static_cast<float>(width), KEV::textures::textureHeight(line.texture));
        drawAnchored(tile, kUpperLeft, 0.0f, 768.0f);
        drawAnchored(tile, kLowerLeft, 0.0f, 0.0f);
        drawAnchored(line, kUpperLeft, 0.0f, 768.0f);
        drawAnchored(line, kLowerLeft, 0.0f, 0.0f);
    }
}

int32_t gcGameData::platformCode() const
{
    return parsePlatform(editionSettings.getString("platform"));
}

bool gcGameData::checkPlatform() const
{
    const int32_t code = platformCode();
    return code == 2 || code == 3;
}

void gcGameData::muteSounds()
{
    if (!state)
        return;
    state->soundManager.setGroupVolume("music", 0.0f);
    state->soundManager.setGroupVolume("sounds", 0.0f);
}

void gcGameData::applyPlayerVolumes()
{
    if (!state)
        return;
    gcApplyPlayerVolumes(state->soundManager, state->playerManager.current());
}

void gcGameData::scanFolder(const std::string& folder)
{
    initPathsOnce();
    const std::string full = filePaths().resourcesFolder + folder;
    std::vector<std::string> entries;
    scanFolderEntries(full, entries, SCAN_FILES, "*");
    scanFolderEntries(full, entries, SCAN_FOLDERS, "*");
    for (std::string& entry : entries) {
        entry = folder + "/" + entry;
        scanFolder(entry);
    }
    shareRepositories.insert(shareRepositories.end(), entries.begin(), entries.end());
}

void gcGameData::mountShareFolders()
{
    scanFolder("data/share");
    if (!g_resourceManager)
        return;
    for (const std::string& path : shareRepositories)
        g_resourceManager->mount(path);
}

void gcGameData::unmountShareFolders()
{
    if (!g_resourceManager)
        return;
    for (const std::string& path : shareRepositories)
        g_resourceManager->unmount(path);
}

void gcGameData::shutdown()
{
    earTile.reset();
    earLine.reset();
    if (!state)
        return;
    if (state->game)
        state->game->shutdown();
    state->windowManager.destroyAll();
    state->packs.unloadAll();
    state->language.unload();
    if (g_resourceManager) {
        g_resourceManager->releaseUnused();
        unmountShareFolders();
        g_resourceManager->unmount("data");
        g_resourceManager->unmount("");
        g_resourceManager->releaseUnused();
    }
    state.reset();
}
