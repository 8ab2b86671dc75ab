/*
 * A sprite that shows one cell of a texture grid at a time. load reads flags, grid, frame count
 * and fps from an ANIMATION child; setGrid sizes cells as UV fractions and, once a texture is
 * known, sizes the sprite to one cell; setFrame maps a frame index to that cell's UVs on the four
 * vertices. update adds speed × dt to phase and, once it passes 1, shows currentFrame and then
 * moves it by step, with loop, pingPong and reverese deciding what happens past either end.
 */
#include "engine/core/G_ANIMATION.h"
#include "engine/base/KCRedraw.h"

#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlValues.h"
#include "engine/base/FrameTime.h"

namespace KEV {

namespace {

bool flagValue(const pugi::xml_attribute& a, bool fallback)
{
    // A missing attribute keeps the current value; readFlag looks only at the first character.
    return a ? readFlag(a.value()) : fallback;
}

// A true modulo, so that a negative frame index still picks a cell.
int wrap(int i, int n)
{
    // wrap(-1, 4) is 3 and wrap(5, 4) is 1; n must be at least 1, which setFrame ensures.
    int r = i % n;
    return r < 0 ? r + n : r;
}

} // namespace

G_ANIMATION::G_ANIMATION()
{
    flags &= ~0x18000u;
}

G_ANIMATION::G_ANIMATION(const pugi::xml_node& node)
{
    flags &= ~0x18000u;
    load(node);
}

G_ANIMATION::G_ANIMATION(const G_ANIMATION& other) : G_SPRITE(other)
{
    copySettings(other);
}

G_ANIMATION& G_ANIMATION::operator=(const G_ANIMATION& other)
{
    if (this != &other) {
        G_SPRITE::operator=(other);
        copySettings(other);
    }
    return *this;
}

void G_ANIMATION::copySettings(const G_ANIMATION& other)
{
    reverese = other.reverese;
    pingPong = other.pingPong;
    loop = other.loop;
    flip = other.flip;
    playing = other.playing;
    gridColumns = other.gridColumns;
    gridRows = other.gridRows;
    currentFrame = other.currentFrame;
    frameCount = other.frameCount;
    step = other.step;
    speed = other.speed;
    phase = other.phase;
    startDelay = other.startDelay;
    cellWidth = other.cellWidth;
    cellHeight = other.cellHeight;
    // The sprite's copy rebuilt the vertices over the whole texture.
    showFrame();
}

void G_ANIMATION::showFrame()
{
    // setFrame resets phase to 0; restoring it lets a copy keep the source's timing within its
    // frame.
    const float keptPhase = phase;
    setFrame(currentFrame);
    phase = keptPhase;
}

bool G_ANIMATION::load(const pugi::xml_node& node)
{
    if (!G_SPRITE::load(node))
        return false;
    pugi::xml_node anim = node.child("ANIMATION");
    // Without an ANIMATION child load reports failure even though the sprite part has been read.
    if (!anim)
        return false;
    loop = flagValue(anim.attribute("loop"), loop);
    flip = flagValue(anim.attribute("flip"), flip);
    pingPong = flagValue(anim.attribute("ping_pong"), pingPong);
    reverese = flagValue(anim.attribute("reverese"), reverese);
    if (pugi::xml_attribute grid = anim.attribute("grid")) {
        int columns = gridColumns, rows = gridRows;
        // parsePoint2i leaves columns and rows as they were when "grid" has fewer than two parts,
        // so the current grid is applied again.
        parsePoint2i(grid.value(), columns, rows);
        setGrid(columns, rows);
    }
    if (pugi::xml_attribute frames = anim.attribute("frames"))
        frameCount = stringToInt(frames.value());
    // No frames (or text reading as none) still leaves one frame to show.
    if (frameCount < 1)
        frameCount = 1;
    if (pugi::xml_attribute fps = anim.attribute("fps"))
        speed = parseFloatPart(fps.value());
    // Applies the loaded grid, flip and frame count to the vertices, wrapping currentFrame into
    // range.
    setFrame(currentFrame);
    return true;
}

void G_ANIMATION::acquireTexture()
{
    G_SPRITE::acquireTexture();
    // Now that the texture's size is known, the grid can size the sprite.
    setGrid(gridColumns, gridRows);
}

void G_ANIMATION::releaseTexture()
{
    G_SPRITE::releaseTexture();
}

void G_ANIMATION::setGrid(int columns, int rows)
{
    gridColumns = columns < 1 ? 1 : columns;
    gridRows = rows < 1 ? 1 : rows;
    cellWidth = 1.0f / static_cast<float>(gridColumns);
    cellHeight = 1.0f / static_cast<float>(gridRows);
    // A 1 × 1 grid or no texture leaves the sprite's size as it was.
    if ((gridColumns != 1 || gridRows != 1) && texture) {
        int tw = static_cast<int>(textures::textureWidth(texture));
        int th = static_cast<int>(textures::textureHeight(texture));
        // Integer division: a 256 × 128 texture on a 3 × 2 grid gives 85 × 64 cells.
        setSize(static_cast<float>(tw / gridColumns), static_cast<float>(th / gridRows));
    }
}

void G_ANIMATION::setFrame(int i)
{
    if (frameCount < 1)
        frameCount = 1;
    currentFrame = wrap(i, frameCount);
    phase = 0.0f;
    // Cells are counted row by row from the first column: frame 5 on a 4-column grid is column 1,
    // row 1, with u from 0.25 to 0.5.
    int column = currentFrame % gridColumns;
    int row = currentFrame / gridColumns;
    float u0 = static_cast<float>(column) * cellWidth;
    float u1 = static_cast<float>(column + 1) * cellWidth;
    float v0 = static_cast<float>(row) * cellHeight;
    float v1 = static_cast<float>(row + 1) * cellHeight;
    // flip swaps the left and right u, mirroring the cell horizontally.
    float left = flip ? u1 : u0;
    float right = flip ? u0 : u1;
    // Vertices 0 and 1 take the cell's v0 edge and 2 and 3 its v1 edge, with 0 and 3 on the left
    // u.
    vertexStorage[0].u = left;
    vertexStorage[0].v = v0;
    vertexStorage[1].u = right;
    vertexStorage[1].v = v0;
    vertexStorage[2].u = right;
    vertexStorage[2].v = v1;
    vertexStorage[3].u = left;
    vertexStorage[3].v = v1;
}

void G_ANIMATION::restart()
{
    playing = true;
    phase = 0.0f;
    setFrame(reverese ? 0 : frameCount - 1);
}

int G_ANIMATION::update()
{
    return update(g_frameDt.load());
}

int G_ANIMATION::update(float dt)
{
    if (!playing || dt == 0.0f)
        return 0;
    // The delay is used up first; the tick that brings it to 0 or below still does not advance.
    if (startDelay > 0.0f) {
        startDelay -= dt;
        return 0;
    }
    // speed works as frames per second: at 10 and dt 0.05, phase goes 0.5, 1.0, 1.5, so the third
    // tick changes frame. setFrame then resets phase to 0, dropping the part above 1.
    phase += speed * dt;
    if (phase <= 1.0f)
        return 0;

    // The picture changes when the frame shown does, not on every tick.
    const float shownU = vertexStorage[0].u, shownV = vertexStorage[0].v;
    setFrame(currentFrame);
    if (vertexStorage[0].u != shownU || vertexStorage[0].v != shownV)
        requestRedraw();
    // currentFrame is moved only after it was shown, so between ticks it holds the next frame to
    // show.
    currentFrame += step;

    const int64_t last = frameCount - 1;
    const int64_t frame = currentFrame;
    // Comparing squares in 64 bits tests whether |frame| exceeds the last index without overflow.
    // Example: 4 frames, step 1, frame 4 is past the end; with pingPong and loop, step turns to -1
    // and frame to 2.
    if (frame * frame > last * last) {
        if (pingPong && (loop || reverese)) {
            step = -step;
            currentFrame += 2 * step;
        } else if (loop) {
            if (reverese)
                currentFrame = 0;
        } else if (pingPong || reverese) {
            playing = false;
        }
    }
    // With loop and pingPong, a frame of -1 turns step to +1 and restarts at frame 1; loop alone
    // without reverese wraps to the last frame.
    if (currentFrame < 0) {
        if (loop && pingPong) {
            step = -step;
            currentFrame = 1;
        } else if (loop) {
            if (!reverese)
                currentFrame = frameCount - 1;
        } else if (pingPong) {
            if (reverese) {
                if (step == -1)
                    playing = false;
            } else {
                step = -step;
                currentFrame += 2 * step;
            }
        } else if (!reverese) {
            playing = false;
        }
    }
    // Returns 1 on each tick that passed the phase threshold, whether or not the picture changed.
    return 1;
}

} // namespace KEV
