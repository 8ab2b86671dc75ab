#include "engine/ui/KC_GUI_PROGRESS_BAR.h"
#include "engine/base/KCRedraw.h"

#include "engine/core/VertexColors.h"

namespace KEV {

KC_GUI_PROGRESS_BAR::KC_GUI_PROGRESS_BAR() : KC_BASEPROGRESS(-1)
{
    kind = GUI_KIND_PROGRESS_BAR;
    hangSprite(background);
    hangSprite(fill);
}

void KC_GUI_PROGRESS_BAR::hangSprite(G_SPRITE& sprite)
{
    // Each sprite keeps a block of its own for its anchor, under the
    // widget's transform, so that the widget's position moves both.
    sprite.setTransform(nullptr);
    sprite.transform->parent = transform.get();
    sprite.applyHotSpot();
}

void KC_GUI_PROGRESS_BAR::loadSprites(const pugi::xml_node& element)
{
    // The element's transform is the widget's (read with the common keys);
    // the sprites keep only their anchors and sizes from it.
    background.load(element);
    fill.load(element);
    hangSprite(background);
    hangSprite(fill);
}

void KC_GUI_PROGRESS_BAR::setTexel(G_SPRITE& sprite, float left, float right)
{
    const float u[4] = {left, right, right, left};
    const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        sprite.vertices[i].u = u[i];
        sprite.vertices[i].v = v[i];
    }
}

void KC_GUI_PROGRESS_BAR::acquireTextures()
{
    background.acquireTexture();
    fill.acquireTexture();
    if (barWidth == -1.0f) {
        barWidth = background.width * 0.5f;
        barHeight = background.height;
    }
    background.setSize(barWidth, barHeight);
    setTexel(background, 0.0f, 0.5f);
    layoutFill();
    onAlphaChanged(alpha);
}

void KC_GUI_PROGRESS_BAR::releaseTextures()
{
    background.releaseTexture();
    fill.releaseTexture();
}

void KC_GUI_PROGRESS_BAR::layoutFill()
{
    if (barWidth >= 0.0f) {
        setShown(m_laidOut, fraction);
        fill.setSize(fraction * barWidth, barHeight);
        setTexel(fill, 0.5f, 0.5f + 0.5f * fraction);
        // The fill starts where the empty bar starts: it takes the
        // background's anchor point, not one of its own shorter width.
        fill.transform->hotspot[0] = background.transform->hotspot[0];
        fill.transform->hotspot[1] = background.transform->hotspot[1];
    }
}

void KC_GUI_PROGRESS_BAR::applyProgress()
{
    layoutFill();
    if (!ready) {
        changePending = true;
    } else if (changePending) {
        changePending = false;
        fireCallback(onChanged);
    }
}

void KC_GUI_PROGRESS_BAR::draw()
{
    background.draw();
    fill.draw();
}

void KC_GUI_PROGRESS_BAR::onAlphaChanged(float a)
{
    setVertexAlpha(background.vertices, background.vertexCount, a);
    setVertexAlpha(fill.vertices, fill.vertexCount, a);
}

} // namespace KEV
