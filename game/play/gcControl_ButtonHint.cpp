/*
 * The hint button: a counter sprite and a hint animation, moved and faded by animators in bots.
 * setCount picks the counter cell and slides the button in or out. A press plays a sound and flies
 * the button out with a completion callback. That callback reaches the static onFlyOutEnded with
 * the serial stored in onFinished.arg, and the control found by that serial runs the hint function
 * and then unblocks. The serial, rather than a pointer, lets a callback that arrives after
 * destruction find nothing.
 */
#include "game/play/gcControl_ButtonHint.h"

#include <pugixml.hpp>

#include "engine/core/TextureReferences.h"
#include "engine/core/XmlValues.h"
#include "engine/base/KCInput.h"

namespace {

// These are the fade targets of slideIn and slideOut.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
// The counter texture has five cells per row, so a cell is a fifth of the width and 0.2 wide in u.
constexpr int32_t kCounterColumns = 5;

} // namespace

gcControl_ButtonHint::gcControl_ButtonHint(const gcControlLinks& links_, void* context,
                                           HintFunction function)
    : gcControl_Base(kName, links_), hintContext(context), hintFunction(function)
{
    // arg carries the serial, not the pointer, so a late completion cannot reach a destroyed
    // control.
    onFinished.arg = serial();
    onFinished.name = "hint_fly_out";
    onFinished.fn = &gcControl_ButtonHint::onFlyOutEnded;
    // loadLayout repeats these two calls once the sprites have been loaded.
    hangUnderLayout(buttonSprite);
    hangUnderLayout(hintAnimation);
}

gcControl_ButtonHint::~gcControl_ButtonHint()
{
    bots.clear();
}

bool gcControl_ButtonHint::load(const KCPropertyMap& documents)
{
    LayoutDocument document(documents, kEntry);
    return loadLayout(document.root());
}

bool gcControl_ButtonHint::loadLayout(const pugi::xml_node& node)
{
    loadBackground(node);
    speed = attributeFloat(node.attribute("speed"), speed);
    delay = attributeFloat(node.attribute("delay"), delay);
    hintAnimation.load(node.child("hint"));
    buttonSprite.load(node.child("button_sprite"));
    hangUnderLayout(buttonSprite);
    hangUnderLayout(hintAnimation);
    // Both positions start at the loaded position; show then moves hiddenPosition down by one
    // button height.
    for (int i = 0; i < 2; ++i)
        shownPosition[i] = hiddenPosition[i] = buttonSprite.transform->position[i];
    return true;
}

void gcControl_ButtonHint::draw()
{
    // Only a count of exactly 0 hides the button.
    if (!visible || hintCount == 0)
        return;
    drawBackground();
    hintAnimation.draw();
    buttonSprite.draw();
}

int gcControl_ButtonHint::update()
{
    bots.update();
    return 0;
}

int gcControl_ButtonHint::onMouseDown(int32_t button)
{
    // A press needs the left button, an unblocked control, at least one hint and the pointer on
    // the button.
    if (button != KCKey::LeftButton || blocked || hintCount <= 0 || !buttonSprite.hitTest())
        return 0;
    playSound(kSound);
    slideOut(true);
    return kTaken;
}

void gcControl_ButtonHint::show()
{
    if (shown)
        return;
    gcControl_Base::show();
    hintAnimation.acquireTexture();
    buttonSprite.acquireTexture();
    buttonSprite.setHotSpotCode(4);
    // The sprite is sized to one counter cell: a fifth of the texture's width and its full height.
    buttonSprite.setSize(KEV::textures::textureWidth(buttonSprite.texture) / kCounterColumns,
                         KEV::textures::textureHeight(buttonSprite.texture));
    hiddenPosition[0] = shownPosition[0];
    // For example, a shown y of 700 and a height of 64 give a hidden y of 764.
    hiddenPosition[1] = shownPosition[1] + buttonSprite.height;
    if (hintCount > 0)
        slideIn();
    else
        slideOut(false);
}

void gcControl_ButtonHint::hide()
{
    gcControl_Base::hide();
    hintAnimation.releaseTexture();
    buttonSprite.releaseTexture();
}

void gcControl_ButtonHint::setCount(int32_t count)
{
    hintCount = count;
    // For example, a count of 7 gives u0 = 0.2 × 2 = 0.4 and v0 = 1, so the cell spans u 0.4 to
    // 0.6 and v 1 to 2.
    const float u0 = 0.2f * static_cast<float>(count % kCounterColumns);
    const float v0 = static_cast<float>(count / kCounterColumns);
    const float uv[4][2] = {{u0, v0}, {u0 + 0.2f, v0}, {u0 + 0.2f, v0 + 1.0f}, {u0, v0 + 1.0f}};
    for (int i = 0; i < 4; ++i) {
        buttonSprite.vertexStorage[i].u = uv[i][0];
        buttonSprite.vertexStorage[i].v = uv[i][1];
    }
    if (count > 0)
        slideIn();
    else
        slideOut(false);
}

void gcControl_ButtonHint::slideIn()
{
    // speed is used as the duration of both the fade and the move.
    addFade(bots, hintAnimation, kOpaqueWhite, speed);
    addMove(bots, buttonSprite.transform, shownPosition, speed);
}

void gcControl_ButtonHint::slideOut(bool withCallback)
{
    // Only the fly-out of a used hint blocks: a button slid out because no
    // hint is left refuses presses by its count, and must answer again as
    // soon as a hint is awarded.
    if (withCallback)
        setBlocked(true);
    // Only the move gets the completion callback.
    KEV::KC_BASE* move = addMove(bots, buttonSprite.transform, hiddenPosition, speed);
    addFade(bots, hintAnimation, kClearWhite, speed);
    if (withCallback)
        move->onMessage(KEV::MSG_SET_CALLBACK, 0, 0, 0, &onFinished);
}

int32_t gcControl_ButtonHint::onFlyOutEnded(int32_t serial)
{
    // dynamic_cast gives null if the serial is gone or now belongs to a control of another type.
    if (auto* control = dynamic_cast<gcControl_ButtonHint*>(fromSerial(serial)))
        control->finishFlyOut();
    return 0;
}

void gcControl_ButtonHint::finishFlyOut()
{
    // Captured before the hint function runs, because that call may destroy this control.
    const int32_t self = serial();
    if (hintFunction)
        hintFunction(hintContext);
    // The hint function may have ended this control.
    if (fromSerial(self) == this)
        setBlocked(false);
}
