/*
 * Runs a two-quad switch whose knob, a child of the widget's transform, slides between two x
 * positions. setChecked starts a KCBot_Move slide held in slideBots, which update advances. It
 * also clears ready until onSlideEnded sets it back, so toggles that arrive during a slide are
 * dropped. buildQuads, run on the first acquireTextures, places the knob at the position for the
 * current checked value and sizes the hot spot that onKeyDown tests to the panel.
 */
#include "engine/ui/KC_GUI_CHECKBOX_IOS.h"
#include "engine/base/KCRedraw.h"

#include "engine/core/KCBot.h"
#include "engine/core/TextureReferences.h"
#include "engine/base/KCInput.h"
#include "engine/ui/WidgetQuads.h"

namespace KEV {

KC_GUI_CHECKBOX_IOS::KC_GUI_CHECKBOX_IOS(int32_t id, std::string panelTexture,
                                         std::string knobTexture)
    : KC_GUI_CHECKBOX_INTERFACE(id), panelTextureName(std::move(panelTexture)),
      knobTextureName(std::move(knobTexture))
{
    kind = GUI_KIND_CHECKBOX_IOS;
}

// The slide bots point at the knob's transform: they go first.
KC_GUI_CHECKBOX_IOS::~KC_GUI_CHECKBOX_IOS()
{
    slideBots.clear();
}

void KC_GUI_CHECKBOX_IOS::onSlideEnded(void* self)
{
    // This is called through the slide's end callback with the widget as self, and the next toggle
    // is taken from then on.
    static_cast<KC_GUI_CHECKBOX_IOS*>(self)->ready = true;
}

void KC_GUI_CHECKBOX_IOS::setChecked(bool value, bool instant)
{
    // A redraw is requested even when the call changes nothing.
    requestRedraw();
    // An instant set comes from the program (a level start, a window shown),
    // not from the player: it must win over a slide still under way, or the
    // switch would keep showing a state the program just replaced.
    if (instant) {
        slideBots.clear();
        ready = true;
    }
    // An instant set with the same value still goes on and snaps the knob into place.
    if (!ready || (value == checked && !instant))
        return;
    checked = value;
    // Without a knob the state waits for the quads.
    if (!knobQuad)
        return;
    // Without an instant set, the knob leaves its current spot and slides to the target.
    const float* target = checked ? checkedPosition : uncheckedPosition;
    float* position = knobQuad->transform->position;
    if (instant) {
        position[0] = target[0];
        position[1] = target[1];
        position[2] = 0.0f;
        return;
    }
    ready = false;
    // The slide starts from the knob's current position and takes kSlideTime seconds, moving it
    // toward the target.
    auto* slide = new KCBot_Move(knobQuad->transform, position, target, kSlideTime, 0.0f);
    slide->endCallback = {this, &KC_GUI_CHECKBOX_IOS::onSlideEnded};
    slideBots.add(slide);
}

KC_GUI_EVENT* KC_GUI_CHECKBOX_IOS::update()
{
    slideBots.update();
    return nullptr;
}

KC_GUI_EVENT* KC_GUI_CHECKBOX_IOS::onKeyDown()
{
    event.code = GUI_NONE;
    if (hitTestHotSpot(hotSpot.get(), input::mouseX(), input::mouseY())) {
        // The click is reported even when a running slide makes setChecked ignore the toggle.
        setChecked(!checked, false);
        event.code = GUI_CLICKED;
    }
    return report();
}

void KC_GUI_CHECKBOX_IOS::draw()
{
    if (!quadsBuilt || !visible)
        return;
    gui::drawQuad(*panelQuad);
    gui::drawQuad(*knobQuad);
}

void KC_GUI_CHECKBOX_IOS::buildQuads()
{
    KCTexture* panel = textures::acquireOrDefault(panelTextureName);
    KCTexture* knob = textures::acquireOrDefault(knobTextureName);
    panelQuad = gui::makeQuad(panel, transform.get(), textures::textureWidth(panel),
                              textures::textureHeight(panel));
    panelQuad->setHotSpot(4, 0.0f, 0.0f);
    knobQuad = gui::makeQuad(knob, nullptr, textures::textureWidth(knob), textures::textureHeight(knob));
    knobQuad->transform->parent = transform.get();
    knobQuad->setHotSpot(4, 0.0f, 0.0f);
    // For example, a panel 100 wide and a knob 40 wide give d = 30, so the knob sits at x -30 when
    // checked and at 30 when unchecked.
    const float d = panelQuad->width() * 0.5f - knobQuad->width() * 0.5f;
    checkedPosition[0] = -d;
    uncheckedPosition[0] = d;
    const float* start = checked ? checkedPosition : uncheckedPosition;
    for (int i = 0; i < 3; ++i)
        knobQuad->transform->position[i] = start[i];
    // The hot spot covers the whole panel and lives on the widget's transform.
    hotSpot = std::make_unique<KC_GUI_HOTSPOT>();
    hotSpot->kind = KC_GUI_HOTSPOT::RECTANGLE;
    hotSpot->width = panelQuad->width();
    hotSpot->height = panelQuad->height();
    hotSpot->transform = transform.get();
    quadsBuilt = true;
}

void KC_GUI_CHECKBOX_IOS::acquireTextures()
{
    if (!quadsBuilt) {
        buildQuads();
        return;
    }
    // Later calls only retry the textures; the quads, positions and hot spot stay as they are.
    gui::retryQuadTexture(*panelQuad, panelTextureName);
    gui::retryQuadTexture(*knobQuad, knobTextureName);
}

void KC_GUI_CHECKBOX_IOS::releaseTextures()
{
    gui::releaseQuadTexture(panelQuad.get());
    gui::releaseQuadTexture(knobQuad.get());
}

} // namespace KEV
