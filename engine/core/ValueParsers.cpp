/*
 * Reads blank-separated number texts into vectors, points, colours and transforms. Each reader
 * asks partsAtLeast for the number of parts it needs. When the text has fewer, it returns and
 * leaves the destination untouched; otherwise each needed part goes through parseFloatPart or
 * parseIntPart, and any extra parts are ignored. parsePointList builds on parsePoint2i, and
 * colorChannels takes apart the ARGB layout that parseColorARGB packs.
 */
#include "engine/core/ValueParsers.h"

#include "engine/core/NumberText.h"
#include "engine/core/TextSplit.h"

namespace {

// The blank-separated parts of a text, or none when there are fewer than
// needed (so that the caller leaves its destination alone).
std::vector<std::string> partsAtLeast(const std::string& text, size_t needed)
{
    std::vector<std::string> parts = splitString(text, ' ');
    // Clearing instead of returning the short list lets every caller test only empty(); for
    // example, "1 2" asked for 3 parts yields none.
    if (parts.size() < needed)
        parts.clear();
    return parts;
}

} // namespace

void parseVector2(const std::string& text, KEV::KS_VECTOR2& out)
{
    const auto parts = partsAtLeast(text, 2);
    if (parts.empty())
        return;
    out.x = parseFloatPart(parts[0]);
    out.y = parseFloatPart(parts[1]);
}

void parsePoint2i(const std::string& text, int& x, int& y)
{
    const auto parts = partsAtLeast(text, 2);
    if (parts.empty())
        return;
    x = parseIntPart(parts[0]);
    y = parseIntPart(parts[1]);
}

void parseVector3(const std::string& text, float* xyz)
{
    const auto parts = partsAtLeast(text, 3);
    if (parts.empty() || !xyz)
        return;
    for (int i = 0; i < 3; ++i)
        xyz[i] = parseFloatPart(parts[i]);
}

void parseColorARGB(const std::string& text, uint32_t& color)
{
    const auto parts = partsAtLeast(text, 4);
    if (parts.empty())
        return;
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
        packed = (packed << 8) | (static_cast<uint32_t>(parseIntPart(parts[i])) & 0xFFu);
    color = packed;
}

void parseTransform(const std::string& text, KEV::KS_TRANSFORM3_AUTO& block)
{
    const auto parts = partsAtLeast(text, 12);
    if (parts.empty())
        return;
    float* groups[4] = {block.position, block.hotspot, block.rotation, block.scale};
    // Part i goes to group i / 3 and component i % 3, so part 7 becomes rotation[1].
    for (int i = 0; i < 12; ++i)
        groups[i / 3][i % 3] = parseFloatPart(parts[i]);
}

uint32_t parseHexColor(const std::string& text)
{
    return parseUInt32Part(text.c_str(), 16);
}

KEV::KS_COLORf colorChannels(uint32_t argb)
{
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    // Bytes at bits 16, 8, 0 and 24 are taken in that order, each divided by 255: 0xFF808080 gives
    // about 0.502 for the first three and 1 for the last.
    return {channel(16), channel(8), channel(0), channel(24)};
}

int32_t parseHotSpot(const std::string& name)
{
    static const char* const kNames[9] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                          "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int32_t code = 0; code < 9; ++code)
        if (name == kNames[code])
            return code;
    // Any other name, including an empty one, falls back to the centre code 4 instead of failing.
    return 4;
}

int32_t parsePlatform(const std::string& text)
{
    switch (text.empty() ? '\0' : text[0]) {
    case 'O': case 'o': return 1;
    case 'I': case 'i': return 2;
    case 'A': case 'a': return 3;
    default: return 0;
    }
}

std::vector<KCPoint> parsePointList(const std::string& text)
{
    std::vector<KCPoint> points;
    for (const std::string& item : splitString(text, '|')) {
        int x = 0;
        int y = 0;
        parsePoint2i(item, x, y);
        // An item with fewer than two parts leaves x and y at 0, so it still adds a point (0, 0):
        // the list keeps one entry per item that splitString yields.
        points.push_back({x, y});
    }
    return points;
}
