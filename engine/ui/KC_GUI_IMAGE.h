#pragma once
#include <memory>
#include <string>

#include "engine/core/G_ANIMATION.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace pugi {
class xml_node;
}

namespace KEV {

// An animation shown inside a widget tree, placed by the widget's transform.
// Windows' scripted animation bots drive it.
class KC_GUI_IMAGE : public KC_GUI_OBJECT {
public:
    // Reads "ID", the animation's own keys and the anchor "HOT_SPOT".
    explicit KC_GUI_IMAGE(const pugi::xml_node& element);

    // Advances the animation; always null.
    KC_GUI_EVENT* update() override;
    void draw() override;
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    float width() const override;
    float height() const override;
    // Images sharing a texture draw next to each other.
    int32_t groupKey() const override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // A new texture name; a loaded texture is swapped at once.
    void setAnimation(const std::string& name);

    G_ANIMATION animation;
};

} // namespace KEV
