/*
 * A slider whose runner quad is dragged along a bar quad, with the bar's full half drawn up to the
 * runner. Both quads and the runner's hot spot are made at the first acquireTextures, which also
 * places the runner from the stored value. A press on the runner holds it; moves while it is held
 * call placeRunner, which turns the pointer x into a value; a release lets it go. draw derives the
 * fill from the runner's position rather than from value.
 */
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"

#include <algorithm>
#include <cmath>

#include "engine/core/KCRenderer.h"
#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"
#include "engine/ui/WidgetQuads.h"
#include "engine/base/KCVertex.h"

namespace KEV {

KC_GUI_SIMPLE_SLIDER::KC_GUI_SIMPLE_SLIDER(int32_t id, std::string progress, std::string runnerName)
    : KC_GUI_OBJECT(id), progressTexture(std::move(progress)), runnerTexture(std::move(runnerName))
{
    kind = GUI_KIND_OBJECT;
}

void KC_GUI_SIMPLE_SLIDER::acquireTextures()
{
    if (!bar) {
        KCTexture* barTexture = textures::acquireOrDefault(progressTexture);
        KCTexture* runnerTex = textures::acquireOrDefault(runnerTexture);
        // The bar is half the texture wide because the texture holds the empty and full halves
        // side by side; the quad shows the left, empty half.
        barWidth = static_cast<int32_t>(textures::textureWidth(barTexture)) / 2;
        barHeight = static_cast<int32_t>(textures::textureHeight(barTexture));
        bar = gui::makeQuad(barTexture, transform.get(), static_cast<float>(barWidth),
                            static_cast<float>(barHeight));
        bar->texRight = 0.5f;
        bar->setTexRect();
        bar->setHotSpot(4, 0.0f, 0.0f);
        runnerWidth = static_cast<int32_t>(textures::textureWidth(runnerTex));
        runnerHeight = static_cast<int32_t>(textures::textureHeight(runnerTex));
        runner = gui::makeQuad(runnerTex, nullptr, static_cast<float>(runnerWidth),
                               static_cast<float>(runnerHeight));
        // The runner hangs under the bar and is centred on it, so its x is an offset from the
        // bar's centre.
        runner->transform->parent = bar->transform;
        runner->setHotSpot(4, 0.0f, 0.0f);
        // The runner's centre travels only as far as keeps the runner inside the bar, e.g. a 200
        // wide texture gives a 100 wide bar, and a 20 wide runner leaves a track of 80, x from -40
        // to 40.
        trackWidth = static_cast<float>(barWidth - runnerWidth);
        hotSpot.kind = KC_GUI_HOTSPOT::RECTANGLE;
        hotSpot.width = static_cast<float>(runnerWidth);
        hotSpot.height = static_cast<float>(runnerHeight);
        hotSpot.transform = runner->transform;
        // A value set before the textures existed takes effect here.
        placeFromValue();
    } else {
        gui::retryQuadTexture(*bar, progressTexture);
        gui::retryQuadTexture(*runner, runnerTexture);
    }
    onAlphaChanged(alpha);
}

void KC_GUI_SIMPLE_SLIDER::releaseTextures()
{
    gui::releaseQuadTexture(bar.get());
    gui::releaseQuadTexture(runner.get());
}

void KC_GUI_SIMPLE_SLIDER::onAlphaChanged(float a)
{
    for (KCQuad* quad : {bar.get(), runner.get()}) {
        if (quad)
            setVertexAlpha(quad->vertices, quad->vertexCount, a);
    }
}

void KC_GUI_SIMPLE_SLIDER::placeFromValue()
{
    if (!bar)
        return;
    setRunner(value);
}

void KC_GUI_SIMPLE_SLIDER::setRunner(float share)
{
    // E.g. share 0.25 on a track of 80 gives x -20.
    const float x = share * trackWidth - trackWidth / 2.0f;
    if (runner->transform->position[0] != x || runner->transform->position[1] != 0.0f)
        requestRedraw(); // dragged by the pointer
    runner->transform->position[0] = x;
    runner->transform->position[1] = 0.0f;
    runner->transform->position[2] = 0.0f;
}

void KC_GUI_SIMPLE_SLIDER::placeRunner(int32_t x)
{
    if (!bar)
        return;
    // left is the world x of the runner's centre at value 0.
    const float left = bar->transform->getAbsolute().position[0] - trackWidth / 2.0f;
    // E.g. bar centred at world x 300 with a track of 80: left is 260, pointer 280 gives 0.25, and
    // pointer 400 is held at 340 and gives 1.
    const float px = std::trunc(std::max(static_cast<float>(x), left));
    // A track of no width has no place to go: the value stays at 0.
    value = trackWidth > 0.0f
                ? std::clamp((std::min(left + trackWidth, px) - left) / trackWidth, 0.0f, 1.0f)
                : 0.0f;
    setRunner(value);
}

KC_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::onKeyDown()
{
    event.code = GUI_NONE;
    // Any key or button counts here; the hit test uses the input's mouse position against the
    // runner's hot spot.
    if (runner && hitTestHotSpot(&hotSpot, input::mouseX(), input::mouseY())) {
        held = true;
        event.code = GUI_PRESSED;
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::onMouseMove()
{
    event.code = GUI_NONE;
    if (held) {
        placeRunner(static_cast<int32_t>(input::mouseX()));
        event.code = GUI_DRAGGED;
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_SIMPLE_SLIDER::onKeyUp()
{
    event.code = GUI_NONE;
    if (held) {
        held = false;
        event.code = GUI_CLICKED;
    }
    return report();
}

void KC_GUI_SIMPLE_SLIDER::draw()
{
    if (!bar || !g_renderer)
        return;
    gui::drawQuad(*bar);
    // The full half from the bar's left end to the runner's centre.
    const float runnerCentre = runner->transform->position[0] + static_cast<float>(barWidth) / 2.0f;
    const float share =
        barWidth > 0 ? std::clamp(runnerCentre / static_cast<float>(barWidth), 0.0f, 1.0f) : 0.0f;
    KCVertex fill[4];
    std::copy(bar->vertices, bar->vertices + 4, fill);
    // Vertices 1 and 2 form the right edge: it moves in to the share, and its u stops at the same
    // share of the full, right half.
    fill[1].x = fill[2].x = fill[0].x + static_cast<float>(barWidth) * share;
    fill[0].u = fill[3].u = 0.5f;
    fill[1].u = fill[2].u = 0.5f + 0.5f * share;
    // Drawn between the bar and the runner so the runner stays on top.
    g_renderer->drawQuads(fill, bar->texture, bar->flags, 4, bar->indices, bar->indexCount);
    gui::drawQuad(*runner);
}

} // namespace KEV
