/*
 * Runs a five-frame push button. hoverCheck moves the state between normal and hover depending on
 * whether the pointer lies inside the quad. onKeyDown turns hover into pressed on a left press,
 * and onKeyUp turns pressed into a click. Every state change goes through setState, which also
 * picks the quad's frame, so the shown frame follows state once acquireTextures has built the
 * quad. The hover test runs on each pointer move and again every 0.1 s from update, and setEnabled
 * switches between normal and disabled.
 */
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/base/KCRedraw.h"

#include "engine/base/FrameTime.h"
#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/base/KCInput.h"
#include "engine/ui/WidgetQuads.h"

namespace KEV {

namespace {
constexpr int kFrames = 5;
constexpr float kHoverInterval = 0.1f;
} // namespace

KC_GUI_BUTTON5::KC_GUI_BUTTON5(int32_t id, std::string name)
    : KC_GUI_OBJECT(id), textureName(std::move(name))
{
    kind = GUI_KIND_BUTTON5;
}

void KC_GUI_BUTTON5::showFrame()
{
    if (quad)
        quad->setFrame(kFrames, 1, state);
}

void KC_GUI_BUTTON5::setState(int32_t value)
{
    // showFrame follows so that the frame is picked from state after setShown has run.
    setShown(state, value);
    showFrame();
}

void KC_GUI_BUTTON5::resetState()
{
    setState(NORMAL);
}

bool KC_GUI_BUTTON5::pointerInside() const
{
    if (!quad)
        return false;
    float x = guiPointerX(), y = guiPointerY();
    KS_TRANSFORM3_AUTO::worldToLocal(x, y, *transform);
    // The bounds are strict and in the quad's local space, so a pointer exactly on an edge counts
    // as outside. The width is one frame's, e.g. 100 for a 500-pixel strip.
    return 0.0f < x && x < quad->width() && 0.0f < y && y < quad->height();
}

KC_GUI_EVENT* KC_GUI_BUTTON5::hoverCheck()
{
    const bool inside = pointerInside();
    // Only a normal button lights up, so a disabled one never enters hover.
    if (inside && state == NORMAL) {
        setState(HOVER);
        fireCallback(onPointerEntered);
        event.code = GUI_ENTERED;
        hot = true;
    } else if (!inside && (state == HOVER || state == PRESSED)) {
        // Leaving abandons a press.
        setState(NORMAL);
        fireCallback(onPointerLeft);
        event.code = GUI_LEFT;
        hot = false;
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_BUTTON5::update()
{
    event.code = GUI_NONE;
    hoverTimer += g_frameDt.load();
    // With 0.04 s frames the check runs on the third frame (0.12 s). Its event code is set, but
    // update still returns null, so only the callbacks carry it.
    if (hoverTimer >= kHoverInterval) {
        hoverTimer = 0.0f;
        hoverCheck();
    }
    return nullptr;
}

KC_GUI_EVENT* KC_GUI_BUTTON5::onMouseMove()
{
    event.code = GUI_NONE;
    return hoverCheck();
}

KC_GUI_EVENT* KC_GUI_BUTTON5::onKeyDown()
{
    event.code = GUI_NONE;
    if (hot && state == HOVER && input::leftWentDown()) {
        setState(PRESSED);
        fireCallback(onPressed);
        event.code = GUI_PRESSED;
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_BUTTON5::onKeyUp()
{
    event.code = GUI_NONE;
    if (hot && state == PRESSED && input::leftReleased()) {
        // The button goes to hover if the pointer is still inside and to normal otherwise; the
        // click is reported either way.
        setState(pointerInside() ? HOVER : NORMAL);
        fireCallback(onClicked);
        event.code = GUI_CLICKED;
    }
    return report();
}

void KC_GUI_BUTTON5::setEnabled(bool on)
{
    KC_GUI_OBJECT::setEnabled(on);
    // Enabling also drops any hover or press back to normal.
    setState(on ? NORMAL : DISABLED);
}

void KC_GUI_BUTTON5::draw()
{
    if (quad && visible)
        gui::drawQuad(*quad);
}

void KC_GUI_BUTTON5::acquireTextures()
{
    if (!quad) {
        KCTexture* texture = textures::acquireOrDefault(textureName);
        // Each frame is a fifth of the texture's width.
        quad = gui::makeQuad(texture, transform.get(), textures::textureWidth(texture) / kFrames,
                             textures::textureHeight(texture));
        showFrame();
    } else if (gui::retryQuadTexture(*quad, textureName)) {
        gui::setQuadExtent(*quad, textures::textureWidth(quad->texture) / kFrames,
                           textures::textureHeight(quad->texture));
    }
    // Alpha is reapplied so that a newly built or re-textured quad carries the widget's current
    // alpha.
    onAlphaChanged(alpha);
}

void KC_GUI_BUTTON5::releaseTextures()
{
    // The quad itself stays, so the next acquireTextures takes the retry branch and keeps the
    // frame of the current state.
    gui::releaseQuadTexture(quad.get());
}

void KC_GUI_BUTTON5::onAlphaChanged(float value)
{
    if (quad)
        setVertexAlpha(quad->vertices, quad->vertexCount, value);
}

} // namespace KEV
