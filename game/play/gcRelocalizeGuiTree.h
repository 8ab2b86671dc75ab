#pragma once

class KCLocalization;
namespace KEV {
class KC_GUI_OBJECT;
}

// The load-time text pass over one of the game's own widget trees: every
// label's text is taken as a key and replaced by the game's localised text
// (the key itself when there is none). Nothing without a localisation.
void gcRelocalizeGuiTree(KEV::KC_GUI_OBJECT& widget, const KCLocalization* localisation);
