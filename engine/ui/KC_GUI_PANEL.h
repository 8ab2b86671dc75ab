#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// The pointer handling both panel kinds share: hover (3, 4), press (7),
// click (8) and, for a movable panel, following the pointer while held (9).
// A release away from a held panel leaves it held: the next moves still drag
// it and the next release over it clicks it.
struct KC_GUI_PANEL_DRAG {
    explicit KC_GUI_PANEL_DRAG(bool movableIn) : movable(movableIn) {}

    bool movable;
    std::unique_ptr<KC_GUI_CALLBACK> dragCallback;
    int32_t grabX = 0;
    int32_t grabY = 0;
    std::unique_ptr<KC_GUI_HOTSPOT> hotSpot;
    bool hovered = false;
    bool held = false;

    // Each answers the event code of the call (0 for none).
    int32_t onMouseMove(KC_GUI_OBJECT& panel);
    int32_t onKeyDown(KC_GUI_OBJECT& panel);
    int32_t onKeyUp(KC_GUI_OBJECT& panel);
};

// A panel of one textured quad, anchored at its centre, that can be dragged.
class KC_GUI_PANEL : public KC_GUI_OBJECT {
public:
    KC_GUI_PANEL(int32_t id, std::string textureName);

    void draw() override;
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;
    void setSize(int32_t width, int32_t height) override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    KC_GUI_PANEL_DRAG drag{true};
    std::string textureName;
    // The panel's size (width() and height() stay the base's 0).
    float panelWidth = 0.0f;
    float panelHeight = 0.0f;
    std::unique_ptr<KCQuad> quad;
    bool created = false;
};

// A frame of nine quads whose edges and centre grow with the panel's size
// while the corners keep theirs; centred on the panel's position. Pieces in
// the order TX_1_1 (top-left) ... TX_3_3 (bottom-right), row by row.
class KC_GUI_PANEL9 : public KC_GUI_OBJECT {
public:
    static constexpr int kPieces = 9;

    KC_GUI_PANEL9(int32_t id, std::array<std::string, kPieces> textureNames);

    void draw() override;
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;
    // Never below the minimum size once the textures are known.
    void setSize(int32_t width, int32_t height) override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // Places and sizes the nine pieces (once they exist).
    void layout();
    // The width a line of text anchored at world x with that 3x3 alignment
    // code has between the frame's side pieces; 0 when x lies outside.
    int textRoomAt(float x, int alignment) const;

    KC_GUI_PANEL_DRAG drag{false};
    float panelWidth = 0.0f;
    float panelHeight = 0.0f;
    float minWidth = 0.0f;
    float minHeight = 0.0f;
    std::array<std::unique_ptr<KCQuad>, kPieces> quads;
    std::array<std::string, kPieces> textureNames;
    bool created = false;

private:
    void create();
};

} // namespace KEV
