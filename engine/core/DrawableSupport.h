#pragma once
// Forwarding header for the files not yet moved to the homes below; new
// code includes the home of what it uses (textures: TextureReferences.h,
// documents: XmlReferences.h, renderer calls: RenderCalls.h).
#include "engine/base/KCVertex.h"
#include "engine/core/RenderCalls.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/XmlValues.h"

namespace KEV::drawable {
using textures::textureHeight;
using textures::textureWidth;
using xml::acquireXml;
using xml::releaseXml;
} // namespace KEV::drawable
