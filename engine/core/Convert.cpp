/*
 * Text helpers for data loading: splitting, locale-independent number reading, parsers that fill
 * engine vectors, colours and transforms from blank-separated text, number to text and back,
 * colour packing and two geometry helpers. Each parser splits with splitString and reads every
 * part with parseIntPart or parseFloatPart, which use the classic "C" locale, so a decimal comma
 * in the process locale changes nothing. A parser given fewer parts than it needs leaves its
 * destination as it was.
 */
#include "engine/core/Convert.h"

#include "engine/core/ClassicLocale.h"
#include "engine/base/KCVertex.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

// ---- splitting -------------------------------------------------------------

namespace {

// Pieces run from start to each match of the delimiter. Empty pieces between adjacent delimiters
// are kept, but a delimiter at the very end adds no empty piece, because the loop stops once start
// reaches the end: "a  b" at ' ' gives "a", "", "b", and "a b " gives "a", "b". Empty text gives
// no parts.
std::vector<std::string> splitAt(const std::string& text, const std::string& delimiter,
                                 bool dropDelimiter)
{
    std::vector<std::string> parts;
    // An empty delimiter matches at the current position without moving start, so it is handled
    // here: the whole text is the only part, and empty text gives none.
    if (delimiter.empty()) {
        if (!text.empty())
            parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    while (start < text.size()) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        // With dropDelimiter false each piece keeps its delimiter: "a,b" at ',' gives "a," and
        // "b".
        const size_t end = dropDelimiter ? at : at + delimiter.size();
        parts.push_back(text.substr(start, end - start));
        start = at + delimiter.size();
    }
    return parts;
}

} // namespace

std::vector<std::string> splitToList(char delimiter, bool dropDelimiter, const std::string& text)
{
    return splitAt(text, std::string(1, delimiter), dropDelimiter);
}

std::vector<std::string> splitString(const std::string& text, char delimiter)
{
    return splitAt(text, std::string(1, delimiter), true);
}

std::vector<std::string> splitByString(const std::string& text, const std::string& delimiter)
{
    return splitAt(text, delimiter, true);
}

std::string replaceAll(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// ---- leading numbers ----------------------------------------------------------

int parseIntPart(const std::string& text)
{
    // strtoll_l skips leading blanks, reads an optional sign and digits and ignores the rest, so
    // "12px" gives 12 and text with no number gives 0. Values outside int are clamped to INT_MAX
    // or INT_MIN.
    const long long v = strtoll_l(text.c_str(), nullptr, 10, classicLocale());
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

float parseFloatPart(const std::string& text)
{
    // Same leading-number rule for reals: "1.5e2x" gives 150, text with no number gives 0.
    return strtof_l(text.c_str(), nullptr, classicLocale());
}

// ---- parsers ----------------------------------------------------------------------

namespace {

// The blank-separated parts of a text, or none when there are fewer than
// needed (so that the caller leaves its destination alone).
std::vector<std::string> partsAtLeast(const std::string& text, size_t needed)
{
    // A doubled blank yields an empty part that reads as 0: "1  2" splits into "1", "", "2", so a
    // two-part parser gets 1 and 0.
    std::vector<std::string> parts = splitString(text, ' ');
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
    // Parts 0 to 2 fill position, 3 to 5 hotspot, 6 to 8 rotation and 9 to 11 scale: i / 3 picks
    // the group, i % 3 the component. Parts past the twelfth are ignored.
    float* groups[4] = {block.position, block.hotspot, block.rotation, block.scale};
    for (int i = 0; i < 12; ++i)
        groups[i / 3][i % 3] = parseFloatPart(parts[i]);
}

uint32_t parseHexColor(const std::string& text)
{
    // Read as the 32-bit strtoul the colours were written for: a magnitude
    // past 32 bits saturates instead of losing its top, a "-" negates.
    const char* s = text.c_str();
    // Skips the same blanks strtoull would skip, so the sign check sees the first real character;
    // '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return.
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    const bool negative = *s == '-';
    errno = 0;
    const unsigned long long v = strtoull_l(s, nullptr, 16, classicLocale());
    // strtoull has already negated a "-" number modulo 2^64, so negating again recovers its
    // magnitude. Example: "-10" reads as 2^64 - 16, magnitude 16, result 0xFFFFFFF0; "-1" gives
    // 0xFFFFFFFF; "1FFFFFFFF" saturates to 0xFFFFFFFF.
    const unsigned long long magnitude = negative ? 0ull - v : v;
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(negative ? 0ull - magnitude : magnitude);
}

// ---- value <-> text ----------------------------------------------------------

namespace {

template <class T>
std::string integerText(T value)
{
    // 24 characters hold any 64-bit integer with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::wstring widen(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

template <class T>
bool readNumber(const std::string& text, T& value)
{
    // Reads with the classic locale and succeeds once a number is extracted; trailing text is
    // ignored, so "12abc" gives 12 and true, while "abc" gives false.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && !in.bad();
}

} // namespace

std::string toString(int value) { return integerText(value); }
std::string toString(unsigned value) { return integerText(value); }
std::string toString(bool value) { return value ? "1" : "0"; }
std::wstring toWString(int value) { return widen(integerText(value)); }
std::wstring toWString(unsigned value) { return widen(integerText(value)); }

std::string toString(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Classic locale keeps '.' as the decimal point; the stream's default of 6 significant digits
    // turns 1234567.0f into "1.23457e+06".
    out << value;
    return out.str();
}

bool fromString(const std::string& text, int& value) { return readNumber(text, value); }
bool fromString(const std::string& text, unsigned& value) { return readNumber(text, value); }
bool fromString(const std::string& text, unsigned long& value) { return readNumber(text, value); }
bool fromString(const std::string& text, float& value) { return readNumber(text, value); }

int stringToInt(const std::string& text)
{
    int value = 0;
    // A failed read gives 0, so "abc" and "0" both return 0.
    return fromString(text, value) ? value : 0;
}

bool stringToBool(const std::string& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // Only the exact words "true" and "false" are matched; anything else is read as a number, so
    // "TRUE" gives false and "2" gives true.
    return stringToInt(text) != 0;
}

// ---- colours ---------------------------------------------------------------------

namespace {

uint32_t channelByte(float c)
{
    // NaN and values up to 0 give 0, values from 1 give 255, the rest round to nearest: 0.5 gives
    // 128.
    if (std::isnan(c) || c <= 0.0f)
        return 0;
    if (c >= 1.0f)
        return 255;
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

} // namespace

uint32_t packColorFloat(const KEV::KS_COLORf& color)
{
    // Packed as 0xAARRGGBB, alpha in the top byte.
    return channelByte(color.a) << 24 | channelByte(color.r) << 16 | channelByte(color.g) << 8 |
           channelByte(color.b);
}

void setVertexColor(KCVertex* vertices, int count, uint32_t color)
{
    if (!vertices)
        return;
    for (int i = 0; i < count; ++i)
        vertices[i].color = color;
}

// ---- geometry ----------------------------------------------------------------------

KEVPoint3 cubicBezier3(float t, const KEVPoint3& p0, const KEVPoint3& p1, const KEVPoint3& p2,
                       const KEVPoint3& p3)
{
    // The endpoints are returned as given, so t of 0 or 1 hits p0 or p3 with no rounding.
    if (t == 0.0f)
        return p0;
    if (t == 1.0f)
        return p3;
    const float u = 1.0f - t;
    // Cubic Bernstein weights; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float w0 = u * u * u, w1 = 3.0f * t * u * u, w2 = 3.0f * t * t * u, w3 = t * t * t;
    KEVPoint3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = w0 * p0[i] + w1 * p1[i] + w2 * p2[i] + w3 * p3[i];
    return out;
}

// The angle turned from a to b in the direction where the cross product is positive, from 0 to 2π:
// a = (1,0) and b = (0,1) give π/2, b = (0,-1) gives 3π/2. Vectors pointing the same way have a
// cross product of 0 and so give 2π.
float angleBetween2(const KEV::KS_VECTOR2& a, const KEV::KS_VECTOR2& b)
{
    constexpr float twoPi = 6.2831855f;
    const float lengths = std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y);
    // A zero-length vector has no direction; 2π is returned for it.
    if (lengths == 0.0f)
        return twoPi;
    // Rounding can push the cosine of (anti)parallel vectors just past 1.
    float cosine = (a.x * b.x + a.y * b.y) / lengths;
    cosine = std::fmin(1.0f, std::fmax(-1.0f, cosine));
    const float angle = std::acos(cosine);
    const float cross = a.x * b.y - a.y * b.x;
    return cross > 0.0f ? angle : twoPi - angle;
}
