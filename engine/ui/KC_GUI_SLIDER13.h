#pragma once
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"
#include "engine/ui/KC_BASESLIDER.h"

namespace KEV {

// A slider drawn from one texture of 13 cells, left to right: the minus
// button (cells 0-2, one per state), the plus button (3-5), the runner
// (6-8), the end caps (9 and 11), the track strip (10) and the fill strip
// (12) that runs from the track's start to the runner.
class KC_GUI_SLIDER13 : public KC_BASESLIDER {
public:
    enum Quad { Q_MINUS, Q_PLUS, Q_RUNNER, Q_CAP_START, Q_CAP_END, Q_TRACK, Q_FILL, QUAD_COUNT };
    static constexpr int kCells = 13;

    // radius and buttonDistance are in cells: the parts' hot-spot radius
    // (half a cell when 0) and the part size the track is shortened by.
    KC_GUI_SLIDER13(int32_t id, std::string textureName, float minimum, float maximum, float step,
                    float value, float startX, float startY, float endX, float endY, float radius,
                    float buttonDistance);

    void draw() override;
    KC_GUI_EVENT* onKeyUp() override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // The cells of the three states and the strips along the track.
    void layoutParts();

    std::string textureName;
    float cell = 0.0f;
    std::unique_ptr<KCQuad> quads[QUAD_COUNT];
    bool created = false;

protected:
    void partsChanged() override;

private:
    void create(KCTexture* texture);
    void layoutFill();
    // Places a strip of the given length centred between two track points.
    void placeStrip(KCQuad& quad, float ax, float ay, float bx, float by);
    float angle = 0.0f;

public:
    // Given in cells; applied once the cell size is known.
    float radiusCells = 0.0f;
    // The track's ends as the layout gave them, in the parent's space; the
    // track is laid out from them again once the cell size is known.
    float rawStartX = 0.0f, rawStartY = 0.0f, rawEndX = 0.0f, rawEndY = 0.0f;
};

} // namespace KEV
