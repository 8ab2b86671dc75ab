/*
 * Runs a five-frame check box whose look is its state plus two flags: whether the pointer is over
 * the box while checked, and whether a press awaits its release. onMouseMove, onKeyDown and
 * onKeyUp change these only through setLook, which asks for a redraw only when the box frame or
 * the mark changes. draw picks the frames itself, drawing the box and then the mark for a checked
 * box. acquireTextures builds the quad and a rectangle hot spot on the widget's transform, and a
 * size given to setSize overrides the texture's frame size.
 */
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/base/KCRedraw.h"

#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/ui/WidgetQuads.h"

namespace KEV {

namespace {
constexpr int kFrames = 5;
} // namespace

KC_GUI_CHECKBOX5::KC_GUI_CHECKBOX5(int32_t id, std::string name)
    : KC_GUI_CHECKBOX_INTERFACE(id), textureName(std::move(name))
{
    kind = GUI_KIND_CHECKBOX5;
}

void KC_GUI_CHECKBOX5::showFrame(int32_t frame)
{
    if (quad)
        quad->setFrame(kFrames, 1, frame);
}

void KC_GUI_CHECKBOX5::applySize(float w, float h)
{
    if (!quad)
        return;
    // The hot spot is sized with the quad so that hit tests match what is drawn.
    gui::setQuadExtent(*quad, w, h);
    hotSpot->width = w;
    hotSpot->height = h;
}

void KC_GUI_CHECKBOX5::setSize(int32_t w, int32_t h)
{
    m_sizeGiven = true;
    m_width = static_cast<float>(w);
    m_height = static_cast<float>(h);
    applySize(m_width, m_height);
}

int32_t KC_GUI_CHECKBOX5::boxFrame() const
{
    if (state != CHECKED)
        return state;
    // While checked, the box frame is 0 when the pointer is away, 1 when it is over the box, and 2
    // when a press is pending.
    return !pointerOverChecked ? 0 : (pressPending ? 2 : 1);
}

void KC_GUI_CHECKBOX5::setLook(int32_t newState, bool overChecked, bool pending)
{
    // The box frame and whether the mark lies over it are all it draws;
    // the flags alone change nothing shown while the box is unchecked.
    const int32_t boxBefore = boxFrame();
    const bool markBefore = state == CHECKED;
    state = newState;
    pointerOverChecked = overChecked;
    pressPending = pending;
    // For example, a checked box with the pointer over it (box 1) that is then pressed (box 2)
    // redraws. Flags set on an unchecked box leave box 0 and cause no redraw.
    if (boxFrame() != boxBefore || (state == CHECKED) != markBefore)
        requestRedraw();
    showFrame(state);
}

void KC_GUI_CHECKBOX5::setChecked(bool checked, bool)
{
    // The instant argument is unused because the change shows at once; the two flags are kept as
    // they are.
    setLook(checked ? CHECKED : UNCHECKED, pointerOverChecked, pressPending);
}

KC_GUI_EVENT* KC_GUI_CHECKBOX5::onMouseMove()
{
    event.code = GUI_NONE;
    const bool inside = hitTestHotSpot(hotSpot.get(), pointerX, pointerY);
    if (!inside) {
        if (state == CHECKED) {
            // Leaving a checked box only clears its flags, with no callback and no left event.
            setLook(CHECKED, false, false);
            hot = false;
        } else if (state == HOVER) {
            setLook(UNCHECKED, false, false);
            fireCallback(onPointerLeft);
            event.code = GUI_LEFT;
            hot = false;
        }
    } else if (state == CHECKED) {
        // Each move inside a checked box sets the flag and reports entered again.
        setLook(CHECKED, true, pressPending);
        hot = true;
        fireCallback(onPointerEntered);
        event.code = GUI_ENTERED;
    } else if (state == UNCHECKED || (state == HOVER && !hot)) {
        // A press another widget took clears the focus of a box the pointer
        // is over; the pointer found on it again makes it ready to be pressed.
        setLook(HOVER, pointerOverChecked, pressPending);
        fireCallback(onPointerEntered);
        event.code = GUI_ENTERED;
        hot = true;
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_CHECKBOX5::onKeyDown()
{
    event.code = GUI_NONE;
    const bool fromHover = state == HOVER && hot;
    // A checked box stays checked on the press; only its box frame goes to 2 through the pending
    // flag.
    const bool fromChecked = state == CHECKED && pointerOverChecked;
    if (fromHover || fromChecked) {
        setLook(fromHover ? PRESSED : state, pointerOverChecked, true);
        fireCallback(onPressed);
        event.code = GUI_PRESSED;
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_CHECKBOX5::onKeyUp()
{
    event.code = GUI_NONE;
    // Without a pending press nothing is reported, not even through report().
    if (!pressPending)
        return nullptr;
    if (state == CHECKED || state == PRESSED) {
        // The box checked under the pointer shows the pointer over it at
        // once, not only from the pointer's next move.
        const bool over = hitTestHotSpot(hotSpot.get(), pointerX, pointerY);
        // Checked becomes hover (unchecked with the pointer over it), and pressed becomes checked;
        // the pending flag is cleared either way.
        setLook(state == CHECKED ? HOVER : CHECKED, over, false);
        fireCallback(onClicked);
        event.code = GUI_CLICKED;
    }
    return report();
}

void KC_GUI_CHECKBOX5::draw()
{
    if (!quad || !visible)
        return;
    if (state == CHECKED) {
        // This is the same choice boxFrame makes. The mark, frame 3, is then drawn on top with the
        // same quad.
        const int32_t box = !pointerOverChecked ? 0 : (pressPending ? 2 : 1);
        showFrame(box);
        gui::drawQuad(*quad);
        showFrame(CHECKED);
        gui::drawQuad(*quad);
        return;
    }
    showFrame(state);
    gui::drawQuad(*quad);
}

void KC_GUI_CHECKBOX5::acquireTextures()
{
    if (!quad) {
        KCTexture* texture = textures::acquireOrDefault(textureName);
        const float w = textures::textureWidth(texture) / kFrames, h = textures::textureHeight(texture);
        quad = gui::makeQuad(texture, transform.get(), w, h);
        hotSpot = std::make_unique<KC_GUI_HOTSPOT>();
        hotSpot->kind = KC_GUI_HOTSPOT::RECTANGLE;
        hotSpot->transform = transform.get();
        // For example, setSize(32, 32) made before this call gives a 32 by 32 quad and hot spot
        // instead of the texture's frame size.
        applySize(m_sizeGiven ? m_width : w, m_sizeGiven ? m_height : h);
        showFrame(state);
    } else if (gui::retryQuadTexture(*quad, textureName) && !m_sizeGiven) {
        applySize(textures::textureWidth(quad->texture) / kFrames, textures::textureHeight(quad->texture));
    }
    onAlphaChanged(alpha);
}

void KC_GUI_CHECKBOX5::releaseTextures()
{
    gui::releaseQuadTexture(quad.get());
}

void KC_GUI_CHECKBOX5::onAlphaChanged(float value)
{
    if (quad)
        setVertexAlpha(quad->vertices, quad->vertexCount, value);
}

} // namespace KEV
