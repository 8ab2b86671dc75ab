#pragma once
// The value texts of description files: vectors, points, colours,
// transforms and named codes. Parts are separated by single blanks; a part
// that is no number reads as 0; too few parts leave the destination
// unchanged. Numbers are read in the classic "C" form (NumberText.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/core/KS_COLORf.h"
#include "engine/core/KS_VECTOR2.h"

void parseVector2(const std::string& text, KEV::KS_VECTOR2& out);
void parsePoint2i(const std::string& text, int& x, int& y);
void parseVector3(const std::string& text, float* xyz);
// Four decimals alpha, red, green, blue, each modulo 256, packed ARGB.
void parseColorARGB(const std::string& text, uint32_t& color);
// Position xyz, hot spot xyz, rotation xyz, scale xyz.
void parseTransform(const std::string& text, KEV::KS_TRANSFORM3_AUTO& block);
// Hexadecimal ARGB ("FF808080" is opaque grey); values past 32 bits saturate.
uint32_t parseHexColor(const std::string& text);
// A packed ARGB colour as four channels of 0..1.
KEV::KS_COLORf colorChannels(uint32_t argb);

// Hot-spot codes 0 to 8 ("HS_UL" ... "HS_DR", rows from the upper left);
// any other name is the centre, 4.
int32_t parseHotSpot(const std::string& name);

// The edition's platform code by the first character: O/o 1, I/i 2, A/a 3, else 0.
int32_t parsePlatform(const std::string& text);

struct KCPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const KCPoint&) const = default;
};

// Points written as "x y|x y|...", in the order written.
std::vector<KCPoint> parsePointList(const std::string& text);
