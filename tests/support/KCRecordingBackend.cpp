/*
 * Implements the recording backend's calls without drawing anything. Each call counts itself,
 * stores its arguments in the public fields a test reads, or returns false when the matching fail
 * flag is set. Textures live in the textures map, keyed by ids handed out from 1 upward, and their
 * texels are always kept as RGBA. drawBatch and drawPoints copy the caller's arrays and tag each
 * record with the texture from the last bindTexture, so the records outlive the renderer's
 * buffers.
 */
#include "support/KCRecordingBackend.h"
#include "engine/base/KCLog.h"

#include <cstdio>

bool KCRecordingBackend::start(void*)
{
    // Refused starts are counted too, because the count is raised before failStart is checked.
    ++starts;
    if (failStart) {
        logLine("renderer: the recording device refuses to start");
        return false;
    }
    return true;
}

bool KCRecordingBackend::reset(int width, int height, bool)
{
    // A refused reset leaves the count, the last size and the device state untouched, so a lost
    // device stays lost while the test keeps reset failing.
    if (failReset)
        return false;
    ++resets;
    lastResetWidth = width;
    lastResetHeight = height;
    // A successful reset puts a device the test marked as lost back to DeviceOk.
    device = DeviceOk;
    return true;
}

bool KCRecordingBackend::beginScene()
{
    // A refused beginScene is not counted in scenes.
    if (failBeginScene)
        return false;
    ++scenes;
    return true;
}

bool KCRecordingBackend::clear(uint32_t argb)
{
    if (failClear)
        return false;
    ++clears;
    lastClearColor = argb;
    return true;
}

void KCRecordingBackend::desktopSize(int& width, int& height)
{
    width = desktopWidth;
    height = desktopHeight;
}

void KCRecordingBackend::note(const char* name, int value)
{
    // A bool is written as 0 or 1 and an enum as its integer value, so setBlending(true) records
    // "blend 1".
    states.push_back(std::string(name) + " " + std::to_string(value));
}

void KCRecordingBackend::setDefaultStates() { states.push_back("defaults"); }
void KCRecordingBackend::setBlending(bool on) { note("blend", on); }
void KCRecordingBackend::setAdditive(bool on) { note("additive", on); }
void KCRecordingBackend::setFilter(Filter filter) { note("filter", filter); }
void KCRecordingBackend::setDepthTest(bool on) { note("depth", on); }
void KCRecordingBackend::setLighting(bool on) { note("lighting", on); }
void KCRecordingBackend::setPointSprites(bool on) { note("pointsprites", on); }
void KCRecordingBackend::setAddressing(int mode) { note("address", mode); }
void KCRecordingBackend::setAntialias(bool on) { note("antialias", on); }

// Keeps what the texture samples as, RGBA, and the layout it came in.
static void keepTexels(KCRecordingBackend::Texture& t, int width, int height, const uint8_t* pixels,
                       KCRenderBackend::PixelFormat format)
{
    // Both sizes are widened before multiplying, so the texel count cannot overflow int.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    t.format = format;
    // White-alpha input has one byte per texel, which becomes the alpha, with white colour
    // channels; for example a 2x1 input {0x10, 0x80} is kept as FF FF FF 10 FF FF FF 80.
    if (format == KCRenderBackend::PixelsWhiteAlpha) {
        t.rgba.assign(count * 4u, 0xFF);
        for (size_t i = 0; i < count; ++i)
            t.rgba[i * 4u + 3] = pixels[i];
    } else {
        // Any other format is copied as 4 bytes per texel, unchanged.
        t.rgba.assign(pixels, pixels + count * 4u);
    }
}

uint32_t KCRecordingBackend::createTexture(int width, int height, const uint8_t* pixels, PixelFormat format)
{
    // No id is used up, and 0 is the "no texture" name.
    if (failTextures)
        return 0;
    // Ids only grow, so an id is not handed out again after deleteTexture.
    const uint32_t id = m_nextTexture++;
    Texture& t = textures[id];
    t.width = width;
    t.height = height;
    keepTexels(t, width, height, pixels, format);
    t.uploads = 1;
    return id;
}

void KCRecordingBackend::updateTexture(uint32_t id, int width, int height, const uint8_t* pixels, PixelFormat format)
{
    // An id missing from the map gets a fresh entry through operator[].
    Texture& t = textures[id];
    keepTexels(t, width, height, pixels, format);
    ++t.uploads;
}

void KCRecordingBackend::deleteTexture(uint32_t id)
{
    textures.erase(id);
}

void KCRecordingBackend::bindTexture(uint32_t id)
{
    // binds keeps every call in order, including repeats and binds of 0.
    boundTexture = id;
    binds.push_back(id);
}

void KCRecordingBackend::drawBatch(const Batch& batch)
{
    Draw d;
    d.primitive = batch.primitive;
    d.primitiveCount = batch.primitiveCount;
    // The vertices are copied so the record stays valid after the renderer reuses its buffer.
    d.vertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    // Null indices mean a non-indexed draw, and the record's indices then stay empty.
    if (batch.indices)
        d.indices.assign(batch.indices, batch.indices + batch.indexCount);
    // The texture comes from the last bindTexture call, not from the batch.
    d.texture = boundTexture;
    d.state = batch.state;
    d.viewProjection = batch.viewProjection;
    draws.push_back(std::move(d));
}

void KCRecordingBackend::drawPoints(const Points& points)
{
    PointDraw d;
    // Point sprites are copied the same way, keeping the ring offset and the bound texture.
    d.points.assign(points.points, points.points + points.count);
    d.ringOffset = points.ringOffset;
    d.texture = boundTexture;
    d.state = points.state;
    pointDraws.push_back(std::move(d));
}
