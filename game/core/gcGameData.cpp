/*
 * Loads the game's configuration in a fixed order and takes it down again at exit. load mounts the
 * root, "data" and the share folders, then reads "game.xml" into settings. It picks the edition
 * and its gameplay settings, builds the localisation table, creates the border sprites, locks the
 * per-user folder, reads the user settings and finally makes the game object through the
 * registered factory. Every step works on the one state made in the constructor. shutdown stops
 * the game first, releases windows, packs and language, unmounts the folders and then drops the
 * state.
 */
#include "game/core/gcGameData.h"

#include "engine/base/KCLog.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/WideText.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/LoadError.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/XmlReferences.h"
#include "engine/kit/KCFolderLock.h"
#include "game/core/gcContainedPath.h"
#include "game/core/gcPlayers.h"
#include "game/core/gcUserFolder.h"

#include <pugixml.hpp>

namespace {

const char* const kEditionsFile = "data/share/main/other editions.xml";

// The window manager's click-sound callback; context is the block that registered it, and once
// shutdown has dropped the state no sound plays.
void playWindowSound(void* context, const std::string& sound)
{
    auto* data = static_cast<gcGameData*>(context);
    if (data->state)
        data->state->soundManager.play(sound);
}

} // namespace

gcGameData& gcGameData::instance()
{
    // A function-local static: built on the first call and destroyed at program exit.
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
    // Cleared so that only this load's lock failure is reported.
    alreadyRunning = false;
    if (!g_resourceManager || !state)
        return false;

    // Mounted root first, then "data", then the share folders; shutdown unmounts them in the
    // reverse order.
    g_resourceManager->mount("");
    g_resourceManager->mount("data");
    shareFolders.mount();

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
    // Each row of the sheet's table gives its key in column 1 and its text in column 2; build
    // starts from the first row.
    table.keyColumn = 1;
    table.textColumn = 2;
    table.build(strings->child("Workbook").child("Worksheet").child("Table").child("Row"));

    if (!loadDataXml()) {
        loadFailure = "data data.xml";
        return false;
    }

    // Before any save is read: a second copy of the game on the same saves
    // would save over the first one's progress, and it over the second's.
    if (!lockUserFolder())
        return false;
    const KCSaveRead userSettings = gcLoadUserSettings(settings);
    // A missing file gives 1; an unreadable one still exists, but it makes the settings
    // unwritable, so saveSettings will not overwrite it.
    state->noUserSettings = userSettings == KCSaveRead::Missing ? 1 : 0;
    m_userSettingsWritable = userSettings != KCSaveRead::Unreadable;
    // Runs after the user settings were loaded into settings, so their window mode is the one
    // applied.
    applyFullscreen();

    if (!m_gameFactory)
        return false;
    // Made last, once the configuration, the strings and the folder lock are in place; a null game
    // fails the load.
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
        // Editions load over the same map until one's "type" equals the wanted edition, so the
        // gameplay file below comes from that edition, or from the last one when none matched.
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
    // The borders come from the root element's "ear" child.
    screenFrame.loadBorders(document->document_element().child("ear"));
    KEV::xml::releaseXml(document);
    return true;
}

std::string gcGameData::userFolder() const
{
    return gcUserFolder(settings);
}

bool gcGameData::saveSettings(std::string* error)
{
    // Never over a file that could not be read: the player was told so.
    return !m_userSettingsWritable || gcSaveUserSettings(settings, error);
}

bool gcGameData::lockUserFolder()
{
    const std::string folder = userFolder();
    // An empty folder has nothing to lock, and the load goes on.
    if (folder.empty())
        return true;
    std::string why;
    switch (lockSaveFolder(folder, &why)) {
    case KCFolderLock::Held:
        return true;
    case KCFolderLock::InUse: {
        // Lets the caller tell this failure apart from the others; the message texts come from the
        // localisation built earlier in load.
        alreadyRunning = true;
        const KCLocalization& texts = state->localization;
        showMessageBox(wideToUtf8(texts.get("windowname_txt_premium")),
                       wideToUtf8(texts.get("msg_txt_already_running")));
        return false;
    }
    case KCFolderLock::NotLocked:
        // Nothing the player could do about it: the game runs, unguarded.
        logLine("The save folder cannot be locked (%s): another copy of the game started on it would "
                "not be noticed.",
                why.c_str());
        return true;
    }
    return true;
}

void gcGameData::drawBorders()
{
    screenFrame.drawBorders(checkPlatform());
}

int32_t gcGameData::platformCode() const
{
    return parsePlatform(editionSettings.getString("platform"));
}

bool gcGameData::checkPlatform() const
{
    const int32_t code = platformCode();
    // The codes are the ones parsePlatform gives for the edition's "platform" setting.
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

void gcGameData::shutdown()
{
    screenFrame.releaseBorders();
    if (!state)
        return;
    // The game goes first: it holds on to the windows and packs released next.
    if (state->game)
        state->game->shutdown();
    state->windowManager.destroyAll();
    state->packs.unloadAll();
    state->language.unload();
    if (g_resourceManager) {
        // Unused resources are released both before and after the folders are unmounted.
        g_resourceManager->releaseUnused();
        unmountShareFolders();
        g_resourceManager->unmount("data");
        g_resourceManager->unmount("");
        g_resourceManager->releaseUnused();
    }
    // Destroys the state's members in reverse order of declaration, with the game object first
    // (see gcGameState's destructor).
    state.reset();
}
