#pragma once
#include <string>

namespace pugi {
class xml_document;
}

// Chooses and mounts the folder of the current language (base path +
// language name, below the resources folder) and holds its "strings.xml".
class KCLanguage {
public:
    std::string defaultLanguage;
    std::string fallbackLanguage;
    std::string currentLanguage; // the mounted one; empty when none
    std::string basePath;        // the game sets "data/"
    std::string archivePassword; // kept with the language settings; never logged

    // The strings document of `language` ("" means the default language),
    // switching the mounted folder when another language is current. None
    // when no "strings.xml" loads.
    pugi::xml_document* getStrings(const std::string& language);

    // Mounts the wanted language, else the default, else the fallback.
    void mount(const std::string& language);
    bool tryMount(const std::string& language);
    std::string folderPath(const std::string& language) const;
    // Releases the document and unmounts the current language's folder.
    void unload();

    pugi::xml_document* document() const { return m_document; }

private:
    pugi::xml_document* m_document = nullptr;
};
