#pragma once
// The frame of the 1024 x 768 picture on the screen: the window mode, taken
// from the setting "fullscreen", and the borders that fill the rest of the
// desktop around the picture.
#include <cstdint>
#include <memory>

class KCPropertyMap;
namespace KEV {
class G_SPRITE;
}
namespace pugi {
class xml_node;
}

class gcScreenFrame {
public:
    // The frame reads and writes "fullscreen" in the game settings.
    explicit gcScreenFrame(KCPropertyMap& settings);
    ~gcScreenFrame();
    gcScreenFrame(const gcScreenFrame&) = delete;
    gcScreenFrame& operator=(const gcScreenFrame&) = delete;

    // Creates the border sprites from the children "ear_tile" and "ear_line".
    void loadBorders(const pugi::xml_node& ear);
    void releaseBorders();

    // Stores the flag in "fullscreen"; applyFullscreen applies it.
    void setFullscreen(bool fullscreen);
    // Display mode and border flags from the desktop size.
    void applyFullscreen();
    // The borders around the picture, every frame: in fullscreen, and in a
    // window too when `framedInWindow`.
    void drawBorders(bool framedInWindow);

    // The border sprites "ear_tile" and "ear_line"; null until loadBorders.
    std::unique_ptr<KEV::G_SPRITE> earTile;
    std::unique_ptr<KEV::G_SPRITE> earLine;
    // Screen wider than 4:3 / taller than 4:3; set by applyFullscreen.
    uint8_t pillarbox = 0;
    uint8_t letterbox = 0;

private:
    KCPropertyMap& m_settings;
};
