#include "game/core/gcUserFolder.h"

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/kit/KCSafeFile.h"
#include "engine/kit/KCSavedXml.h"
#include "game/core/gcContainedPath.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>

#include <pugixml.hpp>

namespace {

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

} // namespace

std::string gcUserFolder(const KCPropertyMap& settings)
{
    const std::string base = userDataHome();
    const std::string company = settings.getString("company");
    const std::string product = settings.getString("product");
    if (base.empty() || !isContainedPath(company) || !isContainedPath(product))
        return {};
    return base + "/" + company + "/" + product + "/";
}

bool gcSaveUserSettings(const KCPropertyMap& settings, std::string* error)
{
    const std::string folder = gcUserFolder(settings);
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

KCSaveRead gcLoadUserSettings(KCPropertyMap& settings)
{
    const std::string folder = gcUserFolder(settings);
    if (folder.empty())
        return KCSaveRead::Missing;
    KCSavedXml file(
        folder + "game.xml", "game",
        {"Settings", "settings", "the game's own settings apply", "the settings of this session"});
    const KCSaveRead found = file.read();
    if (found != KCSaveRead::Read)
        return found;
    // Only "fullscreen" is taken over. A file without the key leaves the
    // configured value as it is.
    KCPropertyMap user;
    user.load(file.document.document_element());
    if (const KCProperty* fullscreen = user.find("fullscreen"))
        settings.setString("fullscreen", fullscreen->getString());
    return found;
}
