/*
 * Implements how a resource reports its handle and how it gives its data back. freeData drops only
 * raw bytes. unload hands a texture back to the renderer, removes a sound from the sound bank or
 * drops the XML document, then resets the resource to empty, with kind none and not loaded. Both
 * globals are checked for null first.
 */
#include "engine/core/KCResource.h"

#include "engine/core/KCRenderer.h"
#include "engine/base/KCSoundBank.h"

#include <pugixml.hpp>

KCResource::KCResource(std::string fileName) : name(std::move(fileName)) {}

KCResource::~KCResource() = default;

const void* KCResource::handle() const
{
    switch (kind) {
    case KIND_RAW:
        // Empty raw bytes give null, so an emptied raw resource reports that it holds nothing.
        return raw.empty() ? nullptr : raw.data();
    case KIND_TEXTURE:
        return texture;
    case KIND_SOUND:
        return sound;
    case KIND_XML:
        return document.get();
    default:
        return nullptr;
    }
}

void KCResource::freeData()
{
    if (kind == KIND_RAW) {
        raw.clear();
        raw.shrink_to_fit();
        kind = KIND_NONE;
    }
}

bool KCResource::unload()
{
    // A held resource is left alone; one that was never loaded counts as unloaded and still
    // returns true.
    if (refCount > 0)
        return false;
    if (!loaded)
        return true;
    switch (kind) {
    case KIND_TEXTURE:
        if (g_renderer)
            g_renderer->freeTexture(texture);
        texture = nullptr;
        break;
    case KIND_SOUND:
        // The sound holds the file bytes; they go with it.
        if (g_soundBank)
            g_soundBank->removeSound(sound);
        sound = nullptr;
        break;
    case KIND_XML:
        document.reset();
        break;
    default:
        break;
    }
    raw.clear();
    raw.shrink_to_fit();
    kind = KIND_NONE;
    size = 0;
    refCount = 0;
    loaded = 0;
    return true;
}
