#include "game/core/gcScreenFrame.h"

#include "engine/core/G_SPRITE.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/TextureReferences.h"
#include "engine/frame/AppFrame.h"

#include <cmath>

#include <pugixml.hpp>

namespace {

// Hot-spot codes of the border sprites.
constexpr unsigned kUpperLeft = 0;
constexpr unsigned kUpperRight = 2;
constexpr unsigned kLowerLeft = 6;

// The sprite flag bits that make the border textures repeat over the sprite.
constexpr uint32_t kRepeatFlags = 0x18000;

// Size, then texture coordinates from the size, so the texture repeats over it.
void resizeRepeating(KEV::G_SPRITE& sprite, float width, float height)
{
    sprite.setSize(width, height);
    sprite.fitTexCoords();
}

void drawAnchored(KEV::G_SPRITE& sprite, unsigned hotSpot, float x, float y)
{
    sprite.setHotSpotCode(hotSpot);
    if (KEV::KS_TRANSFORM3_AUTO* t = sprite.transform) {
        t->position[0] = x;
        t->position[1] = y;
        t->scale[0] = t->scale[1] = t->scale[2] = 1.0f;
    }
    sprite.draw();
}

} // namespace

gcScreenFrame::gcScreenFrame(KCPropertyMap& settings) : m_settings(settings) {}

gcScreenFrame::~gcScreenFrame() = default;

void gcScreenFrame::loadBorders(const pugi::xml_node& ear)
{
    earTile = std::make_unique<KEV::G_SPRITE>(ear.child("ear_tile"));
    earLine = std::make_unique<KEV::G_SPRITE>(ear.child("ear_line"));
    for (KEV::G_SPRITE* sprite : {earTile.get(), earLine.get()}) {
        sprite->flags |= kRepeatFlags;
        sprite->acquireTexture();
    }
}

void gcScreenFrame::releaseBorders()
{
    earTile.reset();
    earLine.reset();
}

void gcScreenFrame::setFullscreen(bool fullscreen)
{
    m_settings.setBool("fullscreen", fullscreen);
}

void gcScreenFrame::applyFullscreen()
{
    const KCAppSettings& app = appSettings();
    if (app.desktopWidth < 1024 || app.desktopHeight < 768)
        setFullscreen(true);
    setDisplayMode(m_settings.getBool("fullscreen"));
    // A full screen the display refused is not kept as the choice: the
    // options show the window it stayed, and the next start does not try again.
    if (m_settings.getBool("fullscreen") && !app.fullscreen)
        setFullscreen(false);

    // height / 768 <= width / 1024, compared exactly.
    const int64_t width = app.desktopWidth, height = app.desktopHeight;
    pillarbox = 0;
    letterbox = 0;
    if (height * 1024 <= width * 768)
        pillarbox = 1;
    else
        letterbox = 1;
}

void gcScreenFrame::drawBorders(bool framedInWindow)
{
    if (m_settings.getInt("fullscreen") == 0 && !framedInWindow)
        return;
    const int32_t width = appSettings().desktopWidth, height = appSettings().desktopHeight;
    // No desktop size yet: there is no shape to fill.
    if (!earTile || !earLine || width <= 0 || height <= 0)
        return;
    KEV::G_SPRITE& tile = *earTile;
    KEV::G_SPRITE& line = *earLine;

    if (pillarbox) {
        const int32_t shown = static_cast<int32_t>(std::trunc(static_cast<double>(width) / height * 768.0));
        resizeRepeating(tile, static_cast<float>(3 * ((shown - 1024) / 2)), 768.0f);
        resizeRepeating(line, KEV::textures::textureWidth(line.texture), 768.0f);
        drawAnchored(tile, kUpperLeft, 1024.0f, 0.0f);
        drawAnchored(tile, kUpperRight, 0.0f, 0.0f);
        drawAnchored(line, kUpperLeft, 1024.0f, 0.0f);
        drawAnchored(line, kUpperRight, 0.0f, 0.0f);
    } else if (letterbox) {
        resizeRepeating(tile, 1024.0f, static_cast<float>((height - 768) / 2));
        resizeRepeating(line, static_cast<float>(width), KEV::textures::textureHeight(line.texture));
        drawAnchored(tile, kUpperLeft, 0.0f, 768.0f);
        drawAnchored(tile, kLowerLeft, 0.0f, 0.0f);
        drawAnchored(line, kUpperLeft, 0.0f, 768.0f);
        drawAnchored(line, kLowerLeft, 0.0f, 0.0f);
    }
}
