#pragma once
#include <memory>

#include "engine/core/G_SPRITE.h"
#include "engine/ui/KC_BASEPROGRESS.h"

namespace pugi {
class xml_node;
}

namespace KEV {

// A bar filled to a fraction, drawn from a two-part texture: its left half
// is the empty bar, its right half the full one.
class KC_GUI_PROGRESS_BAR : public KC_BASEPROGRESS {
public:
    // The layout reader sets the id.
    KC_GUI_PROGRESS_BAR();

    void draw() override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;
    // The fill becomes fraction x bar width wide; a fraction applied before
    // the bar is ready calls the changed callback at the first apply once it
    // is.
    void applyProgress() override;

    // Both sprites read the element's sprite keys; each then hangs under
    // the widget's transform.
    void loadSprites(const pugi::xml_node& element);

    std::unique_ptr<KC_GUI_CALLBACK> onChanged;
    bool changePending = false;
    // -1: taken from the sprite at the first texture acquisition.
    float barWidth = -1.0f;
    float barHeight = -1.0f;
    G_SPRITE background;
    G_SPRITE fill;

private:
    void hangSprite(G_SPRITE& sprite);
    // The fill sprite for the current fraction (once the bar has a size).
    void layoutFill();
    static void setTexel(G_SPRITE& sprite, float left, float right);
    // The fraction the fill shows.
    float m_laidOut = 0.0f;
};

} // namespace KEV
