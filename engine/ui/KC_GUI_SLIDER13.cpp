/*
 * A slider drawn as seven quads cut from one texture of equal cells and turned to lie along its
 * track. The base slider holds the values, the track and the button and runner transforms. create,
 * at the first acquireTextures, derives the cell size, shortens and recentres the track and builds
 * the quads. layoutParts then picks each part's cell from its state and places the caps and
 * strips; partsChanged runs it after the base's own handling. The quads share one texture
 * reference, which is released and retaken for all of them at once.
 */
#include "engine/ui/KC_GUI_SLIDER13.h"

#include <cmath>

#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/ui/WidgetQuads.h"

namespace KEV {

namespace {
constexpr float kPi = 3.14159265358979f;
} // namespace

KC_GUI_SLIDER13::KC_GUI_SLIDER13(int32_t id, std::string name, float minimumValue,
                                 float maximumValue, float stepValue, float initial, float sx,
                                 float sy, float ex, float ey, float radius, float buttonDistance)
    : KC_BASESLIDER(id, 1.0f, minimumValue, maximumValue, stepValue, initial, sx, sy, ex, ey,
                    buttonDistance, radius),
      textureName(std::move(name)), radiusCells(radius), rawStartX(sx), rawStartY(sy),
      rawEndX(ex), rawEndY(ey)
{
    kind = GUI_KIND_SLIDER13;
}

void KC_GUI_SLIDER13::create(KCTexture* texture)
{
    const float height = textures::textureHeight(texture);
    // The cell width is the texture width divided by 13 in whole pixels, e.g. 260 gives 20.
    cell = static_cast<float>(static_cast<int>(textures::textureWidth(texture)) / kCells);

    // Both ends move half a cell towards each other; the widget stands at
    // their middle and the track becomes relative to it.
    float sx = rawStartX, sy = rawStartY, ex = rawEndX, ey = rawEndY;
    // E.g. start (0,0), end (100,0) and cell 20: the ends become (10,0) and (90,0), the widget
    // stands at (50,0), and the track runs from (-40,0) to (40,0). A track of zero length keeps
    // its ends as given.
    const float length = std::hypot(ex - sx, ey - sy);
    if (length > 0.0f) {
        const float dx = (ex - sx) / length * cell * 0.5f;
        const float dy = (ey - sy) / length * cell * 0.5f;
        sx += dx;
        sy += dy;
        ex -= dx;
        ey -= dy;
    }
    const float mx = (sx + ex) * 0.5f, my = (sy + ey) * 0.5f;
    setPosition(mx, my, 0.0f);
    // A radius of 0 falls back to half a cell.
    setHotSpotRadius(radiusCells > 0.0f ? radiusCells * cell : cell * 0.5f);
    setTrack(sx - mx, sy - my, ex - mx, ey - my);

    // The parts turn with the track; when the plus button does not lie
    // below the minus button they are turned round.
    angle = std::atan2(directionY, directionX);
    // A level track counts as not lying below, so it takes the extra half turn too.
    if (!(endY > startY))
        angle += kPi;

    // The buttons and runner draw on the base's part transforms so they follow the base's moves;
    // the caps and strips get transforms of their own under the widget's.
    KS_TRANSFORM3_AUTO* owners[QUAD_COUNT] = {partTransforms[MINUS].get(),
                                              partTransforms[PLUS].get(),
                                              partTransforms[RUNNER].get(),
                                              nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < QUAD_COUNT; ++i) {
        quads[i] = gui::makeQuad(texture, owners[i], cell, height);
        quads[i]->transform->parent = owners[i] ? owners[i]->parent : transform.get();
        quads[i]->transform->rotation[2] = angle;
    }
    quads[Q_CAP_START]->setFrame(kCells, 1, 9);
    quads[Q_CAP_END]->setFrame(kCells, 1, 11);
    quads[Q_TRACK]->setFrame(kCells, 1, 10);
    quads[Q_FILL]->setFrame(kCells, 1, 12);
    // Strips are a cell wide and as tall as their length, so a further quarter turn lays their
    // long side along the track.
    quads[Q_TRACK]->transform->rotation[2] = angle + kPi * 0.5f;
    quads[Q_FILL]->transform->rotation[2] = angle + kPi * 0.5f;
    created = true;
    layoutParts();
}

void KC_GUI_SLIDER13::placeStrip(KCQuad& quad, float ax, float ay, float bx, float by)
{
    // The length is the distance between the points, e.g. (-40,0) to (40,0) gives 80.
    gui::setQuadExtent(quad, cell, std::hypot(bx - ax, by - ay));
    quad.setHotSpot(4, 0.0f, 0.0f);
    quad.transform->position[0] = (ax + bx) * 0.5f;
    quad.transform->position[1] = (ay + by) * 0.5f;
}

void KC_GUI_SLIDER13::layoutFill()
{
    if (!created)
        return;
    const KS_TRANSFORM3_AUTO& runner = *partTransforms[RUNNER];
    // The fill runs from the track start to the runner's current position, so it is redone
    // whenever the parts are laid out.
    placeStrip(*quads[Q_FILL], startX, startY, runner.position[0], runner.position[1]);
}

void KC_GUI_SLIDER13::layoutParts()
{
    if (!created)
        return;
    // Each part's cell is its first cell plus its state, e.g. the plus button in state 1 uses cell
    // 4.
    quads[Q_MINUS]->setFrame(kCells, 1, states[MINUS]);
    quads[Q_PLUS]->setFrame(kCells, 1, 3 + states[PLUS]);
    quads[Q_RUNNER]->setFrame(kCells, 1, 6 + states[RUNNER]);
    for (int i = 0; i < QUAD_COUNT; ++i)
        quads[i]->setHotSpot(4, 0.0f, 0.0f);
    const float ends[2][2] = {{startX, startY}, {endX, endY}};
    for (int i = 0; i < 2; ++i) {
        KS_TRANSFORM3_AUTO& t = *quads[Q_CAP_START + i]->transform;
        t.position[0] = ends[i][0];
        t.position[1] = ends[i][1];
    }
    placeStrip(*quads[Q_TRACK], startX, startY, endX, endY);
    layoutFill();
}

void KC_GUI_SLIDER13::partsChanged()
{
    KC_BASESLIDER::partsChanged();
    layoutParts();
}

KC_GUI_EVENT* KC_GUI_SLIDER13::onKeyUp()
{
    KC_GUI_EVENT* result = KC_BASESLIDER::onKeyUp();
    // The base has called the clicked callback already; a release that
    // reports a code calls it once more.
    if (result)
        fireCallback(onClicked);
    return result;
}

void KC_GUI_SLIDER13::acquireTextures()
{
    if (!created) {
        create(textures::acquireOrDefault(textureName));
    } else if (textures::isDefaultTexture(quads[0]->texture)) {
        KCTexture* texture = textures::acquireOrDefault(textureName);
        for (auto& quad : quads)
            gui::setQuadTexture(*quad, texture);
    }
    onAlphaChanged(alpha);
}

void KC_GUI_SLIDER13::releaseTextures()
{
    if (!created)
        return;
    // The seven quads share one texture and one reference.
    KCTexture* texture = quads[0]->texture;
    textures::releaseToDefault(texture);
    // Every quad takes the pointer left after the release, so all seven stay alike and
    // acquireTextures can check quads[0] alone.
    for (auto& quad : quads)
        gui::setQuadTexture(*quad, texture);
}

void KC_GUI_SLIDER13::onAlphaChanged(float a)
{
    for (auto& quad : quads) {
        if (quad)
            setVertexAlpha(quad->vertices, quad->vertexCount, a);
    }
}

void KC_GUI_SLIDER13::draw()
{
    if (!created)
        return;
    // Caps and strips are drawn first so the buttons and runner lie on top; the fill is drawn over
    // the track.
    for (Quad q : {Q_CAP_START, Q_CAP_END, Q_TRACK, Q_FILL, Q_MINUS, Q_PLUS, Q_RUNNER})
        gui::drawQuad(*quads[q]);
}

} // namespace KEV
