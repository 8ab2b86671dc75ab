#pragma once
#include <string>
#include <vector>

#include "engine/kit/KCPagesItem.h"

// One puzzle of a pack, shown as one card of the pack's level grid. Its
// properties: "name" (pack folder "." level base name), "path" (the level
// file's resource name), "is_open", "score", "stars", "number", "time",
// "play_count".
class KCLevel : public KCPagesItem {
public:
    // An empty level: the default properties, no card.
    KCLevel();
    // A level card read from its grid element; the default properties then
    // replace any the element gave.
    KCLevel(const pugi::xml_node& element, int32_t index, const KCLocalization* table);

    // Unmounts the tutorial folder when the level has one.
    void unload() override;

    // Lists the plain files of the folder as tutorial files ("folder file");
    // when there is one at least, mounts the folder and keeps it.
    void scanTutorialFolder(const std::string& folder);

    std::string tutorialFolder;
    std::vector<std::string> tutorialFiles;

private:
    void setDefaults();
};

// The level every lookup that finds nothing returns.
KCLevel& emptyLevel();
