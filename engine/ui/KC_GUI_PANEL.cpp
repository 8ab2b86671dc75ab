/*
 * Panels that draw either one textured quad or a nine-piece frame, with pointer handling shared
 * through KC_GUI_PANEL_DRAG. Each panel's onMouseMove, onKeyDown and onKeyUp hand the panel to its
 * drag member. The drag member hit-tests a rectangle hot spot, fires the panel's callbacks and
 * returns an event code, which the panel passes to report. The quads and the hot spot are made
 * together at the first acquireTextures, so setSize, layout and draw leave the quads alone before
 * then. Later acquisitions only retry the textures, and every acquisition ends by reapplying the
 * current alpha.
 */
#include "engine/ui/KC_GUI_PANEL.h"

#include <algorithm>

#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/base/KCInput.h"
#include "engine/ui/WidgetQuads.h"

namespace KEV {

namespace {

constexpr int kCentreAnchor = 4;

// Builds a rectangle hot spot, w by h, that follows transform; the caller keeps it in its drag
// member.
std::unique_ptr<KC_GUI_HOTSPOT> rectangleOn(KS_TRANSFORM3_AUTO* transform, float w, float h)
{
    auto spot = std::make_unique<KC_GUI_HOTSPOT>();
    spot->kind = KC_GUI_HOTSPOT::RECTANGLE;
    spot->width = w;
    spot->height = h;
    spot->transform = transform;
    return spot;
}

} // namespace

// ---- shared pointer handling ---------------------------------------------------

int32_t KC_GUI_PANEL_DRAG::onMouseMove(KC_GUI_OBJECT& panel)
{
    int32_t code = GUI_NONE;
    // Hover is tracked across calls, so the entered and left callbacks fire once per crossing
    // rather than on every move.
    const bool inside = hitTestHotSpot(hotSpot.get(), panel.pointerX, panel.pointerY);
    if (inside && !hovered) {
        fireCallback(panel.onPointerEntered);
        code = GUI_ENTERED;
        hovered = true;
    } else if (!inside && hovered) {
        fireCallback(panel.onPointerLeft);
        code = GUI_LEFT;
        hovered = false;
    }
    // A drag overrides an entered or left code from the same move: those callbacks still fire, but
    // only GUI_DRAGGED is returned. The grab offset is kept, e.g. a grab 10 px right of the anchor
    // with the pointer at x 250 puts the panel at x 240.
    if (held && movable) {
        panel.setPosition(panel.pointerX - static_cast<float>(grabX),
                          panel.pointerY - static_cast<float>(grabY), 0.0f);
        fireCallback(dragCallback);
        code = GUI_DRAGGED;
    }
    return code;
}

int32_t KC_GUI_PANEL_DRAG::onKeyDown(KC_GUI_OBJECT& panel)
{
    if (!input::leftWentDown())
        return GUI_NONE;
    // A left press outside the panel clears hot, so a later release over it does not count as a
    // click.
    if (!hovered) {
        panel.hot = false;
        return GUI_NONE;
    }
    // The offset from the panel's anchor to the pointer, truncated to whole pixels, is what
    // onMouseMove subtracts so the same point stays under the pointer.
    grabX = static_cast<int32_t>(panel.pointerX - panel.transform->position[0]);
    grabY = static_cast<int32_t>(panel.pointerY - panel.transform->position[1]);
    held = true;
    panel.hot = true;
    fireCallback(panel.onPressed);
    return GUI_PRESSED;
}

int32_t KC_GUI_PANEL_DRAG::onKeyUp(KC_GUI_OBJECT& panel)
{
    // A click needs all three: the pointer over the panel, a press that began on it (hot) and a
    // left release.
    if (!(hovered && panel.hot && input::leftReleased()))
        return GUI_NONE;
    held = false;
    fireCallback(panel.onClicked);
    return GUI_CLICKED;
}

// ---- panel -----------------------------------------------------------------------

KC_GUI_PANEL::KC_GUI_PANEL(int32_t id, std::string name)
    : KC_GUI_OBJECT(id), textureName(std::move(name))
{
    kind = GUI_KIND_PANEL;
}

KC_GUI_EVENT* KC_GUI_PANEL::onMouseMove()
{
    return report(drag.onMouseMove(*this));
}

KC_GUI_EVENT* KC_GUI_PANEL::onKeyDown()
{
    return report(drag.onKeyDown(*this));
}

KC_GUI_EVENT* KC_GUI_PANEL::onKeyUp()
{
    return report(drag.onKeyUp(*this));
}

void KC_GUI_PANEL::setSize(int32_t w, int32_t h)
{
    // A size set before the quad exists is stored here but replaced by the texture's size at the
    // first acquireTextures.
    panelWidth = static_cast<float>(w);
    panelHeight = static_cast<float>(h);
    if (!quad)
        return;
    gui::setQuadExtent(*quad, panelWidth, panelHeight);
    // The new extent is re-anchored at the centre so the panel grows equally about its position;
    // the hot spot exists whenever the quad does, since both are made together.
    quad->setHotSpot(kCentreAnchor, 0.0f, 0.0f);
    drag.hotSpot->width = panelWidth;
    drag.hotSpot->height = panelHeight;
}

void KC_GUI_PANEL::acquireTextures()
{
    if (!created) {
        KCTexture* texture = textures::acquireOrDefault(textureName);
        quad = gui::makeQuad(texture, transform.get(), textures::textureWidth(texture),
                             textures::textureHeight(texture));
        quad->setHotSpot(kCentreAnchor, 0.0f, 0.0f);
        // The panel's size starts as its texture's size.
        panelWidth = quad->width();
        panelHeight = quad->height();
        drag.hotSpot = rectangleOn(transform.get(), panelWidth, panelHeight);
        created = true;
    } else {
        gui::retryQuadTexture(*quad, textureName);
    }
    // New or retried vertices take the panel's current alpha.
    onAlphaChanged(alpha);
}

void KC_GUI_PANEL::releaseTextures()
{
    gui::releaseQuadTexture(quad.get());
}

void KC_GUI_PANEL::onAlphaChanged(float value)
{
    // Before the first acquisition there is no quad; the alpha is applied at creation instead.
    if (quad)
        setVertexAlpha(quad->vertices, quad->vertexCount, value);
}

void KC_GUI_PANEL::draw()
{
    if (quad && visible)
        gui::drawQuad(*quad);
}

// ---- nine-part panel -----------------------------------------------------------------

namespace {

// Pieces are numbered row by row, so piece i sits at column i % 3 and row i / 3.
enum Piece { TL, TOP, TR, LEFT, MID, RIGHT, BL, BOTTOM, BR };

// The anchor of each piece: the point of its own that touches the centre piece.
constexpr int kAnchor[9] = {8, 7, 6, 5, 4, 3, 2, 1, 0};

} // namespace

KC_GUI_PANEL9::KC_GUI_PANEL9(int32_t id, std::array<std::string, kPieces> names)
    : KC_GUI_OBJECT(id), textureNames(std::move(names))
{
    kind = GUI_KIND_PANEL9;
}

KC_GUI_EVENT* KC_GUI_PANEL9::onMouseMove()
{
    return report(drag.onMouseMove(*this));
}

KC_GUI_EVENT* KC_GUI_PANEL9::onKeyDown()
{
    return report(drag.onKeyDown(*this));
}

KC_GUI_EVENT* KC_GUI_PANEL9::onKeyUp()
{
    return report(drag.onKeyUp(*this));
}

void KC_GUI_PANEL9::setSize(int32_t w, int32_t h)
{
    // Before create the minimum is 0, so only negative sizes are raised here; create raises the
    // size to the corners' once they are known.
    panelWidth = std::max(minWidth, static_cast<float>(w));
    panelHeight = std::max(minHeight, static_cast<float>(h));
    layout();
}

void KC_GUI_PANEL9::create()
{
    for (int i = 0; i < kPieces; ++i) {
        KCTexture* texture = textures::acquireOrDefault(textureNames[static_cast<size_t>(i)]);
        auto& quad = quads[static_cast<size_t>(i)];
        quad = gui::makeQuad(texture, nullptr, textures::textureWidth(texture),
                             textures::textureHeight(texture));
        // Each piece keeps its own transform under the panel's, so moving the panel moves all nine
        // while layout sets their offsets.
        quad->transform->parent = transform.get();
    }
    // The minimum is the two corners edge to edge, which leaves a centre of zero width.
    minWidth = quads[TL]->width() + quads[TR]->width();
    minHeight = quads[TL]->height() + quads[BL]->height();
    // A size below the corners cannot be drawn: the frame takes its minimum.
    panelWidth = std::max(panelWidth, minWidth);
    panelHeight = std::max(panelHeight, minHeight);
    drag.hotSpot = rectangleOn(transform.get(), panelWidth, panelHeight);
    created = true;
    layout();
}

void KC_GUI_PANEL9::layout()
{
    if (!created)
        return;
    // cw and ch are the centre's size, e.g. a 100 wide panel with 10 wide corners has cw 80.
    const float cw = panelWidth - quads[TL]->width() - quads[TR]->width();
    const float ch = panelHeight - quads[TL]->height() - quads[BL]->height();
    auto resize = [](KCQuad& quad, float w, float h) {
        gui::setQuadExtent(quad, w, h);
        const float tw = textures::textureWidth(quad.texture), th = textures::textureHeight(quad.texture);
        // The texture span grows with the stretched size, e.g. a 48 wide edge on a 16 wide texture
        // spans 3 texture widths; a texture of no width keeps a span of 1.
        quad.texRight = quad.texLeft + (tw > 0.0f ? w / tw : 1.0f);
        quad.texBottom = quad.texTop + (th > 0.0f ? h / th : 1.0f);
        quad.setTexRect();
    };
    // Edges stretch only along their length; the corners keep their own size.
    resize(*quads[MID], cw, ch);
    resize(*quads[TOP], cw, quads[TOP]->height());
    resize(*quads[BOTTOM], cw, quads[BOTTOM]->height());
    resize(*quads[LEFT], quads[LEFT]->width(), ch);
    resize(*quads[RIGHT], quads[RIGHT]->width(), ch);
    for (int i = 0; i < kPieces; ++i) {
        KCQuad& quad = *quads[static_cast<size_t>(i)];
        quad.setHotSpot(kAnchor[i], 0.0f, 0.0f);
        const int column = i % 3, row = i / 3;
        // Columns 0, 1 and 2 go to -cw/2, 0 and +cw/2. With each piece anchored at the point that
        // touches the centre, an 80 wide centre meets the side pieces at -40 and +40.
        quad.transform->position[0] = static_cast<float>(column - 1) * cw / 2.0f;
        quad.transform->position[1] = static_cast<float>(row - 1) * ch / 2.0f;
    }
    // The hot spot covers the whole frame, corners included.
    drag.hotSpot->width = panelWidth;
    drag.hotSpot->height = panelHeight;
    // The hit test measures from the frame's top-left corner.
    transform->hotspot[0] = cw / 2.0f + quads[TL]->width();
    transform->hotspot[1] = ch / 2.0f + quads[TL]->height();
}

void KC_GUI_PANEL9::acquireTextures()
{
    if (!created) {
        create();
    } else {
        for (int i = 0; i < kPieces; ++i)
            gui::retryQuadTexture(*quads[static_cast<size_t>(i)], textureNames[static_cast<size_t>(i)]);
    }
    onAlphaChanged(alpha);
}

void KC_GUI_PANEL9::releaseTextures()
{
    for (auto& quad : quads)
        gui::releaseQuadTexture(quad.get());
}

void KC_GUI_PANEL9::onAlphaChanged(float value)
{
    for (auto& quad : quads)
        if (quad)
            setVertexAlpha(quad->vertices, quad->vertexCount, value);
}

void KC_GUI_PANEL9::draw()
{
    // Nothing is drawn before create; pieces are drawn row by row, top-left first.
    if (!created)
        return;
    for (auto& quad : quads)
        gui::drawQuad(*quad);
}

int KC_GUI_PANEL9::textRoomAt(float x, int alignment) const
{
    const KS_TRANSFORM3_AUTO world = transform->getAbsolute();
    // The corners' width is the frame's border; the plain middle is inside.
    const float border = minWidth / 2.0f;
    const float left = world.position[0] - panelWidth / 2.0f + border;
    const float right = world.position[0] + panelWidth / 2.0f - border;
    // A point on a border, or beyond it, gets no room.
    if (x < left || x > right)
        return 0;
    const int column = alignment % 3;
    // Alignment column 0 runs text rightwards and column 2 leftwards; a centred line gets twice
    // the nearer side. E.g. a panel at x 200, 100 wide with minWidth 20, has inner edges 160 and
    // 240, so x 180 gets 2 x 20 = 40.
    const float room = column == 0 ? right - x : column == 2 ? x - left : 2.0f * std::min(x - left, right - x);
    return static_cast<int>(room);
}

} // namespace KEV
